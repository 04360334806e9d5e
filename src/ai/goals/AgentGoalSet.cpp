// The agent goals of one player, in the order of their table.
#include "ai/PlayerAgentAI.h"
#include "ai/goals/AttackGoals.h"
#include "ai/goals/BallGoals.h"
#include "ai/goals/MoveGoals.h"

namespace ov::ai {

// Each goal is created with new and handed over as a raw pointer, so whoever owns the map has to
// delete it. The ids must still be free, because an assignment overwrites an older pointer without
// deleting it. Defence and keeper goals are not created here.
void create_agent_goals(PlayerModel& owner, std::map<std::int32_t, AgentGoal*>& goals) {
  PlayerModel* const p = &owner;
  goals[AG_WAIT] = new WaitGoal(p);
  goals[AG_GETBALL] = new GetBallGoal(p);
  goals[AG_MOVETO] = new MoveToGoal(p);
  goals[AG_GOONPOSITION] = new GoOnPositionGoal(p);
  goals[AG_MOVEPATH] = new MovePathGoal(p);
  goals[AG_PIVOT] = new PivotGoal(p);
  goals[AG_RUNFREE] = new RunFreeGoal(p);
  goals[AG_PASS] = new PassGoal(p);
  goals[AG_ATTACKER] = new AttackerGoal(p);
  goals[AG_SIDEPLAYER] = new SidePlayerGoal(p);
  goals[AG_LEAVEAREA] = new LeaveAreaGoal(p);
}

}  // namespace ov::ai
