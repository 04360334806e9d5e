// The team AI: the team goal it picks for each match state, set piece and
// ball, the switch (old goal ended before the new one starts and runs in
// the same tick), the agents cleared at every choice, and what it does with
// a goal's result.

#include "AgentFakes.h"

#include "SimTick.h"
#include "ball/BallModel.h"

#include <gtest/gtest.h>

using namespace vtest;
using namespace ov::ai;
using ov::PlayerModel;
using ov::TeamModel;

namespace {

// Replaces the goals of both teams' AIs with counting fakes, so a test can drive one AI by ticks
// and then read which goal was activated, updated or terminated, and how often. A test sets the
// match state, the ball and the standard team first, since the AI's choice falls inside update().
struct tTeamScene : tAgentScene {
  tTeamScene() {
    for (TeamModel* team : {&home(), &visitor()})
      for (std::int32_t id = TG_GETBALL; id <= TG_ENTER_FIELD; ++id) {
        auto goal = std::make_unique<CountingTeamGoal>(team);
        // The raw pointer is taken before the move, because the AI owns the goal afterwards and
        // the unique_ptr here is empty.
        goals[team == &home() ? 0 : 1][id] = goal.get();
        team_ai_of(*team)->set_goal(id, std::move(goal));
      }
  }
  TeamAI& ai(TeamModel& team) { return *team_ai_of(team); }
  // Works only for ids from TG_GETBALL to TG_ENTER_FIELD; other slots stay null and would be
  // dereferenced here.
  CountingTeamGoal& goal(TeamModel& team, std::int32_t id) {
    return *goals[&team == &home() ? 0 : 1][id];
  }
  // Makes the goal current while the match state calls for none.
  void start_with(TeamModel& team, std::int32_t id) {
    // The seven-metre decision makes the AI choose nothing, so the goal requested here survives
    // the update and becomes current. The real state is put back afterwards, and only this team's
    // AI has ticked.
    const ov::eMatchStateId state = match.state;
    match.state = ov::MS_7MDECISION;
    ai(team).set_next_goal_id(id);
    ai(team).update(DT);
    match.state = state;
  }
  // Indexed by team (0 home, 1 visitor) and then directly by goal id, hence the one extra slot.
  CountingTeamGoal* goals[2][TG_ENTER_FIELD + 1] = {};
};

enum eBall { FREE, FREE_IN_VISITORS_AREA, HELD_BY_HOME, OWNED_BY_HOME, OWNED_BY_VISITOR };

// Holder, owner and velocity are reset first, so each case starts from a resting ball that belongs
// to nobody and adds only its own difference. The held and owned cases leave the position as it
// was.
void place_ball(tTeamScene& scene, eBall ball) {
  ov::BallModel& b = *scene.game->ball;
  b.set_ball_holder(nullptr);
  b.set_ball_owner(nullptr);
  b.set_velocity(Ogre::Vector3::ZERO);
  switch (ball) {
    case FREE:
      b.set_position(Ogre::Vector3(3.0f, 0.1f, 2.0f));
      break;
    case FREE_IN_VISITORS_AREA:
      b.set_position(Ogre::Vector3(0.0f, 0.1f, -19.0f));
      // Both checks are needed: the row expects the home team to stay away because the ball lies
      // in the other team's area, which means nothing if the spot is in neither area or in both.
      ASSERT_TRUE(b.is_in_goal_area(scene.visitor().get_side()));
      ASSERT_FALSE(b.is_in_goal_area(scene.home().get_side()));
      break;
    case HELD_BY_HOME:
      b.set_ball_holder(&scene.field_player(scene.home(), 0));
      break;
    case OWNED_BY_HOME:
      b.set_ball_owner(&scene.home());
      break;
    case OWNED_BY_VISITOR:
      b.set_ball_owner(&scene.visitor());
      break;
  }
}

// Each row brings the home team into a known goal, sets up one situation and ticks both AIs once.
// In the first row home goes from TG_DEFEND to TG_GETBALL: TG_DEFEND must show one termination,
// TG_GETBALL one activation and at least one update.
TEST(TeamAI, DecideTableOverMatchStates) {
  enum eSetPiece { NONE, HOME, VISITOR };
  const std::int32_t KEEP = -1;  // the goal that ran before stays
  const struct {
    const char* name;
    ov::eMatchStateId state;
    eSetPiece set_piece;
    eBall ball;
    // The visitors get the opposite state, so a row describes both teams with one value.
    ov::eTeamState home_state;
    std::int32_t before;  // the home team's current goal before the tick
    std::int32_t home_goal, visitor_goal;
  } cases[] = {
      {"free ball: both fetch it", ov::MS_PLAYING, NONE, FREE, ov::TS_ATTACK, TG_DEFEND, TG_GETBALL,
       TG_GETBALL},
      {"free ball in the visitors' area", ov::MS_PLAYING, NONE, FREE_IN_VISITORS_AREA,
       ov::TS_ATTACK, TG_DEFEND, KEEP, TG_GETBALL},
      {"held, attacking", ov::MS_PLAYING, NONE, HELD_BY_HOME, ov::TS_ATTACK, TG_GETBALL,
       TG_PREPARE_ATTACK, TG_DEFEND},
      {"owned, defending", ov::MS_PLAYING, NONE, OWNED_BY_VISITOR, ov::TS_DEFEND, TG_GETBALL,
       TG_DEFEND, TG_PREPARE_ATTACK},
      {"tactical move runs on", ov::MS_PLAYING, NONE, HELD_BY_HOME, ov::TS_ATTACK, TG_EXECUTE_MOVE,
       TG_EXECUTE_MOVE, TG_DEFEND},
      {"free throw, ours", ov::MS_FREETHROW, HOME, OWNED_BY_HOME, ov::TS_ATTACK, TG_NONE,
       TG_FREE_THROW, TG_DEFEND},
      {"free throw, nobody's", ov::MS_FREETHROW, NONE, FREE, ov::TS_ATTACK, TG_NONE, TG_DEFEND,
       TG_DEFEND},
      {"goal throw, ours", ov::MS_GOALTHROW, HOME, FREE, ov::TS_ATTACK, TG_NONE, TG_DROPPING,
       TG_DEFEND},
      {"goal throw, nobody's", ov::MS_GOALTHROW, NONE, FREE, ov::TS_ATTACK, TG_GETBALL, KEEP, KEEP},
      {"throw-in, theirs", ov::MS_THROWIN, VISITOR, FREE, ov::TS_ATTACK, TG_NONE, TG_DEFEND,
       TG_THROWIN},
      {"kick-off, ours", ov::MS_KICKOFF, HOME, FREE, ov::TS_ATTACK, TG_NONE, TG_KICKOFF, TG_DEFEND},
      {"kick-off, theirs", ov::MS_KICKOFF, VISITOR, FREE, ov::TS_DEFEND, TG_NONE, TG_DEFEND,
       TG_KICKOFF},
      {"leave field", ov::MS_LEAVEFIELD, NONE, FREE, ov::TS_ATTACK, TG_DEFEND, TG_LEAVE_FIELD,
       TG_LEAVE_FIELD},
      {"go to field", ov::MS_GOTOFIELD, NONE, FREE, ov::TS_ATTACK, TG_LEAVE_FIELD, TG_ENTER_FIELD,
       TG_ENTER_FIELD},
      {"seven-metre throw: both", ov::MS_7MTHROW, VISITOR, HELD_BY_HOME, ov::TS_DEFEND, TG_DEFEND,
       TG_SEVEN_METER, TG_SEVEN_METER},
      {"seven-metre decision: nothing", ov::MS_7MDECISION, NONE, FREE, ov::TS_ATTACK, TG_DEFEND,
       KEEP, KEEP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each row keeps the counters at zero and stops a goal from carrying over into
    // the next row.
    tTeamScene scene;
    scene.home().set_team_state(c.home_state);
    scene.visitor().set_team_state(c.home_state == ov::TS_ATTACK ? ov::TS_DEFEND : ov::TS_ATTACK);
    scene.start_with(scene.home(), c.before);
    // Only the home team is started with a chosen goal, so the visitors' goal is read here as the
    // value that KEEP stands for.
    const std::int32_t visitor_before = scene.ai(scene.visitor()).get_current_goal_id();
    place_ball(scene, c.ball);
    scene.match.state = c.state;
    scene.match.standard_team = c.set_piece == HOME      ? &scene.home()
                                : c.set_piece == VISITOR ? &scene.visitor()
                                                         : nullptr;
    for (TeamModel* team : {&scene.home(), &scene.visitor()}) {
      const bool home = team == &scene.home();
      const std::int32_t before = home ? c.before : visitor_before;
      const std::int32_t expected = (home ? c.home_goal : c.visitor_goal) == KEEP
                                        ? before
                                        : (home ? c.home_goal : c.visitor_goal);
      SCOPED_TRACE(home ? "home" : "visitor");
      // Read before the tick, because start_with() may already have activated this goal once. An
      // id of zero means that no goal is expected and there is no fake to ask.
      const int activations = expected ? scene.goal(*team, expected).activations : 0;
      scene.ai(*team).update(DT);
      EXPECT_EQ(scene.ai(*team).get_current_goal_id(), expected);
      if (expected) {
        // The comparison adds 1 for a switch and 0 for a goal that runs on. In the tactical move
        // row home's count stays at 1, which shows that choosing the running goal again does not
        // restart it.
        EXPECT_EQ(scene.goal(*team, expected).activations, activations + (expected != before));
        EXPECT_GE(scene.goal(*team, expected).updates, 1) << "runs in the tick it starts";
      }
      if (before && before != expected) {
        // One termination exactly: start_with() activated the goal without ending it, so a second
        // one would mean the switch ended it twice.
        EXPECT_EQ(scene.goal(*team, before).terminations, 1);
      }
    }
  }
}

TEST(TeamAI, AChoiceClearsTheFieldPlayersAgentsOnceAndTheKeeperKeepsHis) {
  tTeamScene scene;
  TeamModel& team = scene.home();
  PlayerModel& runner = scene.field_player(team, 0);
  PlayerModel& keeper = *team.get_keeper();
  CountingAgentGoal& runner_goal = fake_goal(runner, AG_MOVETO);
  fake_goal(keeper, AG_KEEPER);
  scene.agent(runner).set_next_goal_id(AG_MOVETO);
  scene.agent(keeper).set_next_goal_id(AG_KEEPER);
  // An agent takes up its next goal only in its own update, so both must tick before the team AI
  // has anything to clear.
  scene.agent(runner).update(DT);
  scene.agent(keeper).update(DT);

  scene.match.state = ov::MS_THROWIN;
  // The visitors' throw-in makes the home team choose TG_DEFEND, and this choice is what clears
  // the agents.
  scene.match.standard_team = &scene.visitor();
  scene.ai(team).update(DT);
  EXPECT_EQ(scene.ai(team).get_current_goal_id(), TG_DEFEND);
  // The runner's agent has not ticked since, so the team AI itself must have cleared the goal at
  // once.
  EXPECT_EQ(scene.agent(runner).get_current_goal_id(), AG_NONE);
  EXPECT_EQ(runner_goal.terminations, 1);
  EXPECT_EQ(scene.agent(keeper).get_current_goal_id(), AG_KEEPER);

  // Later ticks of the same throw-in clear nothing.
  scene.agent(runner).set_next_goal_id(AG_MOVETO);
  // The runner has a goal again; if the AI cleared the agents in every tick rather than at a
  // choice, the next update would take it away.
  scene.agent(runner).update(DT);
  scene.ai(team).update(DT);
  EXPECT_EQ(scene.agent(runner).get_current_goal_id(), AG_MOVETO);
}

// The hunt takes four ticks: it starts, fails, leaves one tick without a goal, and starts again.
// The failure only sets the next goal to TG_NONE; the termination comes with the switch one tick
// later.
TEST(TeamAI, FailedBallHuntStopsForATickAndStartsAgain) {
  tTeamScene scene;
  TeamModel& team = scene.home();
  place_ball(scene, FREE);
  CountingTeamGoal& hunt = scene.goal(team, TG_GETBALL);
  scene.ai(team).update(DT);
  ASSERT_EQ(scene.ai(team).get_current_goal_id(), TG_GETBALL);
  hunt.result = GOAL_FAILED;
  scene.ai(team).update(DT);
  EXPECT_EQ(scene.ai(team).get_next_goal_id(), TG_NONE);
  // Set back before the hunt runs again, so the restarted goal does not fail in its first update.
  hunt.result = GOAL_RUNNING;
  const int updates = hunt.updates;
  scene.ai(team).update(DT);
  EXPECT_EQ(scene.ai(team).get_current_goal_id(), TG_NONE) << "no goal runs";
  // The idle tick must not update the old goal, so the count is the same as before it.
  EXPECT_EQ(hunt.updates, updates);
  EXPECT_EQ(hunt.terminations, 1);
  scene.ai(team).update(DT);
  EXPECT_EQ(scene.ai(team).get_current_goal_id(), TG_GETBALL);
  EXPECT_EQ(hunt.activations, 2);
}

// Follows the build-up into the move and back. A goal that names its successor keeps that choice
// even though it reports completion in the same update, a failed move simply runs on, and a
// completed one gives way to the build-up.
TEST(TeamAI, ResultsOfTheTacticalMove) {
  tTeamScene scene;
  TeamModel& team = scene.home();
  place_ball(scene, HELD_BY_HOME);
  CountingTeamGoal& build_up = scene.goal(team, TG_PREPARE_ATTACK);
  CountingTeamGoal& move = scene.goal(team, TG_EXECUTE_MOVE);
  // The build-up hands over to the move and completes in the same update.
  build_up.on_update = [&] { scene.ai(team).set_next_goal_id(TG_EXECUTE_MOVE); };
  build_up.result = GOAL_COMPLETED;
  scene.ai(team).update(DT);
  // The request made inside the goal's update counts from the next tick, so the build-up is still
  // current here.
  EXPECT_EQ(scene.ai(team).get_current_goal_id(), TG_PREPARE_ATTACK);
  EXPECT_EQ(scene.ai(team).get_next_goal_id(), TG_EXECUTE_MOVE) << "the goal's own choice stays";
  scene.ai(team).update(DT);
  EXPECT_EQ(scene.ai(team).get_current_goal_id(), TG_EXECUTE_MOVE);

  move.result = GOAL_FAILED;
  for (int i = 0; i < 3; ++i) scene.ai(team).update(DT);
  EXPECT_EQ(scene.ai(team).get_current_goal_id(), TG_EXECUTE_MOVE) << "a failure is ignored";
  EXPECT_EQ(move.terminations, 0);

  // Without this the build-up would ask for the move again as soon as it is back.
  build_up.on_update = nullptr;
  build_up.result = GOAL_RUNNING;
  move.result = GOAL_COMPLETED;
  scene.ai(team).update(DT);
  EXPECT_EQ(scene.ai(team).get_next_goal_id(), TG_NONE);
  scene.ai(team).update(DT);
  // Unlike the failed ball hunt, no tick without a goal lies between, because the AI now chooses a
  // different goal from the one that ended.
  EXPECT_EQ(scene.ai(team).get_current_goal_id(), TG_PREPARE_ATTACK) << "back one tick later";
  EXPECT_EQ(move.terminations, 1);
}

// The goal completes in its first update each time, so four ticks alternate between running and
// idle: ticks 1 and 3 each activate and update it once, ticks 2 and 4 run nothing.
TEST(TeamAI, ACompletedGoalRestartsAfterOneIdleTick) {
  tTeamScene scene;
  TeamModel& team = scene.home();
  scene.match.state = ov::MS_LEAVEFIELD;
  CountingTeamGoal& leave = scene.goal(team, TG_LEAVE_FIELD);
  leave.result = GOAL_COMPLETED;
  std::vector<std::int32_t> current;
  for (int i = 0; i < 4; ++i) {
    scene.ai(team).update(DT);
    current.push_back(scene.ai(team).get_current_goal_id());
  }
  EXPECT_EQ(current, (std::vector<std::int32_t>{TG_LEAVE_FIELD, TG_NONE, TG_LEAVE_FIELD, TG_NONE}));
  EXPECT_EQ(leave.activations, 2);
  EXPECT_EQ(leave.updates, 2);
}

TEST(TeamAI, AGoalIdWithoutAGoalIsSkipped) {
  tTeamScene scene;
  TeamAI& ai = scene.ai(scene.home());
  // Takes the goal away but leaves its id selectable, so the AI can still choose TG_GETBALL and
  // find nothing behind it.
  ai.set_goal(TG_GETBALL, nullptr);
  place_ball(scene, FREE);
  ai.update(DT);
  // The id becomes current even without a goal, so callers must expect get_goal() to return null
  // for the current id.
  EXPECT_EQ(ai.get_current_goal_id(), TG_GETBALL);
  EXPECT_EQ(ai.get_goal(TG_GETBALL), nullptr);
  ai.update(DT);  // nothing to update, nothing raised
  // Leaving it terminates nothing.
  scene.match.state = ov::MS_LEAVEFIELD;
  ai.update(DT);
  EXPECT_EQ(ai.get_current_goal_id(), TG_LEAVE_FIELD);
  EXPECT_EQ(scene.goal(scene.home(), TG_LEAVE_FIELD).activations, 1);
}

}  // namespace
