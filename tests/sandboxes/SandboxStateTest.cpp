// The states that own a game while active: a fresh game on every
// activation, handed to the application and taken back, Escape to the main
// menu, the messages going to whatever state is on top.

#include "engine/Game.h"
#include "play/SandboxState.h"
#include "sandboxes/DeveloperSandboxes.h"
#include "sandboxes/DeveloperState.h"
#include "shell/Application.h"
#include "shell/SandboxHost.h"

#include "FakeSandboxHost.h"

#include <qapf/BasicApplication.h>
#include <qapf/CommandlineParser.h>
#include <qapf/TweakGroup.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A game that remembers how it was set up and initialised.
class ProbeGame : public ov::Game {
 public:
  ProbeGame() { ++alive; }
  ~ProbeGame() override { --alive; }
  void update(float dt) override {
    ov::Game::update(dt);
    if (on_tick) on_tick(get_tick());
  }
  void initialize(const std::map<std::string, std::string>& parameters) override {
    if (fail) throw std::runtime_error("no data");
    ov::Game::initialize(parameters);
    seed_at_initialize = parameters.count("seed") ? parameters.at("seed") : "";
    setup_at_initialize = setup;
    tick_length_at_initialize = get_seconds_per_tick();
  }
  static int alive;
  static bool fail;
  static std::function<void(std::uint32_t)> on_tick;
  std::string setup;
  std::string seed_at_initialize;
  std::string setup_at_initialize;
  float tick_length_at_initialize = 0.0f;
};
int ProbeGame::alive = 0;
bool ProbeGame::fail = false;
std::function<void(std::uint32_t)> ProbeGame::on_tick;

// A sandbox that sets its game up before the base initialises it.
class ProbeSandbox : public ov::sb::BasicSandboxState<ProbeGame> {
 public:
  explicit ProbeSandbox(const std::string& name = "probesb") : BasicSandboxState(name) {}

 protected:
  void initialize_game() override {
    get_game()->setup = "court " + std::to_string(++activations_);
    BasicSandboxState::initialize_game();
  }

 private:
  int activations_ = 0;
};

// Each new game gets the next seed: 1, 2, ...
class RecordingHost : public vtest::FakeSandboxHost {
 public:
  RecordingHost() : FakeSandboxHost(0.25f, [n = 0]() mutable { return std::to_string(++n); }) {}
};

// Hears the messages while on top, like every screen.
class ListeningState : public qapf::BasicApplicationState, public ov::AppMessageListener {
 public:
  ListeningState(const std::string& name, ov::AppMessageDispatcher& messages)
      : BasicApplicationState(name), messages_(messages) {}
  void on_activate() override { messages_.add_listener(this); }
  void on_deactivate() override { messages_.remove_listener(this); }
  void on_app_message(const ov::AppMessage& message) override { heard.push_back(message.type); }
  std::vector<int> heard;

 private:
  ov::AppMessageDispatcher& messages_;
};

struct SandboxFixture : ::testing::Test {
  void SetUp() override {
    ProbeGame::alive = 0;
    ProbeGame::fail = false;
    auto state = std::make_unique<ProbeSandbox>();
    state->set_sandbox_host(&host);
    sandbox = state.get();
    app.add_state(std::move(state));
    auto menu = std::make_unique<ListeningState>("MainMenu", host.messages);
    main_menu = menu.get();
    app.add_state(std::move(menu));
    auto pause = std::make_unique<ListeningState>("pause", host.messages);
    pause_menu = pause.get();
    app.add_state(std::move(pause));
  }
  void escape() { host.messages.dispatch(ov::AppMessage(ov::AM_BACK, nullptr)); }

  RecordingHost host;
  qapf::BasicApplication app;
  ProbeSandbox* sandbox = nullptr;
  ListeningState* main_menu = nullptr;
  ListeningState* pause_menu = nullptr;
};

TEST_F(SandboxFixture, EachActivationBuildsAFreshGameAndEscapeTakesItDown) {
  app.do_push_state("probesb");
  ProbeGame* first = sandbox->get_game();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(host.current.get(), first);
  EXPECT_TRUE(host.running);
  EXPECT_TRUE(sandbox->is_listening());
  // Set up by the subclass before the base's initialisation, with the
  // loop's tick length and the application's parameters.
  EXPECT_EQ(first->setup_at_initialize, "court 1");
  EXPECT_EQ(first->seed_at_initialize, "1");
  EXPECT_FLOAT_EQ(first->tick_length_at_initialize, 0.25f);

  // Confirm is ignored; back asks for the main menu, applied next update.
  host.messages.dispatch(ov::AppMessage(ov::AM_CONFIRM, nullptr));
  EXPECT_EQ(app.get_pending_request().kind, qapf::SR_NONE);
  escape();
  EXPECT_EQ(app.get_pending_request().kind, qapf::SR_CHANGE);
  EXPECT_EQ(app.get_pending_request().state_name, "MainMenu");
  app.update(0.25f);
  ASSERT_EQ(app.get_current_state(), main_menu);
  EXPECT_EQ(app.get_stack().size(), 1u);
  EXPECT_EQ(sandbox->get_game(), nullptr);
  EXPECT_EQ(host.current.get(), nullptr);
  EXPECT_FALSE(host.running);
  EXPECT_FALSE(sandbox->is_listening());
  EXPECT_EQ(ProbeGame::alive, 0);

  // Again: a new game from scratch, with a new seed.
  app.do_change_state("probesb");
  ASSERT_NE(sandbox->get_game(), nullptr);
  EXPECT_EQ(sandbox->get_game()->setup_at_initialize, "court 2");
  EXPECT_EQ(sandbox->get_game()->seed_at_initialize, "2");
  EXPECT_EQ(ProbeGame::alive, 1);
  EXPECT_EQ(host.current.get(), sandbox->get_game());
}

TEST_F(SandboxFixture, AStatePushedOnTopHearsBackAndTheGameRunsBeneath) {
  app.do_push_state("probesb");
  ProbeGame* game = sandbox->get_game();
  app.do_push_state("pause");
  EXPECT_FALSE(sandbox->is_listening());
  escape();
  EXPECT_EQ(pause_menu->heard, std::vector<int>{ov::AM_BACK});
  EXPECT_EQ(app.get_pending_request().kind, qapf::SR_NONE);
  EXPECT_EQ(host.current.get(), game);
  EXPECT_TRUE(host.running);
  app.do_pop_state();
  EXPECT_TRUE(sandbox->is_listening());
  EXPECT_EQ(sandbox->get_game(), game);
  escape();
  EXPECT_EQ(app.get_pending_request().state_name, "MainMenu");
  EXPECT_EQ(pause_menu->heard.size(), 1u);
}

TEST_F(SandboxFixture, AGameThatFailsToStartIsNotLeftBehind) {
  ProbeGame::fail = true;
  EXPECT_THROW(app.do_push_state("probesb"), std::runtime_error);
  EXPECT_EQ(sandbox->get_game(), nullptr);
  EXPECT_EQ(host.current.get(), nullptr);
  EXPECT_FALSE(host.running);
  EXPECT_FALSE(sandbox->is_listening());
  EXPECT_EQ(ProbeGame::alive, 0);
}

// Through the shell: the application ticks the sandbox's game on its
// updates (three times each with the option), only while the state runs
// it, and no further in an update once the game asked for another state.
TEST(ShellSandboxHost, TheApplicationTicksTheGameWhileTheStateIsActive) {
  ProbeGame::fail = false;
  const qapf::CommandlineParser parser("--start-state=SevenMeterState --game-speed=3", "velmora",
                                       "./");
  ov::VovuvozaApplication::tOptions options;
  options.window = false;
  options.match_data = false;
  ov::VovuvozaApplication app(parser, options);
  auto host = std::make_shared<ov::ShellSandboxHost>(app, &app.messages);
  ProbeSandbox* sandbox = nullptr;
  app.set_state_factory("SevenMeterState", [&sandbox, host] {
    auto state = std::make_unique<ProbeSandbox>("SevenMeterState");
    state->set_sandbox_host(host.get());
    sandbox = state.get();
    return std::unique_ptr<qapf::BasicApplicationState>(std::move(state));
  });
  app.initialize();
  ASSERT_NE(sandbox, nullptr);
  ProbeGame* game = sandbox->get_game();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(app.get_game().get(), game);
  EXPECT_TRUE(app.game_running);
  EXPECT_FLOAT_EQ(game->get_seconds_per_tick(), app.get_update_interval());
  EXPECT_FALSE(game->seed_at_initialize.empty());
  app.update(app.get_update_interval());
  app.update(app.get_update_interval());
  EXPECT_EQ(game->get_tick(), 6u);

  std::uint32_t last_tick = 0;
  ProbeGame::on_tick = [&app, &last_tick](std::uint32_t tick) {
    last_tick = tick;
    if (tick == 8) app.change_state("MainMenu");
  };
  app.update(app.get_update_interval());
  ProbeGame::on_tick = nullptr;
  EXPECT_EQ(last_tick, 8u);
  EXPECT_EQ(app.get_current_state()->get_name(), "MainMenu");
  EXPECT_EQ(app.get_game().get(), nullptr);
  EXPECT_FALSE(app.game_running);
  EXPECT_EQ(sandbox->get_game(), nullptr);
  app.shutdown();
}

// The developer sandboxes' tweak windows without a GUI: the records a
// sandbox puts on the panel, Ctrl+T, the pointer, and a second activation
// that starts from the same windows rather than piling them up.
struct DeveloperPanel : ::testing::Test {
  void SetUp() override {
    ov::sb::tDeveloperServices services;
    services.host = &host;
    for (auto& [name, factory] : ov::sb::developer_sandbox_factories(services))
      app.add_state(factory());
  }
  ov::sb::DeveloperState* open(const std::string& name) {
    app.do_change_state(name);
    return dynamic_cast<ov::sb::DeveloperState*>(app.get_current_state());
  }
  static void key(ov::sb::DeveloperState& state, int code, bool down) {
    const qInput::tKeyEvent event{nullptr, code};
    if (down)
      state.key_pressed(event);
    else
      state.key_released(event);
  }
  RecordingHost host;
  qapf::BasicApplication app;
};

TEST_F(DeveloperPanel, TheClipSandboxShowsItsWindowsAndTheControlKeyToggles) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ov::sb::DeveloperState* state = open("anisandbox");
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->get_windows().size(), 2u);
    EXPECT_EQ(state->get_windows()[0].name, "Animations");
    const ov::sb::tPanelWindow* config = state->find_window("Configuration");
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->rows.size(), 2u);
    const char* const expected[2][2] = {{"Blend time", "animation_blend_time"},
                                        {"Slide Controller Time", "slide-controller-time"}};
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(config->rows[i].kind, ov::sb::PR_SLIDER);
      EXPECT_EQ(config->rows[i].label, expected[i][0]);
      EXPECT_EQ(config->rows[i].value, expected[i][1]);
      EXPECT_FLOAT_EQ(config->rows[i].range_min, 0.0f);
      EXPECT_FLOAT_EQ(config->rows[i].range_max, 2.0f);
    }
    // Each row's value is bound, so the panel's edits reach the sandbox.
    EXPECT_TRUE(state->get_tweaks()->set_text("slide-controller-time", "1.5"));
    EXPECT_FALSE(state->get_tweaks()->set_text("ani-time", "soon"));
    // The clip sandbox shows the pointer from the start.
    EXPECT_TRUE(state->is_pointer_shown());
    // A clip button without a body to play on changes nothing.
    for (const ov::sb::tPanelRow& row : state->get_windows()[0].rows) {
      EXPECT_EQ(row.kind, ov::sb::PR_BUTTON);
      EXPECT_TRUE(state->press_button("Animations", row.label));
    }
    EXPECT_EQ(state->find_window("Animation-Control"), nullptr);
    EXPECT_FALSE(state->press_button("Animations", "no such clip"));

    // T alone, then Control and T; releasing Control ends the chord.
    key(*state, 20, true);
    EXPECT_FALSE(state->is_tweak_ui_visible());
    key(*state, 29, true);
    key(*state, 20, true);
    EXPECT_TRUE(state->is_tweak_ui_visible());
    key(*state, 20, false);
    key(*state, 29, false);
    key(*state, 20, true);
    EXPECT_TRUE(state->is_tweak_ui_visible());
    state->toggle_tweak_ui();
    EXPECT_FALSE(state->is_tweak_ui_visible());
    EXPECT_TRUE(state->is_pointer_shown());

    app.do_change_state("SoundTestState");
    EXPECT_TRUE(state->get_windows().empty());
    EXPECT_FALSE(state->is_pointer_shown());
  }
  // The sound test has no panel at all.
  ov::sb::DeveloperState* sound = open("SoundTestState");
  ASSERT_NE(sound, nullptr);
  key(*sound, 29, true);
  key(*sound, 20, true);
  EXPECT_FALSE(sound->is_tweak_ui_visible());
}

}  // namespace

namespace {

// The panel's windows stack down the left edge as high as their rows, a
// new column when the next would pass the bottom; never above 300 or
// below 60, and a window too high for any column still gets one.
TEST(DeveloperPanelPlaces, WindowsStackDownTheLeftInColumns) {
  struct tCase {
    std::vector<int> heights;
    int bottom;
    std::vector<std::array<int, 3>> places;  // left, top, height
  } cases[] = {
      {{}, 740, {}},
      {{500, 20, 120}, 740, {{10, 10, 300}, {10, 315, 60}, {10, 380, 120}}},
      {{300, 300, 300}, 740, {{10, 10, 300}, {10, 315, 300}, {215, 10, 300}}},
      {{300, 300}, 200, {{10, 10, 300}, {215, 10, 300}}},
  };
  for (const tCase& c : cases) {
    const std::vector<ov::sb::tPanelPlace> places = ov::sb::stack_windows(c.heights, c.bottom);
    ASSERT_EQ(places.size(), c.places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(places[i].left, c.places[i][0]);
      EXPECT_EQ(places[i].top, c.places[i][1]);
      EXPECT_EQ(places[i].height, c.places[i][2]);
      EXPECT_EQ(places[i].width, 200);
    }
  }
}

}  // namespace
