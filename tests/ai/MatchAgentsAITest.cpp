// The AI's side of the match: seven-metre throws whose thrower and keeper
// the agents' goals bring to their spots, when a thrower counts as ready,
// and a time penalty served beside the court.

#include "AgentTestSupport.h"
#include "MatchRulesSupport.h"
#include "PlayerTestSupport.h"

#include "ai/FieldGoals.h"
#include "ai/GoalAccess.h"
#include "ai/KeeperGoals.h"
#include "ai/MatchAgentsAI.h"
#include "match/MatchSevenMeterStates.h"
#include "match/SevenMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using ov::PlayerModel;
using ov::SevenMeter;
using ov::TeamModel;

namespace {

// A headless match whose players carry the AI's agents and whose match
// goals are the AI's.
struct tAIMatch {
  tAIMatch() {
    scene::tMatchGameSetup setup;
    setup.services.agents = &factory;
    setup.services.match_agents = &agents;
    f = std::make_unique<vtest::tMatchFixture>(setup);
  }

  // Open play, then a foul on a visitor that gives a seven-metre throw.
  SevenMeter& award_seven_meter() {
    f->play_until_open_play();
    PlayerModel* fouled = f->visitor.get_field_players().at(0);
    fouled->set_position(Ogre::Vector3(0.0f, 0.0f, 12.0f));
    f->ball.set_ball_holder(fouled);
    f->match.on_foul({true, f->home.get_field_players().at(0), fouled, 0});
    f->raw_tick();
    EXPECT_EQ(f->match.get_current_state_id(), ov::MS_7MTHROW);
    return static_cast<ov::MatchState7M*>(f->match.get_current_state())->get_seven_meter();
  }

  vtest::AIAgentFactory factory;
  ov::ai::MatchAgentsAI agents;
  std::unique_ptr<vtest::tMatchFixture> f;
};

TEST(MatchAgentsAI, SevenMeterPlayersWalkToTheirSpotsReportReadyAndThrowGoesOn) {
  tAIMatch m;
  SevenMeter& throw_sequence = m.award_seven_meter();
  ASSERT_TRUE(throw_sequence.is_active());
  PlayerModel& thrower = *throw_sequence.get_thrower();
  PlayerModel& keeper = *throw_sequence.get_keeper();
  // Both start away from their spots.
  const Ogre::Vector2 k = throw_sequence.get_keeper_spot();
  keeper.set_position(Ogre::Vector3(k.x + 2.0f, 0.0f, k.y));
  EXPECT_FALSE(m.agents.is_seven_meter_ready(keeper, ov::SMR_KEEPER));

  ASSERT_TRUE(m.f->director.run_until(
      [&] { return throw_sequence.get_state() >= SevenMeter::SM_PREPARING; }, 30 * 10));
  EXPECT_LT(thrower.get_position_2d().distance(throw_sequence.get_throw_spot()), 0.5f);
  EXPECT_LT(keeper.get_position_2d().distance(throw_sequence.get_keeper_spot()), 0.5f);
  EXPECT_TRUE(thrower.holds_ball());
  EXPECT_TRUE(m.agents.is_seven_meter_ready(thrower, ov::SMR_THROWER));
  EXPECT_TRUE(m.agents.is_seven_meter_ready(keeper, ov::SMR_KEEPER));
  EXPECT_EQ(thrower.get_look_at().get_lock(), ov::ai::SEVEN_METER_LOOK_LOCK);
  EXPECT_EQ(keeper.get_look_at().get_target(), &thrower);

  // The keeper pushed off his spot sends the throw back to placing.
  ASSERT_EQ(throw_sequence.get_state(), SevenMeter::SM_PREPARING);
  keeper.set_position(Ogre::Vector3(k.x + 1.5f, 0.0f, k.y));
  m.f->raw_tick(2);
  EXPECT_FALSE(m.agents.is_seven_meter_ready(keeper, ov::SMR_KEEPER));
  EXPECT_EQ(throw_sequence.get_state(), SevenMeter::SM_PLACING);

  ASSERT_TRUE(m.f->director.run_until(
      [&] { return m.f->match.get_current_state_id() != ov::MS_7MTHROW; }, 30 * 20));
  m.f->raw_tick(2);
  for (PlayerModel* p : {&thrower, &keeper}) {
    EXPECT_NE(ov::ai::agent_of(*p)->get_current_goal_id(), ov::ai::AG_7M_THROWER);
    EXPECT_NE(ov::ai::agent_of(*p)->get_current_goal_id(), ov::ai::AG_7M_KEEPER);
    EXPECT_FALSE(p->get_look_at().is_locked());
  }
}

// A keeper in the middle of a substitution when the throw is given (as at
// the end of a drawn match, whose shoot-out follows) still takes his spot:
// the seven-metre throw calls the substitution off.
TEST(MatchAgentsAI, ASubstitutionInProgressGivesWayToTheSevenMeterThrow) {
  tAIMatch m;
  m.f->play_until_open_play();
  PlayerModel& keeper = *m.f->home.get_keeper();
  ov::ai::PlayerAgentAI& agent = *ov::ai::agent_of(keeper);
  // The team sends its second keeper on, as its team goals do.
  PlayerModel* second = nullptr;
  for (PlayerModel* p : m.f->home.get_players())
    if (p != &keeper && p->get_task() == PlayerModel::PT_KEEPER &&
        p->get_presence() != PlayerModel::PRESENCE_ON_COURT)
      second = p;
  ASSERT_NE(second, nullptr);
  ov::ai::give_player_to_change(agent, second);
  agent.set_next_goal_id(ov::ai::AG_INTERCHANGE);
  agent.set_accepts_goals(false);
  m.f->raw_tick();
  ASSERT_EQ(agent.get_current_goal_id(), ov::ai::AG_INTERCHANGE);
  SevenMeter& throw_sequence = m.award_seven_meter();
  ASSERT_TRUE(throw_sequence.is_active());
  ASSERT_EQ(throw_sequence.get_keeper(), &keeper);
  EXPECT_TRUE(agent.accepts_goals());
  EXPECT_TRUE(m.f->director.run_until(
      [&] { return throw_sequence.get_state() >= SevenMeter::SM_PREPARING; }, 30 * 10));
  EXPECT_EQ(agent.get_current_goal_id(), ov::ai::AG_7M_KEEPER);
}

// A thrower on his spot counts as ready once he faces the keeper, or after
// standing there for a second when his body has not turned to him.
TEST(MatchAgentsAI, ThrowerIsReadyWhenFacingTheKeeperOrAfterASecondOnHisSpot) {
  struct tRow {
    const char* what;
    float heading;
    int earliest;  // ticks on the spot before he is ready
    int latest;
  };
  const tRow rows[] = {
      {"facing the keeper", 0.0f, 0, 2},
      {"turned away and not turning", 180.0f, 29, 32},
  };
  for (const tRow& r : rows) {
    SCOPED_TRACE(r.what);
    tAIMatch m;
    SevenMeter& throw_sequence = m.award_seven_meter();
    PlayerModel& thrower = *throw_sequence.get_thrower();
    vtest::ManualMotion& body = vtest::manual_motion(thrower);
    body.look_angle = 0.0f;
    body.heading = r.heading;
    const Ogre::Vector2 spot = throw_sequence.get_throw_spot();
    thrower.set_position(Ogre::Vector3(spot.x, 0.0f, spot.y));
    m.f->ball.set_ball_holder(&thrower);
    int ticks = 0;
    while (!m.agents.is_seven_meter_ready(thrower, ov::SMR_THROWER) && ticks < 60) {
      m.f->raw_tick();
      ++ticks;
    }
    EXPECT_GE(ticks, r.earliest);
    EXPECT_LE(ticks, r.latest);
  }
}

TEST(MatchAgentsAI, TimePenaltyIsServedBesideTheCourtAndThePlayerReturns) {
  tAIMatch m;
  vtest::tMatchFixture& f = *m.f;
  f.play_until_open_play();
  PlayerModel& player = *f.home.get_field_players().at(2);
  f.match.add_time_penalty(player);
  ov::ai::PlayerAgentAI& agent = *ov::ai::agent_of(player);
  EXPECT_EQ(agent.get_next_goal_id(), ov::ai::AG_TIMEPENALITY);
  EXPECT_FALSE(agent.accepts_goals());

  const float side = f.home.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
  ASSERT_TRUE(f.director.run_until(
      [&] { return player.get_look_at().get_lock() == ov::ai::TIME_PENALTY_LOOK_LOCK; }, 30 * 15));
  EXPECT_LT(player.get_position_2d().distance(ov::ai::TimePenalityGoal::bench_point(side)), 0.3f);
  const TeamModel::PlayerList& field = f.home.get_field_players();
  EXPECT_EQ(std::find(field.begin(), field.end(), &player), field.end());

  ASSERT_TRUE(
      f.director.run_until([&] { return !f.match.is_serving_time_penalty(player); }, 30 * 180));
  f.tick(2);
  EXPECT_NE(std::find(field.begin(), field.end(), &player), field.end());
  EXPECT_TRUE(agent.accepts_goals());
  EXPECT_NE(agent.get_current_goal_id(), ov::ai::AG_TIMEPENALITY);
  EXPECT_FALSE(player.get_look_at().is_locked());
}

// A second penalty given the moment the first one is over (in the same
// pause between ticks, or the tick after) is served like the first.
TEST(MatchAgentsAI, SecondPenaltyRightAfterTheFirstIsServedToo) {
  for (const int gap : {0, 1, 2}) {
    SCOPED_TRACE(gap);
    tAIMatch m;
    vtest::tMatchFixture& f = *m.f;
    f.play_until_open_play();
    PlayerModel& player = *f.home.get_field_players().at(2);
    f.match.add_time_penalty(player);
    ASSERT_TRUE(
        f.director.run_until([&] { return !f.match.is_serving_time_penalty(player); }, 30 * 180));
    f.tick(gap);
    f.match.add_time_penalty(player);
    ASSERT_TRUE(f.match.is_serving_time_penalty(player));
    const float side = f.home.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
    EXPECT_TRUE(f.director.run_until(
        [&] { return player.get_look_at().get_lock() == ov::ai::TIME_PENALTY_LOOK_LOCK; },
        30 * 15));
    EXPECT_LT(player.get_position_2d().distance(ov::ai::TimePenalityGoal::bench_point(side)), 0.3f);
    const TeamModel::PlayerList& field = f.home.get_field_players();
    EXPECT_EQ(std::find(field.begin(), field.end(), &player), field.end());
  }
}

}  // namespace
