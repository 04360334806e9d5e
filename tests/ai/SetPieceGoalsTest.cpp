// The set-piece team goals in a headless match: the goal throw's receiver
// (also when nobody may receive), the kick-off line-up and taker, the free
// throw's pass, the team-mates' places and the room they make at the spot,
// and the throw-in's taker.
#include "ai/SetPieceGoals.h"

#include "MatchRulesSupport.h"
#include "TeamGoalSupport.h"
#include "match/MatchSetPieceStates.h"
#include "player/PlayerModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace ov::ai;
using vtest::next_goal;

scene::tMatchGameSetup with_agents(vtest::AIAgentFactory& agents,
                                   ov::ai::IAgentGoalSetup& goal_setup) {
  agents.goal_setup = &goal_setup;
  scene::tMatchGameSetup setup;
  setup.services.agents = &agents;
  return setup;
}

class SetPieceGoalsTest : public ::testing::Test {
 protected:
  SetPieceGoalsTest() : f_(with_agents(factory_, setup_)) { f_.play_until_open_play(); }

  // Leaves the agents without goals, as the team AI does at a switch.
  void clear_agents(ov::TeamModel& team) {
    for (ov::PlayerModel* p : team.get_players())
      if (ov::ai::PlayerAgentAI* a = ov::ai::agent_of(*p)) {
        a->set_accepts_goals(true);
        a->set_next_goal_id(AG_NONE);
        a->update(0.0f);
      }
  }
  ov::TeamModel& home() { return f_.home; }
  void free_ball(float x, float z) {
    f_.ball.set_ball_holder(nullptr);
    f_.ball.set_ball_owner(nullptr);
    f_.ball.set_position(Ogre::Vector3(x, 0.1f, z));
    f_.ball.set_velocity(Ogre::Vector3::ZERO);
  }
  // A free throw for the home team at the spot, its agents without goals;
  // the ball goes to the player nearest `at`, who is returned.
  ov::PlayerModel* home_free_throw(const Ogre::Vector2& spot, const Ogre::Vector2& at) {
    f_.match.set_free_throw(spot, false);
    f_.enter(ov::MS_FREETHROW, &home());
    clear_agents(home());
    ov::PlayerModel* thrower = f_.director.give_ball(home(), at);
    f_.ball.set_ball_owner(&home());
    return thrower;
  }
  // +1 when the team defends the goal at z = +20.
  float own_sign(ov::TeamModel& team) { return team.get_side() == ov::FS_LEFT ? 1.0f : -1.0f; }

  vtest::AIAgentFactory factory_;
  vtest::RecordingSetup setup_;
  vtest::tMatchFixture f_;
};

TEST_F(SetPieceGoalsTest, GoalThrowSendsAReceiverToTheCentreLine) {
  free_ball(0.0f, 18.0f * own_sign(home()));
  f_.enter(ov::MS_GOALTHROW, &home());
  clear_agents(home());
  DroppingGoal goal(&home());
  goal.activate();
  ov::PlayerModel* receiver = goal.get_receiver();
  ASSERT_NE(receiver, nullptr);
  EXPECT_FALSE(receiver->is_human_controlled());
  EXPECT_FALSE(receiver->is_controllable());
  EXPECT_EQ(next_goal(*receiver), AG_MOVETO);
  const Ogre::Vector3 target = setup_.move[receiver];
  EXPECT_GE(target.x, 0.0f);
  EXPECT_LE(target.x, 3.0f);
  EXPECT_FLOAT_EQ(target.z, 5.0f * own_sign(home()));
  EXPECT_FALSE(home().get_keeper()->is_controllable());
  EXPECT_GE(goal.get_start_delay(), 0.2f);
  EXPECT_LE(goal.get_start_delay(), 0.5f);

  // After the delay the idle team-mates take their places; a receiver who
  // drifted 8 m from the centre line is sent back.
  vtest::agent(*receiver).set_next_goal_id(AG_WAIT);
  vtest::tTeamGoalScene::place(*receiver, 1.0f, 9.0f * own_sign(home()));
  goal.update(0.6f);
  goal.update(1.0f / 30.0f);
  EXPECT_EQ(next_goal(*receiver), AG_MOVETO);
  for (ov::PlayerModel* p : home().get_field_players())
    if (p != receiver) {
      EXPECT_EQ(next_goal(*p), AG_GOONPOSITION);
    }

  goal.terminate();
  EXPECT_EQ(goal.get_receiver(), nullptr);
  EXPECT_TRUE(receiver->is_controllable());
  EXPECT_EQ(next_goal(*receiver), AG_NONE);
}

TEST_F(SetPieceGoalsTest, GoalThrowWithNobodyToReceiveGoesOnWithoutOne) {
  f_.enter(ov::MS_GOALTHROW, &home());
  clear_agents(home());
  for (ov::PlayerModel* p : home().get_field_players()) p->set_human_controlled(true);
  DroppingGoal goal(&home());
  goal.activate();  // must return
  EXPECT_EQ(goal.get_receiver(), nullptr);
  goal.update(0.6f);
  EXPECT_EQ(goal.update(1.0f / 30.0f), GOAL_RUNNING);
}

TEST_F(SetPieceGoalsTest, GoalThrowReceiverSkipsPlayersOnTheirWayToTheBench) {
  f_.enter(ov::MS_GOALTHROW, &home());
  clear_agents(home());
  // All but one are humans or leaving.
  const ov::TeamModel::PlayerList& field = home().get_field_players();
  for (std::size_t i = 0; i + 1 < field.size(); ++i) {
    if (i % 2 == 0)
      field[i]->set_human_controlled(true);
    else
      vtest::agent(*field[i]).set_next_goal_id(AG_INTERCHANGE);
  }
  DroppingGoal goal(&home());
  goal.activate();
  EXPECT_EQ(goal.get_receiver(), field.back());
}

TEST(KickoffGoalSpots, PlayersLineUpOffTheMiddle) {
  // Formation x, where he comes from, the spot's x: by the centre on the
  // side he comes from, elsewhere at his formation x.
  const float cases[][3] = {{0.0f, -3.0f, -2.0f}, {0.0f, 3.0f, 2.0f},     {0.5f, 4.0f, 2.0f},
                            {0.5f, -0.5f, -2.0f}, {-0.5f, 6.0f, 2.0f},    {-1.0f, -1.0f, -2.0f},
                            {1.99f, 0.1f, 2.0f},  {-1.99f, -0.1f, -2.0f}, {2.0f, -5.0f, 2.0f},
                            {-2.0f, 5.0f, -2.0f}, {3.25f, -8.0f, 3.25f},  {-4.0f, 4.0f, -4.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(KickoffGoal::line_up_spot(c[0], c[1]), Ogre::Vector2(c[2], 0.0f))
        << c[0] << " from " << c[1];
  }
}

// A walk to a place on the centre line, followed step by step: one along the
// line through the taker's spot goes round behind it (a substitute from the
// bench ran into the taker and pushed him off the centre), the others head
// straight for their places, and every walk reaches its place.
TEST(KickoffGoalSpots, WalksToTheLineGoRoundTheTaker) {
  struct tCase {
    const char* name;
    float own;  // the half the team lines up in, along z
    Ogre::Vector2 from, spot;
    bool straight;  // the first step heads for the place itself
  };
  const tCase cases[] = {
      {"bench to the far side", -1.0f, {10.8f, -1.0f}, {-6.3f, 0.0f}, false},
      {"bench to the far side, other half", 1.0f, {10.8f, 1.0f}, {-4.0f, 0.0f}, false},
      {"across just behind the centre", -1.0f, {-5.0f, -1.2f}, {2.0f, 0.0f}, false},
      {"from deep in his half", -1.0f, {1.0f, -9.0f}, {-2.0f, 0.0f}, true},
      {"on the same side", 1.0f, {6.0f, 3.0f}, {3.25f, 0.0f}, true},
      {"already by the centre", -1.0f, {-0.3f, -0.8f}, {2.0f, 0.0f}, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Ogre::Vector2 centre(0.0f, c.own * KickoffGoal::CENTRE_SPOT_DEPTH);
    Ogre::Vector2 at = c.from;
    EXPECT_EQ(KickoffGoal::way_to(at, c.spot, centre, c.own) == c.spot, c.straight);
    const bool from_afar = at.distance(centre) > KickoffGoal::CENTRE_ROOM;
    int steps = 0;
    for (; steps < 2000 && at.squaredDistance(c.spot) > 0.04f; ++steps) {
      const Ogre::Vector2 to = KickoffGoal::way_to(at, c.spot, centre, c.own);
      const Ogre::Vector2 d = to - at;
      at += d.length() > 0.15f ? d.normalisedCopy() * 0.15f : d;
      if (from_afar) {
        // A body's width (1 m) clear of the taker all the way.
        ASSERT_GE(at.distance(centre), 1.0f) << at;
      }
    }
    EXPECT_LE(at.distance(c.spot), 0.2f) << "the place is reached";
    EXPECT_LE(steps * 0.15f, 1.5f * c.from.distance(c.spot) + 1.0f) << "no long way round";
  }
}

TEST_F(SetPieceGoalsTest, KickoffChoosesTheTakerAndKeepsTheOpponentsHalfClear) {
  f_.enter(ov::MS_KICKOFF, &home());
  f_.ball.set_ball_holder(nullptr);
  f_.ball.set_ball_owner(nullptr);
  clear_agents(home());
  const float own = own_sign(home());
  const ov::TeamModel::PlayerList& field = home().get_field_players();
  for (std::size_t i = 0; i < field.size(); ++i)
    vtest::tTeamGoalScene::place(*field[i], -6.0f + 2.0f * static_cast<float>(i), 6.0f * own);
  ov::PlayerModel& taker = *field[2];
  vtest::tTeamGoalScene::place(taker, 0.5f, 0.3f * own);
  ov::PlayerModel& intruder = *field[4];
  vtest::tTeamGoalScene::place(intruder, 2.0f, -3.0f * own);

  KickoffGoal goal(&home());
  goal.activate();
  EXPECT_EQ(goal.update(1.0f / 30.0f), GOAL_RUNNING);
  EXPECT_EQ(goal.get_ball_to_player_goal().get_target_player(), &taker);
  EXPECT_TRUE(goal.get_ball_to_player_goal().get_quick_pass());
  EXPECT_EQ(next_goal(intruder), AG_LEAVEAREA);
  EXPECT_EQ(setup_.areas[&intruder], 2);
  EXPECT_EQ(next_goal(*home().get_keeper()), AG_KEEPER);
  // The others walk to the centre line.
  for (ov::PlayerModel* p : field)
    if (p != &intruder && next_goal(*p) == AG_MOVETO) {
      EXPECT_FLOAT_EQ(setup_.move[p].z, 0.0f);
      EXPECT_GE(std::fabs(setup_.move[p].x), 1.0f);
    }

  // Leaving the kick-off completes the goal.
  f_.enter(ov::MS_PLAYING, nullptr);
  EXPECT_EQ(goal.update(1.0f / 30.0f), GOAL_COMPLETED);
}

// The keeper's pass to the taker is a quick one at every kick-off, also
// when the taker is the same as at the last one: the embedded goal forgets
// the flag when it ends, and a pass that is not quick scatters by up to a
// metre each way (a keeper's long pass then flew over the taker's head to
// the far goal line). Nor does the keeper who holds the ball for such a
// taker walk to the centre with it.
TEST_F(SetPieceGoalsTest, KickoffPassIsQuickAlsoToTheLastTaker) {
  const float own = own_sign(home());
  const ov::TeamModel::PlayerList& field = home().get_field_players();
  ov::PlayerModel& taker = *field[2];
  ov::PlayerModel& keeper = *home().get_keeper();
  KickoffGoal goal(&home());
  for (int kickoff = 0; kickoff < 2; ++kickoff) {
    SCOPED_TRACE(kickoff);
    f_.enter(ov::MS_KICKOFF, &home());
    clear_agents(home());
    // Standing: the last kick-off's open play left them running.
    for (std::size_t i = 0; i < field.size(); ++i) {
      vtest::tTeamGoalScene::place(*field[i], -6.0f + 2.0f * static_cast<float>(i), 6.0f * own);
      field[i]->set_velocity(Ogre::Vector3::ZERO);
    }
    vtest::tTeamGoalScene::place(taker, 0.5f, 0.3f * own);
    // Within a pass's reach of him, so that no team-mate relays it.
    vtest::tTeamGoalScene::place(keeper, 0.0f, 12.0f * own);
    f_.ball.set_ball_holder(&keeper);
    f_.ball.set_ball_owner(&home());
    setup_.passes.clear();
    goal.activate();
    goal.update(1.0f / 30.0f);
    goal.update(1.0f / 30.0f);
    ASSERT_EQ(goal.get_ball_to_player_goal().get_target_player(), &taker);
    ASSERT_EQ(setup_.passes.count(&keeper), 1u);
    EXPECT_EQ(setup_.passes[&keeper].receiver, &taker);
    EXPECT_TRUE(setup_.passes[&keeper].quick);
    // The taker gets the ball: the embedded goal ends, and so does the
    // kick-off.
    f_.ball.set_ball_holder(&taker);
    goal.update(1.0f / 30.0f);
    EXPECT_FALSE(goal.get_ball_to_player_goal().is_active());
    f_.enter(ov::MS_PLAYING, nullptr);
    EXPECT_EQ(goal.update(1.0f / 30.0f), GOAL_COMPLETED);
    goal.terminate();
  }
}

// The keeper's pass goes to the player nearest the centre of the court,
// not to whoever stands nearest the centre line nor to one running through
// it (he ran on past the pass, which flew the court's length); a field
// player who has
// the ball takes the kick-off himself and walks to the centre instead of
// passing it on along the line.
TEST_F(SetPieceGoalsTest, KickoffTakerIsNearestTheCentreOrWhoeverHasTheBall) {
  f_.enter(ov::MS_KICKOFF, &home());
  clear_agents(home());
  const float own = own_sign(home());
  const ov::TeamModel::PlayerList& field = home().get_field_players();
  ASSERT_GE(field.size(), 4u);
  for (std::size_t i = 0; i < field.size(); ++i)
    vtest::tTeamGoalScene::place(*field[i], -9.0f + 3.0f * static_cast<float>(i), 4.0f * own);
  ov::PlayerModel& wide = *field[0];     // on the line by the side line
  ov::PlayerModel& central = *field[1];  // a step off the line by the centre
  ov::PlayerModel& runner = *field[2];   // through the centre at a run
  ov::PlayerModel& catcher = *field[3];
  vtest::tTeamGoalScene::place(wide, 8.0f, 0.0f);
  vtest::tTeamGoalScene::place(central, 0.8f, 0.6f * own);
  vtest::tTeamGoalScene::place(runner, 0.3f, 0.2f * own);
  runner.set_velocity(Ogre::Vector3(0.0f, 0.0f, -5.0f * own));
  vtest::tTeamGoalScene::place(catcher, -5.0f, 0.0f);
  ov::PlayerModel& keeper = *home().get_keeper();
  vtest::tTeamGoalScene::place(keeper, 0.0f, 18.0f * own);
  f_.ball.set_ball_holder(&keeper);
  f_.ball.set_ball_owner(&home());

  KickoffGoal goal(&home());
  goal.activate();
  goal.update(1.0f / 30.0f);
  EXPECT_EQ(goal.get_ball_to_player_goal().get_target_player(), &central);

  // The ball reached another player on his walk to his place on the line:
  // he keeps it, and his walk goes to the centre instead.
  f_.ball.set_ball_holder(&catcher);
  clear_agents(home());
  setup_.move[&catcher] = Ogre::Vector3(-8.0f, 0.0f, 0.0f);
  ov::ai::PlayerAgentAI& agent = *ov::ai::agent_of(catcher);
  agent.set_next_goal_id(AG_MOVETO);
  agent.update(0.0f);
  ASSERT_EQ(agent.get_current_goal_id(), AG_MOVETO);
  for (int i = 0; i < 12; ++i) goal.update(1.0f / 30.0f);
  EXPECT_NE(next_goal(catcher), AG_PASS) << "passed on along the centre line";
  EXPECT_EQ(goal.get_ball_to_player_goal().get_target_player(), &catcher);
  EXPECT_FLOAT_EQ(setup_.move[&catcher].x, 0.0f) << "on to the centre spot";
  EXPECT_FLOAT_EQ(setup_.move[&catcher].z, KickoffGoal::CENTRE_SPOT_DEPTH * own);
}

// After a goal against them the team runs back from its own goal area to
// the centre line: those runners stay in the choice of taker (the nearest
// of them), rather than one left standing by the keeper, who then walked the
// half's length with the ball and the kick-off took over 12 s.
TEST_F(SetPieceGoalsTest, KickoffTakerMayBeOneRunningBackToTheLine) {
  f_.enter(ov::MS_KICKOFF, &home());
  clear_agents(home());
  const float own = own_sign(home());
  const ov::TeamModel::PlayerList& field = home().get_field_players();
  ASSERT_GE(field.size(), 3u);
  for (std::size_t i = 0; i < field.size(); ++i) {
    ov::PlayerModel& p = *field[i];
    vtest::tTeamGoalScene::place(p, -6.0f + 2.0f * static_cast<float>(i),
                                 (15.0f + 0.3f * static_cast<float>(i)) * own);
    p.set_velocity(Ogre::Vector3(0.0f, 0.0f, -5.0f * own));
  }
  ov::PlayerModel& nearest = *field[1];
  vtest::tTeamGoalScene::place(nearest, 1.0f, 14.0f * own);
  ov::PlayerModel& by_keeper = *field[2];
  vtest::tTeamGoalScene::place(by_keeper, 0.2f, 16.5f * own);
  by_keeper.set_velocity(Ogre::Vector3::ZERO);
  ov::PlayerModel& keeper = *home().get_keeper();
  vtest::tTeamGoalScene::place(keeper, 0.0f, 18.0f * own);
  f_.ball.set_ball_holder(&keeper);
  f_.ball.set_ball_owner(&home());

  KickoffGoal goal(&home());
  goal.activate();
  goal.update(1.0f / 30.0f);
  EXPECT_EQ(goal.get_ball_to_player_goal().get_target_player(), &nearest);
}

// A player by his place on the line whose body still walks on to an old
// target (over the line, into a team-mate coming back) is sent to his
// place: left alone, the two pressed against each other for the rest of
// the half and the kick-off was never taken. One standing there is left.
TEST_F(SetPieceGoalsTest, KickoffStopsAWalkLeftOverByThePlaceOnTheLine) {
  f_.enter(ov::MS_KICKOFF, &home());
  clear_agents(home());
  const float own = own_sign(home());
  const ov::TeamModel::PlayerList& field = home().get_field_players();
  ASSERT_GE(field.size(), 3u);
  for (std::size_t i = 0; i < field.size(); ++i)
    vtest::tTeamGoalScene::place(*field[i], -8.0f + 3.0f * static_cast<float>(i), 5.0f * own);
  ov::PlayerModel& keeper = *home().get_keeper();
  f_.ball.set_ball_holder(&keeper);
  f_.ball.set_ball_owner(&home());
  KickoffGoal goal(&home());
  goal.activate();
  goal.update(1.0f / 30.0f);
  clear_agents(home());
  setup_.move.clear();

  // Two field players by their places on the line; one still walks on.
  ov::PlayerModel* walker = nullptr;
  ov::PlayerModel* standing = nullptr;
  for (ov::PlayerModel* p : field) {
    if (p == goal.get_ball_to_player_goal().get_target_player()) continue;
    (walker ? standing : walker) = p;
    if (standing) break;
  }
  ASSERT_TRUE(walker && standing);
  const auto place_by_spot = [&](ov::PlayerModel& p) {
    const float x = home().get_formation_position(p, ov::TeamModel::FK_ADOPTED).position_2d.x;
    const Ogre::Vector2 spot = KickoffGoal::line_up_spot(x, x);
    vtest::tTeamGoalScene::place(p, spot.x + 0.3f, 0.4f * own);
    return spot;
  };
  const Ogre::Vector2 spot = place_by_spot(*walker);
  place_by_spot(*standing);
  walker->get_motion().move_to(
      qomgal::tTransform(Ogre::Vector3(spot.x, 0.0f, -6.0f * own), Ogre::Quaternion::IDENTITY), 0,
      false);
  ASSERT_FALSE(walker->get_motion().is_idle());
  ASSERT_TRUE(standing->get_motion().is_idle());

  goal.update(1.0f / 30.0f);
  EXPECT_EQ(next_goal(*walker), AG_MOVETO);
  ASSERT_EQ(setup_.move.count(walker), 1u);
  EXPECT_FLOAT_EQ(setup_.move[walker].x, spot.x);
  EXPECT_FLOAT_EQ(setup_.move[walker].z, 0.0f);
  EXPECT_EQ(next_goal(*standing), AG_NONE);
}

// The taker's kick-off pass goes to his nearest team-mate, not to the first
// of the list wherever he stands: a long pass from a standing start took a
// running pass clip, which carried the taker 1.45 m off the centre line
// before the ball left.
TEST_F(SetPieceGoalsTest, KickoffPassGoesToTheNearestMate) {
  f_.enter(ov::MS_KICKOFF, &home());
  clear_agents(home());
  const float own = own_sign(home());
  const ov::TeamModel::PlayerList field = home().get_field_players();
  ASSERT_GE(field.size(), 4u);
  for (std::size_t i = 0; i < field.size(); ++i)
    vtest::tTeamGoalScene::place(*field[i], -8.0f + 1.0f * static_cast<float>(i), 9.0f * own);
  ov::PlayerModel& taker = *field[2];
  vtest::tTeamGoalScene::place(taker, 0.0f, 0.0f);
  ov::PlayerModel& mate = *field[3];
  vtest::tTeamGoalScene::place(mate, 3.0f, 1.0f * own);
  f_.ball.set_ball_holder(&taker);
  f_.ball.set_ball_owner(&home());
  auto* kickoff = static_cast<ov::MatchStateKickoff*>(f_.match.get_state(ov::MS_KICKOFF));
  ASSERT_NE(kickoff, nullptr);
  for (int i = 0; i < 2; ++i) kickoff->update(1.0f / 30.0f);
  ASSERT_EQ(kickoff->get_phase(), 2);

  KickoffGoal goal(&home());
  goal.activate();
  setup_.passes.clear();
  goal.update(1.0f / 30.0f);
  ASSERT_EQ(setup_.passes.count(&taker), 1u);
  EXPECT_EQ(setup_.passes[&taker].receiver, &mate);
}

// A field player who holds the ball within the carry reach of the centre
// takes the kick-off himself: he is busy while the team chooses him, and
// once free walks to the centre spot, just inside his half. From farther
// off (beside the court) he is no taker: a carry of metres costs seconds of
// the kick-off's ten, so the one nearest the centre is chosen for his pass.
TEST_F(SetPieceGoalsTest, KickoffHolderWalksOntoTheCentreOrPassesFromAfar) {
  const struct {
    float x;     // where the holder stands, by the centre line
    bool takes;  // he is the taker
  } cases[] = {{6.5f, true}, {7.8f, true}, {8.3f, false}, {10.7f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    f_.enter(ov::MS_KICKOFF, &home());
    clear_agents(home());
    setup_.move.clear();
    const float own = own_sign(home());
    const ov::TeamModel::PlayerList& field = home().get_field_players();
    for (std::size_t i = 0; i < field.size(); ++i)
      vtest::tTeamGoalScene::place(*field[i], -6.0f + 2.0f * static_cast<float>(i), 6.0f * own);
    ov::PlayerModel& holder = *field[1];
    ov::PlayerModel& nearest = *field[3];  // nearest the centre but the holder
    vtest::tTeamGoalScene::place(holder, c.x, 1.2f * own);
    f_.ball.set_ball_holder(&holder);
    f_.ball.set_ball_owner(&home());

    ov::ai::PlayerAgentAI& agent = *ov::ai::agent_of(holder);
    agent.set_next_goal_id(AG_WAIT);
    agent.update(0.0f);
    KickoffGoal goal(&home());
    goal.activate();
    for (int i = 0; i < 3; ++i) goal.update(1.0f / 30.0f);
    if (!c.takes) {
      EXPECT_EQ(goal.get_ball_to_player_goal().get_target_player(), &nearest);
      EXPECT_TRUE(goal.get_ball_to_player_goal().is_active()) << "his pass goes to the taker";
      goal.terminate();
      agent.set_next_goal_id(AG_NONE);
      agent.update(0.0f);
      continue;
    }
    ASSERT_EQ(goal.get_ball_to_player_goal().get_target_player(), &holder);
    ASSERT_FALSE(goal.get_ball_to_player_goal().is_active());
    agent.set_next_goal_id(AG_NONE);
    agent.update(0.0f);
    goal.update(1.0f / 30.0f);
    ASSERT_EQ(next_goal(holder), AG_MOVETO);
    EXPECT_FLOAT_EQ(setup_.move[&holder].z, KickoffGoal::CENTRE_SPOT_DEPTH * own);
    EXPECT_FLOAT_EQ(setup_.move[&holder].x, 0.0f) << "to the centre of the court";
    goal.terminate();
  }
}

TEST_F(SetPieceGoalsTest, FreeThrowPassesToTheNearestMateAndMatesTakeTheirPlaces) {
  // A spot in the team's own half: the idle team-mates go to their places.
  const Ogre::Vector2 spot(3.0f, 10.0f * own_sign(home()));
  ov::PlayerModel* thrower = home_free_throw(spot, spot);
  ASSERT_NE(thrower, nullptr);
  FreeThrowGoal goal(&home());
  goal.activate();
  EXPECT_GE(goal.get_pass_timer(), 1.0f);
  EXPECT_LE(goal.get_pass_timer(), 2.0f);
  auto* state = static_cast<ov::MatchStateFreeThrow*>(f_.match.get_current_state());
  auto ear = vtest::listen_to(&f_.match);
  const auto whistles = [&] {
    return ear->count(ov::SR_WHISTLE_NORMAL) + ear->count(ov::SR_WHISTLE_SHORT);
  };
  int ticks = 0;
  int whistle_tick = -1;
  while (ticks++ < 30 * 4 && setup_.passes.count(thrower) == 0) {
    // He stands at the spot already: his walk there is over at once.
    if (vtest::agent(*thrower).get_current_goal_id() == AG_MOVETO)
      vtest::agent(*thrower).clear_goal();
    f_.raw_tick();
    if (whistle_tick < 0 && whistles() > 0) whistle_tick = ticks;
    if (f_.match.get_current_state_id() != ov::MS_FREETHROW) break;
    goal.update(1.0f / 30.0f);
  }
  ASSERT_EQ(state->get_phase(), 2);
  ASSERT_EQ(setup_.passes.count(thrower), 1u);
  // The pass begins after the whistle, a reaction later.
  ASSERT_GE(whistle_tick, 1) << "no whistle before the pass";
  EXPECT_EQ(whistles(), 1);
  EXPECT_GE(ticks - whistle_tick, 30) << "a second or more after the whistle";
  const ov::TeamModel::PlayerList& near =
      home().get_player_list(ov::TeamModel::PL_BY_POINT_DISTANCE, thrower->get_position_2d());
  EXPECT_EQ(setup_.passes[thrower].receiver, near[1]);
  EXPECT_TRUE(setup_.passes[thrower].first);
  EXPECT_TRUE(setup_.passes[thrower].quick);
  EXPECT_EQ(next_goal(*thrower), AG_PASS);
  for (ov::PlayerModel* p : home().get_field_players())
    if (p != thrower) {
      EXPECT_TRUE(next_goal(*p) == AG_GOONPOSITION || next_goal(*p) == AG_LEAVEAREA);
    }
}

// A computer team's pause before the free throw runs from the foul's
// whistle: a thrower who needed longer than it to reach the spot (a ball
// fetched from the far goal area) passes as soon as he stands there.
TEST_F(SetPieceGoalsTest, FreeThrowAfterALongWalkIsTakenAtOnce) {
  const Ogre::Vector2 spot(3.0f, 10.0f * own_sign(home()));
  ov::PlayerModel* thrower = home_free_throw(spot, spot + Ogre::Vector2(6.0f, 0.0f));
  ASSERT_NE(thrower, nullptr);
  FreeThrowGoal goal(&home());
  goal.activate();
  ASSERT_LE(goal.get_pass_timer(), 2.0f);
  auto* state = static_cast<ov::MatchStateFreeThrow*>(f_.match.get_current_state());
  // Three seconds on his walk to the spot, then there.
  constexpr int WALK_TICKS = 90;
  int ticks = 0;
  int ready_tick = -1;
  while (ticks++ < 30 * 6 && setup_.passes.count(thrower) == 0) {
    if (ticks == WALK_TICKS) {
      thrower->set_position(Ogre::Vector3(spot.x, 0.0f, spot.y));
      vtest::agent(*thrower).clear_goal();
    }
    f_.raw_tick();
    if (ready_tick < 0 && state->get_phase() == 2) ready_tick = ticks;
    if (f_.match.get_current_state_id() != ov::MS_FREETHROW) break;
    goal.update(1.0f / 30.0f);
  }
  ASSERT_GE(ready_tick, WALK_TICKS) << "the walk kept him from the throw";
  ASSERT_EQ(setup_.passes.count(thrower), 1u);
  EXPECT_LE(ticks - ready_tick, 1) << "no second pause at the spot";
}

// A free throw by the opponents' 9 m line: a team-mate still walking to a
// point of the move the whistle broke off leaves the free-throw zone too; his
// walk there held the thrower off his spot.
TEST_F(SetPieceGoalsTest, FreeThrowSendsMatesStillOnAnOldWalkOutOfTheZone) {
  const float attack = -own_sign(home());
  const Ogre::Vector2 spot(0.0f, 10.8f * attack);
  ov::PlayerModel* thrower = home_free_throw(spot, spot);
  ASSERT_NE(thrower, nullptr);
  ov::PlayerModel* mate = nullptr;
  for (ov::PlayerModel* p : home().get_field_players())
    if (p != thrower) mate = p;
  ASSERT_NE(mate, nullptr);
  mate->set_position(Ogre::Vector3(0.5f, 0.0f, 12.5f * attack));
  vtest::agent(*mate).set_next_goal_id(AG_MOVETO);
  FreeThrowGoal goal(&home());
  goal.activate();
  goal.update(1.0f / 30.0f);
  EXPECT_EQ(next_goal(*mate), AG_LEAVEAREA);
  EXPECT_NE(next_goal(*thrower), AG_LEAVEAREA);
}

// The thrower himself may still be on such a walk when he gets the ball: his
// walk goes to the spot, not on to the old point, which the free throw would
// wait for. Within the free throw's reach of the spot his walk ends, even
// where team-mates round the spot keep him from the last steps.
TEST_F(SetPieceGoalsTest, FreeThrowSendsTheThrowerToTheSpotWhateverWalkHeWasOn) {
  const float attack = -own_sign(home());
  const Ogre::Vector2 spot(-5.0f, 10.8f * attack);
  for (const float off : {1.0f, 0.3f}) {
    SCOPED_TRACE(off);
    ov::PlayerModel* thrower = home_free_throw(spot, spot + Ogre::Vector2(off, 0.0f));
    ASSERT_NE(thrower, nullptr);
    vtest::agent(*thrower).set_next_goal_id(AG_MOVETO);
    setup_.move[thrower] = Ogre::Vector3(-4.0f, 0.0f, 11.0f * attack);  // the old point
    f_.raw_tick();
    auto* state = static_cast<ov::MatchStateFreeThrow*>(f_.match.get_current_state());
    ASSERT_EQ(state->get_phase(), 1);
    FreeThrowGoal goal(&home());
    goal.activate();
    goal.update(1.0f / 30.0f);
    if (off > 0.5f) {
      EXPECT_EQ(next_goal(*thrower), AG_MOVETO);
      EXPECT_FLOAT_EQ(setup_.move[thrower].x, spot.x);
      EXPECT_FLOAT_EQ(setup_.move[thrower].z, spot.y);
    } else {
      EXPECT_EQ(next_goal(*thrower), AG_NONE);
    }
    goal.terminate();
  }
}

// While the thrower walks to the spot, a team-mate standing on it or close
// by makes room: bodies keep a metre apart, and one left on the spot (often
// one who has just left the free-throw zone by its nearest edge) kept the
// thrower from it for good. He steps away from the spot, never towards the
// goal under attack; team-mates further off stay where they are.
TEST_F(SetPieceGoalsTest, FreeThrowMatesMakeRoomOnTheSpot) {
  const float attack = -own_sign(home());
  const Ogre::Vector2 spot(2.0f, 10.8f * attack);
  struct tCase {
    Ogre::Vector2 offset;  // from the spot; y towards the goal under attack
    bool steps_away;
  } cases[] = {
      {{0.3f, 0.0f}, true}, {{0.0f, 0.0f}, true},   {{0.0f, -1.2f}, true},
      {{1.4f, 0.0f}, true}, {{0.0f, -2.5f}, false}, {{4.0f, 0.0f}, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
    ov::PlayerModel* thrower = home_free_throw(spot, spot + Ogre::Vector2(-3.0f, -2.0f * attack));
    ASSERT_NE(thrower, nullptr);
    ov::PlayerModel* mate = nullptr;
    for (ov::PlayerModel* p : home().get_field_players())
      if (p != thrower) mate = p;
    ASSERT_NE(mate, nullptr);
    const Ogre::Vector2 at = spot + Ogre::Vector2(c.offset.x, c.offset.y * attack);
    vtest::tTeamGoalScene::place(*mate, at.x, at.y);
    f_.raw_tick();
    auto* state = static_cast<ov::MatchStateFreeThrow*>(f_.match.get_current_state());
    ASSERT_EQ(state->get_phase(), 1);
    clear_agents(home());
    vtest::tTeamGoalScene::place(*mate, at.x, at.y);
    setup_.move.erase(mate);
    FreeThrowGoal goal(&home());
    goal.activate();
    goal.update(1.0f / 30.0f);
    if (c.steps_away) {
      ASSERT_EQ(next_goal(*mate), AG_MOVETO);
      ASSERT_EQ(setup_.move.count(mate), 1u);
      const Ogre::Vector2 to(setup_.move[mate].x, setup_.move[mate].z);
      EXPECT_GE(to.distance(spot), 2.0f) << "not out of the thrower's way";
      EXPECT_LE(to.y * attack, spot.y * attack + 0.01f) << "towards the goal under attack";
      EXPECT_LE(std::fabs(to.x), 9.5f);
    } else {
      EXPECT_NE(next_goal(*mate), AG_MOVETO);
    }
    goal.terminate();
  }
}

TEST_F(SetPieceGoalsTest, ThrowInTakerIsTakenFromHumanControlUntilTheEnd) {
  f_.match.set_throwin_spot(Ogre::Vector2(10.0f, 2.0f));
  free_ball(9.0f, 2.0f);
  f_.enter(ov::MS_THROWIN, &home());
  ASSERT_EQ(static_cast<ov::MatchStateThrowin*>(f_.match.get_current_state())->get_phase(), 0);
  clear_agents(home());
  ThrowInGoal goal(&home());
  goal.activate();
  EXPECT_GE(goal.get_pass_timer(), 1.0f);
  EXPECT_LE(goal.get_pass_timer(), 2.0f);
  EXPECT_EQ(goal.update(1.0f / 30.0f), GOAL_RUNNING);
  ov::PlayerModel* thrower = goal.get_thrower();
  ASSERT_NE(thrower, nullptr);
  EXPECT_EQ(thrower, goal.get_ball_goal().get_chosen_player());
  EXPECT_EQ(next_goal(*thrower), AG_GETBALL);
  EXPECT_FALSE(thrower->is_controllable());
  EXPECT_EQ(next_goal(*home().get_keeper()), AG_KEEPER);
  for (ov::PlayerModel* p : home().get_field_players())
    if (p != thrower) {
      EXPECT_EQ(next_goal(*p), AG_GOONPOSITION);
    }

  goal.terminate();
  EXPECT_TRUE(thrower->is_controllable());
  EXPECT_EQ(next_goal(*thrower), AG_NONE);
}

}  // namespace

namespace {

// The goal-throw receiver, his point and the start delay of two matches
// with one seed.
TEST(SetPieceGoalsDraws, TheSameSeedGivesTheSameChoices) {
  struct tChoice {
    std::ptrdiff_t receiver = -1;
    Ogre::Vector3 target = Ogre::Vector3::ZERO;
    float delay = 0.0f;
  };
  auto run = [](unsigned seed) {
    vtest::AIAgentFactory factory;
    vtest::RecordingSetup setup;
    scene::tMatchGameSetup game = with_agents(factory, setup);
    game.seed = seed;
    vtest::tMatchFixture f(game);
    f.play_until_open_play();
    f.enter(ov::MS_GOALTHROW, &f.home);
    DroppingGoal goal(&f.home);
    goal.activate();
    tChoice choice;
    const ov::TeamModel::PlayerList& field = f.home.get_field_players();
    choice.receiver = std::find(field.begin(), field.end(), goal.get_receiver()) - field.begin();
    choice.target = setup.move[goal.get_receiver()];
    choice.delay = goal.get_start_delay();
    return choice;
  };
  const tChoice a = run(5489);
  const tChoice b = run(5489);
  EXPECT_EQ(a.receiver, b.receiver);
  EXPECT_EQ(a.target, b.target);
  EXPECT_EQ(a.delay, b.delay);
}

}  // namespace
