// The per-step paths (a game step, an application update, a loop pass)
// allocate nothing once warmed up. Counts every operator new of this binary
// while counting is switched on.
#include <gtest/gtest.h>

#include <string>

#include "AllocationCounter.h"

#include "MvcFixtures.h"
#include "qapf/BasicApplication.h"

namespace {

using vtest::allocations_in;

TEST(Allocations, CounterSeesAllocations) {
  std::string* volatile text = nullptr;
  EXPECT_GE(allocations_in([&] { text = new std::string(100, 'x'); }), 2);
  delete text;
}

TEST(Allocations, GameStepAndViewUpdateAllocateNothing) {
  vtest::Journal* no_journal = nullptr;
  qapf::SmartPtr<qapf::Game> game(new qapf::Game());
  vtest::TestViewSpace space(no_journal);
  game->attach_view_space(&space);
  for (int k = 0; k < 5; ++k) game->create_model<vtest::TestModel>(no_journal, "model");
  game->update(1.0f / 30);  // warm-up: the step's buffer grows once
  EXPECT_EQ(allocations_in([&] {
              for (int k = 0; k < 10; ++k) {
                game->update(1.0f / 30);
                game->update_views(0.5f);
              }
            }),
            0);
  game->detach_view_space(&space);
}

class LongNamedState : public qapf::BasicApplicationState {
 public:
  LongNamedState() : BasicApplicationState("AppControllerMappingWithALongName") {}
  void update(float) override { ++updates; }
  int updates = 0;
};

class QuietApp : public qapf::BasicApplication {
 public:
  explicit QuietApp(std::int64_t* counter)
      : BasicApplication(
            30, 30, [counter] { return *counter; }, 3000) {}
};

TEST(Allocations, ApplicationUpdateAndLoopPassAllocateNothing) {
  std::int64_t counter = 0;
  QuietApp app(&counter);
  ASSERT_TRUE(app.register_state<LongNamedState>());
  auto* state = app.get_state<LongNamedState>();
  app.change_state(state->get_name());  // the request slot keeps this long name
  ASSERT_TRUE(app.update(1.0f / 30));
  EXPECT_EQ(allocations_in([&] {
              for (int k = 0; k < 10; ++k) app.update(1.0f / 30);
              counter += 3000;  // one second of steps in one pass
              app.run(true);
            }),
            0);
  EXPECT_EQ(state->updates, 1 + 10 + 30);
}

}  // namespace
