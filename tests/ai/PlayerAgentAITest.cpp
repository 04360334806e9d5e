// The player's agent: it switches goals only at its own update, holds the
// goal while an action owns the body or the player lags behind his team's
// state, clears finished goals only while it accepts goals, drops the ball
// at the other team's set piece, orders the catch of a team-mate's pass and
// keeps the game's random sequence on an opponent's throw.

#include "AgentFakes.h"

#include "action/ActionRequests.h"
#include "action/Catch.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <sstream>

#include "SimTick.h"
#include "ai/MoveGoals.h"

using namespace vtest;
using namespace ov::ai;
using ov::PlayerModel;
using ov::TeamModel;

namespace {

// Looks at agents before any update, so the empty ids and the open accept flag here are the
// starting point the later tests build on. get_players() also holds the bench, so substitutes must
// have agents too.
TEST(PlayerAgentAI, FactoryGivesEveryPlayerAnAgentAndEveryTeamAnAI) {
  tAgentScene scene;
  for (ov::TeamModel* team : {&scene.home(), &scene.visitor()}) {
    EXPECT_NE(team_ai_of(*team), nullptr);
    for (PlayerModel* p : team->get_players()) {
      PlayerAgentAI* agent = agent_of(*p);
      ASSERT_NE(agent, nullptr);
      EXPECT_EQ(&agent->get_owner(), p);
      EXPECT_EQ(agent->get_current_goal_id(), AG_NONE);
      EXPECT_EQ(agent->get_next_goal_id(), AG_NONE);
      EXPECT_TRUE(agent->accepts_goals());
    }
  }
}

// The game's tick updates every team AI and the agent of every player on
// court once; a player on the bench runs no goal.
TEST(PlayerAgentAI, TheGameTickDrivesTeamAIsAndTheAgentsOfPlayersOnCourt) {
  tAgentScene scene;
  // The test picks its own team goal below. A goal chosen by the team AI would replace it and
  // spoil the counts.
  scene.match.state = ov::MS_7MDECISION;  // no team goal is chosen
  ov::TeamModel& team = scene.home();
  PlayerModel& on_court = scene.field_player(team, 0);
  PlayerModel* bench = nullptr;
  for (PlayerModel* p : team.get_players())
    if (p->get_presence() == PlayerModel::PRESENCE_BENCH) bench = p;
  // Guards the dereferences below. The loop above keeps the last benched player it meets, and any
  // one will do.
  ASSERT_NE(bench, nullptr);
  CountingAgentGoal& running = fake_goal(on_court, AG_MOVETO);
  CountingAgentGoal& resting = fake_goal(*bench, AG_MOVETO);
  scene.agent(on_court).set_next_goal_id(AG_MOVETO);
  // Both players get the same pending id, so their place on court or bench is what separates the
  // two results.
  scene.agent(*bench).set_next_goal_id(AG_MOVETO);
  auto team_goal = std::make_unique<CountingTeamGoal>(&team);
  // The reference is taken before the move. Moving a unique_ptr passes on ownership but leaves the
  // goal at its address, so the counters stay readable while the team AI owns it.
  CountingTeamGoal& chosen = *team_goal;
  team_ai_of(team)->set_goal(TG_DEFEND, std::move(team_goal));
  team_ai_of(team)->set_next_goal_id(TG_DEFEND);

  scene.game->run(3);
  EXPECT_EQ(running.activations, 1);
  // Three ticks give one activation and three updates because the tick that activates a goal also
  // updates it. A tick that drove the agent twice would show up as six.
  EXPECT_EQ(running.updates, 3);
  EXPECT_EQ(resting.updates, 0);
  EXPECT_EQ(chosen.activations, 1);
  EXPECT_EQ(chosen.updates, 3);
}

TEST(PlayerAgentAI, SwitchesAtItsUpdateAndRunsTheNewGoalAtOnce) {
  tAgentScene scene;
  PlayerModel& p = scene.field_player(scene.home(), 0);
  PlayerAgentAI& agent = scene.agent(p);
  CountingAgentGoal& wait = fake_goal(p, AG_WAIT);
  CountingAgentGoal& defend = fake_goal(p, AG_DEFEND);
  // The fake reports failure but stays active, so the agent goes on updating it. An inactive goal
  // would take the clearing path instead.
  wait.result = GOAL_FAILED;

  // Writes the pending id only. The agent compares it with the current id at its next update, so
  // several writes between two updates would leave just the last one to act on.
  agent.set_next_goal_id(AG_WAIT);
  EXPECT_EQ(agent.get_current_goal_id(), AG_NONE) << "nothing happens before the update";
  agent.update(DT);
  EXPECT_EQ(agent.get_current_goal_id(), AG_WAIT);
  EXPECT_EQ(agent.get_last_result(), GOAL_FAILED);
  EXPECT_EQ(wait.activations, 1);
  EXPECT_EQ(wait.updates, 1);

  // The failure keeps the ids; the writer decides.
  agent.update(DT);
  EXPECT_EQ(agent.get_current_goal_id(), AG_WAIT);
  EXPECT_EQ(wait.activations, 1) << "the same id is not activated again";
  EXPECT_EQ(wait.updates, 2);

  agent.set_next_goal_id(AG_DEFEND);
  agent.update(DT);
  // One update does the whole switch: the old goal is terminated, the new one activated and then
  // updated, so no tick passes without a running goal.
  EXPECT_EQ(wait.terminations, 1);
  EXPECT_EQ(defend.activations, 1);
  EXPECT_EQ(defend.updates, 1);
  EXPECT_EQ(agent.get_last_result(), GOAL_RUNNING) << "reset at the switch";
  EXPECT_EQ(agent.get_current_goal(), &defend);
  EXPECT_TRUE(agent.has_goal(AG_DEFEND));

  // An id without a goal runs nothing and terminates the old one.
  agent.set_next_goal_id(AG_EXEC_MOVE);
  agent.update(DT);
  EXPECT_EQ(agent.get_current_goal_id(), AG_EXEC_MOVE);
  EXPECT_EQ(agent.get_current_goal(), nullptr);
  EXPECT_EQ(defend.terminations, 1);
  // True although get_current_goal() is null: has_current_goal() goes by the id. Code that needs
  // the goal itself must check the pointer.
  EXPECT_TRUE(agent.has_current_goal());
}

// The goal is updated while no action owns the body (agent_enabled), whatever
// the human-takeover flag (controllable) says.
TEST(PlayerAgentAI, GoalRunsOnlyWhileNoActionOwnsTheBody) {
  // All four combinations of the two flags. The expected updates follow agent_enabled alone, so
  // rows that differ just in controllable must agree.
  const struct {
    bool agent_enabled;
    bool controllable;
    int updates;
  } cases[] = {{true, true, 1}, {true, false, 1}, {false, true, 0}, {false, false, 0}};
  for (const auto& c : cases) {
    // The trace prints the flags as digits: "1/0" is agent_enabled set and controllable clear.
    SCOPED_TRACE(std::to_string(c.agent_enabled) + "/" + std::to_string(c.controllable));
    // A fresh scene for each case starts the goal's counters at zero and lets no flag carry over.
    tAgentScene scene;
    PlayerModel& p = scene.field_player(scene.home(), 1);
    CountingAgentGoal& goal = fake_goal(p, AG_MOVETO);
    scene.agent(p).set_next_goal_id(AG_MOVETO);
    p.set_agent_enabled(c.agent_enabled);
    p.set_controllable(c.controllable);
    scene.agent(p).update(DT);
    // The pending id is taken up even while an action owns the body. A goal can therefore be
    // active for some time before its first update, and its activation must not count on one
    // following at once.
    EXPECT_EQ(goal.activations, 1) << "the switch happens in any case";
    EXPECT_EQ(goal.updates, c.updates);
    EXPECT_TRUE(goal.is_active()) << "an active goal is left alone";
  }
}

TEST(PlayerAgentAI, FinishedGoalIsClearedOnlyWhileTheAgentAcceptsGoals) {
  for (bool accepts : {true, false}) {
    SCOPED_TRACE(accepts ? "accepts" : "refuses");
    tAgentScene scene;
    PlayerModel& p = scene.field_player(scene.home(), 2);
    PlayerAgentAI& agent = scene.agent(p);
    CountingAgentGoal& goal = fake_goal(p, AG_MOVETO);
    goal.result = GOAL_COMPLETED;
    // Makes the goal go inactive within its own update. The agent then holds a finished goal under
    // an unchanged id until its next update.
    goal.ends_itself = true;
    agent.set_next_goal_id(AG_MOVETO);
    agent.update(DT);
    EXPECT_EQ(agent.get_last_result(), GOAL_COMPLETED);
    EXPECT_EQ(agent.get_current_goal_id(), AG_MOVETO) << "kept for the writer to read";
    EXPECT_FALSE(goal.is_active());

    // Set between the two updates, so the first one runs alike in both cases and the flag affects
    // nothing but the clearing.
    agent.set_accepts_goals(accepts);
    agent.update(DT);
    EXPECT_EQ(goal.updates, 1) << "an inactive goal is not updated";
    EXPECT_EQ(agent.get_current_goal_id(), accepts ? AG_NONE : AG_MOVETO);
    // The pending id must go together with the current one. If it stayed at AG_MOVETO beside a
    // current AG_NONE, the ids would differ and the following update would start the finished goal
    // again.
    EXPECT_EQ(agent.get_next_goal_id(), accepts ? AG_NONE : AG_MOVETO);
  }
}

TEST(PlayerAgentAI, ClearGoalRules) {
  // Each row sets up the ids, the accept flag and the goal's activity, then gives the ids and the
  // count of terminations after one clear_goal(). In the last row AG_MOVETO runs while AG_DEFEND
  // is pending: both ids end as AG_NONE and AG_MOVETO is terminated once.
  const struct {
    const char* name;
    std::int32_t current;  // made current by an update first; AG_NONE for none
    std::int32_t pending;  // next id written afterwards
    bool accepts;
    bool active;  // the goal is still active when cleared
    std::int32_t current_after, next_after;
    int terminations;
  } cases[] = {
      {"running goal", AG_MOVETO, AG_MOVETO, true, true, AG_NONE, AG_NONE, 1},
      {"inactive goal is terminated too", AG_MOVETO, AG_MOVETO, true, false, AG_NONE, AG_NONE, 1},
      {"refused while not accepting", AG_MOVETO, AG_MOVETO, false, true, AG_MOVETO, AG_MOVETO, 0},
      {"pending id kept without a current goal", AG_NONE, AG_DEFEND, true, false, AG_NONE,
       AG_DEFEND, 0},
      {"pending id dropped with the current goal", AG_MOVETO, AG_DEFEND, true, true, AG_NONE,
       AG_NONE, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tAgentScene scene;
    PlayerModel& p = scene.field_player(scene.home(), 3);
    PlayerAgentAI& agent = scene.agent(p);
    CountingAgentGoal& goal = fake_goal(p, AG_MOVETO);
    fake_goal(p, AG_DEFEND);
    agent.set_next_goal_id(c.current);
    agent.update(DT);
    // The qualified call bypasses the fake's override, so the goal goes inactive without being
    // counted. The one termination expected for the inactive row then has to come from
    // clear_goal().
    if (!c.active) goal.AgentGoal::terminate();
    // Written after the update so that it is still pending when clear_goal() runs. Another update
    // here would make it current and turn the last row into a different case.
    agent.set_next_goal_id(c.pending);
    agent.set_accepts_goals(c.accepts);
    agent.clear_goal();
    EXPECT_EQ(agent.get_current_goal_id(), c.current_after);
    EXPECT_EQ(agent.get_next_goal_id(), c.next_after);
    EXPECT_EQ(goal.terminations, c.terminations);
  }
}

TEST(PlayerAgentAI, GoalWaitsWhileThePlayerLagsBehindHisTeamsState) {
  tAgentScene scene;
  ov::TeamModel& team = scene.home();
  PlayerModel& p = scene.field_player(team, 0);
  CountingAgentGoal& goal = fake_goal(p, AG_MOVETO);
  scene.agent(p).set_next_goal_id(AG_MOVETO);
  ASSERT_EQ(p.get_adopted_team_state(), team.get_actual_state());
  scene.agent(p).update(DT);
  EXPECT_EQ(goal.updates, 1);

  // Flips to whichever state the team is not in, so the test does not depend on the state the
  // scene starts with.
  team.set_team_state(team.get_actual_state() == ov::TS_ATTACK ? ov::TS_DEFEND : ov::TS_ATTACK);
  ASSERT_NE(p.get_adopted_team_state(), team.get_actual_state()) << "a reaction time";
  scene.agent(p).update(DT);
  EXPECT_EQ(goal.updates, 1);
  // Advances the player's reaction alone, without his agent, so the goal's count cannot change
  // here. The cap of 300 steps turns a switch that never comes into a failed assertion below
  // instead of an endless loop.
  for (int i = 0; i < 300 && p.get_adopted_team_state() != team.get_actual_state(); ++i)
    p.update_team_switch(DT);
  ASSERT_EQ(p.get_adopted_team_state(), team.get_actual_state());
  scene.agent(p).update(DT);
  EXPECT_EQ(goal.updates, 2);
}

TEST(PlayerAgentAI, MessagesReachTheCurrentGoal) {
  tAgentScene scene;
  PlayerModel& p = scene.field_player(scene.home(), 4);
  PlayerAgentAI& agent = scene.agent(p);
  // Both messages must return quietly when the agent has no current goal to pass them to.
  agent.on_human_get_control();  // no goal: nothing to tell
  agent.send_get_ball_message(&p);
  CountingAgentGoal& goal = fake_goal(p, AG_MOVETO);
  agent.set_next_goal_id(AG_MOVETO);
  agent.update(DT);
  agent.send_get_ball_message(&p);
  EXPECT_TRUE(goal.is_active()) << "the default ignores a get-ball message";

  // The player delivers the takeover to his agent.
  p.notify_human_control();
  EXPECT_FALSE(goal.is_active());
  // The takeover ends the goal but leaves its id. The agent treats it like a goal that finished by
  // itself and clears it at its next update, provided it accepts goals.
  EXPECT_EQ(agent.get_current_goal_id(), AG_MOVETO);
  agent.update(DT);
  EXPECT_EQ(agent.get_current_goal_id(), AG_NONE) << "cleared at the next update";
}

TEST(PlayerAgentAI, DropsTheBallAtTheOtherTeamsSetPiece) {
  // The free throw appears for both teams, showing that the side taking it decides. The last three
  // rows name the other team as well and still expect no drop, so the match state has to be a set
  // piece too.
  const struct {
    ov::eMatchStateId state;
    bool ours;  // the agent's team takes the set piece
    bool drops;
  } cases[] = {{ov::MS_KICKOFF, false, true},    {ov::MS_THROWIN, false, true},
               {ov::MS_GOALTHROW, false, true},  {ov::MS_7MTHROW, false, true},
               {ov::MS_FREETHROW, false, true},  {ov::MS_FREETHROW, true, false},
               {ov::MS_PLAYING, false, false},   {ov::MS_7MDECISION, false, false},
               {ov::MS_LEAVEFIELD, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + (c.ours ? " ours" : " theirs"));
    tAgentScene scene;
    PlayerModel& p = scene.field_player(scene.home(), 0);
    plain_actions(p);
    scene.game->ball->set_ball_holder(&p);
    scene.match.state = c.state;
    scene.match.standard_team = c.ours ? &scene.home() : &scene.visitor();
    scene.agent(p).update(DT);
    // The agent only orders the drop as the next action. It becomes the current action when the
    // player's executor runs, which is why both ids are checked in turn.
    EXPECT_EQ(p.get_next_action_id(), c.drops ? ov::action::AT_DROP : ov::action::AT_NONE);
    if (!c.drops) continue;
    // Once the drop runs, nothing more is ordered.
    p.update_executor(DT);
    ASSERT_EQ(p.get_current_action_id(), ov::action::AT_DROP);
    scene.agent(p).update(DT);
    // The player's match situation is unchanged, so without a check for the running drop the agent
    // would order a second one here.
    EXPECT_EQ(p.get_next_action_id(), ov::action::AT_NONE);
  }
}

// The receiver's agent hears the pass start and orders the catch; an attack
// pass to a wing or the pivot comes with the throw after the catch.
TEST(PlayerAgentAI, TeamMatesPassIsCaughtWithTheRightFollowUp) {
  // These counters prove that both sorts of receiver came up. With a formation that offered no
  // wing or pivot, the loop could pass without once testing the throw after the catch.
  int wing_or_pivot = 0, others = 0;
  // Field player 0 is the passer, so receivers start at 1. Five receivers, two kinds and two
  // speeds make 20 scenes.
  for (std::size_t r = 1; r < 6; ++r) {
    for (std::int32_t kind : {0, 1}) {
      for (bool quick : {false, true}) {
        tAgentScene scene;
        ov::TeamModel& team = scene.home();
        ASSERT_EQ(team.get_actual_state(), ov::TS_ATTACK);
        PlayerModel& passer = scene.field_player(team, 0);
        PlayerModel& receiver = scene.field_player(team, r);
        const std::int32_t position =
            team.get_formation_position(receiver, ov::TeamModel::FK_ADOPTED).identifier;
        const bool thrower =
            position == proto::LA || position == proto::RA || position == proto::KM;
        // Counts each receiver in just one of his four combinations, so the totals are players and
        // not cases.
        if (kind == 0 && !quick) (thrower ? wing_or_pivot : others)++;
        SCOPED_TRACE("position " + std::to_string(position) + " kind " + std::to_string(kind) +
                     (quick ? " quick" : ""));
        scene.game->ball->set_ball_holder(&passer);
        ov::tPassParameter pass;
        pass.giver = &passer;
        pass.receiver = &receiver;
        pass.kind = kind;
        pass.quick = quick;
        ASSERT_TRUE(ov::action::start_pass(passer, pass));
        // start_pass() only orders the pass. The receiver's agent hears of it when the passer's
        // executor makes it the current action.
        EXPECT_EQ(receiver.get_next_action_id(), ov::action::AT_NONE) << "not before the start";
        passer.update_executor(DT);
        ASSERT_EQ(passer.get_current_action_id(), ov::action::AT_PASS);
        ASSERT_EQ(receiver.get_next_action_id(), ov::action::AT_CATCH);
        const auto* catching =
            static_cast<ov::action::Catch*>(receiver.get_action(ov::action::AT_CATCH));
        EXPECT_EQ(catching->get_params().passer, &passer);
        EXPECT_EQ(catching->get_params().quick, quick);
        // Kind and position decide together: kind 1 to LA expects FOLLOW_THROW, while kind 0 to LA
        // or kind 1 to a position outside the three expects FOLLOW_NONE. The quick flag is handed
        // on and changes nothing here.
        EXPECT_EQ(catching->get_params().follow_up, kind == 1 && thrower
                                                        ? ov::tCatchBallParameter::FOLLOW_THROW
                                                        : ov::tCatchBallParameter::FOLLOW_NONE);
        // Covers both teams and the passer himself, since the start of the pass must lead to a
        // catch for its receiver alone.
        for (ov::TeamModel* t : {&scene.home(), &scene.visitor()})
          for (PlayerModel* other : t->get_players())
            if (other != &receiver) {
              EXPECT_NE(other->get_next_action_id(), ov::action::AT_CATCH);
            }
      }
    }
  }
  EXPECT_GT(wing_or_pivot, 0);
  EXPECT_GT(others, 0);
}

// The position goal keeps its target while the player lags behind his
// team's new state and moves it to the defence position once he takes it up.
TEST(PlayerAgentAI, PositionGoalFollowsTheAdoptedState) {
  tAgentScene scene;
  ov::TeamModel& team = scene.home();
  ASSERT_EQ(team.get_actual_state(), ov::TS_ATTACK);
  PlayerModel& p = scene.field_player(team, 2);
  PlayerAgentAI& agent = scene.agent(p);
  // This is the agent's real goal, not a counting fake, so the test reads the target it computes.
  GoOnPositionGoal* goal = agent.get_go_on_position_goal();
  ASSERT_NE(goal, nullptr);
  agent.set_next_goal_id(AG_GOONPOSITION);
  agent.update(DT);
  EXPECT_EQ(goal->get_formation_type(), GoOnPositionGoal::FT_ATTACK);
  const Ogre::Vector2 attack = team.get_formation_position(p, TeamModel::FK_ATTACK).position_2d;
  const Ogre::Vector2 defence = team.get_formation_position(p, TeamModel::FK_DEFENCE).position_2d;
  // Keeps the comparisons below meaningful: if the two places nearly coincided, an unmoved target
  // could pass for the new one.
  ASSERT_GT(attack.distance(defence), 1.0f);
  EXPECT_EQ(goal->get_move().get_target(), attack);

  team.set_team_state(ov::TS_DEFEND);
  // Confirms the lag. Without it the next update could rightly move the target and the checks for
  // the old one would prove nothing.
  ASSERT_EQ(p.get_adopted_team_state(), ov::TS_ATTACK);
  agent.update(DT);
  EXPECT_EQ(goal->get_formation_type(), GoOnPositionGoal::FT_ATTACK);
  EXPECT_EQ(goal->get_move().get_target(), attack);
  for (int i = 0; i < 300 && p.get_adopted_team_state() != ov::TS_DEFEND; ++i)
    p.update_team_switch(DT);
  agent.update(DT);
  EXPECT_EQ(goal->get_formation_type(), GoOnPositionGoal::FT_DEFENCE);
  EXPECT_EQ(goal->get_move().get_target(), defence);
}

TEST(PlayerAgentAI, ThrowReactionDelayLiesInItsWindow) {
  // The second argument is the random draw, and the delay shrinks as it grows: 0 gives 0.35 and
  // the largest 32-bit value gives 0.1. The draw of 1073741823, half the range, must lie strictly
  // between them.
  EXPECT_FLOAT_EQ(PlayerAgentAI::throw_reaction_delay(0.6f, 0), 0.35f);
  EXPECT_FLOAT_EQ(PlayerAgentAI::throw_reaction_delay(0.6f, 2147483647), 0.1f);
  const float mid = PlayerAgentAI::throw_reaction_delay(0.6f, 1073741823);
  EXPECT_GT(mid, 0.1f);
  EXPECT_LT(mid, 0.35f);
}

// Every agent of the other team draws once from the game's generator when
// a player throws; team-mates and the thrower draw nothing.
TEST(PlayerAgentAI, OpponentsThrowAdvancesTheGamesRandomSequence) {
  tAgentScene scene;
  PlayerModel& thrower = scene.field_player(scene.home(), 0);
  // Counts the whole squad, bench included, because those agents draw as well.
  const std::size_t opponents = scene.visitor().get_players().size();
  const struct {
    std::int32_t action;
    std::size_t draws;
  } cases[] = {{ov::action::AT_THROW, opponents},
               {ov::action::AT_PASS, 0},
               {ov::action::AT_GRAB, 0},
               {ov::action::AT_BLOCK, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // A copy of the generator, advanced by the expected number of draws. If the game drew as
    // often, the next value of both is the same; one draw more or less puts them out of step. Each
    // case copies afresh, so the comparing draw of the case before does no harm.
    qapf::RandomNumberGenerator expected = scene.game->get_random();
    for (std::size_t i = 0; i < c.draws; ++i) expected.draw();
    // Both teams are told, so the thrower and his team-mates hear of the action as well and must
    // leave the sequence alone.
    for (ov::TeamModel* team : {&scene.home(), &scene.visitor()})
      team->notify_action_started(&thrower, c.action);
    EXPECT_EQ(scene.game->get_random().draw(), expected.draw());
  }
}

TEST(PlayerAgentAI, SnapshotHoldsTheOwnersIdOnly) {
  tAgentScene scene;
  PlayerModel& p = scene.field_player(scene.home(), 0);
  PlayerAgentAI& agent = scene.agent(p);
  fake_goal(p, AG_MOVETO);
  agent.set_next_goal_id(AG_MOVETO);
  // Makes a goal current before saving, so that any goal state written along would show in the
  // size of the snapshot.
  agent.update(DT);
  std::stringstream stream;
  // A stringstream is both an input and an output stream. The cast picks the archive's writing
  // constructor, and the one further down picks the reading one.
  qapf::tArchive out(static_cast<std::ostream&>(stream));
  agent.serialize(out);
  EXPECT_EQ(stream.str().size(), 4u);
  std::int32_t id = 0;
  stream.read(reinterpret_cast<char*>(&id), 4);
  EXPECT_EQ(id, p.get_instance_id());
  // The check above has consumed the four bytes, so the read position goes back to the start for
  // deserialize().
  stream.seekg(0);
  qapf::tArchive in(static_cast<std::istream&>(stream));
  agent.deserialize(in);
  EXPECT_EQ(agent.get_current_goal_id(), AG_MOVETO) << "goal state is not part of it";
}

TEST(PlayerAgentAI, GoalNames) {
  // Some goals in use, such as AG_WAIT and AG_PASS, give the same fallback text as the unknown ids
  // 23 and -1. The name is therefore no way to tell whether an id is valid.
  const struct {
    std::int32_t id;
    const char* name;
  } cases[] = {{AG_NONE, "AG_NONE"},
               {AG_GETBALL, "AG_GETBALL"},
               {AG_WAIT, "AG_???"},
               {AG_EXEC_MOVE, "AG_EXEC_MOVE"},
               {AG_PASS, "AG_???"},
               {AG_INTERCEPTION, "AG_???"},
               {AG_7M_KEEPER, "AG_7M_KEEPER"},
               {AG_LEAVEAREA, "AG_LEAVEAREA"},
               {23, "AG_???"},
               {-1, "AG_???"}};
  // Compares the text, not the pointers, and adds the id because several rows share one name.
  for (const auto& c : cases) EXPECT_STREQ(get_agent_goal_name(c.id), c.name) << c.id;
}

}  // namespace
