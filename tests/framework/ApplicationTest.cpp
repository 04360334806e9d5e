/*
 * Drives an application with three small states and compares the callbacks it makes, in their
 * exact order, with an expected list. States and application write into one shared journal, so the
 * order between state callbacks and application hooks is checked too. Typically a test puts states
 * on the stack at once with do_push_state, files a request with push_state, pop_state or
 * change_state, clears the journal and lets one step apply the request. The loop tests set a
 * counter that serves as the clock, so no real time passes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "qapf/BasicApplication.h"

namespace {

using Journal = std::vector<std::string>;

// Each hook runs after the line for its callback is written, so whatever the hook sets off appears
// later in the journal.
class TestState : public qapf::BasicApplicationState {
 public:
  TestState(std::string name, Journal* journal)
      : BasicApplicationState(std::move(name)), j_(journal) {}
  ~TestState() override { j_->push_back("delete " + get_name()); }
  void on_activate() override {
    log("activate");
    if (on_activate_hook) on_activate_hook();
  }
  void on_deactivate() override { log("deactivate"); }
  void on_pause() override { log("pause"); }
  void on_resume() override { log("resume"); }
  void update(float) override {
    log("update");
    if (on_update) on_update();
  }
  void render(float) override {
    log("render");
    if (on_render) on_render();
  }
  std::function<void()> on_update, on_render, on_activate_hook;

 private:
  void log(const char* what) { j_->push_back(std::string(what) + " " + get_name()); }
  Journal* j_;
};

class OtherState : public TestState {
 public:
  using TestState::TestState;
};

// The clock reads the caller's counter through a pointer, so a test moves time by assigning to it.
// With 3000 ticks a second and 30 updates a second, one step is 100 ticks.
class TestApp : public qapf::BasicApplication {
 public:
  explicit TestApp(Journal* j, std::int64_t* counter)
      : BasicApplication(
            30, 30, [counter] { return *counter; }, 3000),
        j_(j) {}
  void initialize() override { j_->push_back("initialize"); }
  void shutdown() override { j_->push_back("shutdown"); }
  void pre_update(float) override {
    j_->push_back("pre_update");
    if (on_pre_update) on_pre_update();
  }
  void post_update(float) override { j_->push_back("post_update"); }
  std::function<void()> on_pre_update;
  using BasicApplication::release_states;

 private:
  Journal* j_;
};

// The journal and the counter are declared before the application because members are destroyed in
// reverse order: states that die with the application still write their "delete" line, and the
// clock still points at a live counter.
struct AppFixture : testing::Test {
  Journal j;
  std::int64_t counter = 0;
  TestApp app{&j, &counter};
  TestState* a = nullptr;
  TestState* b = nullptr;
  TestState* c = nullptr;
  void SetUp() override {
    ASSERT_TRUE(app.register_state<TestState>("A", &j));
    ASSERT_TRUE(app.register_state<TestState>("B", &j));
    ASSERT_TRUE(app.register_state<OtherState>("C", &j));
    a = static_cast<TestState*>(app.find_state("A"));
    b = static_cast<TestState*>(app.find_state("B"));
    c = static_cast<TestState*>(app.find_state("C"));
  }
  bool step() { return app.update(1.0f / 30); }
  std::vector<std::string> stack_names() const {
    std::vector<std::string> names;
    for (auto* s : app.get_stack()) names.push_back(s->get_name());
    return names;
  }
};

// The second "A" is built before its name is found taken, hence the one "delete A" line. A and B
// share a type, and the lookup by type answers A, which was registered first.
TEST_F(AppFixture, RegistrationAndLookup) {
  EXPECT_FALSE(app.register_state<TestState>("A", &j));  // taken: the new one is deleted
  EXPECT_EQ(j, (Journal{"delete A"}));
  EXPECT_EQ(app.get_state<OtherState>(), c);
  EXPECT_EQ(app.get_state<TestState>(), a);
  EXPECT_TRUE(app.has_state("B"));
  EXPECT_EQ(app.find_state("nope"), nullptr);
  EXPECT_EQ(a->get_application(), &app);
  EXPECT_EQ(a->get_status(), qapf::SS_INACTIVE);
}

// A filed request changes nothing until the next step, which applies it after pre_update and
// before the top state's update. A change empties the whole stack: with A and B on it, B is
// deactivated, A is resumed only to be deactivated as well, and then C is activated.
TEST_F(AppFixture, PushPopAndChangeDriveTheCallbacks) {
  app.do_push_state("A");
  EXPECT_TRUE(app.push_state("B"));
  j.clear();
  EXPECT_TRUE(step());
  EXPECT_EQ(j, (Journal{"pre_update", "pause A", "activate B", "update B", "post_update"}));
  EXPECT_EQ(a->get_status(), qapf::SS_PAUSED);
  EXPECT_TRUE(b->is_active());

  EXPECT_TRUE(app.pop_state());
  j.clear();
  step();
  EXPECT_EQ(j, (Journal{"pre_update", "deactivate B", "resume A", "update A", "post_update"}));

  app.push_state("B");
  step();
  app.change_state("C");
  j.clear();
  step();
  EXPECT_EQ(j, (Journal{"pre_update", "deactivate B", "resume A", "deactivate A", "activate C",
                        "update C", "post_update"}));
  EXPECT_EQ(stack_names(), (std::vector<std::string>{"C"}));
}

// The empty name stands for quitting. The step still empties the stack, but returns false without
// any state update or post_update.
TEST_F(AppFixture, ChangeToEmptyNameQuitsWithoutTopUpdate) {
  app.do_push_state("A");
  app.do_push_state("B");
  app.change_state("");
  j.clear();
  EXPECT_FALSE(step());
  EXPECT_EQ(j, (Journal{"pre_update", "deactivate B", "resume A", "deactivate A"}));
  EXPECT_TRUE(app.get_stack().empty());
  app.do_pop_state();  // an empty stack has nothing to pop
  EXPECT_EQ(j.size(), 4u);
}

// There is a single request slot, so the change to C overwrites the push of B, which is lost.
TEST_F(AppFixture, OnlyTheLaterRequestIsApplied) {
  app.do_push_state("A");
  app.push_state("B");
  app.change_state("C");
  step();
  EXPECT_EQ(stack_names(), (std::vector<std::string>{"C"}));
  EXPECT_EQ(b->get_status(), qapf::SS_INACTIVE);
}

TEST_F(AppFixture, PushingAStateAlreadyOnTheStackIsRefused) {
  app.do_push_state("A");
  app.do_push_state("B");
  EXPECT_FALSE(app.push_state("A"));
  EXPECT_EQ(app.get_pending_request().kind, qapf::SR_NONE);
  step();
  EXPECT_EQ(stack_names(), (std::vector<std::string>{"A", "B"}));
}

// Pushing a state that is already on the stack at once would put it there
// twice: it is refused without any callback.
TEST_F(AppFixture, DirectPushOfAStateOnTheStackIsRefused) {
  app.do_push_state("A");
  app.do_push_state("B");
  j.clear();
  app.do_push_state("A");
  app.do_push_state("B");
  EXPECT_TRUE(j.empty());
  EXPECT_EQ(stack_names(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(a->get_status(), qapf::SS_PAUSED);
}

// Names are checked when the request is made, not when it is applied. A push that is still pending
// does not count as a state on the stack, so the pop raises, and the failed pop leaves that push
// in the slot.
TEST_F(AppFixture, UnknownNamesAndEmptyStackRaise) {
  try {
    app.change_state("Nowhere");
    FAIL();
  } catch (const qapf::StateNotFoundException& e) {
    EXPECT_STREQ(e.what(), "State not found: \"Nowhere\"");
  }
  EXPECT_THROW(app.push_state("Nowhere"), qapf::StateNotFoundException);
  EXPECT_THROW(app.do_push_state("Nowhere"), qapf::StateNotFoundException);
  app.push_state("A");
  try {
    app.pop_state();
    FAIL();
  } catch (const qapf::NoStateOnStackException& e) {
    EXPECT_STREQ(e.what(), "There is no state, so pop state ist illegal");
  }
  EXPECT_EQ(app.get_pending_request().kind, qapf::SR_PUSH);  // unchanged
}

// The slot is cleared after a request has been applied: a request made
// while it is applied is dropped, whatever its kind.
TEST_F(AppFixture, RequestMadeWhileApplyingIsDropped) {
  struct Case {
    const char* what;
    std::function<void()> request;
  };
  const Case cases[] = {
      {"push", [&] { app.push_state("B"); }},
      {"change", [&] { app.change_state("C"); }},
      {"quit", [&] { app.change_state(""); }},
  };
  for (const Case& entry : cases) {
    // Starts each case with new states, so no hook or stack entry carries over. This deletes the
    // states that a, b and c point to, so those pointers must not be used from here on.
    app.release_states();
    ASSERT_TRUE(app.register_state<TestState>("A", &j));
    ASSERT_TRUE(app.register_state<TestState>("B", &j));
    ASSERT_TRUE(app.register_state<OtherState>("C", &j));
    auto* fresh = static_cast<TestState*>(app.find_state("A"));
    fresh->on_activate_hook = entry.request;
    app.change_state("A");
    EXPECT_TRUE(step()) << entry.what;
    EXPECT_EQ(app.get_pending_request().kind, qapf::SR_NONE) << entry.what;
    // The second step shows that nothing was merely delayed: a surviving push or change would
    // alter the stack, and a surviving quit would return false.
    EXPECT_TRUE(step()) << entry.what;
    EXPECT_EQ(stack_names(), (std::vector<std::string>{"A"})) << entry.what;
  }
}

// A request made by the top state's update waits for the next update.
TEST_F(AppFixture, RequestMadeByTheTopUpdateIsAppliedNext) {
  app.do_push_state("A");
  bool asked = false;
  a->on_update = [&] {
    if (!asked) asked = app.push_state("B");
  };
  step();
  EXPECT_EQ(app.get_pending_request().kind, qapf::SR_PUSH);
  EXPECT_EQ(stack_names(), (std::vector<std::string>{"A"}));
  step();
  EXPECT_EQ(stack_names(), (std::vector<std::string>{"A", "B"}));
}

// A state keeps a request of its own until apply_request passes it to the application's slot, and
// the next step carries it out. The name given with a pop is not looked up; an unknown one raises
// nothing.
TEST_F(AppFixture, ContinuationRequestIsHandedToTheApplication) {
  app.do_push_state("A");
  a->set_request({qapf::SR_PUSH, "C"});
  a->apply_request();
  step();
  EXPECT_EQ(stack_names(), (std::vector<std::string>{"A", "C"}));
  c->set_request({qapf::SR_POP, "ignored"});
  c->apply_request();
  step();
  EXPECT_EQ(stack_names(), (std::vector<std::string>{"A"}));
  a->set_request({qapf::SR_QUIT, ""});
  a->apply_request();
  EXPECT_FALSE(step());
}

// Of the 30 steps due only the first runs: its post_update is still called, then the stack is
// emptied and no render follows. A single pass, run(true), calls neither initialize nor shutdown
// here.
TEST_F(AppFixture, StopInsideTopUpdateEndsTheLoopAtOnce) {
  app.do_push_state("A");
  a->on_update = [&] { app.stop(); };
  counter = 3000;  // 30 steps due
  j.clear();
  EXPECT_FALSE(app.run(true));
  EXPECT_EQ(j, (Journal{"pre_update", "update A", "post_update", "deactivate A"}));
}

TEST_F(AppFixture, StopDuringRenderPopsAtFrameEnd) {
  app.do_push_state("A");
  a->on_render = [&] { app.stop(); };
  // Half a step of 100 ticks, yet one update is already due, followed by one render.
  counter = 50;
  j.clear();
  EXPECT_TRUE(app.run(false));
  EXPECT_EQ(j, (Journal{"initialize", "pre_update", "update A", "post_update", "render A",
                        "deactivate A", "shutdown"}));
}

// Unlike a stop from the state's own update or render, this one leaves A on the stack. The pass in
// progress is completed, including its render, before the loop ends.
TEST_F(AppFixture, StopFromPreUpdateEndsAfterThePassKeepingStates) {
  app.do_push_state("A");
  app.on_pre_update = [&] { app.stop(); };
  counter = 150;
  EXPECT_TRUE(app.run(false));
  EXPECT_EQ(stack_names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(std::count(j.begin(), j.end(), "render A"), 1);
}

// Popping goes through the usual callbacks, so A is resumed before it is deactivated. Deletion
// starts only once the stack is empty.
TEST_F(AppFixture, ReleaseStatesPopsThenDeletesLastRegisteredFirst) {
  app.do_push_state("A");
  app.do_push_state("C");
  j.clear();
  app.release_states();
  EXPECT_EQ(
      j, (Journal{"deactivate C", "resume A", "deactivate A", "delete C", "delete B", "delete A"}));
  app.release_states();  // idempotent
  EXPECT_EQ(j.size(), 6u);
}

// The exception passes through run to the caller, so cleanup placed in shutdown does not happen
// when a step throws.
TEST_F(AppFixture, LoopExceptionSkipsShutdown) {
  app.do_push_state("A");
  a->on_update = [] { throw std::runtime_error("boom"); };
  counter = 150;
  EXPECT_THROW(app.run(false), std::runtime_error);
  EXPECT_EQ(std::count(j.begin(), j.end(), "shutdown"), 0);
}

// TestApp adds no record of its own, so the chain starts at BasicApplication. Ids grow from parent
// to child, and the root is the record without a parent.
TEST_F(AppFixture, TypeRecordChain) {
  const qapf::tTypeRecord& r = app.get_type();
  EXPECT_EQ(*r.type, typeid(qapf::BasicApplication));
  ASSERT_NE(r.parent, nullptr);
  EXPECT_EQ(*r.parent->type, typeid(qapf::ConstantUpdateVariableFPSGameLoop));
  ASSERT_NE(r.parent->parent, nullptr);
  EXPECT_EQ(*r.parent->parent->type, typeid(qapf::GameLoop));
  EXPECT_EQ(r.parent->parent->parent, nullptr);
  EXPECT_GT(r.id, r.parent->id);
  EXPECT_GT(r.parent->id, r.parent->parent->id);
}

}  // namespace
