// The seven-metre mode without a window: a whole shoot-out of the computer's
// players between the set-up's nations up to the menu of its end, the
// display following it, a pause in the middle after which the set-up
// applies again, and how often its throws go in. Runs in its own process (ctest "shell_shootout"):
// the headless OgreMain it starts stays for the process.

#include "devices/DeviceMap.h"
#include "game/HeadlessOgre.h"
#include "game/MatchBuilder.h"
#include "game/SandboxGame.h"
#include "gui/ShootoutScreens.h"
#include "match/SevenMeter.h"
#include "match/SevenMeterGame.h"
#include "play/SevenMeterHud.h"
#include "play/SevenMeterState.h"
#include "player/TeamModel.h"

#include "FakeSandboxHost.h"

#include <qapf/BasicApplication.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float TICK = 1.0f / 30.0f;

class SandboxHost : public vtest::FakeSandboxHost {
 public:
  SandboxHost() : FakeSandboxHost(TICK, [] { return std::string("4711"); }) {}
};

class ModeHost : public ov::ISevenMeterModeHost {
 public:
  const ov::tMatchSetup& get_match_setup() const override { return setup; }
  int get_flag_index(const std::string& code) const override {
    asked.push_back(code);
    return code == "GER" ? 11 : -1;
  }
  void set_menu_device_map(const ov::DeviceMap* map) override { menu_maps.push_back(map); }

  ov::tMatchSetup setup;
  mutable std::vector<std::string> asked;
  std::vector<const ov::DeviceMap*> menu_maps;
};

class MainMenu : public qapf::BasicApplicationState {
 public:
  MainMenu() : BasicApplicationState("MainMenu") {}
};

struct SevenMeterMode : ::testing::Test {
  static void SetUpTestSuite() { ov::sb::start_headless_ogre(); }
  void SetUp() override {
    static const ov::sb::MatchBuilder builder;
    mode.setup = builder.make_setup(ov::sb::tMatchPlan());  // GER against FRA
    auto state = std::make_unique<ov::SevenMeterState>();
    state->set_sandbox_host(&host);
    state->set_mode_host(&mode);
    seven = state.get();
    app.add_state(std::move(state));
    auto menu = std::make_unique<ov::App7mPause>();
    pause = menu.get();
    app.add_state(std::move(menu));
    app.add_state(std::make_unique<MainMenu>());
  }
  // One update of the application: the current game's tick, then the
  // state on top. The tick that follows the end of an attempt (its
  // decision) comes in the same update, as with several ticks an update
  // (the option "game-speed"): the display sees the attempt only then.
  void update() {
    ov::SevenMeterGame* game = seven->get_game();
    if (host.current && host.running) {
      const int attempts = game->get_attempts();
      host.current->update(TICK);
      if (game->get_attempts() != attempts && app.get_pending_request().kind == qapf::SR_NONE)
        host.current->update(TICK);
    }
    app.update(TICK);
  }
  std::string top() const {
    return app.get_current_state() ? app.get_current_state()->get_name() : "";
  }

  SandboxHost host;
  ModeHost mode;
  qapf::BasicApplication app;
  ov::SevenMeterState* seven = nullptr;
  ov::App7mPause* pause = nullptr;
};

TEST_F(SevenMeterMode, TheShootoutRunsToItsEndWithTheDisplayFollowing) {
  app.do_push_state("SevenMeterState");
  ov::SevenMeterGame* game = seven->get_game();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(host.current.get(), game);
  EXPECT_TRUE(host.running);
  ASSERT_NE(game->get_home_team(), nullptr);
  EXPECT_EQ(game->get_home_team()->get_country_code(), "GER");
  EXPECT_EQ(game->get_visitor_team()->get_country_code(), "FRA");
  EXPECT_EQ(mode.asked, (std::vector<std::string>{"GER", "FRA"}));
  ASSERT_NE(seven->get_hud(), nullptr);

  int most_attempts = 0;
  bool look_early = false, look_missing = false, board_behind = false;
  for (int i = 0; i < 30 * 60 * 8 && top() == "SevenMeterState"; ++i) {
    update();
    if (top() != "SevenMeterState") break;
    const int attempts = game->get_attempts();
    most_attempts = std::max(most_attempts, attempts);
    const bool shown = seven->get_hud()->is_final_result_shown();
    look_early |= shown && most_attempts < ov::SevenMeterGame::REGULAR_ATTEMPTS;
    look_missing |= !shown && attempts >= ov::SevenMeterGame::REGULAR_ATTEMPTS;
    const ov::gui::tShootoutBoard& board = seven->get_hud()->get_board();
    board_behind |= board.home_goals != game->get_home_goals() ||
                    board.visitor_goals != game->get_visitor_goals() ||
                    board.home[0] != game->get_home_result(0) ||
                    board.visitor[5] != game->get_visitor_result(5);
  }
  EXPECT_FALSE(look_early);
  EXPECT_FALSE(look_missing);
  EXPECT_FALSE(board_behind);

  // Decided: the menu of its end, the shoot-out standing still beneath.
  ASSERT_EQ(top(), "7mPauseMenu") << "attempts " << most_attempts;
  EXPECT_TRUE(seven->is_over());
  EXPECT_TRUE(pause->is_finished());
  EXPECT_EQ(host.current.get(), nullptr);
  EXPECT_GE(most_attempts, 6);
  EXPECT_NE(game->get_home_goals(), game->get_visitor_goals());
  // The display keeps the score of the end.
  const ov::gui::tShootoutBoard& board = seven->get_hud()->get_board();
  EXPECT_EQ(board.home_goals, game->get_home_goals());
  EXPECT_EQ(board.visitor_goals, game->get_visitor_goals());
  int marks = 0;
  for (int i = 0; i < 6; ++i) marks += (board.home[i] != 0) + (board.visitor[i] != 0);
  // The deciding attempt is recorded and the game cleared for the next
  // shoot-out in one update: the loop above may not have seen it.
  const int least = std::min(most_attempts, 10 + 2 * (most_attempts > 10));
  const int most = std::min(most_attempts + 1, 10 + 2 * (most_attempts + 1 > 10));
  EXPECT_GE(marks, least);
  EXPECT_LE(marks, most);
  const std::uint32_t tick = game->get_tick();
  for (int i = 0; i < 10; ++i) update();
  EXPECT_EQ(game->get_tick(), tick);
  std::printf("shoot-out: %d attempts, %d:%d, %u ticks\n", most_attempts, game->get_home_goals(),
              game->get_visitor_goals(), tick);

  // Escape in the menu of the end goes nowhere; leaving releases the game.
  host.messages.dispatch(ov::AppMessage(ov::AM_BACK, nullptr));
  app.do_change_state("MainMenu");
  EXPECT_EQ(seven->get_game(), nullptr);
  EXPECT_EQ(seven->get_hud(), nullptr);
  EXPECT_FALSE(host.running);
  EXPECT_FALSE(pause->is_finished());
}

TEST_F(SevenMeterMode, APauseStopsTheShootoutAndResumingAppliesTheSetupAgain) {
  app.do_push_state("SevenMeterState");
  ov::SevenMeterGame* game = seven->get_game();
  ASSERT_NE(game, nullptr);
  for (int i = 0; i < 30 * 60 * 3 && game->get_attempts() < 3; ++i) update();
  ASSERT_GE(game->get_attempts(), 3);
  ASSERT_GT(game->get_home_rotation(), 0);
  const int attempts = game->get_attempts();
  const int goals = game->get_home_goals() + game->get_visitor_goals();

  ov::DeviceMap keyboard(nullptr, false);
  host.messages.dispatch(ov::AppMessage(ov::AM_CONFIRM, &keyboard));
  EXPECT_EQ(app.get_pending_request().kind, qapf::SR_NONE);
  host.messages.dispatch(ov::AppMessage(ov::AM_BACK, &keyboard));
  update();
  ASSERT_EQ(top(), "7mPauseMenu");
  EXPECT_FALSE(pause->is_finished());
  EXPECT_EQ(mode.menu_maps, std::vector<const ov::DeviceMap*>{&keyboard});
  EXPECT_EQ(host.current.get(), nullptr);
  EXPECT_TRUE(host.running);
  const std::uint32_t tick = game->get_tick();
  // The menu hears Escape now, the shoot-out does not.
  host.messages.dispatch(ov::AppMessage(ov::AM_BACK, &keyboard));
  EXPECT_EQ(app.get_pending_request().kind, qapf::SR_NONE);
  for (int i = 0; i < 10; ++i) update();
  EXPECT_EQ(game->get_tick(), tick);

  app.do_pop_state();
  EXPECT_EQ(top(), "SevenMeterState");
  EXPECT_EQ(host.current.get(), game);
  EXPECT_EQ(game->get_home_rotation(), 0);
  EXPECT_EQ(game->get_visitor_rotation(), 0);
  EXPECT_EQ(game->get_attempts(), attempts);
  EXPECT_EQ(game->get_home_goals() + game->get_visitor_goals(), goals);
  update();
  EXPECT_EQ(game->get_tick(), tick + 1);
}

TEST_F(SevenMeterMode, AMessageBoxStopsTheClockAndNoLeaves) {
  app.do_push_state("SevenMeterState");
  seven->on_message_box_shown();
  EXPECT_FLOAT_EQ(app.get_time_scale(), 0.0f);
  seven->on_message_box_result(2);  // yes: stays
  EXPECT_FLOAT_EQ(app.get_time_scale(), 1.0f);
  EXPECT_EQ(app.get_pending_request().kind, qapf::SR_NONE);
  seven->on_message_box_shown();
  seven->on_message_box_result(4);
  EXPECT_FLOAT_EQ(app.get_time_scale(), 1.0f);
  EXPECT_EQ(app.get_pending_request().state_name, "MainMenu");
}

// Computer sides' shoot-outs of the mode, played to their ends one after
// another with the game's seeds 1, 2, ...: their throws go in about three
// times in four, as real seven-metre throws (and the match's) do; a keeper
// the ball passes through lets in more than nine in ten.
// VELMORA_SHOOTOUT_THROWS=n plays at least n throws and prints the
// figure (a tool run).
TEST_F(SevenMeterMode, ComputerSidesConvertAboutThreeInFourThrows) {
  const ov::tMatchSetup& match = mode.setup;
  int wanted = 100;
  if (const char* n = std::getenv("VELMORA_SHOOTOUT_THROWS")) wanted = std::atoi(n);
  int throws = 0, goals = 0;
  // The computer's players' minds, as a match of the builder has them.
  static const ov::sb::MatchBuilder builder;
  const qapf::SmartPtr<ov::sb::SandboxGame> minds = builder.build(ov::sb::tMatchPlan());
  for (unsigned seed = 1; throws < wanted; ++seed) {
    ov::tMatchServices services;
    services.agents = minds->match_setup.services.agents;
    services.match_agents = minds->match_setup.services.match_agents;
    services.motion_parameters = &ov::sb::staged_motion_data();
    ov::tSevenMeterSetup setup;
    setup.stadium_parameter = match.stadium_parameter;
    setup.home = match.home;
    setup.visitor = match.visitor;
    setup.tunables = match.tunables;
    qapf::SmartPtr<ov::SevenMeterGame> game(new ov::SevenMeterGame());
    game->set_setup(setup);
    game->set_services(services);
    game->initialize({{"seed", std::to_string(seed)}});
    int attempts = 0;
    bool over = false;
    game->set_finished_callback([&] {
      over = true;
      attempts = game->get_attempts();
      goals += game->get_home_goals() + game->get_visitor_goals();
    });
    for (int i = 0; i < 30 * 60 * 10 && !over; ++i) game->update(TICK);
    ASSERT_TRUE(over) << "seed " << seed;
    throws += attempts;
  }
  const double share = static_cast<double>(goals) / throws;
  std::printf("seven-metre throws of the mode: %d of %d in (%.1f %%)\n", goals, throws,
              100.0 * share);
  EXPECT_GE(share, 0.65);
  EXPECT_LE(share, 0.80);
}

}  // namespace
