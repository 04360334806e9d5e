// The match states: the kick-off, the ball leaving the court, the throw-in,
// the goal throw and the free throw, and the breaks around a period.

#include "MatchRulesSupport.h"

#include "action/FoulParams.h"
#include "data/PlayerEntry.h"
#include "match/MatchBreakStates.h"
#include "movement/MotionController.h"
#include "movement/MovementEnums.h"
#include "movement/MovementParametrics.h"
#include "movement/SpecialAnimationRequest.h"
#include "movement/ThrowingMotionSpace.h"
#include "player/Action.h"
#include "player/ActionParameters.h"
#include "player/FansModel.h"

#include <OgreException.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vtest;
using ov::PlayerModel;
using ov::TeamModel;

namespace {

PlayerModel* states_field_player(TeamModel& team, int n = 0) {
  return team.get_field_players().at(static_cast<std::size_t>(n));
}

void states_place(PlayerModel* player, float x, float z) {
  player->set_position(Ogre::Vector3(x, 0.0f, z));
}

// Players on the staged motion data, with bodies: their runs, passes and
// shots move them as in a match.
scene::tMatchGameSetup with_bodies() {
  scene::tMatchGameSetup setup;
  setup.animated = true;
  setup.bodies = true;
  return setup;
}

}  // namespace

TEST(MatchStates, KickoffWhistlesOnceTheBallIsPlayedAndPlayFollowsShortlyAfter) {
  tMatchFixture f;
  ASSERT_TRUE(f.director.run_until_state(ov::MS_KICKOFF, 30 * 15));
  auto* kickoff = static_cast<ov::MatchStateKickoff*>(f.match.get_current_state());
  EXPECT_GE(kickoff->get_whistle_delay(), 0.1f);
  EXPECT_LE(kickoff->get_whistle_delay(), 0.3f);
  TeamModel& taker_team = *f.match.get_standard_team();
  EXPECT_EQ(taker_team.get_side(), ov::FS_LEFT) << "the team on FS_LEFT kicks off a period";
  auto ear = listen_to(&f.match);

  // A holder away from the centre line is not ready.
  PlayerModel* taker = f.director.give_ball(taker_team, Ogre::Vector2(0.0f, 3.0f));
  f.raw_tick(3);
  EXPECT_EQ(kickoff->get_phase(), 1);
  states_place(taker, 0.0f, 0.5f);
  f.raw_tick();
  EXPECT_EQ(kickoff->get_phase(), 2);
  EXPECT_EQ(ear->count(ov::SR_WHISTLE_LONG), 0) << "no whistle before the ball is played";

  f.director.release(Ogre::Vector3(3.0f, 1.0f, 5.0f), 8.0f);
  int ticks = 0;
  while (f.match.get_current_state_id() == ov::MS_KICKOFF && ticks < 30) {
    f.raw_tick();
    ++ticks;
  }
  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_PLAYING);
  EXPECT_EQ(ear->count(ov::SR_WHISTLE_LONG), 1);
  // The whistle in the tick after the release, play 0.1 to 0.3 s later.
  EXPECT_GE(ticks, 1 + 3);
  EXPECT_LE(ticks, 2 + 10);
  EXPECT_TRUE(f.ball.is_in_play());
}

// The kick-off is taken from the centre of the court (on the centre line;
// the pass starts within 1 m of its centre) once every team-mate is in his
// own half.
TEST(MatchStates, KickoffIsTakenFromTheCentreWithTheTeamInItsOwnHalf) {
  tMatchFixture f;
  ASSERT_TRUE(f.director.run_until_state(ov::MS_KICKOFF, 30 * 15));
  auto* kickoff = static_cast<ov::MatchStateKickoff*>(f.match.get_current_state());
  TeamModel& team = *f.match.get_standard_team();
  const float own = team.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;  // towards its own goal
  PlayerModel* taker = f.director.give_ball(team, Ogre::Vector2(0.0f, 3.0f * own));
  PlayerModel* mate = nullptr;
  for (PlayerModel* p : team.get_field_players()) {
    if (p == taker) continue;
    if (!mate) mate = p;
    states_place(p, p->get_position_2d().x,
                 std::max(std::fabs(p->get_position_2d().y), 1.0f) * own);
  }
  ASSERT_NE(mate, nullptr);
  const struct {
    float x, z;    // the taker; z times `own`
    float mate_z;  // times `own`
    int phase;
  } rows[] = {
      {0.0f, 0.5f, 2.0f, 2},
      {0.9f, -0.5f, 2.0f, 2},
      {-0.9f, 0.0f, 2.0f, 2},
      {5.0f, 0.0f, 2.0f, 1},
      {-9.0f, 0.5f, 2.0f, 1},
      {1.7f, 0.0f, 2.0f, 1},
      {-1.2f, 0.0f, 2.0f, 2},
      {0.0f, 0.0f, -3.0f, 1},
      {0.0f, 0.0f, -0.4f, 2},
      {0.0f, 1.5f, 2.0f, 1},
      // Along the line a foot on it counts up to 1.5 m to either side of
      // the centre (a human or placed taker may stand there).
      {1.45f, 0.3f, 2.0f, 2},
      {-1.4f, -0.5f, 2.0f, 2},
      {1.0f, 0.0f, 2.0f, 2},
      {1.6f, 0.0f, 2.0f, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << " " << row.z << " mate " << row.mate_z);
    states_place(taker, 100.0f, 100.0f);
    f.raw_tick();
    ASSERT_EQ(kickoff->get_phase(), 1);
    states_place(mate, mate->get_position_2d().x, row.mate_z * own);
    states_place(taker, row.x, row.z * own);
    f.raw_tick(2);
    EXPECT_EQ(kickoff->get_phase(), row.phase);
  }
  // Standing still, the taker is ready as far from the line as his pass
  // clip's carry (up to 0.6 m, across the line too) leaves the ball within
  // 1.4 m of it: one 0.89 m behind it let the ball go 1.45 m off.
  const struct {
    float z;  // times `own`
    bool ready;
  } line[] = {{0.4f, true}, {0.75f, true}, {-0.75f, true}, {0.85f, false}, {-0.85f, false}};
  for (const auto& row : line) {
    SCOPED_TRACE(testing::Message() << "standing " << row.z << " from the line");
    states_place(taker, 0.0f, row.z * own);
    taker->set_velocity(Ogre::Vector3::ZERO);
    EXPECT_EQ(ov::MatchStateKickoff::is_taker_ready(*taker), row.ready);
  }
  // A team-mate over the line off the court (on his way to or from the
  // bench, in a crowd of substitutes there) does not hold it up: one such
  // stood pressed among the other bench for a whole half.
  const struct {
    float mate_x;
    int phase;
  } off_court[] = {{11.0f, 2}, {-10.8f, 2}, {9.5f, 1}, {-9.9f, 1}};
  for (const auto& row : off_court) {
    SCOPED_TRACE(testing::Message() << "mate at " << row.mate_x);
    states_place(taker, 100.0f, 100.0f);
    f.raw_tick();
    ASSERT_EQ(kickoff->get_phase(), 1);
    states_place(mate, row.mate_x, -1.7f * own);
    states_place(taker, 0.0f, 0.0f);
    f.raw_tick(2);
    EXPECT_EQ(kickoff->get_phase(), row.phase);
  }
}

// A taker who runs through the centre is not ready a step off it, only
// where he stands: his run went on into the pass, so the ball left him up
// to 2 m from the centre of the court.
TEST(MatchStates, KickoffTakerRunningThroughTheCentreIsReadyOnlyOnceHeStands) {
  tMatchFixture f(with_bodies());
  ASSERT_TRUE(f.director.run_until_state(ov::MS_KICKOFF, 30 * 15));
  auto* kickoff = static_cast<ov::MatchStateKickoff*>(f.match.get_current_state());
  TeamModel& team = *f.match.get_standard_team();
  const float own = team.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
  PlayerModel* taker = f.director.give_ball(team, Ogre::Vector2(-6.0f, 0.0f));
  for (PlayerModel* p : team.get_field_players())
    if (p != taker)
      states_place(p, p->get_position_2d().x,
                   std::max(std::fabs(p->get_position_2d().y), 2.0f) * own);
  const auto run_to = [&](float x, int locomotion) {
    taker->get_motion().move_to(
        qomgal::tTransform(Ogre::Vector3(x, 0.0f, 0.0f), Ogre::Quaternion::IDENTITY), locomotion,
        false);
  };
  const auto speed = [&] {
    const Ogre::Vector3 v = taker->get_velocity();
    return Ogre::Vector2(v.x, v.z).length();
  };
  run_to(6.0f, ov::movement::MLT_RUN);
  int running_by_the_centre = 0;
  for (int t = 0; t < 90; ++t) {
    f.raw_tick();
    const float x = std::fabs(taker->get_position_2d().x);
    if (x > 0.6f && x < 1.0f && speed() > 2.0f) {
      ++running_by_the_centre;
      EXPECT_EQ(kickoff->get_phase(), 1) << "ready at " << speed() << " m/s";
    }
  }
  ASSERT_GT(running_by_the_centre, 0) << "he never ran through the centre";

  // Back by the centre, standing: ready.
  run_to(0.2f, ov::movement::MLT_WALK);
  const auto stands_by_the_centre = [&] {
    return std::fabs(taker->get_position_2d().x - 0.2f) < 0.3f && speed() < 0.1f;
  };
  for (int t = 0; t < 30 * 10 && !stands_by_the_centre(); ++t) f.raw_tick();
  ASSERT_TRUE(stands_by_the_centre());
  f.raw_tick(2);
  EXPECT_EQ(kickoff->get_phase(), 2);
}

// A taker whose body still plays a clip (a catch by the centre) stands while
// the clip holds him, but the pass blends in from the run he had: he is
// ready only once he is back on his legs, so that the ball leaves by the
// centre (it left 1.8 m off it).
TEST(MatchStates, KickoffTakerInAClipIsReadyOnlyOnceBackOnHisLegs) {
  tMatchFixture f(with_bodies());
  ASSERT_TRUE(f.director.run_until_state(ov::MS_KICKOFF, 30 * 15));
  auto* kickoff = static_cast<ov::MatchStateKickoff*>(f.match.get_current_state());
  TeamModel& team = *f.match.get_standard_team();
  const float own = team.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
  PlayerModel* taker = f.director.give_ball(team, Ogre::Vector2(0.2f, 0.0f));
  for (PlayerModel* p : team.get_field_players())
    if (p != taker)
      states_place(p, p->get_position_2d().x,
                   std::max(std::fabs(p->get_position_2d().y), 2.0f) * own);
  f.raw_tick(2);
  ASSERT_EQ(kickoff->get_phase(), 2) << "standing by the centre";

  ov::movement::MotionController& body = *taker->get_motion_controller();
  const ov::movement::tMovementParametrics* parametrics = taker->get_motion_parameters();
  ASSERT_TRUE(parametrics && parametrics->throwing && !parametrics->throwing->samples().empty());
  // A standing pass: it ends where it began.
  auto* clip = parametrics->throwing->samples().front()->resource.get();
  body.request_special_animation(
      ov::movement::tSpecialAnimationRequest(qomgal::tTransform(), 0.2f, clip));
  int in_clip = 0;
  for (int t = 0; t < 30 * 10 && (in_clip == 0 || body.get_current() != &body.get_mover()); ++t) {
    f.raw_tick();
    if (body.get_current() != &body.get_mover()) {
      ++in_clip;
      EXPECT_EQ(kickoff->get_phase(), 1) << "ready in the clip, tick " << t;
    }
  }
  ASSERT_GT(in_clip, 0) << "the clip never played";
  const auto settled = [&] {
    return body.get_current() == &body.get_mover() && body.get_previous() == nullptr;
  };
  for (int t = 0; t < 30 * 5 && !settled(); ++t) f.raw_tick();
  ASSERT_TRUE(settled());
  states_place(taker, 0.2f, 0.0f);
  f.raw_tick(2);
  EXPECT_EQ(kickoff->get_phase(), 2) << "back on his legs by the centre";
}

TEST(MatchStates, BallOverALineGivesTheSetPieceOfTheTable) {
  enum eWho { HOME_PLAYER, HOME_KEEPER, VISITOR_PLAYER };
  struct tRow {
    const char* what;
    eWho toucher;
    Ogre::Vector3 from;
    Ogre::Vector3 to;
    ov::eMatchStateId state;
    bool home_takes;
  };
  // The home team defends the goal at z = +20 in the first half.
  const tRow rows[] = {
      {"side line by the home team",
       HOME_PLAYER,
       {8.0f, 1.0f, -4.0f},
       {14.0f, 1.0f, -2.0f},
       ov::MS_THROWIN,
       false},
      {"side line by the visitor",
       VISITOR_PLAYER,
       {-8.0f, 1.0f, 6.0f},
       {-14.0f, 1.0f, 9.0f},
       ov::MS_THROWIN,
       true},
      {"goal line by an attacker",
       VISITOR_PLAYER,
       {5.0f, 1.0f, 14.0f},
       {6.0f, 1.0f, 24.0f},
       ov::MS_GOALTHROW,
       true},
      {"goal line by the keeper",
       HOME_KEEPER,
       {-4.0f, 1.0f, 17.0f},
       {-6.0f, 1.0f, 24.0f},
       ov::MS_GOALTHROW,
       true},
      {"goal line by another defender",
       HOME_PLAYER,
       {4.0f, 1.0f, 15.0f},
       {7.0f, 1.0f, 24.0f},
       ov::MS_THROWIN,
       false},
      {"own goal line by the visitor's defender",
       VISITOR_PLAYER,
       {4.0f, 1.0f, -15.0f},
       {7.0f, 1.0f, -24.0f},
       ov::MS_THROWIN,
       true},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.what);
    tMatchFixture f;
    f.play_until_open_play();
    PlayerModel* toucher = row.toucher == HOME_KEEPER   ? f.home.get_keeper()
                           : row.toucher == HOME_PLAYER ? states_field_player(f.home)
                                                        : states_field_player(f.visitor);
    states_place(toucher, row.from.x, row.from.z);
    f.ball.set_ball_holder(toucher);
    f.ball.set_position(row.from);
    f.director.release(row.to, 12.0f);
    ASSERT_TRUE(f.director.run_until(
        [&] { return f.match.get_requested_state_id() != ov::MS_PLAYING; }, 60));
    EXPECT_EQ(f.match.get_requested_state_id(), row.state);
    TeamModel& taker = row.home_takes ? f.home : f.visitor;
    EXPECT_EQ(f.match.get_standard_team(), &taker);
    f.raw_tick();
    ASSERT_EQ(f.match.get_current_state_id(), row.state);
    EXPECT_EQ(taker.get_actual_state(), ov::TS_ATTACK);
    if (row.state == ov::MS_THROWIN) {
      auto* throwin = static_cast<ov::MatchStateThrowin*>(f.match.get_current_state());
      const Ogre::Vector2 spot = throwin->get_spot();
      EXPECT_GE(std::fabs(spot.x), 10.0f) << "on the side line";
      EXPECT_EQ(spot.x > 0.0f, row.to.x > 0.0f);
    }
  }
}

TEST(MatchStates, ThrowinWaitsForTheTakerOnTheSpotAndRestartsForAnotherHolder) {
  tMatchFixture f;
  f.play_until_open_play();
  f.match.set_throwin_spot(Ogre::Vector2(10.0f, -5.0f));
  auto ear = listen_to(&f.match);
  f.enter(ov::MS_THROWIN, &f.visitor);
  auto* throwin = static_cast<ov::MatchStateThrowin*>(f.match.get_current_state());
  f.raw_tick();
  EXPECT_EQ(ear->count(ov::SR_WHISTLE_NORMAL) + ear->count(ov::SR_WHISTLE_SHORT), 1);
  EXPECT_FLOAT_EQ(f.match.get_crowd()->referee_timer, 10.0f - 1.0f / 30.0f);

  PlayerModel* taker = f.director.give_ball(f.visitor, Ogre::Vector2(8.0f, -5.0f));
  f.raw_tick();
  EXPECT_EQ(throwin->get_phase(), 1);
  EXPECT_EQ(throwin->get_thrower(), taker);
  f.raw_tick(5);
  EXPECT_EQ(throwin->get_phase(), 1) << "1.2 m from the spot is too far";

  // Another player picks the ball up: the throw-in starts again.
  f.ball.set_ball_holder(states_field_player(f.visitor, 1));
  f.raw_tick();
  EXPECT_EQ(throwin->get_phase(), 0);

  f.ball.set_ball_holder(taker);
  states_place(taker, 10.0f, -4.3f);
  f.raw_tick();
  EXPECT_EQ(throwin->get_phase(), 1);
  f.raw_tick();
  EXPECT_EQ(throwin->get_phase(), 2) << "0.7 m from the spot";
  f.director.release(Ogre::Vector3(4.0f, 1.0f, -5.0f), 8.0f);
  int ticks = 0;
  while (f.match.get_current_state_id() == ov::MS_THROWIN && ticks < 30) {
    f.raw_tick();
    ++ticks;
  }
  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_PLAYING);
  EXPECT_GE(ticks, 8) << "a quarter of a second after the release";
  EXPECT_EQ(ear->count(ov::SR_WHISTLE_NORMAL) + ear->count(ov::SR_WHISTLE_SHORT), 1);
}

TEST(MatchStates, GoalThrowEndsWhenTheBallHasLeftTheGoalArea) {
  struct tRow {
    bool home;  // home on FS_LEFT, visitor on FS_RIGHT
    float inside_z;
    float outside_z;
  };
  for (const tRow& row : {tRow{true, 14.3f, 14.0f}, tRow{false, -14.3f, -14.0f}}) {
    SCOPED_TRACE(row.home ? "FS_LEFT" : "FS_RIGHT");
    tMatchFixture f;
    f.play_until_open_play();
    TeamModel& team = row.home ? f.home : f.visitor;
    f.enter(ov::MS_GOALTHROW, &team);
    auto* dropping = static_cast<ov::MatchStateDropping*>(f.match.get_current_state());
    f.ball.set_ball_holder(team.get_keeper());
    f.raw_tick();
    EXPECT_EQ(dropping->get_phase(), 1);
    f.director.release(Ogre::Vector3(3.0f, 1.0f, 0.0f), 10.0f);
    f.raw_tick();
    EXPECT_EQ(dropping->get_phase(), 2);
    f.ball.set_velocity(Ogre::Vector3::ZERO);
    f.ball.set_position(Ogre::Vector3(0.0f, 0.12f, row.inside_z));
    f.raw_tick();
    EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_GOALTHROW);
    f.ball.set_position(Ogre::Vector3(0.0f, 0.12f, row.outside_z));
    f.raw_tick();
    EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_PLAYING);
  }
}

// The goal area is 6 m from the goal posts, not a band across the court: a
// keeper's throw that leaves it wide ends the goal throw wherever it is
// caught, and the ball beside the goal is still inside.
TEST(MatchStates, GoalThrowEndsWhenTheBallLeavesTheAreaWide) {
  const struct {
    Ogre::Vector2 ball;  // z towards the team's own goal
    bool ends;
  } rows[] = {
      {{8.0f, 15.0f}, true}, {{9.0f, 17.5f}, true}, {{4.0f, 17.5f}, false}, {{0.0f, 14.3f}, false}};
  for (const bool home : {true, false})
    for (const auto& row : rows) {
      SCOPED_TRACE(std::to_string(home) + " " + std::to_string(row.ball.x) + " " +
                   std::to_string(row.ball.y));
      tMatchFixture f;
      f.play_until_open_play();
      TeamModel& team = home ? f.home : f.visitor;
      const float own = team.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
      f.enter(ov::MS_GOALTHROW, &team);
      f.ball.set_ball_holder(team.get_keeper());
      f.raw_tick();
      f.director.release(Ogre::Vector3(3.0f, 1.0f, 0.0f), 10.0f);
      f.raw_tick();
      // Caught there by a team-mate.
      ov::PlayerModel* mate = team.get_field_players().at(0);
      mate->set_position(Ogre::Vector3(row.ball.x, 0.0f, row.ball.y * own));
      f.ball.set_velocity(Ogre::Vector3::ZERO);
      f.ball.set_position(Ogre::Vector3(row.ball.x, 1.0f, row.ball.y * own));
      f.ball.set_ball_holder(mate);
      f.raw_tick();
      EXPECT_EQ(f.match.get_requested_state_id(), row.ends ? ov::MS_PLAYING : ov::MS_GOALTHROW);
    }
}

TEST(MatchStates, FreeThrowIsTakenOutsideTheNineMetreLineAndInsideTheSideLines) {
  struct tRow {
    Ogre::Vector2 fouled;
    Ogre::Vector2 spot;
  };
  const tRow rows[] = {
      {{12.0f, -15.0f}, {9.8f, -10.8f}}, {{-10.5f, 15.0f}, {-9.8f, 10.8f}},
      {{0.0f, 0.0f}, {0.0f, 0.0f}},      {{3.0f, 11.0f}, {3.0f, 11.0f}},
      {{3.0f, 11.01f}, {3.0f, 10.8f}},   {{-9.8f, -20.0f}, {-9.8f, -10.8f}},
  };
  tMatchFixture f;
  auto* free_throw = static_cast<ov::MatchStateFreeThrow*>(f.match.get_state(ov::MS_FREETHROW));
  for (const tRow& row : rows) {
    free_throw->set_spot(row.fouled.x, row.fouled.y);
    EXPECT_EQ(free_throw->get_spot(), row.spot) << row.fouled;
  }
}

TEST(MatchStates, FreeThrowWaitsForTheTakerOnTheSpotAndGivesBackThePassiveTime) {
  tMatchFixture f;
  f.play_until_open_play();
  // The attacking team is fouled with 7 s of its attack left.
  f.match.set_standard_situation_team(&f.visitor);
  ov::tMatchStatus status = f.match.get_status();
  status.passive_time_left = 7.0f;
  f.match.set_status(status);
  f.match.set_free_throw(Ogre::Vector2(2.0f, -8.0f), false);
  f.enter(ov::MS_FREETHROW, nullptr);
  auto* free_throw = static_cast<ov::MatchStateFreeThrow*>(f.match.get_current_state());
  EXPECT_NEAR(f.match.get_status().passive_time_left, 25.0f, 0.05f) << "restarted at the start";

  PlayerModel* taker = f.director.give_ball(f.visitor, Ogre::Vector2(2.0f, -7.0f));
  f.raw_tick(2);
  EXPECT_EQ(free_throw->get_phase(), 1);
  states_place(taker, 2.0f, -8.3f);
  f.raw_tick();
  EXPECT_EQ(free_throw->get_phase(), 2);
  f.director.release(Ogre::Vector3(0.0f, 1.0f, -2.0f), 8.0f);
  f.raw_tick(2);
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_PLAYING);
  // The attack keeps what it had left plus five to six seconds.
  EXPECT_GE(f.match.get_status().passive_time_left, 7.0f + 5.0f - 0.1f);
  EXPECT_LE(f.match.get_status().passive_time_left, 7.0f + 6.0f);
}

// A pass or a shot under way when a foul is whistled is broken off: the
// ball stays in the fouled player's hand instead of flying on after the
// whistle (his team then fetched it from wherever it landed). Without the
// whistle the same pass and shot leave the hand.
TEST(MatchStates, AFoulWhistleBreaksOffAPassOrShotUnderWay) {
  for (const bool shot : {false, true})
    for (const bool whistle : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << (shot ? "shot" : "pass") << (whistle ? " whistled" : " in play"));
      tMatchFixture f(with_bodies());
      f.play_until_open_play();
      const float own = f.home.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
      PlayerModel* player = f.director.give_ball(f.home, Ogre::Vector2(1.0f, -9.0f * own));
      ASSERT_NE(player, nullptr);
      PlayerModel* mate = nullptr;
      for (PlayerModel* p : f.home.get_field_players())
        if (p != player && !mate) mate = p;
      states_place(mate, 5.0f, -3.0f * own);
      if (shot) {
        ov::tThrowParameter order;
        order.choose_target = true;
        order.player = player;
        ASSERT_TRUE(ov::action::start_throw(*player, order));
      } else {
        ov::tPassParameter order;
        order.giver = player;
        order.receiver = mate;
        order.first = true;
        ASSERT_TRUE(ov::action::start_pass(*player, order));
      }
      f.raw_tick();
      ASSERT_EQ(f.ball.get_ball_holder(), player) << "released at once";
      if (whistle) {
        ov::tFoulParams foul;
        foul.fouled = player;
        f.match.on_foul(foul);
      }
      bool released = false;
      for (int t = 0; t < 60 && !released; ++t) {
        f.raw_tick();
        released = f.ball.get_ball_holder() != player;
      }
      EXPECT_EQ(released, !whistle);
      if (whistle) {
        EXPECT_EQ(f.match.get_current_state_id(), ov::MS_FREETHROW);
      }
    }
}

TEST(MatchStates, LeavingTheCourtTakesStragglersOffAfterFifteenSecondsAndRestsThePlayers) {
  tMatchFixture f;
  f.play_until_open_play();
  for (TeamModel* team : {&f.home, &f.visitor})
    for (PlayerModel* p : team->get_players()) p->set_stamina(1.0f);
  f.enter(ov::MS_LEAVEFIELD, nullptr);
  EXPECT_FALSE(f.match.is_clock_running());
  EXPECT_EQ(f.match.get_fade().mode, ov::Fadeable::FM_OUT);
  auto* leave = static_cast<ov::MatchStateLeaveField*>(f.match.get_current_state());
  f.raw_tick(30 * 14);
  EXPECT_EQ(f.home.count_players_on_field(), 7) << "the players walk off by themselves";
  EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_LEAVEFIELD);
  while (leave->get_time_limit() > 1.5f / 30.0f) f.raw_tick();
  std::vector<float> rested;
  std::vector<PlayerModel*> stragglers;
  for (TeamModel* team : {&f.home, &f.visitor})
    for (PlayerModel* p : team->get_players()) {
      rested.push_back(p->get_stamina());
      if (p->get_presence() == PlayerModel::PRESENCE_ON_COURT) stragglers.push_back(p);
    }
  ASSERT_EQ(stragglers.size(), 14u);
  f.raw_tick();
  ASSERT_EQ(f.match.get_requested_state_id(), ov::MS_GOTOFIELD);
  EXPECT_EQ(f.home.count_players_on_field(), 0);
  EXPECT_EQ(f.visitor.count_players_on_field(), 0);
  for (PlayerModel* p : stragglers)  // beside the court
    EXPECT_EQ(p->get_position(),
              Ogre::Vector3(p->get_team() == &f.home ? 11.0f : 9.0f, 0.0f, 0.0f));
  std::size_t i = 0;
  for (TeamModel* team : {&f.home, &f.visitor})
    for (PlayerModel* p : team->get_players()) {
      const ov::db::PlayerEntry& entry = p->get_entry();
      const float most = static_cast<float>(entry.get_status_values().stamina());
      EXPECT_NEAR(p->get_stamina(), std::min(rested[i++] + entry.get_break_recovery(), most),
                  0.05f);
    }
  f.raw_tick();
  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_GOTOFIELD);
  EXPECT_EQ(f.match.get_status().phase, ov::MP_SECOND_HALF);
}

TEST(MatchStates, WalkOnSwapsSidesAndPlacesTheTeamsAfterTenSeconds) {
  tMatchFixture f;
  f.play_until_open_play();
  f.enter(ov::MS_LEAVEFIELD, nullptr);
  f.raw_tick(30 * 15 + 1);
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_GOTOFIELD);
  EXPECT_EQ(f.home.get_side(), ov::FS_RIGHT) << "the second half on the other side";
  EXPECT_EQ(f.visitor.get_side(), ov::FS_LEFT);
  EXPECT_EQ(f.match.get_fade().mode, ov::Fadeable::FM_IN);
  f.raw_tick(30 * 9);
  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_GOTOFIELD) << "waiting for the walk-on";
  f.raw_tick(30 + 1);
  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_KICKOFF);
  EXPECT_EQ(f.home.count_players_on_field(), 7);
  EXPECT_EQ(f.visitor.count_players_on_field(), 7);
  EXPECT_EQ(f.match.get_standard_team(), &f.visitor) << "the team on FS_LEFT kicks off";
  for (PlayerModel* p : f.visitor.get_field_players()) {
    const float z = p->get_position_2d().y;
    EXPECT_TRUE(z >= 1.0f && z <= 5.0f) << "in the own half near the centre line: " << z;
  }
  EXPECT_EQ(f.visitor.get_keeper()->get_position(), Ogre::Vector3(0.0f, 0.0f, 19.0f));
}

TEST(MatchStates, WalkOnEndsAsSoonAsBothTeamsStandOnCourt) {
  tMatchFixture f;
  f.raw_tick();
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_GOTOFIELD);
  for (TeamModel* team : {&f.home, &f.visitor})
    for (PlayerModel* p : team->get_field_players()) team->put_on_field(*p);
  f.raw_tick();
  EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_KICKOFF);
}

TEST(MatchStates, SetPieceWithoutATeamIsRefused) {
  tMatchFixture f;
  f.play_until_open_play();
  f.match.drop_standard_team();
  for (ov::eMatchStateId id :
       {ov::MS_KICKOFF, ov::MS_THROWIN, ov::MS_GOALTHROW, ov::MS_FREETHROW, ov::MS_7MTHROW}) {
    SCOPED_TRACE(ov::MatchModel::get_state_name(id));
    EXPECT_THROW(f.match.get_state(id)->enter(), Ogre::InvalidStateException);
  }
}
