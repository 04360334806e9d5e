// The goals that take players off the court and bring them on: the time
// penalty beside the court, the substitution at the exchange point, and
// leaving and entering the court between periods.

#include "AgentTestSupport.h"

#include "action/Pass.h"
#include "ai/FieldGoals.h"
#include "ai/MatchAgentsAI.h"

#include <OgreException.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using ov::PlayerModel;
using ov::TeamModel;
using ov::ai::AG_ENTERFIELD;
using ov::ai::AG_INTERCHANGE;
using ov::ai::AG_LEAVEFIELD;
using ov::ai::AG_NONE;
using ov::ai::AG_TIMEPENALITY;
using vtest::AgentScene;

namespace {

// Looks for the player by address in the team's current field list. This is asked separately from
// his presence, because the goals change both and the tests check each.
bool in_field_list(TeamModel& team, PlayerModel& p) {
  const TeamModel::PlayerList& list = team.get_field_players();
  return std::find(list.begin(), list.end(), &p) != list.end();
}

// Gives the first squad member who is neither a keeper nor in the field list, or null if there is
// none.
PlayerModel* bench_player(TeamModel& team) {
  for (PlayerModel* p : team.get_players())
    if (!p->is_keeper() && !in_field_list(team, *p)) return p;
  return nullptr;
}

// Multiplying a y coordinate by this makes the team's own half positive for both teams: for the
// team defending -20, a player at y = -3 comes out as 3. One set of limits then serves both runs
// of a test.
float side_sign(TeamModel& team) {
  return team.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
}

TEST(TimePenalityGoal, PlayerDropsTheBallWaitsBesideTheCourtAndComesBack) {
  for (bool home : {true, false}) {
    SCOPED_TRACE(home ? "goal at +20" : "goal at -20");
    AgentScene s;
    TeamModel& team = home ? s.home() : s.visitor();
    PlayerModel& player = *team.get_field_players()[2];
    s.ball().set_ball_holder(&player);
    ov::ai::MatchAgentsAI agents;
    s.match.penalised.push_back(&player);
    agents.send_off(player);
    // The walk to the waiting place below must still happen with the agent switched off here.
    player.set_agent_enabled(false);  // as the match does
    ov::ai::PlayerAgentAI& agent = AgentScene::agent(player);
    EXPECT_EQ(agent.get_next_goal_id(), AG_TIMEPENALITY);
    EXPECT_FALSE(agent.accepts_goals());

    s.run(1);
    // After one tick the ball may or may not be gone already, so either state is accepted. What
    // must not happen is that he has left the field list with the ball still in his hands.
    EXPECT_FALSE(player.holds_ball() && !in_field_list(team, player))
        << "a field player while he still holds the ball";
    s.run(2);
    // Three ticks after being sent off, the ball is free and he is out of the list.
    EXPECT_FALSE(player.holds_ball()) << "the ball holder drops the ball";
    EXPECT_EQ(s.ball().get_ball_holder(), nullptr);
    EXPECT_FALSE(in_field_list(team, player));
    EXPECT_FALSE(player.is_controllable());

    // The look lock serves as the sign that he has arrived and is waiting, so his position is read
    // only after it. The limit of 300 ticks is 10 s.
    ASSERT_TRUE(s.run_until(
        [&] { return player.get_look_at().get_lock() == ov::ai::TIME_PENALTY_LOOK_LOCK; }, 300));
    // Beside the side line by his own team's bench, in its own half.
    const Ogre::Vector2 at = player.get_position_2d();
    EXPECT_GT(at.x, 10.0f);
    EXPECT_GT(at.y * side_sign(team), 1.0f) << "in his team's own half";
    EXPECT_LT(at.y * side_sign(team), 4.5f) << "by the bench";
    EXPECT_EQ(player.get_look_at().get_kind(), ov::LookatInterestManager::LK_BALL);
    // A team goal cannot take him away meanwhile.
    agent.clear_goal();
    EXPECT_EQ(agent.get_current_goal_id(), AG_TIMEPENALITY);

    // The penalty is ended in both places, the match's list and the agents. Two ticks later he
    // must be back in the field list, controllable, with his look unlocked and no goal left over.
    s.match.penalised.clear();
    agents.end_time_penalty(player);
    s.run(2);
    EXPECT_TRUE(in_field_list(team, player));
    EXPECT_TRUE(agent.accepts_goals());
    EXPECT_TRUE(player.is_controllable());
    EXPECT_FALSE(player.get_look_at().is_locked());
    EXPECT_EQ(agent.get_current_goal_id(), AG_NONE);
  }
}

TEST(TimePenalityGoal, DisqualifiedPlayerLeavesTheCourtForGood) {
  AgentScene s;
  TeamModel& team = s.home();
  PlayerModel& player = *team.get_field_players()[1];
  // Set before he is sent off, this flag is what sets him apart from a player serving an ordinary
  // penalty.
  player.get_statistics().disqualification = true;
  ov::ai::MatchAgentsAI agents;
  s.match.penalised.push_back(&player);
  agents.send_off(player);
  s.run(60);
  // The list is emptied here too, but he must stay on the bench. His agent still has to accept
  // goals again, or it would remain locked after the goal has ended.
  s.match.penalised.clear();
  s.run(2);
  EXPECT_FALSE(in_field_list(team, player));
  EXPECT_EQ(player.get_presence(), PlayerModel::PRESENCE_BENCH);
  EXPECT_TRUE(AgentScene::agent(player).accepts_goals());
}

TEST(InterchangeGoal, PlayersSwapAtTheExchangePoint) {
  for (bool home : {true, false}) {
    SCOPED_TRACE(home ? "goal at +20" : "goal at -20");
    AgentScene s;
    TeamModel& team = home ? s.home() : s.visitor();
    PlayerModel& out = *team.get_field_players()[0];
    PlayerModel* in = bench_player(team);
    ASSERT_NE(in, nullptr);
    // This is a reference to the formation slot, not to the player in it. Read again after the
    // change, it shows that the incoming player has taken over the slot.
    const ov::tPosition& place = team.get_formation_position(out, TeamModel::FK_DEFENCE);
    ov::ai::PlayerAgentAI& agent = AgentScene::agent(out);
    // The partner is named before the goal is ordered, so he is known when the goal starts on the
    // next tick.
    agent.get_interchange_goal()->set_player_to_change(in);
    agent.set_next_goal_id(AG_INTERCHANGE);
    s.run(1);
    EXPECT_FALSE(agent.accepts_goals()) << "team goals keep off";
    EXPECT_FALSE(out.is_controllable());

    // The change counts as made when the incoming player is on court; the positions below are read
    // at that moment.
    ASSERT_TRUE(
        s.run_until([&] { return in->get_presence() == PlayerModel::PRESENCE_ON_COURT; }, 600));
    // Off the side line by his own bench, within the substitution area.
    const Ogre::Vector2 off = out.get_position_2d();
    // The side line is at 10 m, so 11 is one metre outside it.
    EXPECT_LT(std::fabs(off.x - 11.0f), 1.0f);
    EXPECT_GT(off.y * side_sign(team), 0.0f);
    EXPECT_LT(off.y * side_sign(team), 5.0f);
    EXPECT_EQ(out.get_presence(), PlayerModel::PRESENCE_BENCH);
    EXPECT_TRUE(in_field_list(team, *in));
    EXPECT_FALSE(in_field_list(team, out));
    EXPECT_EQ(place.actual, in);
    EXPECT_TRUE(agent.accepts_goals());
    EXPECT_TRUE(out.is_controllable());
    EXPECT_EQ(agent.get_next_goal_id(), AG_NONE) << "no stale interchange on the bench";
  }
}

// A player going off with the ball gives it to the nearest team-mate on the
// court before he leaves; not across the court, nor to one off the court.
TEST(InterchangeGoal, APlayerGoingOffGivesTheBallToTheNearestTeamMateOnTheCourt) {
  AgentScene s;
  TeamModel& team = s.home();
  const TeamModel::PlayerList& field = team.get_field_players();
  PlayerModel& out = *field[0];
  AgentScene::place(out, 0.0f, 5.0f);
  // These team-mates stand at least 15 m from him, in the other half, so a pass to any of them
  // would be a long one across the court.
  for (std::size_t i = 1; i < field.size(); ++i)
    AgentScene::place(*field[i], -8.0f + 2.0f * static_cast<float>(i), -10.0f);
  AgentScene::place(*field[1], 10.7f, 4.0f);  // nearest, but beyond the side line
  // About 3.6 m from the player going off.
  AgentScene::place(*field[2], 3.0f, 7.0f);   // the nearest on the court
  s.ball().set_ball_holder(&out);
  PlayerModel* in = bench_player(team);
  ASSERT_NE(in, nullptr);
  AgentScene::agent(out).get_interchange_goal()->set_player_to_change(in);
  AgentScene::agent(out).set_next_goal_id(AG_INTERCHANGE);
  ASSERT_TRUE(s.run_until(
      [&] {
        // The pass may be waiting or already under way when the condition is tested, so both
        // count.
        return out.get_next_action_id() == ov::action::AT_PASS ||
               out.get_current_action_id() == ov::action::AT_PASS;
      },
      30));
  auto* pass = dynamic_cast<ov::action::Pass*>(out.get_action(ov::action::AT_PASS));
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->get_params().receiver, field[2]);
}

TEST(InterchangeGoal, OnlyBenchPlayersAndAnAlreadyMadeChangeEndsAtOnce) {
  AgentScene s;
  TeamModel& team = s.home();
  PlayerModel& out = *team.get_field_players()[0];
  PlayerModel& mate = *team.get_field_players()[1];
  ov::ai::InterchangeGoal& goal = *AgentScene::agent(out).get_interchange_goal();
  // A team-mate already on the field is refused when he is named, not later when the goal runs.
  EXPECT_THROW(goal.set_player_to_change(&mate), Ogre::InvalidStateException);

  PlayerModel* in = bench_player(team);
  goal.set_player_to_change(in);
  // The substitute comes on before the goal has started. The goal must then report completion in
  // its first tick, without moving the outgoing player or leaving his agent closed to other goals.
  team.put_on_field(*in);  // brought on by someone else
  const Ogre::Vector2 at = out.get_position_2d();
  AgentScene::agent(out).set_next_goal_id(AG_INTERCHANGE);
  s.run(1);
  EXPECT_EQ(AgentScene::agent(out).get_last_result(), ov::ai::GOAL_COMPLETED);
  EXPECT_FALSE(goal.is_active());
  EXPECT_EQ(out.get_position_2d(), at);
  EXPECT_TRUE(AgentScene::agent(out).accepts_goals());
}

TEST(LeaveAndEnterFieldGoals, PlayerLeavesBesideTheCentreLineAndComesBackToHisPlace) {
  for (bool home : {true, false}) {
    SCOPED_TRACE(home ? "goal at +20" : "goal at -20");
    AgentScene s;
    TeamModel& team = home ? s.home() : s.visitor();
    const float m = side_sign(team);
    PlayerModel& player = *team.get_field_players()[3];
    ov::ai::PlayerAgentAI& agent = AgentScene::agent(player);
    agent.set_next_goal_id(AG_LEAVEFIELD);
    ASSERT_TRUE(
        s.run_until([&] { return player.get_presence() == PlayerModel::PRESENCE_BENCH; }, 600));
    const Ogre::Vector2 off = player.get_position_2d();
    // He stops a metre outside the side line, between 1 and 5 m from the centre line on his own
    // side; 0.3 m is allowed for where the walk ends.
    EXPECT_NEAR(off.x, 11.0f, 0.3f);
    EXPECT_GE(off.y * m, 1.0f - 0.3f);
    EXPECT_LE(off.y * m, 5.0f + 0.3f);
    EXPECT_FALSE(player.get_collidable_flag());
    EXPECT_EQ(agent.get_current_goal_id(), AG_NONE);
    EXPECT_TRUE(player.is_controllable());

    team.put_on_field(player);  // as the team's enter goal does
    agent.set_next_goal_id(AG_ENTERFIELD);
    // This tick lets the goal start. The wait below ends when the goal is inactive, so without it
    // the wait could be over before he had set off.
    s.run(1);
    EXPECT_FALSE(player.is_controllable());
    const float formation_x =
        team.get_formation_position(player, TeamModel::FK_ADOPTED).position_2d.x;
    ASSERT_TRUE(s.run_until([&] { return !agent.get_goal(AG_ENTERFIELD)->is_active(); }, 600));
    const Ogre::Vector2 on = player.get_position_2d();
    // Only x comes from his formation place. Along the court he stops in the same band of 1 to 5 m
    // in his own half as when he left.
    EXPECT_NEAR(on.x, formation_x, 0.3f);
    EXPECT_GE(on.y * m, 1.0f - 0.3f);
    EXPECT_LE(on.y * m, 5.0f + 0.3f);
    EXPECT_EQ(player.get_look_at().get_kind(), ov::LookatInterestManager::LK_ENEMY_GOAL);
    EXPECT_TRUE(player.is_controllable());
  }
}

}  // namespace

// A player going off runs by the shortest way to his own substitution area
// (the side line within 4.5 m of the centre line): from 8 m away his team
// is short for at most 2.5 s until the one coming on is on the court.
TEST(InterchangeGoal, APlayerGoingOffRunsToTheNearestPointOfTheSubstitutionArea) {
  for (bool home : {true, false}) {
    SCOPED_TRACE(home ? "goal at +20" : "goal at -20");
    AgentScene s;
    TeamModel& team = home ? s.home() : s.visitor();
    PlayerModel& out = *team.get_field_players()[0];
    PlayerModel* in = bench_player(team);
    ASSERT_NE(in, nullptr);
    const float own = side_sign(team);
    AgentScene::place(out, 6.0f, 10.0f * own);  // 7.8 m from the area's near end
    s.run(1);
    ov::ai::PlayerAgentAI& agent = AgentScene::agent(out);
    agent.get_interchange_goal()->set_player_to_change(in);
    agent.set_next_goal_id(AG_INTERCHANGE);
    int ticks = 0;
    ASSERT_TRUE(s.run_until(
        [&] {
          // Counts the checks made until the substitute is on court, which gives the time the team
          // is short.
          ++ticks;
          return in->get_presence() == PlayerModel::PRESENCE_ON_COURT;
        },
        600));
    // 75 ticks at 30 a second are 2.5 s.
    EXPECT_LE(ticks, 75) << "short for " << ticks / 30.0f << " s";
    // Running straight across would take him off near 10 and heading for the centre line near 0;
    // both fall outside 3 to 5.
    EXPECT_NEAR(out.get_position_2d().y * own, 4.0f, 1.0f) << "not the nearest way";
  }
}
