// The states that own a game while active: a fresh game on every
// activation, handed to the application and taken back, Escape to the main
// menu, the messages going to whatever state is on top.

#include "engine/Game.h"
#include "sandboxes/SandboxState.h"
#include "shell/Application.h"
#include "shell/SandboxHost.h"

#include <qapf/BasicApplication.h>
#include <qapf/CommandlineParser.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A game that remembers how it was set up and initialised.
class ProbeGame : public ov::Game {
 public:
  // Counting constructions against destructions lets a test see a game that outlives its state,
  // even when no pointer to it is left.
  ProbeGame() { ++alive; }
  ~ProbeGame() override { --alive; }
  void initialize(const std::map<std::string, std::string>& parameters) override {
    // Thrown when the object already exists, so the state has a half-started game to dispose of.
    if (fail) throw std::runtime_error("no data");
    ov::Game::initialize(parameters);
    seed_at_initialize = parameters.count("seed") ? parameters.at("seed") : "";
    setup_at_initialize = setup;
    // Read during initialisation on purpose: the value shows that the state set the tick length
    // beforehand, which a look at the finished game could not prove.
    tick_length_at_initialize = get_seconds_per_tick();
  }
  // Statics outlast a test, so whoever uses them resets them first: the fixture does so in SetUp,
  // the shell test at its start.
  static int alive;
  static bool fail;
  std::string setup;
  std::string seed_at_initialize;
  std::string setup_at_initialize;
  float tick_length_at_initialize = 0.0f;
};
int ProbeGame::alive = 0;
bool ProbeGame::fail = false;

// A sandbox that sets its game up before the base initialises it.
class ProbeSandbox : public ov::sb::BasicSandboxState<ProbeGame> {
 public:
  explicit ProbeSandbox(const std::string& name = "probesb") : BasicSandboxState(name) {}

 protected:
  void initialize_game() override {
    // The game must already exist when this hook runs, and the setup must be written before the
    // base call, since ProbeGame copies it while initialising. The counter gives "court 1" on the
    // first activation and "court 2" on the second.
    get_game()->setup = "court " + std::to_string(++activations_);
    BasicSandboxState::initialize_game();
  }

 private:
  int activations_ = 0;
};

class RecordingHost : public ov::sb::ISandboxHost {
 public:
  std::map<std::string, std::string> get_game_parameters() const override {
    // Every call hands out the next seed, "1" and then "2", so a reused set of parameters would be
    // noticed. The counter is mutable because the interface makes this method const.
    return {{"seed", std::to_string(++seeds_)}};
  }
  // No renderer: the sandbox has to start and stop its game without one.
  ov::MVCRendererOgre3D* get_main_renderer() override { return nullptr; }
  float get_update_interval() const override { return 0.25f; }
  // The host keeps its own pointer to the game, so the state must set this back to null on
  // leaving, not only drop its own.
  void set_game(qapf::SmartPtr<ov::BasicGame> game) override { current = game; }
  void set_game_running(bool on) override { running = on; }
  ov::AppMessageDispatcher* get_app_messages() override { return &messages; }

  qapf::SmartPtr<ov::BasicGame> current;
  bool running = false;
  ov::AppMessageDispatcher messages;

 private:
  mutable int seeds_ = 0;
};

// Hears the messages while on top, like every screen.
class ListeningState : public qapf::BasicApplicationState, public ov::AppMessageListener {
 public:
  // Listening is tied to activation and not to pausing; the tests push nothing on top of a
  // ListeningState.
  ListeningState(const std::string& name, ov::AppMessageDispatcher& messages)
      : BasicApplicationState(name), messages_(messages) {}
  void on_activate() override { messages_.add_listener(this); }
  void on_deactivate() override { messages_.remove_listener(this); }
  void on_app_message(const ov::AppMessage& message) override { heard.push_back(message.type); }
  std::vector<int> heard;

 private:
  ov::AppMessageDispatcher& messages_;
};

// The host is declared before the application and so outlives the states, which keep pointers to
// it and its dispatcher. The three state pointers are borrowed; the application owns the states.
struct SandboxFixture : ::testing::Test {
  void SetUp() override {
    ProbeGame::alive = 0;
    ProbeGame::fail = false;
    auto state = std::make_unique<ProbeSandbox>();
    // The host has to be set before the state is entered, since activation takes the parameters
    // and tick length from it and hands it the game.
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
  // Sends the message that Escape stands for, without any key or device map.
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
  // Back only files a request. The sandbox and its game stay up until the next update, so nothing
  // is torn down while the dispatcher is still delivering the message.
  EXPECT_EQ(app.get_pending_request().kind, qapf::SR_CHANGE);
  EXPECT_EQ(app.get_pending_request().state_name, "MainMenu");
  app.update(0.25f);
  ASSERT_EQ(app.get_current_state(), main_menu);
  // A change replaces the sandbox; a push would have left two states on the stack.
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
  // One back message reaches the upper state alone; if the paused sandbox still listened, it would
  // also ask for the main menu.
  EXPECT_EQ(pause_menu->heard, std::vector<int>{ov::AM_BACK});
  EXPECT_EQ(app.get_pending_request().kind, qapf::SR_NONE);
  // Pausing stops the listening but leaves the game with the host, still marked as running.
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
  // The exception must reach the caller, and the state must first undo what it had begun: no game,
  // no host entry, no listener.
  EXPECT_THROW(app.do_push_state("probesb"), std::runtime_error);
  EXPECT_EQ(sandbox->get_game(), nullptr);
  EXPECT_EQ(host.current.get(), nullptr);
  EXPECT_FALSE(host.running);
  EXPECT_FALSE(sandbox->is_listening());
  EXPECT_EQ(ProbeGame::alive, 0);
}

// Through the shell: the application ticks the sandbox's game on its
// updates, and only while the state runs it.
TEST(ShellSandboxHost, TheApplicationTicksTheGameWhileTheStateIsActive) {
  ProbeGame::fail = false;
  const qapf::CommandlineParser parser("--start-state=SevenMeterState", "velmora", "./");
  ov::VovuvozaApplication::tOptions options;
  options.window = false;
  options.match_data = false;
  ov::VovuvozaApplication app(parser, options);
  // The factory below captures a copy of this shared pointer, because the state itself gets only a
  // plain one.
  auto host = std::make_shared<ov::ShellSandboxHost>(app, &app.messages);
  ProbeSandbox* sandbox = nullptr;
  app.set_state_factory("SevenMeterState", [&sandbox, host] {
    auto state = std::make_unique<ProbeSandbox>("SevenMeterState");
    state->set_sandbox_host(host.get());
    sandbox = state.get();
    return std::unique_ptr<qapf::BasicApplicationState>(std::move(state));
  });
  // Initialising enters the state named by --start-state, which runs the factory and fills in the
  // sandbox pointer.
  app.initialize();
  ASSERT_NE(sandbox, nullptr);
  ProbeGame* game = sandbox->get_game();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(app.get_game().get(), game);
  EXPECT_TRUE(app.game_running);
  EXPECT_FLOAT_EQ(game->get_seconds_per_tick(), app.get_update_interval());
  // The shell chooses the seed itself, so only its presence can be checked.
  EXPECT_FALSE(game->seed_at_initialize.empty());
  app.update(app.get_update_interval());
  app.update(app.get_update_interval());
  // Two updates of one interval each make two ticks.
  EXPECT_EQ(game->get_tick(), 2u);

  app.on_key_released(1, false);  // Escape
  app.update(app.get_update_interval());
  EXPECT_EQ(app.get_current_state()->get_name(), "MainMenu");
  EXPECT_EQ(app.get_game().get(), nullptr);
  EXPECT_FALSE(app.game_running);
  EXPECT_EQ(sandbox->get_game(), nullptr);
  app.shutdown();
}

}  // namespace
