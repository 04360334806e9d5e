// The twelve team goals of one team, in the order of their table.
#include "ai/AttackTeamGoals.h"
#include "ai/BallWinningGoals.h"
#include "ai/DefendTeamGoal.h"
#include "ai/FieldTeamGoals.h"
#include "ai/SetPieceGoals.h"
#include "ai/TeamAI.h"

namespace ov::ai {

// The caller's map owns the goals, and TeamAI's destructor deletes them. It must not hold these
// ids yet, since assigning would lose the old pointer. The order of the lines does not reach the
// snapshots, which follow the ids. TG_NONE gets no entry, so looking it up gives null.
void create_team_goals(TeamModel& team, std::map<std::int32_t, TeamGoal*>& goals) {
  TeamModel* t = &team;
  goals[TG_GETBALL] = new GetBallTeamGoal(t);
  goals[TG_GETBALL_TO_PLAYER] = new GetBallToPlayerGoal(t);
  goals[TG_DROPPING] = new DroppingGoal(t);
  goals[TG_THROWIN] = new ThrowInGoal(t);
  goals[TG_KICKOFF] = new KickoffGoal(t);
  goals[TG_PREPARE_ATTACK] = new PrepareAttackGoal(t);
  goals[TG_EXECUTE_MOVE] = new ExecuteMoveGoal(t);
  goals[TG_DEFEND] = new DefendTeamGoal(t);
  goals[TG_SEVEN_METER] = new SevenMeterTeamGoal(t);
  goals[TG_FREE_THROW] = new FreeThrowGoal(t);
  goals[TG_LEAVE_FIELD] = new LeaveFieldTeamGoal(t);
  goals[TG_ENTER_FIELD] = new EnterFieldTeamGoal(t);
}

}  // namespace ov::ai
