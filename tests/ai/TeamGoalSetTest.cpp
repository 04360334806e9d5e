// The team's goal set: one goal of the right class under each of the
// twelve ids, each steering the team it was made for.
#include "ai/AttackTeamGoals.h"
#include "ai/BallWinningGoals.h"
#include "ai/DefendTeamGoal.h"
#include "ai/FieldTeamGoals.h"
#include "ai/SetPieceGoals.h"
#include "ai/TeamAI.h"

#include "TeamGoalSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace ov::ai;

TEST(TeamGoalSet, OneGoalOfTheRightClassUnderEveryId) {
  vtest::tTeamGoalScene scene;
  std::map<std::int32_t, TeamGoal*> goals;
  create_team_goals(scene.home(), goals);
  std::map<std::int32_t, std::unique_ptr<TeamGoal>> owned;
  for (auto& entry : goals) owned[entry.first].reset(entry.second);

  const std::map<std::int32_t, const qapf::tTypeRecord*> expected = {
      {TG_GETBALL, &GetBallTeamGoal::static_type()},
      {TG_THROWIN, &ThrowInGoal::static_type()},
      {TG_DROPPING, &DroppingGoal::static_type()},
      {TG_KICKOFF, &KickoffGoal::static_type()},
      {TG_DEFEND, &DefendTeamGoal::static_type()},
      {TG_PREPARE_ATTACK, &PrepareAttackGoal::static_type()},
      {TG_EXECUTE_MOVE, &ExecuteMoveGoal::static_type()},
      {TG_GETBALL_TO_PLAYER, &GetBallToPlayerGoal::static_type()},
      {TG_SEVEN_METER, &SevenMeterTeamGoal::static_type()},
      {TG_FREE_THROW, &FreeThrowGoal::static_type()},
      {TG_LEAVE_FIELD, &LeaveFieldTeamGoal::static_type()},
      {TG_ENTER_FIELD, &EnterFieldTeamGoal::static_type()},
  };
  ASSERT_EQ(owned.size(), expected.size());
  for (const auto& entry : expected) {
    ASSERT_EQ(owned.count(entry.first), 1u) << entry.first;
    TeamGoal& goal = *owned[entry.first];
    EXPECT_EQ(&goal.get_type(), entry.second) << entry.first;
    EXPECT_EQ(goal.get_team(), &scene.home()) << entry.first;
    EXPECT_FALSE(goal.is_active()) << entry.first;
  }
}

}  // namespace
