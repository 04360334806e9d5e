// The basic game: initialisation, the order of a tick's steps, the command
// queue and its failures, player separation, the debug text.

#include "MatchTestSupport.h"
#include "engine/BasicGame.h"
#include "engine/GameCommand.h"
#include "engine/IGameController.h"
#include "engine/PhysicalModel.h"
#include "engine/Separable.h"
#include "engine/View.h"

#include <OgreException.h>
#include <qapf/Archive.h>
#include <qapf/GenericController.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using vtest::LogCapture;

namespace {

// Points at a vector local to the running test; while it is null, trace() drops its steps. A test
// can thus run some ticks unrecorded and start the recording just before the tick it checks.
std::vector<std::string>* g_trace = nullptr;

void trace(const std::string& step) {
  if (g_trace) g_trace->push_back(step);
}

class TracingModel : public ov::Model {
 public:
  explicit TracingModel(qapf::Environment* game) : Model(game) {}
  void begin_tick() override { trace("begin_tick"); }
  void update(float) override { trace("update"); }
  // The ticks at which a MarkCommand reached this model, in dispatch order. Tests compare the
  // whole list, so a command run twice shows up as well as one that is late.
  std::vector<std::uint32_t> dispatched_at;
};

class TracingView : public ov::View {
 public:
  explicit TracingView(qapf::SmartPtr<qapf::GenericModel> model) : View(std::move(model)) {}
  void pre_update(float) override { trace("pre_update"); }
  void post_update(float) override { trace("post_update"); }
  void hide() override {}
  void show() override {}
};

class TracingSpace : public qapf::Environment::ViewSpace {
 public:
  qapf::SmartPtr<qapf::GenericView> create_view(qapf::SmartPtr<qapf::GenericModel> model) override {
    // Models of any other class get no view, so the view steps in a trace come from the traced
    // model alone.
    if (!dynamic_cast<TracingModel*>(model.get())) return nullptr;
    return qapf::SmartPtr<qapf::GenericView>(new TracingView(model));
  }
};

class MarkCommand : public ov::GameCommand {
 public:
  MarkCommand() = default;
  MarkCommand(ov::Model* model, float delay) : GameCommand(model, delay) {}
  void Dispatch(ov::Model* model) override {
    trace("dispatch");
    // The command holds a plain Model pointer, so the cast checks that the game handed over the
    // expected target. The tick is read from the model's game at dispatch, not from the command,
    // which makes a late or early run visible.
    auto* target = dynamic_cast<TracingModel*>(model);
    ASSERT_NE(target, nullptr);
    target->dispatched_at.push_back(target->get_game()->get_tick());
  }
};

// Raises a command for its model on every update; delay set by the test.
class RaisingController : public ov::IGameController {
 public:
  RaisingController(qapf::SmartPtr<qapf::GenericModel> model, float delay)
      : IGameController(model), delay(delay) {}
  // With a delay of 0 the command is dispatched inside raise_command, before this call returns.
  // With a positive delay it waits in the queue for a later tick.
  void update(float) override {
    trace("controller");
    auto* model = dynamic_cast<TracingModel*>(get_model());
    qapf::SmartPtr<ov::GameCommand> command(new MarkCommand(model, delay));
    model->get_game()->raise_command(command, false);
  }
  float delay;
};

class PlainController : public qapf::GenericController {};

// A game at 30 ticks per second, seeded with 42, that holds one traced model. The record helper
// takes instance id 0 during initialize, so the model gets id 1, which several tests name
// literally.
struct GameFixture : ::testing::Test {
  GameFixture() {
    game = new ov::BasicGame();
    game->set_seconds_per_tick(1.0f / 30.0f);
    game->initialize({{"seed", "42"}});
    model = game->create_model<TracingModel>();
  }
  ~GameFixture() override {
    // The vector belongs to the test body and is already gone when the fixture is destroyed. The
    // pointer has to be cleared first, or a step traced during the teardown would write into dead
    // memory.
    g_trace = nullptr;
    // The game holds the address of a member of this fixture, so the space is taken out while both
    // still exist.
    if (space_attached) game->detach_view_space(&space);
  }
  qapf::SmartPtr<MarkCommand> mark(float delay) { return new MarkCommand(model.get(), delay); }
  bool raise(ov::GameCommand* c) {
    // Gives a freshly allocated command an owner for the length of the call, so one that the game
    // refuses is freed on return. Commands that already have an owner may be passed too, since the
    // reference count lives in the object.
    qapf::SmartPtr<ov::GameCommand> command(c);
    return game->raise_command(command, false);
  }

  TracingSpace space;
  bool space_attached = false;
  qapf::SmartPtr<ov::BasicGame> game;
  qapf::SmartPtr<TracingModel> model;
};

}  // namespace

TEST_F(GameFixture, InitialiseSeedsAndAddsTheRecordHelperFirst) {
  ASSERT_NE(game->get_record_helper(), nullptr);
  EXPECT_EQ(game->get_record_helper()->get_instance_id(), 0);
  EXPECT_EQ(model->get_instance_id(), 1);
  // MT19937 seeded with 42 (reference values), words above 2^31 - 1 rejected.
  EXPECT_EQ(game->get_random().draw(), 1608637542);
  // The generator's second and third words, 3421126067 and 4083286876, lie above the limit and are
  // skipped, so the second draw is its fourth word.
  EXPECT_EQ(game->get_random().draw(), 787846414);
  EXPECT_EQ(game->get_script_host(), nullptr);

  LogCapture log;
  qapf::SmartPtr<ov::BasicGame> other(new ov::BasicGame());
  other->initialize({});
  EXPECT_TRUE(log.has_warning("Parameters scripts_folder or/and working_dir arent set"));
}

TEST_F(GameFixture, TickRunsItsStepsInOrder) {
  game->attach_view_space(&space);
  space_attached = true;
  qapf::SmartPtr<RaisingController> controller(new RaisingController(model.get(), 1.0f / 30.0f));
  model->add_controller(controller.get(), false);
  // Runs before g_trace is set, so the raising itself stays out of the trace. The model was
  // created before the space was attached and still has to get its view.
  game->update(1.0f / 30.0f);  // raises a command for tick 2
  std::vector<std::string> steps;
  g_trace = &steps;
  bool fired = false;
  // A delay of 0 does not run the callback here: it fires within the next update, after the
  // models' update and before the views' post_update.
  game->get_schedule_manager().schedule(0.0f, [&] {
    fired = true;
    trace("scheduled");
  });
  game->update(1.0f / 30.0f);
  EXPECT_TRUE(fired);
  // The controller raises another command in this tick, due at tick 3, so "dispatch" appears once
  // and belongs to the command raised in tick 1.
  EXPECT_EQ(steps, (std::vector<std::string>{"pre_update", "begin_tick", "dispatch", "controller",
                                             "update", "scheduled", "post_update"}));
  // The command raised one tick ahead (1/30 s) ran before that tick's controllers.
  EXPECT_EQ(model->dispatched_at, (std::vector<std::uint32_t>{2}));
}

TEST_F(GameFixture, CommandWithoutDelayFromAControllerRunsAtOnce) {
  qapf::SmartPtr<RaisingController> controller(new RaisingController(model.get(), 0.0f));
  model->add_controller(controller.get(), false);
  std::vector<std::string> steps;
  g_trace = &steps;
  game->update(1.0f / 30.0f);
  // "dispatch" stands between "controller" and "update" because it is nested in the controller's
  // call. No view space is attached, so the view steps are missing, and nothing is left in the
  // queue.
  EXPECT_EQ(steps, (std::vector<std::string>{"begin_tick", "controller", "dispatch", "update"}));
  EXPECT_EQ(model->dispatched_at, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(game->get_queued_command_count(), 0u);
}

TEST_F(GameFixture, CommandsRunNowOrAtTheirTick) {
  game->update(1.0f / 30.0f);  // tick 1
  EXPECT_TRUE(raise(mark(0.0f).get()));
  EXPECT_EQ(model->dispatched_at, (std::vector<std::uint32_t>{1}));
  // The later command is raised first, so the expected list also shows that the queue sorts by
  // tick and not by the order of raising.
  EXPECT_TRUE(raise(mark(0.5f).get()));  // 15 ticks
  EXPECT_TRUE(raise(mark(0.1f).get()));  // 3 ticks (ceil in single precision)
  EXPECT_EQ(game->get_queued_command_count(), 2u);
  for (int i = 0; i < 20; ++i) game->update(1.0f / 30.0f);
  // 0.5 s is 15 ticks, and raised in tick 1 it is due at 16. For 0.1 s the expected tick is taken
  // from to_ticks, since the single-precision quotient decides whether it rounds up to 3 or one
  // more. The 20 updates reach tick 21, past both.
  EXPECT_EQ(model->dispatched_at, (std::vector<std::uint32_t>{1, 1u + game->to_ticks(0.1f), 16}));
  EXPECT_EQ(game->get_queued_command_count(), 0u);
}

// Commands of one tick leave the queue in the order they were raised, also
// when raised among commands of other ticks (a heap alone reorders them).
TEST_F(GameFixture, CommandsOfOneTickKeepTheOrderTheyWereRaisedIn) {
  // Carries a label, since commands of the same tick cannot be told apart by the tick they ran in.
  struct LabelCommand : ov::GameCommand {
    LabelCommand(ov::Model* m, float delay, int label, std::vector<int>* out)
        : GameCommand(m, delay), label(label), out(out) {}
    void Dispatch(ov::Model*) override { out->push_back(label); }
    int label;
    std::vector<int>* out;
  };
  std::vector<int> order;
  std::vector<int> expected;
  const float tick = 1.0f / 30.0f;
  // Even labels are due two ticks ahead and odd ones three, so neighbours in raising order belong
  // to different ticks. The expected order is 0, 2, ..., 38 and then 1, 3, ..., 39.
  for (int i = 0; i < 40; ++i) {
    // Labels 0..39 alternate between the second and the third tick ahead.
    const int ahead = 2 + i % 2;
    raise(new LabelCommand(model.get(), ahead * tick, i, &order));
  }
  for (int i = 0; i < 40; i += 2) expected.push_back(i);
  for (int i = 1; i < 40; i += 2) expected.push_back(i);
  // Four updates go one tick beyond the nominal third, which still covers a delay of 3 * tick that
  // rounds up to one tick more.
  for (int i = 0; i < 4; ++i) game->update(tick);
  EXPECT_EQ(order, expected);
}

TEST_F(GameFixture, DamagedCommandsFailWithTheirMessage) {
  game->update(1.0f / 30.0f);
  game->update(1.0f / 30.0f);
  // A tick that has passed.
  qapf::SmartPtr<MarkCommand> past = mark(0.0f);
  // The game is at tick 2. The constructor works out a tick from the delay and cannot give a past
  // one, so the field is overwritten to get there.
  past->tick = 1;
  try {
    raise(past.get());
    FAIL() << "a past tick must raise";
  } catch (const Ogre::InternalErrorException& e) {
    EXPECT_EQ(e.getDescription(), "A game command was raised that shall execute in the past!");
    EXPECT_NE(std::string(e.what()).find("Commando-System"), std::string::npos);
  }
  // A negative delay.
  try {
    // The constructor itself throws, so such a command never gets as far as raise_command. The
    // message contains the delay as text.
    MarkCommand c(model.get(), -0.5f);
    FAIL() << "a negative delay must raise";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Ein Commando soll um -0.5 Sekunden später stattfinden (negativ (Vergangenheit) "
              "nicht möglich)");
  }
  // A default-constructed command (no target, no tick) is refused.
  LogCapture log;
  // Without a target and a tick the command is turned down with false and a warning, not with an
  // exception as for a past tick.
  EXPECT_FALSE(raise(new MarkCommand()));
  EXPECT_TRUE(log.has_warning("was dropped"));
  EXPECT_TRUE(model->dispatched_at.empty());
  // A command without a model outside a game, or with a delay that is no number.
  EXPECT_THROW(MarkCommand(nullptr, 0.0f), Ogre::InvalidParametersException);
  // NaN compares false with everything, so a test for a negative delay does not catch it and it
  // needs a check of its own.
  EXPECT_THROW(MarkCommand(model.get(), std::nanf("")), Ogre::InvalidParametersException);
  // 1e30 s is far more ticks than 32 bits can hold. The tick has to stay at a huge value; if it
  // wrapped round, the command could become due soon or lie in the past.
  EXPECT_GT(MarkCommand(model.get(), 1e30f).tick, 2000000000u);
}

TEST_F(GameFixture, CommandsForModelsThatLeftAreDropped) {
  qapf::SmartPtr<MarkCommand> later = mark(0.2f);
  EXPECT_TRUE(raise(later.get()));
  qapf::SmartPtr<MarkCommand> by_id(new MarkCommand());
  by_id->model_id = 77;  // never existed
  // The game is still at tick 0, so this tick is not in the past and the refusal comes from the
  // unknown model id.
  by_id->tick = 0;
  LogCapture log;
  EXPECT_FALSE(raise(by_id.get()));

  // Detaching takes the model out of the game, and clearing the fixture's pointer then drops the
  // reference that kept it alive. The queued command must therefore be matched without touching
  // the old object.
  model->detach();
  TracingModel* gone = model.get();
  model = nullptr;  // the model is destroyed; the queued command still names it
  // 0.2 s is about 6 ticks, so ten updates pass the tick at which the command comes up and is
  // dropped.
  for (int i = 0; i < 10; ++i) game->update(1.0f / 30.0f);
  EXPECT_EQ(game->get_queued_command_count(), 0u);
  // The test's own reference keeps the command alive after it has left the queue, so its cleared
  // model pointer can be read here.
  EXPECT_EQ(later->model, nullptr);
  EXPECT_TRUE(log.has_warning("for model 1 at tick"));
  (void)gone;
}

namespace {

// Detaches another model in its per-tick hook.
class DetachingModel : public ov::Model {
 public:
  explicit DetachingModel(qapf::Environment* game) : Model(game) {}
  void begin_tick() override {
    if (victim) {
      victim->detach();
      victim = nullptr;
    }
  }
  // A plain pointer that keeps nothing alive; the test holds the victim. It is reset after the
  // detach so that the next tick does not repeat it.
  ov::Model* victim = nullptr;
};

}  // namespace

TEST_F(GameFixture, ModelDetachedDuringTheTickIsNotVisitedAnyMore) {
  // Added before the traced model, it takes the traced one out at once.
  qapf::SmartPtr<ov::BasicGame> other(new ov::BasicGame());
  // The creation order matters: the remover is visited first, so its begin_tick runs before the
  // traced model's turn in the same pass.
  auto remover = other->create_model<DetachingModel>();
  auto traced = other->create_model<TracingModel>();
  remover->victim = traced.get();
  std::vector<std::string> steps;
  g_trace = &steps;
  other->update(1.0f / 30.0f);
  // Neither begin_tick nor update was traced, so the detached model is left out of the pass in
  // progress and of the later one. The local smart pointer keeps it valid for the id lookup below.
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(other->get_model(traced->get_instance_id()), nullptr);
}

namespace {

// Takes another view or controller out of the game when it is called.
class CountingView : public ov::View {
 public:
  explicit CountingView(qapf::SmartPtr<qapf::GenericModel> model) : View(std::move(model)) {}
  void pre_update(float) override {
    ++pre;
    // The exchange empties the member before the game is called, so the removal happens once and a
    // nested call would find no victim.
    if (victim) game->remove_view(std::exchange(victim, nullptr));
  }
  void post_update(float) override { ++post; }
  void hide() override {}
  void show() override {}
  qapf::Environment* game = nullptr;
  qapf::GenericView* victim = nullptr;
  int pre = 0;
  int post = 0;
};

class CountingController : public ov::IGameController {
 public:
  explicit CountingController(qapf::SmartPtr<qapf::GenericModel> model)
      : IGameController(std::move(model)) {}
  void update(float) override {
    ++updates;
    if (victim) game->remove_controller(std::exchange(victim, nullptr));
  }
  qapf::Environment* game = nullptr;
  qapf::GenericController* victim = nullptr;
  int updates = 0;
};

}  // namespace

// The removals happen while the game is walking the very list they change, so the walk must cope
// with entries that vanish ahead of it. The views are added directly, without a view space.
TEST_F(GameFixture, ViewsAndControllersTakenOutDuringTheTickAreNotCalled) {
  // Each remover comes first in its list and takes the second one out.
  qapf::SmartPtr<CountingView> remover(new CountingView(model.get()));
  qapf::SmartPtr<CountingView> removed(new CountingView(model.get()));
  remover->game = game.get();
  remover->victim = removed.get();
  game->add_view(remover.get());
  game->add_view(removed.get());
  qapf::SmartPtr<CountingController> boss(new CountingController(model.get()));
  qapf::SmartPtr<CountingController> gone(new CountingController(model.get()));
  boss->game = game.get();
  boss->victim = gone.get();
  game->add_controller(boss.get());
  game->add_controller(gone.get());

  game->update(1.0f / 30.0f);
  // The remover still gets both of its calls: taking out its neighbour must not make the walk skip
  // or repeat an entry.
  EXPECT_EQ(remover->pre, 1);
  EXPECT_EQ(remover->post, 1);
  EXPECT_EQ(removed->pre, 0);
  EXPECT_EQ(removed->post, 0);
  EXPECT_EQ(boss->updates, 1);
  EXPECT_EQ(gone->updates, 0);
  game->remove_view(remover.get());
}

TEST_F(GameFixture, ResolvingFindsTheModelById) {
  qapf::SmartPtr<ov::GameCommand> command(new MarkCommand());
  // Only the id is set, as for a command read back from a record. raise_command looks the model
  // up, fills in the pointer and, as the tick is the current one, dispatches at once.
  command->model_id = model->get_instance_id();
  command->tick = game->get_tick();
  EXPECT_TRUE(game->raise_command(command, false));
  EXPECT_EQ(command->model, model.get());
  EXPECT_EQ(model->dispatched_at.size(), 1u);
}

TEST_F(GameFixture, CommandRecordRoundTripsAndChecksItsMarker) {
  game->update(1.0f / 30.0f);
  qapf::SmartPtr<MarkCommand> command = mark(1.0f);
  std::stringstream stream;
  qapf::tArchive out(static_cast<std::ostream&>(stream));
  command->serialize(out);
  const std::string bytes = stream.str();
  // Four bytes of marker, then the model id and the tick with four bytes each.
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(0, 4), "SCSI");

  MarkCommand read;
  EXPECT_EQ(read.tick, ov::NO_TICK);
  EXPECT_EQ(read.model_id, -1);
  qapf::tArchive in(static_cast<std::istream&>(stream));
  EXPECT_TRUE(read.deserialize(in));
  // Raised in tick 1 with a delay of 1 s, which is 30 ticks, so the stored tick is the absolute 31
  // and not the delay.
  EXPECT_EQ(read.tick, 31u);
  EXPECT_EQ(read.model_id, 1);

  std::stringstream damaged("XXXXmodeltick");
  qapf::tArchive bad(static_cast<std::istream&>(damaged));
  MarkCommand other;
  EXPECT_FALSE(other.deserialize(bad));
  // Reading stops right after the four marker bytes, and the command keeps the values it was
  // constructed with.
  EXPECT_EQ(damaged.tellg(), 4);
  EXPECT_EQ(other.tick, ov::NO_TICK);
}

TEST_F(GameFixture, ControllersMustBeGameControllers) {
  qapf::SmartPtr<PlainController> plain(new PlainController());
  // Adding succeeds for any GenericController; the cast that fails is made when the tick calls the
  // controllers.
  game->add_controller(plain.get());
  try {
    game->update(1.0f / 30.0f);
    FAIL() << "a plain controller must raise";
  } catch (const Ogre::InternalErrorException& e) {
    EXPECT_EQ(e.getDescription(),
              "A Controller couldnt be cast to IGameController, forgot virtual Dtor somewhere?");
  }
  game->remove_controller(plain.get());
}

TEST_F(GameFixture, DebugTextShowsTickTimeAndQueue) {
  for (int i = 0; i < 90; ++i) game->update(1.0f / 30.0f);
  raise(mark(1.0f).get());
  std::ostringstream text;
  // 90 ticks at 1/30 s are 3.000 s. The command is due at tick 120, so it still counts as queued.
  // The comparison with rfind at position 0 tests just the beginning, and more text may follow.
  game->get_debug_text(text);
  EXPECT_EQ(text.str().rfind("Current tick:    90 (   3.000 sec) Command Queue length:   1 \n", 0),
            0u)
      << text.str();
}

TEST(TickLength, ToTicksRoundsUp) {
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  EXPECT_FLOAT_EQ(game->get_seconds_per_tick(), 0.1f);
  game->set_seconds_per_tick(1.0f / 30.0f);
  // A delay of exactly one tick must not become two through rounding, while 0.05 s is 1.5 ticks
  // and goes up to 2.
  EXPECT_EQ(game->to_ticks(1.0f / 30.0f), 1);
  EXPECT_EQ(game->to_ticks(1.0f), 30);
  EXPECT_EQ(game->to_ticks(0.05f), 2);
}

// --- Player separation ----------------------------------------------------------

namespace {

// Links the two bases: the separation reads and writes the model's own position. Each contact is
// recorded, so a test can count how often a pair was handled.
class Body : public ov::PhysicalModel, public ov::Separable {
 public:
  Body(qapf::Environment* game, Ogre::Vector3 p, bool fixed) : PhysicalModel(game), fixed(fixed) {
    position_ = p;
  }
  bool is_in_separation() const override { return true; }
  bool is_separation_fixed() const override { return fixed; }
  Ogre::Vector3 get_separation_position() override { return get_position(); }
  void set_separation_position(const Ogre::Vector3& p) override { set_position(p); }
  void on_separation_contact(Separable* p) override { partners.push_back(p); }
  bool fixed;
  std::vector<Separable*> partners;
};

}  // namespace

TEST(PlayerSeparation, PushesBodiesApart) {
  struct tCase {
    Ogre::Vector3 a, b;
    bool a_fixed, b_fixed;
    float a_x, b_x;  // after one tick
  } cases[] = {
      // Two free bodies 0.5 apart: 0.125 each, then 0.09375 each from the other side.
      {{0, 0, 0}, {0.5f, 0, 0}, false, false, -0.21875f, 0.71875f},
      // Same place: the separation cannot tell a way; the bodies' contact
      // after the moves parts them along x, half each.
      {{1, 0, 1}, {1, 0, 1}, false, false, 1.3f, 0.7f},
      // A fixed body: the free one moves 0.12, then 0.5 * 0.28 * 0.72 = 0.1008.
      {{0, 0, 0}, {0.6f, 0, 0}, true, false, 0.0f, 0.8208f},
      // Far enough apart.
      {{0, 0, 0}, {1.0f, 0, 0}, false, false, 0.0f, 1.0f},
  };
  // One pass moves a free body by 0.5 * d * (1 - d), with d the distance before that pass. For d =
  // 0.5 this gives 0.125 each and a new distance of 0.75, then 0.5 * 0.75 * 0.25 = 0.09375 each.
  // At d = 1 the push is zero.
  for (const tCase& c : cases) {
    qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
    auto a = game->create_model<Body>(c.a, c.a_fixed);
    auto b = game->create_model<Body>(c.b, c.b_fixed);
    game->update(1.0f / 30.0f);
    EXPECT_NEAR(a->get_position().x, c.a_x, 1e-5f);
    EXPECT_NEAR(b->get_position().x, c.b_x, 1e-5f);
    const bool touching = (c.b - c.a).length() < 1.0f;
    // Each pair is handled twice, once from either body, so a touching body hears of its partner
    // twice. This holds for two bodies in the same place too, though they are not pushed.
    EXPECT_EQ(a->partners.size(), touching ? 2u : 0u);
    if (touching) {
      EXPECT_EQ(a->partners.front(), static_cast<ov::Separable*>(b.get()));
    }
  }
}

namespace {

// A body that runs `step` metres along x in a tick.
class Runner : public Body {
 public:
  Runner(qapf::Environment* game, Ogre::Vector3 p, bool fixed, float step, float dt)
      : Body(game, p, fixed) {
    // Dividing by the tick length makes one update move the body by exactly `step`.
    velocity_ = Ogre::Vector3(step / dt, 0.0f, 0.0f);
  }
  // The contact looks at the whole way of the tick, from the previous position to the current one,
  // so bodies that ran through each other are still found.
  Ogre::Vector3 get_contact_start() override { return get_previous_position(); }
  void set_contact_position(const Ogre::Vector3& p) override { set_position(p); }
  void on_body_contact(Separable* p) override { met.push_back(p); }
  std::vector<Separable*> met;
};

}  // namespace

TEST(BodyContact, BodiesThatMeetStopWhereTheyMet) {
  constexpr float dt = 1.0f / 30.0f;
  constexpr float C = ov::BodyContact::CONTACT_DISTANCE;
  // All pairs start at least 1.0 apart, where the separation pushes nothing, so the expected
  // positions come from the contact alone.
  struct tCase {
    const char* what;
    float a, a_step, b, b_step;
    bool b_fixed;
    float a_x, b_x;  // after one tick
    bool meet;
  } cases[] = {
      {"a runner stops at a body holding its ground", 0.0f, 0.0f, 1.0f, -0.8f, false, 0.0f, C,
       true},
      {"two runners meeting head on stop both", -0.5f, 0.5f, 0.5f, -0.5f, false, -C / 2, C / 2,
       true},
      // They meet 0.6 apart after half their ways; each gives way by his run.
      {"ways through each other stop on their near sides", -1.0f, 0.95f, 0.5f, -0.9f, false,
       -0.05f - (0.35f + C) * 0.95f / 1.85f, -0.4f + (0.35f + C) * 0.9f / 1.85f, true},
      {"a fixed runner pushes the other away", 0.0f, 0.0f, 1.0f, -0.8f, true, 0.2f - C, 0.2f, true},
      {"a body placed onto another parts half each", 0.0f, 0.0f, 5.0f, -4.9f, false, 0.05f - C / 2,
       0.05f + C / 2, true},
      {"bodies further apart do not meet", 0.0f, 0.0f, 1.0f, -0.3f, false, 0.0f, 0.7f, false},
  };
  // When both run, the correction is shared by the length of their runs. In the third case they
  // end at -0.05 and -0.4, so 0.35 + C must be undone, 0.95/1.85 of it by a and 0.9/1.85 by b,
  // which leaves them C apart in their old order. The jump of 4.9 is not shared that way: both
  // part evenly around the midpoint 0.05.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
    auto a = game->create_model<Runner>(Ogre::Vector3(c.a, 0, 0), false, c.a_step, dt);
    auto b = game->create_model<Runner>(Ogre::Vector3(c.b, 0, 0), c.b_fixed, c.b_step, dt);
    game->update(dt);
    EXPECT_NEAR(a->get_position().x, c.a_x, 1e-4f);
    EXPECT_NEAR(b->get_position().x, c.b_x, 1e-4f);
    // Unlike the separation, a contact is reported once to each body per tick.
    EXPECT_EQ(a->met.size(), c.meet ? 1u : 0u);
    EXPECT_EQ(b->met.size(), c.meet ? 1u : 0u);
  }
}

// --- Models ------------------------------------------------------------------------

TEST(PhysicalModel, MovesByVelocityAndStoresItsState) {
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  auto body = game->create_model<ov::PhysicalModel>();
  body->set_position({1, 2, 3});
  for (int i = 0; i < 5; ++i) body->update(1.0f / 30.0f);
  EXPECT_EQ(body->get_position(), Ogre::Vector3(1, 2, 3));
  EXPECT_EQ(body->get_previous_position(), Ogre::Vector3(1, 2, 3));

  body->set_velocity({1, 0, 0});
  body->update(1.0f / 30.0f);
  EXPECT_FLOAT_EQ(body->get_position().x, 1.0f + 1.0f / 30.0f);
  EXPECT_TRUE(body->is_near_position({1.5f, 3.0f}));
  // The two targets lie 0.89 and 0.91 from the moved body and so enclose the radius. The point is
  // given as x and z; the height of 2 plays no part.
  EXPECT_TRUE(body->is_near_position({1.0f + 1.0f / 30.0f + 0.89f, 3.0f}));
  EXPECT_FALSE(body->is_near_position({1.0f + 1.0f / 30.0f + 0.91f, 3.0f}));

  std::stringstream stream;
  qapf::tArchive out(static_cast<std::ostream&>(stream));
  body->serialize(out);
  // Three vectors of three 4-byte floats: position, velocity and previous position, with no marker
  // in front.
  EXPECT_EQ(stream.str().size(), 36u);
  auto copy = game->create_model<ov::PhysicalModel>();
  qapf::tArchive in(static_cast<std::istream&>(stream));
  copy->deserialize(in);
  EXPECT_EQ(copy->get_position(), body->get_position());
  EXPECT_EQ(copy->get_velocity(), body->get_velocity());
  EXPECT_EQ(copy->get_previous_position(), body->get_previous_position());
}

TEST(Model, DrawsMapOntoTheWholeRange) {
  struct Case {
    std::int32_t r;
    int a, b, expected;
  };
  const Case cases[] = {
      {0, 0, 5, 0},          {2147483647, 0, 5, 5},  {1073741823, 0, 5, 2},
      {1073741824, 0, 5, 3}, {2147483647, -3, 3, 3}, {0, -3, 3, -3},
      {2147483647, 7, 7, 7}, {357913941, 0, 5, 0},   {357913942, 0, 5, 1},
  };
  // The results equal a + floor(r * (b - a + 1) / 2^31). For 0..5, 357913941 * 6 is 2147483646,
  // just below 2^31, and gives 0, while the next draw gives 1. The product needs more than single
  // precision: as a float, 1073741823 would round to 2^30 and give 3 instead of 2.
  for (const Case& c : cases)
    EXPECT_EQ(ov::Model::map_draw(c.r, c.a, c.b), c.expected)
        << c.r << " in " << c.a << ".." << c.b;
  EXPECT_FLOAT_EQ(ov::Model::map_draw_range(0, 2.0f, 4.0f), 2.0f);
  // Here the largest draw yields the upper bound itself, so the range includes both ends.
  EXPECT_FLOAT_EQ(ov::Model::map_draw_range(2147483647, 2.0f, 4.0f), 4.0f);
  EXPECT_NEAR(ov::Model::map_draw_range(1073741824, -1.0f, 1.0f), 0.0f, 1e-6f);
}

TEST(Model, RandomHelpersStayInRange) {
  // The game is not initialised with a seed, so the checks rest on the bounds and not on
  // particular numbers.
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  auto model = game->create_model<ov::Model>();
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(model->random(3, 3), 3);
    const int r = model->random(0, 5);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 5);
    EXPECT_FLOAT_EQ(model->random_range(2.0f, 2.0f), 2.0f);
  }
}

// A model draws its game's next number (MT19937 seeded with 42: 1608637542,
// then 787846414); a model outside a game leaves the games' numbers alone.
TEST(Model, DrawsTheGamesNextNumber) {
  LogCapture log;
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  game->initialize({{"seed", "42"}});
  qapf::SmartPtr<ov::BasicGame> twin(new ov::BasicGame());
  twin->initialize({{"seed", "42"}});
  auto model = game->create_model<ov::Model>();
  EXPECT_EQ(model->random(0, 1000000), ov::Model::map_draw(1608637542, 0, 1000000));
  // The second number comes next, so random() used up exactly one draw.
  EXPECT_EQ(game->get_random().draw(), 787846414);

  ov::Model loose(nullptr);
  loose.random(0, 5);
  loose.random_range(0.0f, 1.0f);
  // If the model without a game drew from a generator shared by the games, the twin's first number
  // would already be gone.
  EXPECT_EQ(twin->get_random().draw(), 1608637542);
}

// --- Class registry ------------------------------------------------------------

#include "ball/BallModel.h"
#include "match/ModelClasses.h"

#include <qapf/ClassRegistry.h>

TEST(ModelClasses, FixedNamesAndNumbers) {
  ov::register_model_classes();
  ov::register_model_classes();  // once only
  qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  // The names have the form of MSVC's raw type names and are compared as literals, so the check
  // does not depend on what typeid returns under the compiler in use.
  struct tCase {
    int id;
    const char* name;
  } cases[] = {
      {888, ".?AVSkeletonAnimatedModel@ov@@"},
      {889, ".?AVModel@ov@@"},
      {891, ".?AVGoal@ov@@"},
      {893, ".?AVMatchModel@ov@@"},
      {895, ".?AVBallModel@ov@@"},
      {897, ".?AVPlayerModel@ov@@"},
      {898, ".?AVRecordHelper@ov@@"},
      {900, ".?AVFreeGroundModel@ov@@"},
      {902, ".?AVPlayerBallCollisionModel@ov@@"},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(registry.get_model_class_id(c.name), c.id);
    EXPECT_EQ(registry.get_model_class_name(c.id), c.name);
  }
  // An unknown name gives 0, so 0 cannot serve as the number of a class.
  EXPECT_EQ(registry.get_model_class_id(".?AVNoSuchModel@ov@@"), 0);

  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  qapf::SmartPtr<qapf::GenericModel> ball = registry.create_model(895, game.get());
  ASSERT_NE(dynamic_cast<ov::BallModel*>(ball.get()), nullptr);
  // create_model also enters the new model into the game, where it can be found by its instance
  // id.
  EXPECT_EQ(game->get_model(ball->get_instance_id()), ball.get());
  EXPECT_EQ(ball->get_class_id(), 895);
}
