// The seven-metre shoot-out: when it is decided, what its result cells
// show, whose turn it is, the humans' controllers, and the shoot-out as a
// game of its own and inside a match.

#include "MatchRulesSupport.h"

#include "action/ActionRequests.h"
#include "engine/GameCommand.h"
#include "match/SevenMeter.h"
#include "match/SevenMeterGame.h"
#include "match/SevenMeterMotion.h"
#include "player/ActionParameters.h"
#include "player/FansModel.h"
#include "player/StadiumModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace vtest;
using ov::PlayerModel;
using ov::SevenMeterGame;

namespace {

// Clips that never let the ball go: each attempt's result is the script's.
class NoReleaseMotion : public ov::StandInSevenMeterMotion {
 public:
  bool has_released_ball(PlayerModel&) override { return false; }
};

// A shoot-out of its own between two teams of the staged database, whose
// attempt k scores when the script says so.
struct tShootout {
  explicit tShootout(std::function<bool(int)> scores, ov::tTeamSetup home = make_side("GER"),
                     ov::tTeamSetup visitor = make_side("FRA"))
      : script(std::move(scores)) {
    ov::tMatchServices services;
    services.seven_meter_motion = &motion;
    services.match_agents = &agents;
    ov::tSevenMeterSetup setup;
    setup.home = std::move(home);
    setup.visitor = std::move(visitor);
    game = qapf::SmartPtr<SevenMeterGame>(new SevenMeterGame());
    game->set_seconds_per_tick(1.0f / 30.0f);
    game->set_setup(setup);
    game->set_services(services);
    game->set_finished_callback([this] {
      finished_after = game->get_attempts();
      home_at_end = game->get_home_goals();
      visitor_at_end = game->get_visitor_goals();
    });
    game->initialize({{"seed", "7"}});
  }
  static ov::tTeamSetup make_side(const std::string& code) {
    scene::start_headless_ogre();
    return scene::make_team_setup(code);
  }

  // Runs until decided; records each attempt's shooter and cells.
  void run(int limit = 30 * 60 * 10) {
    for (int i = 0; i < limit && finished_after < 0; ++i) tick();
  }
  void tick() {
    ov::SevenMeter* attempt = game->get_seven_meter();
    if (attempt->is_active() && attempt->get_state() == ov::SevenMeter::SM_THROWING &&
        !attempt->is_goal() && script(game->get_attempts()))
      attempt->on_goal(nullptr, nullptr);
    const bool was_active = attempt->is_active();
    game->update(game->get_seconds_per_tick());
    if (!was_active && attempt->is_active()) {
      shooters.push_back(attempt->get_thrower());
      keepers.push_back(attempt->get_keeper());
      controllers_seen = std::max(controllers_seen, game->get_attempt_controllers().size());
    }
    if (was_active && !attempt->is_active()) {
      home_cells.emplace_back();
      visitor_cells.emplace_back();
      for (int i = 0; i < 6; ++i) {
        home_cells.back().push_back(game->get_home_result(i));
        visitor_cells.back().push_back(game->get_visitor_result(i));
      }
    }
  }

  std::function<bool(int)> script;
  NoReleaseMotion motion;
  RecordingAgents agents;
  qapf::SmartPtr<SevenMeterGame> game;
  int finished_after = -1;
  int home_at_end = 0;
  int visitor_at_end = 0;
  std::vector<PlayerModel*> shooters;
  std::vector<PlayerModel*> keepers;
  std::vector<std::vector<int>> home_cells;
  std::vector<std::vector<int>> visitor_cells;
  std::size_t controllers_seen = 0;
};

// A player caught in the middle of a pass when the match goes to the
// shoot-out keeps that action off court, and with it a disabled agent: when
// his turn comes he is brought on afresh, and the attempt goes on.
TEST(SevenMeterGame, AShooterLeftInAnActionStillTakesHisAttempt) {
  tMatchFixture f;
  f.play_until_open_play();
  PlayerModel* first = nullptr;
  for (PlayerModel* p : f.home.get_players())
    if (p->get_task() != PlayerModel::PT_KEEPER) {
      first = p;
      break;
    }
  ASSERT_NE(first, nullptr);
  // He has begun a pass when the whistle goes.
  f.ball.set_ball_holder(first);
  ov::tPassParameter pass;
  pass.giver = first;
  pass.receiver = f.home.get_keeper();
  ASSERT_TRUE(ov::action::start_pass(*first, pass));
  f.raw_tick();
  ASSERT_EQ(first->get_current_action_id(), ov::action::AT_PASS);
  ASSERT_FALSE(first->is_agent_enabled());
  f.match.request_state(ov::MS_7MDECISION);
  f.raw_tick();
  auto* decision = static_cast<ov::MatchState7MDecision*>(f.match.get_current_state());
  SevenMeterGame* shootout = decision->get_shootout();
  ASSERT_NE(shootout, nullptr);
  ASSERT_EQ(shootout->get_home_shooters().front(), first);
  for (int i = 0; i < 30 * 60 && shootout->get_attempts() < 2; ++i) f.raw_tick();
  EXPECT_GE(shootout->get_attempts(), 2) << "the first pair of attempts never ended";
}

}  // namespace

TEST(SevenMeterGame, DecidedWhenOneSideCanNoLongerCatchUpOrAPairDiffers) {
  struct tRow {
    int home;
    int visitor;
    int attempts;
    bool decided;
  };
  const tRow rows[] = {
      {3, 0, 6, true},   // the visitor has two attempts left
      {2, 0, 5, false},  // the visitor has three left
      {3, 1, 7, false},  // two left for the visitor, one for the home team
      {4, 3, 9, false},  // the visitor's tenth attempt can still draw
      {3, 4, 9, true},   // the home team has shot all five
      {0, 3, 6, true},   // two left for the home team
      {0, 2, 5, false},  // the home team shoots next with two more after
      {5, 5, 10, false}, {6, 5, 11, false}, {6, 5, 12, true}, {6, 6, 12, false},
      {9, 8, 18, true},  {2, 2, 4, false},  {0, 0, 0, false},
  };
  for (const tRow& row : rows)
    EXPECT_EQ(SevenMeterGame::is_decided(row.home, row.visitor, row.attempts), row.decided)
        << row.home << ":" << row.visitor << " after " << row.attempts;
}

TEST(SevenMeterGame, EndsAsSoonAsTheVisitorCannotCatchUp) {
  tShootout s([](int k) { return k % 2 == 0; });
  s.run();
  EXPECT_EQ(s.finished_after, 6);
  EXPECT_EQ(s.home_at_end, 3);
  EXPECT_EQ(s.visitor_at_end, 0);
  EXPECT_EQ(s.game->get_attempts(), 0) << "cleared once decided";
  EXPECT_EQ(s.home_cells.back(), (std::vector<int>{1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(s.visitor_cells.back(), (std::vector<int>{2, 2, 2, 0, 0, 0}));
  // Nothing more happens after the decision.
  for (int i = 0; i < 300; ++i) s.tick();
  EXPECT_FALSE(s.game->get_seven_meter()->is_active());
  EXPECT_EQ(s.shooters.size(), 6u);
}

TEST(SevenMeterGame, TenthAttemptIsTakenWhileTheVisitorCanStillDraw) {
  // Home scores its first four, misses its fifth; the visitor scores three of four.
  tShootout s([](int k) { return k % 2 == 0 ? k < 8 : k < 6; });
  s.run();
  EXPECT_EQ(s.finished_after, 10);
  EXPECT_EQ(s.home_at_end, 4);
  EXPECT_EQ(s.visitor_at_end, 3);
}

TEST(SevenMeterGame, SuddenDeathGoesInPairsUntilTheyDiffer) {
  // Everyone scores until attempt 14, in which the home team misses.
  tShootout s([](int k) { return k != 14; });
  s.run();
  EXPECT_EQ(s.finished_after, 16);
  EXPECT_EQ(s.home_at_end, 7);
  EXPECT_EQ(s.visitor_at_end, 8);
  // The sixth cells: the home result, the visitor's cleared until he has shot.
  ASSERT_GE(s.home_cells.size(), 16u);
  EXPECT_EQ(s.home_cells[10][5], 1);
  EXPECT_EQ(s.visitor_cells[10][5], 0);
  EXPECT_EQ(s.visitor_cells[11][5], 1);
  EXPECT_EQ(s.home_cells[14][5], 2);
  EXPECT_EQ(s.visitor_cells[14][5], 0);
  EXPECT_EQ(s.visitor_cells[15][5], 1);
  EXPECT_EQ(s.home_cells[9], (std::vector<int>{1, 1, 1, 1, 1, 0}));
}

TEST(SevenMeterGame, BuildsItsOwnCourtAndTeamsAndRotatesTheFiveShooters) {
  tShootout s([](int k) { return k != 14; });
  SevenMeterGame& game = *s.game;
  EXPECT_NE(game.get_ball(), nullptr);
  EXPECT_NE(game.get_crowd(), nullptr);
  ASSERT_NE(game.get_home_team(), nullptr);
  EXPECT_EQ(game.get_home_team()->get_side(), ov::FS_RIGHT);
  EXPECT_EQ(game.get_visitor_team()->get_side(), ov::FS_LEFT);
  EXPECT_EQ(game.get_home_team()->get_enemy_team(), game.get_visitor_team());
  EXPECT_EQ(game.get_home_team()->get_enemy_goal(), game.get_visitor_team()->get_enemy_goal())
      << "every attempt at the same goal";
  for (PlayerModel* p : game.get_home_shooters()) {
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->get_task(), PlayerModel::PT_KEEPER);
    EXPECT_EQ(p->get_team(), game.get_home_team());
  }
  ASSERT_NE(game.get_home_keeper(), nullptr);
  EXPECT_EQ(game.get_home_keeper()->get_task(), PlayerModel::PT_KEEPER);

  s.run();
  ASSERT_EQ(s.shooters.size(), 16u);
  for (std::size_t k = 0; k < s.shooters.size(); ++k) {
    const bool home = k % 2 == 0;
    const auto& five = home ? game.get_home_shooters() : game.get_visitor_shooters();
    EXPECT_EQ(s.shooters[k], five[(k / 2) % 5]) << "attempt " << k;
    EXPECT_EQ(s.keepers[k], home ? game.get_visitor_keeper() : game.get_home_keeper());
  }
}

TEST(SevenMeterGame, HumansTakeTurnsAfterEachPairAndTheirControllersDoNotPileUp) {
  ov::tTeamSetup home = tShootout::make_side("GER");
  home.controllers = {{1, 7}, {2, 8}};
  tShootout s([](int k) { return k % 2 == 0; }, home);
  std::vector<int> devices;
  const std::size_t base = s.game->get_controllers().size();
  for (int i = 0; i < 30 * 60 * 10 && s.finished_after < 0; ++i) {
    const bool was_active = s.game->get_seven_meter()->is_active();
    s.tick();
    if (!was_active && s.game->get_seven_meter()->is_active()) {
      ASSERT_EQ(s.game->get_attempt_controllers().size(), 1u) << "the home side's human only";
      auto* human =
          dynamic_cast<ov::IHumanMatchControl*>(s.game->get_attempt_controllers()[0].get());
      ASSERT_NE(human, nullptr);
      devices.push_back(human->get_setup().device);
      // The human's controller and, on his player, his seven-metre controller.
      EXPECT_EQ(s.game->get_controllers().size(), base + 2);
    }
  }
  // Entry 0 for the home side's first two attempts (shooting, then keeping), then entry 1.
  ASSERT_EQ(s.finished_after, 6);
  EXPECT_EQ(devices, (std::vector<int>{1, 1, 2, 2, 1, 1}));
  EXPECT_EQ(s.game->get_controllers().size(), base) << "gone with the decision";
}

TEST(SevenMeterGame, OwnerKeepsTheCourtWhenTheEnvironmentIsGiven) {
  qapf::SmartPtr<SevenMeterGame> game(new SevenMeterGame());
  game->initialize({{"environment_aviable", "0"}});
  EXPECT_EQ(game->get_ball(), nullptr);
  EXPECT_EQ(game->get_home_team(), nullptr);
  EXPECT_EQ(game->get_models().size(), 1u) << "the record helper only";
}

TEST(SevenMeterGame, InAMatchItTicksWithTheMatchAndItsCommandsGoToTheMatch) {
  TestApplication application;
  scene::tMatchGameSetup setup;
  setup.services.application = &application;
  tMatchFixture f(setup);
  f.play_until_open_play();
  f.match.request_state(ov::MS_7MDECISION);
  f.raw_tick();
  auto* decision = static_cast<ov::MatchState7MDecision*>(f.match.get_current_state());
  SevenMeterGame* shootout = decision->get_shootout();
  ASSERT_NE(shootout, nullptr);
  EXPECT_FLOAT_EQ(shootout->get_seconds_per_tick(), 1.0f / 30.0f);
  EXPECT_EQ(shootout->get_ball(), &f.ball);
  EXPECT_EQ(shootout->get_home_team(), &f.home);
  EXPECT_FALSE(shootout->get_seven_meter()->get_restore_camera());
  EXPECT_EQ(application.hud_log, (std::vector<std::string>{"load"}));

  // A command for a player of the match, raised on the shoot-out, runs in the match.
  struct tRun {
    std::uint32_t tick = 0;
    int count = 0;
  } run;
  class Probe : public ov::GameCommand {
   public:
    Probe(ov::Model* model, float delay, tRun& run) : GameCommand(model, delay), run_(run) {}
    void Dispatch(ov::Model* model) override {
      run_.tick = model->get_game()->get_tick();
      ++run_.count;
    }

   private:
    tRun& run_;
  };
  PlayerModel* player = f.home.get_field_players().front();
  qapf::SmartPtr<ov::GameCommand> now(new Probe(player, 0.0f, run));
  qapf::SmartPtr<ov::GameCommand> later(new Probe(player, 0.1f, run));
  const std::uint32_t raised = f.game->get_tick();
  shootout->raise_command(now, false);
  shootout->raise_command(later, false);
  EXPECT_EQ(shootout->get_queued_command_count(), 0u);
  EXPECT_EQ(f.game->get_queued_command_count(), 2u);
  // Raised between the match's ticks: the next one.
  f.raw_tick();
  EXPECT_EQ(run.count, 1);
  EXPECT_EQ(run.tick, raised + 1);
  f.raw_tick(2);
  EXPECT_EQ(run.count, 2);
  EXPECT_EQ(run.tick, raised + 3) << "0.1 s later in the match's ticks";

  // The pause of the match screen clears the fade.
  shootout->reset_fade_material();
  EXPECT_EQ(application.fade_levels.back(), -1.0f);
}

// A player still serving a suspension when the match goes to the shoot-out
// does not throw in it: five others do.
TEST(SevenMeterGame, APlayerServingASuspensionSitsItOut) {
  tMatchFixture f;
  f.play_until_open_play();
  PlayerModel* suspended = nullptr;
  for (PlayerModel* p : f.home.get_players())
    if (p->get_task() != PlayerModel::PT_KEEPER) {
      suspended = p;
      break;
    }
  ASSERT_NE(suspended, nullptr);
  f.match.add_time_penalty(*suspended);
  ASSERT_TRUE(f.match.is_serving_time_penalty(*suspended));
  f.match.request_state(ov::MS_7MDECISION);
  f.raw_tick();
  auto* decision = static_cast<ov::MatchState7MDecision*>(f.match.get_current_state());
  SevenMeterGame* shootout = decision->get_shootout();
  ASSERT_NE(shootout, nullptr);
  for (PlayerModel* shooter : shootout->get_home_shooters()) {
    ASSERT_NE(shooter, nullptr);
    EXPECT_NE(shooter, suspended);
    EXPECT_NE(shooter->get_task(), PlayerModel::PT_KEEPER);
  }
}

// A side with fewer than five players allowed to play (the others
// disqualified or serving) shoots with those it has, in turn; a side whose
// keeper is out puts a field player in goal; the match reaches a result.
TEST(SevenMeterGame, ASideShortOfFiveShootersUsesThoseAllowedInTurnAndTheMatchEnds) {
  tMatchFixture f;
  f.play_until_open_play();
  std::vector<PlayerModel*> allowed;
  int n = 0;
  for (PlayerModel* p : f.home.get_players()) {
    if (p->get_task() == PlayerModel::PT_KEEPER) continue;
    if (n < 2)
      allowed.push_back(p);
    else if (n == 2)
      f.match.add_time_penalty(*p);
    else
      p->get_statistics().disqualification = true;
    ++n;
  }
  ASSERT_EQ(allowed.size(), 2u);
  // The visitors' keeper is out too: a field player keeps their goal.
  PlayerModel* keeper = f.visitor.get_keeper();
  keeper->get_statistics().disqualification = true;
  f.match.request_state(ov::MS_7MDECISION);
  f.raw_tick();
  f.match.set_clock_running(false);  // as the break before it leaves the clock
  auto* decision = static_cast<ov::MatchState7MDecision*>(f.match.get_current_state());
  SevenMeterGame* shootout = decision->get_shootout();
  ASSERT_NE(shootout, nullptr);
  for (std::size_t i = 0; i < SevenMeterGame::SHOOTERS; ++i)
    EXPECT_EQ(shootout->get_home_shooters()[i], allowed[i % allowed.size()]) << i;
  ASSERT_NE(shootout->get_visitor_keeper(), nullptr);
  EXPECT_NE(shootout->get_visitor_keeper(), keeper);
  EXPECT_EQ(shootout->get_visitor_keeper()->get_team(), &f.visitor);

  // Home takes at least three attempts whatever the score: the third is the
  // first that needs a player twice.
  int attempts = 0;
  EXPECT_NO_THROW({
    for (int i = 0; i < 30 * 60 * 5 && f.match.get_status().phase != ov::MP_OVER; ++i) {
      auto* state = static_cast<ov::MatchState7MDecision*>(f.match.get_state(ov::MS_7MDECISION));
      if (state && state->get_shootout())
        attempts = std::max(attempts, state->get_shootout()->get_attempts());
      f.raw_tick();
    }
  });
  EXPECT_GE(attempts, 4);
  ASSERT_EQ(f.match.get_status().phase, ov::MP_OVER);
  f.raw_tick(30 * 3);
  EXPECT_NE(f.match.get_status().home.goals, f.match.get_status().visitor.goals);
}
