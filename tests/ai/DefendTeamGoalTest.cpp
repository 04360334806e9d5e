// The defence team goal: the radius by difficulty, line defenders and
// interceptors by the defence tactic, holding a ball carrier near the goal
// and letting go, and the list of opponents already attacked.
#include "ai/DefendTeamGoal.h"

#include "TeamGoalSupport.h"
#include "ball/BallModel.h"
#include "player/PlayerModel.h"

#include "protofileformats.pb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace ov::ai;
using vtest::next_goal;

// Each row holds the radius for a human team and for a computer team, chosen by the second
// argument. Only the human value shrinks at difficulties 3 and 4, to 8.5 m and 8 m. Difficulty 7
// checks a number past the graded rows: both kinds of team then get 9 m.
TEST(DefendTeamGoalRadius, ByDifficultyAndSide) {
  struct tCase {
    int difficulty;
    float human;
    float computer;
  };
  const tCase cases[] = {{0, 9.0f, 9.25f}, {1, 9.0f, 9.25f}, {2, 9.0f, 9.25f},
                         {3, 8.5f, 9.25f}, {4, 8.0f, 9.25f}, {7, 9.0f, 9.0f}};
  for (const tCase& c : cases) {
    EXPECT_FLOAT_EQ(DefendTeamGoal::defence_radius(c.difficulty, true), c.human) << c.difficulty;
    EXPECT_FLOAT_EQ(DefendTeamGoal::defence_radius(c.difficulty, false), c.computer)
        << c.difficulty;
  }
}

// Each test gets its own scene. The tests activate and update the goal by hand and then read two
// things: the goal id each player's agent was given, and the maps in scene_.setup, which record
// the orders by player. No test here runs the match, so players stand where they were placed.
class DefendTeamGoalTest : public ::testing::Test {
 protected:
  ov::TeamModel& home() { return scene_.home(); }
  std::int32_t defence_position(ov::PlayerModel& p) {
    return home().get_formation_position(p, ov::TeamModel::FK_DEFENCE).identifier;
  }
  float defence_x(ov::PlayerModel& p) {
    return home().get_formation_position(p, ov::TeamModel::FK_DEFENCE).position_2d.x;
  }
  // The visitor's first field player holds the ball at (x, z).
  ov::PlayerModel& visitor_holds_at(float x, float z) {
    ov::PlayerModel& h = *scene_.visitor().get_field_players().front();
    vtest::tTeamGoalScene::place(h, x, z);
    scene_.ball().set_ball_holder(&h);
    scene_.ball().set_position(Ogre::Vector3(x, 1.0f, z));
    return h;
  }

  vtest::tTeamGoalScene scene_;
};

TEST_F(DefendTeamGoalTest, TacticsSplitLineAndInterceptors) {
  struct tCase {
    ov::eDefenseTactic tactic;
    std::set<std::int32_t> advanced;
  };
  const tCase cases[] = {{ov::DT_6_0, {}},
                         {ov::DT_5_1, {proto::HML}},
                         {ov::DT_3_2_1, {proto::HL, proto::HR, proto::HML}}};
  // A fresh scene for each tactic keeps the orders recorded under one tactic from counting for the
  // next.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.tactic);
    vtest::tTeamGoalScene scene;
    ov::TeamModel& team = scene.home();
    team.set_defense_tactic(c.tactic);
    DefendTeamGoal goal(&team);
    goal.activate();
    EXPECT_EQ(goal.update(0.01f), GOAL_RUNNING);

    std::vector<ov::PlayerModel*> line;
    std::set<std::int32_t> intercepting;
    for (ov::PlayerModel* p : team.get_field_players()) {
      // Roles are compared by formation position and not by player, so the expected sets hold
      // whoever fills the position.
      const std::int32_t at = team.get_formation_position(*p, ov::TeamModel::FK_DEFENCE).identifier;
      if (next_goal(*p) == AG_INTERCEPTION) {
        intercepting.insert(at);
        EXPECT_EQ(scene.setup.intercepts.count(p), 1u);
        // A player may have one of the two orders, not both: an interceptor also found among the
        // defends would be counted in the line.
        EXPECT_EQ(scene.setup.defends.count(p), 0u);
      } else {
        EXPECT_EQ(next_goal(*p), AG_DEFEND);
        line.push_back(p);
      }
    }
    // With 6:0 the set is empty and everybody is in the line; with 5:1 only the HML position goes
    // forward.
    EXPECT_EQ(intercepting, c.advanced);
    // The line is numbered from the largest defence x to the smallest.
    std::sort(line.begin(), line.end(), [&](ov::PlayerModel* a, ov::PlayerModel* b) {
      return scene.setup.defends[a].index < scene.setup.defends[b].index;
    });
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto& d = scene.setup.defends[line[i]];
      EXPECT_EQ(d.index, static_cast<int>(i));
      EXPECT_EQ(d.count, static_cast<int>(line.size()));
      if (i > 0) {
        // Not strictly greater, because two positions may share the same x.
        EXPECT_GE(
            team.get_formation_position(*line[i - 1], ov::TeamModel::FK_DEFENCE).position_2d.x,
            team.get_formation_position(*line[i], ov::TeamModel::FK_DEFENCE).position_2d.x);
      }
    }
    EXPECT_EQ(next_goal(*team.get_keeper()), AG_KEEPER);
  }
}

TEST_F(DefendTeamGoalTest, PlayersOnOtherGoalsAreNeitherCountedNorNumbered) {
  ov::PlayerModel& away = *home().get_field_players()[2];
  // He is put on another goal before the team goal first runs, so the update has to respect an
  // order that is already there.
  vtest::agent(away).set_next_goal_id(AG_WAIT);
  vtest::settle(away);
  DefendTeamGoal goal(&home());
  goal.activate();
  goal.update(0.01f);
  EXPECT_EQ(next_goal(away), AG_WAIT);
  EXPECT_EQ(scene_.setup.defends.count(&away), 0u);
  for (ov::PlayerModel* p : home().get_field_players())
    if (p != &away) {
      // Six field players less the one waiting leave a count of 5, with indices 0 to 4.
      EXPECT_EQ(scene_.setup.defends[p].count, 5);
      EXPECT_LT(scene_.setup.defends[p].index, 5);
    }
}

TEST_F(DefendTeamGoalTest, TheNearestDefenderHoldsACarrierInsideTheRadius) {
  // Home defends z = +20; a computer team at difficulty 0 holds within 9 m.
  ov::PlayerModel& near = *home().get_field_players()[1];
  // Everybody else is moved well away, so only one defender is close: from the first carrier spot
  // he is about 2.7 m off, the others about 9.7 m.
  for (ov::PlayerModel* p : home().get_field_players())
    vtest::tTeamGoalScene::place(*p, 8.0f, 5.0f);
  vtest::tTeamGoalScene::place(near, 1.0f, 13.0f);
  {
    ov::PlayerModel& h = visitor_holds_at(0.0f, 10.5f);  // 9.5 m: outside
    DefendTeamGoal goal(&home());
    goal.activate();
    goal.update(0.01f);
    EXPECT_EQ(next_goal(near), AG_DEFEND);
    EXPECT_EQ(scene_.setup.holds_.count(&near), 0u);
    vtest::tTeamGoalScene::place(h, 0.0f, 13.0f);  // 7 m: inside
    // The same goal object is updated again, so the change from defending to holding must come
    // from the carrier's new place alone.
    goal.update(0.01f);
    EXPECT_EQ(next_goal(near), AG_HOLDENEMY);
    EXPECT_EQ(scene_.setup.holds_[&near].enemy, &h);
    EXPECT_TRUE(scene_.setup.holds_[&near].enemy_holds_ball);

    // He lets go once the ball is more than 2.5 m away from him; the
    // defender nearest to the carrier takes over.
    ov::PlayerModel& other = *home().get_field_players()[3];
    // The carrier is still only about 4.6 m from the goal's centre, so somebody must hold him. The
    // old holder at (1, 13) is now about 5.3 m from the ball, while this player is half a metre
    // from the carrier.
    vtest::tTeamGoalScene::place(other, -3.0f, 17.0f);
    vtest::tTeamGoalScene::place(h, -3.0f, 16.5f);
    scene_.ball().set_position(Ogre::Vector3(-3.0f, 1.0f, 16.5f));
    // One update does both: the old holder goes back to the line and the new one is ordered to
    // hold.
    goal.update(0.01f);
    EXPECT_EQ(next_goal(near), AG_DEFEND);
    EXPECT_EQ(next_goal(other), AG_HOLDENEMY);
  }
}

TEST_F(DefendTeamGoalTest, NobodyHoldsWithTwoPlayersSuspended) {
  ov::PlayerModel& near = *home().get_field_players()[1];
  // Defender and carrier stand on the spots that led to a hold in the test before, which leaves
  // the suspensions to explain why none follows.
  vtest::tTeamGoalScene::place(near, 1.0f, 13.0f);
  visitor_holds_at(0.0f, 13.0f);
  scene_.match.penalised = {home().get_players()[7], home().get_players()[8]};
  // Without two players really counted as suspended, the checks below would prove nothing.
  ASSERT_EQ(home().count_suspended_players(), 2);
  DefendTeamGoal goal(&home());
  goal.activate();
  goal.update(0.01f);
  for (ov::PlayerModel* p : home().get_field_players()) EXPECT_NE(next_goal(*p), AG_HOLDENEMY);
  EXPECT_TRUE(scene_.setup.holds_.empty());
}

// The list works before the goal is activated. Adding a player twice throws, while removing one
// who is absent is allowed.
TEST_F(DefendTeamGoalTest, StrikedList) {
  DefendTeamGoal goal(&home());
  ov::PlayerModel* a = scene_.visitor().get_field_players()[0];
  ov::PlayerModel* b = scene_.visitor().get_field_players()[1];
  goal.add_striked_player(a);
  goal.add_striked_player(b);
  EXPECT_THROW(goal.add_striked_player(a), Ogre::InvalidStateException);
  EXPECT_TRUE(goal.is_striked_player(a));
  goal.remove_striked_player(a);
  goal.remove_striked_player(a);  // absent: nothing
  EXPECT_FALSE(goal.is_striked_player(a));
  EXPECT_TRUE(goal.is_striked_player(b));
  // Terminating the goal keeps the list.
  goal.activate();
  goal.terminate();
  // The list was filled before activate, so this also shows that starting the goal does not empty
  // it.
  EXPECT_EQ(goal.get_striked_players(), std::vector<ov::PlayerModel*>{b});
}

TEST_F(DefendTeamGoalTest, TheBallLineValueFollowsTheBallAcross) {
  DefendTeamGoal goal(&home());
  goal.activate();
  scene_.ball().set_position(Ogre::Vector3(-8.0f, 0.1f, 8.0f));
  goal.update(0.01f);
  const float left = goal.get_ball_line_value();
  scene_.ball().set_position(Ogre::Vector3(8.0f, 0.1f, 8.0f));
  goal.update(0.01f);
  const float right = goal.get_ball_line_value();
  EXPECT_GE(left, 0.0f);
  EXPECT_LE(left, 1.0f);
  EXPECT_GE(right, 0.0f);
  EXPECT_LE(right, 1.0f);
  // Only the size of the change is checked, not which side gives the larger value.
  EXPECT_GT(std::fabs(left - right), 0.2f);
  // The orders carry the value of the latest update, not the one from when they were first given.
  for (ov::PlayerModel* p : home().get_field_players())
    EXPECT_FLOAT_EQ(scene_.setup.defends[p].ball_line_value, right);
}

}  // namespace
