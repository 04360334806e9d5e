// The tick's own steps, a flying ball and the court's zone queries allocate
// nothing once warmed up: global operator new counts the allocations made
// while a test is counting.

#include "AllocationCounter.h"
#include "MatchTestSupport.h"
#include "engine/IGameController.h"
#include "engine/RecordableGame.h"
#include "engine/View.h"

#include <gtest/gtest.h>

using namespace vtest;

namespace {

class QuietView : public ov::View {
 public:
  explicit QuietView(qapf::SmartPtr<qapf::GenericModel> model) : View(std::move(model)) {}
  void pre_update(float) override { ++pre; }
  void post_update(float) override { ++post; }
  void hide() override {}
  void show() override {}
  int pre = 0;
  int post = 0;
};

class BallViewSpace : public qapf::Environment::ViewSpace {
 public:
  qapf::SmartPtr<qapf::GenericView> create_view(qapf::SmartPtr<qapf::GenericModel> model) override {
    if (!dynamic_cast<ov::BallModel*>(model.get())) return nullptr;
    view = new QuietView(model);
    return qapf::SmartPtr<qapf::GenericView>(view);
  }
  QuietView* view = nullptr;
};

class CountingController : public ov::IGameController {
 public:
  explicit CountingController(qapf::SmartPtr<qapf::GenericModel> model)
      : IGameController(std::move(model)) {}
  void update(float) override { ++updates; }
  int updates = 0;
};

}  // namespace

TEST(Allocations, ZoneQueriesAllocateNothing) {
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  auto field = game->create_model<ov::Field>(ov::Field::read_layout("test.sit"), 0);
  ASSERT_GE(field->get_zones().size(), 22u);
  int hits =
      field->is_in_zone_set(0, {0.5f, 12.5f}) ? 1 : 0;  // the set's table is built on first use
  const long allocations = vtest::allocations_in([&] {
    for (float x = -9.5f; x < 10.0f; x += 1.0f)
      for (float z = -19.5f; z < 20.0f; z += 1.0f) {
        hits += field->is_in_zone_set(0, {x, z}) ? 1 : 0;
        hits += field->is_in_goal_area(0, {x, z}) ? 1 : 0;
        hits += field->find_zone({x, z}, true) >= 0 ? 1 : 0;
      }
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(hits, 0);
}

TEST(Allocations, FlyingBallAndTickStepsAllocateNothing) {
  FakeMatch match;
  match.state = ov::MS_NONE;
  BallViewSpace space;  // outlives the game
  qapf::SmartPtr<BallGame> game(new BallGame(&match));
  game->attach_view_space(&space);
  ASSERT_NE(space.view, nullptr);
  qapf::SmartPtr<CountingController> controller(new CountingController(game->ball.get()));
  game->ball->add_controller(controller.get(), false);

  ov::BallModel& ball = *game->ball;
  const float dt = game->get_seconds_per_tick();
  // About 0.7 s in the air over open court: no floor, wall or goal contact.
  throw_ball(ball, {4.0f, 1.8f, -2.0f}, {-0.5f, 1.5f, 8.0f}, 15.0f);
  game->run(2);  // the walk buffers grow once

  EXPECT_EQ(vtest::allocations_in([&] {
              for (int i = 0; i < 3; ++i) ball.update(dt);
            }),
            0);
  // The basic game's steps add nothing to what the framework's model
  // update itself allocates.
  const long framework = vtest::allocations_in([&] { game->qapf::Game::update(dt); });
  const long tick = vtest::allocations_in([&] { game->update(dt); });
  EXPECT_EQ(tick, framework);
  EXPECT_GT(ball.get_position().y, 0.5f);
  EXPECT_EQ(space.view->pre, 3);
  EXPECT_EQ(space.view->post, 3);
  EXPECT_EQ(controller->updates, 3);
  game->detach_view_space(&space);
}

// A recordable game's live ticks without a recording allocate no more than
// the basic game's, the second's contact reset of the collision world
// included.
TEST(Allocations, LiveRecordableTicksWithTheirContactResetsAllocateNothingMore) {
  FakeMatch match;
  match.state = ov::MS_NONE;
  qapf::SmartPtr<ov::RecordableGame> game(new ov::RecordableGame());
  game->set_seconds_per_tick(1.0f / 30.0f);
  game->initialize({{"seed", "3"}});
  auto field = game->create_model<ov::Field>(ov::Field::read_layout("test.sit"), 0);
  match.field = field.get();
  auto ball = game->create_model<ov::BallModel>(static_cast<ov::IBallMatch*>(&match));
  game->register_collidables();
  const float dt = game->get_seconds_per_tick();
  // Shots into the net: pairs and contact points exist when the world resets.
  auto shoot = [&] { throw_ball(*ball, {0.5f, 1.5f, 14.0f}, {0.8f, 1.0f, 21.0f}, 14.0f); };
  shoot();
  for (int i = 0; i < 35; ++i) game->update(dt);
  shoot();
  const long framework = vtest::allocations_in([&] {
    for (int i = 0; i < 60; ++i) game->qapf::Game::update(dt);
  });
  shoot();
  const long ticks = vtest::allocations_in([&] {
    for (int i = 0; i < 60; ++i) game->update(dt);
  });
  EXPECT_EQ(ticks, framework);
}
