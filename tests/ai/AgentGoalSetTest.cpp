// The agent's goal set: one goal of each kind under its id, all steering
// the agent's player.

#include "GoalScene.h"

#include "ai/AttackGoals.h"
#include "ai/BallGoals.h"
#include "ai/MoveGoals.h"
#include "ai/PlayerAgentAI.h"

#include <gtest/gtest.h>

#include <map>

using namespace vtest;
using namespace ov::ai;

namespace {

TEST(AgentGoalSet, EveryMovingAndBallGoalSitsUnderItsId) {
  GoalScene scene;
  ov::PlayerModel& p = *scene.home().get_field_players()[0];
  std::map<std::int32_t, AgentGoal*> goals;
  create_agent_goals(p, goals);
  const struct {
    std::int32_t id;
    const qapf::tTypeRecord& type;
  } cases[] = {
      {AG_WAIT, WaitGoal::static_type()},
      {AG_GETBALL, GetBallGoal::static_type()},
      {AG_MOVETO, MoveToGoal::static_type()},
      {AG_GOONPOSITION, GoOnPositionGoal::static_type()},
      {AG_MOVEPATH, MovePathGoal::static_type()},
      {AG_PIVOT, PivotGoal::static_type()},
      {AG_RUNFREE, RunFreeGoal::static_type()},
      {AG_PASS, PassGoal::static_type()},
      {AG_ATTACKER, AttackerGoal::static_type()},
      {AG_SIDEPLAYER, SidePlayerGoal::static_type()},
      {AG_LEAVEAREA, LeaveAreaGoal::static_type()},
  };
  for (const auto& c : cases) {
    auto it = goals.find(c.id);
    ASSERT_NE(goals.end(), it) << c.id;
    EXPECT_EQ(&c.type, &it->second->get_type()) << c.id;
    EXPECT_EQ(&p, it->second->get_owner()) << c.id;
    EXPECT_FALSE(it->second->is_active()) << c.id;
  }
  EXPECT_EQ(0u, goals.count(AG_EXEC_MOVE));
  // The get-ball goal knows the match ball from the start.
  EXPECT_EQ(&scene.ball(), static_cast<GetBallGoal*>(goals[AG_GETBALL])->get_ball());
  for (auto& entry : goals) delete entry.second;
}

}  // namespace
