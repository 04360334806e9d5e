// A team in its attack positions, its opponents on theirs: once warm, the
// goals' ticks allocate nothing, and two runs with one seed end alike.

#include "AllocationCounter.h"
#include "GoalScene.h"

#include "ai/AttackGoals.h"
#include "ai/MoveGoals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vtest;
using namespace ov::ai;

namespace {

// Attackers, a pivot and wings for the home team, position goals for the
// visitors; a home player holds the ball.
class AttackScene {
 public:
  AttackScene(unsigned seed, bool animated) {
    tTeamGameSetup setup;
    setup.seed = seed;
    if (animated) setup.motion = &animated_bodies();
    scene_ = std::make_unique<GoalScene>(setup);
    const ov::TeamModel::PlayerList& home = scene_->home().get_field_players();
    for (std::size_t i = 0; i < home.size(); ++i) {
      if (i == 0)
        goals_.push_back(std::make_unique<PivotGoal>(home[i]));
      else if (i < 3)
        goals_.push_back(std::make_unique<SidePlayerGoal>(home[i]));
      else
        goals_.push_back(std::make_unique<AttackerGoal>(home[i]));
    }
    for (ov::PlayerModel* p : scene_->visitor().get_field_players())
      goals_.push_back(std::make_unique<GoOnPositionGoal>(p));
    scene_->give_ball(*home[3]);
    for (auto& g : goals_) g->activate();
  }

  void tick(int ticks) {
    for (int t = 0; t < ticks; ++t) {
      for (auto& g : goals_) ASSERT_EQ(GOAL_RUNNING, g->update(GoalScene::DT));
      scene_->game->update(GoalScene::DT);
    }
  }

  std::vector<Ogre::Vector2> positions() {
    std::vector<Ogre::Vector2> out;
    for (ov::TeamModel* team : {&scene_->home(), &scene_->visitor()})
      for (ov::PlayerModel* p : team->get_field_players()) out.push_back(p->get_position_2d());
    return out;
  }

 private:
  std::unique_ptr<GoalScene> scene_;
  std::vector<std::unique_ptr<AgentGoal>> goals_;
};

TEST(GoalTicks, WarmTicksAllocateNothing) {
  for (bool animated : {false, true}) {
    AttackScene scene(5489, animated);
    scene.tick(90);
    const std::vector<Ogre::Vector2> before = scene.positions();
    const long allocations = allocations_in([&] { scene.tick(300); });
    EXPECT_EQ(0, allocations) << animated;
    EXPECT_NE(before, scene.positions()) << animated;  // the attackers kept moving
  }
}

TEST(GoalTicks, OneSeedOneOutcome) {
  AttackScene first(77, false), second(77, false), other(78, false);
  first.tick(300);
  second.tick(300);
  other.tick(300);
  EXPECT_EQ(first.positions(), second.positions());
  EXPECT_NE(first.positions(), other.positions());
}

}  // namespace
