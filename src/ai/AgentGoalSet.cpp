// The agent goals of one player, in the order of their table.
#include "ai/AttackGoals.h"
#include "ai/BallGoals.h"
#include "ai/DefenceGoals.h"
#include "ai/FieldGoals.h"
#include "ai/KeeperGoals.h"
#include "ai/MoveGoals.h"
#include "ai/PlayerAgentAI.h"
#include "match/MatchModel.h"
#include "match/MatchSevenMeterStates.h"
#include "player/PlayerModel.h"

namespace ov::ai {

namespace {

// The match's seven-metre throw, when the player already plays in a match.
SevenMeter* match_seven_meter(PlayerModel& owner) {
  // Both casts accept null: a player without a match, or in one that is not a MatchModel, ends up
  // with a null result instead of a failure.
  auto* match = dynamic_cast<MatchModel*>(owner.get_match());
  auto* state = match ? dynamic_cast<MatchState7M*>(match->get_state(MS_7MTHROW)) : nullptr;
  return state ? &state->get_seven_meter() : nullptr;
}

}  // namespace

// Fills the map with one newly allocated goal per id, all bound to the same player. The map holds
// raw pointers and an assignment here does not delete what an id held before, so it should come in
// without these entries.
void create_agent_goals(PlayerModel& owner, std::map<std::int32_t, AgentGoal*>& goals) {
  PlayerModel* const p = &owner;
  goals[AG_WAIT] = new WaitGoal(p);
  goals[AG_GETBALL] = new GetBallGoal(p);
  goals[AG_MOVETO] = new MoveToGoal(p);
  goals[AG_GOONPOSITION] = new GoOnPositionGoal(p);
  goals[AG_DEFEND] = new DefendGoal(p);
  goals[AG_MOVEPATH] = new MovePathGoal(p);
  goals[AG_PIVOT] = new PivotGoal(p);
  goals[AG_RUNFREE] = new RunFreeGoal(p);
  goals[AG_HOLDENEMY] = new HoldEnemyGoal(p);
  goals[AG_PASS] = new PassGoal(p);
  goals[AG_KEEPER] = new KeeperGoal(p);
  goals[AG_TIMEPENALITY] = new TimePenalityGoal(p);
  goals[AG_INTERCHANGE] = new InterchangeGoal(p);
  goals[AG_INTERCEPTION] = new InterceptionGoal(p);
  goals[AG_LEAVEFIELD] = new LeaveFieldGoal(p);
  goals[AG_ENTERFIELD] = new EnterFieldGoal(p);
  goals[AG_ATTACKER] = new AttackerGoal(p);
  goals[AG_SIDEPLAYER] = new SidePlayerGoal(p);
  goals[AG_LEAVEAREA] = new LeaveAreaGoal(p);

  // These two stay in variables of their concrete type because set_seven_meter() is called on them
  // before they go into the map as plain AgentGoal pointers.
  auto* thrower = new SevenMeterThrowerGoal(p);
  auto* keeper = new SevenMeterKeeperGoal(p);
  // Without a seven-metre state both goals are still created and registered, only with no throw
  // set here.
  if (SevenMeter* seven_meter = match_seven_meter(owner)) {
    thrower->set_seven_meter(seven_meter);
    keeper->set_seven_meter(seven_meter);
  }
  goals[AG_7M_KEEPER] = keeper;
  goals[AG_7M_THROWER] = thrower;
}

}  // namespace ov::ai
