// The keeper's save decision: which shots cross the goal line inside the
// goal mouth soon enough, where they meet the keeper's plane, and the
// keeper's agent ordering the save on the animated body.

#include "AgentFakes.h"
#include "ai/KeeperBlockCheck.h"
#include "ball/BallModel.h"
#include "movement/Heading.h"
#include "movement/MotionController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vtest;
using namespace ov::ai;

namespace {

// A flight along z at `speed` towards the goal at z = 20 * side, crossing
// its line at (x, y) after `seconds`.
tShotOnGoal straight_shot(float x, float y, float seconds, float speed = 20.0f, float side = 1.0f) {
  tShotOnGoal shot;
  shot.goal = Ogre::Vector3(0.0f, 0.0f, 20.0f * side);
  shot.ball = Ogre::Vector3(x, y, side * (20.0f - seconds * speed));
  shot.target = Ogre::Vector3(x, y, side * 21.0f);
  shot.velocity = Ogre::Vector3(0.0f, 0.0f, side * speed);
  return shot;
}

TEST(KeeperBlockCheck, AcceptanceWindowOfAShot) {
  const struct {
    const char* name;
    tShotOnGoal shot;
    bool considered;
  } cases[] = {
      {"1.8 m beside, 2.0 m high, 0.5 s", straight_shot(1.8f, 2.0f, 0.5f), true},
      {"2.6 m high", straight_shot(1.8f, 2.6f, 0.5f), false},
      {"2.5 m high is over", straight_shot(0.0f, 2.5f, 0.3f), false},
      {"on the post", straight_shot(-2.0f, 1.0f, 0.3f), true},
      {"2.1 m beside", straight_shot(2.1f, 1.0f, 0.3f), false},
      {"0.7 s away", straight_shot(0.0f, 1.0f, 0.7f), false},
      {"other goal", straight_shot(1.0f, 1.0f, 0.4f, 20.0f, -1.0f), true},
      {"slow ball", straight_shot(0.0f, 1.0f, 0.5f, 5.0f), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<float> t = time_to_goal_line(c.shot);
    EXPECT_EQ(t.has_value(), c.considered);
  }
  EXPECT_NEAR(*time_to_goal_line(straight_shot(1.8f, 2.0f, 0.5f)), 0.5f, 1e-4f);

  tShotOnGoal still = straight_shot(0.0f, 1.0f, 0.3f);
  still.velocity = Ogre::Vector3::ZERO;
  EXPECT_FALSE(time_to_goal_line(still)) << "a ball at rest";
  tShotOnGoal away = straight_shot(0.0f, 1.0f, 0.3f);
  away.target = Ogre::Vector3(0.0f, 1.0f, 0.0f);
  EXPECT_FALSE(time_to_goal_line(away)) << "aimed back into the court";
  tShotOnGoal behind = straight_shot(0.0f, 1.0f, -0.1f);
  behind.target = behind.ball + Ogre::Vector3(0.0f, 0.0f, 1.0f);
  EXPECT_FALSE(time_to_goal_line(behind)) << "behind the line, flying on";
  tShotOnGoal nowhere = straight_shot(0.0f, 1.0f, 0.3f);
  nowhere.target = nowhere.ball;
  EXPECT_FALSE(time_to_goal_line(nowhere)) << "no flight direction";
}

TEST(KeeperBlockCheck, DirectionInTheKeepersPlane) {
  const tShotOnGoal shot = straight_shot(1.8f, 2.0f, 0.5f);
  const Ogre::Vector3 keeper(0.0f, 0.0f, 19.0f);
  // Facing into the court (-z): his left is -x, the ball comes to his right,
  // 1.8 m across and 2 m up. His save frame grows with his body: sector
  // units (1 m across, 0.667 m up) of the reference body around 1 m above
  // its feet.
  const struct {
    float scale;
    Ogre::Vector2 frame;  // the hit point in his save frame
  } bodies[] = {{0.85f, {-1.8f, 1.0f / 0.667f}},
                {0.85f * 1.1f, {-1.8f / 1.1f, (2.0f / 1.1f - 1.0f) / 0.667f}},
                {0.85f * 0.95f, {-1.8f / 0.95f, (2.0f / 0.95f - 1.0f) / 0.667f}}};
  for (const auto& b : bodies) {
    SCOPED_TRACE(b.scale);
    float distance = 0.0f;
    const auto d =
        block_direction(shot, keeper, Ogre::Vector3(0.0f, 0.0f, -1.0f), b.scale, &distance);
    ASSERT_TRUE(d);
    const Ogre::Vector2 expected = b.frame.normalisedCopy();
    EXPECT_NEAR(d->x, expected.x, 1e-5f);
    EXPECT_NEAR(d->y, expected.y, 1e-5f);
    EXPECT_NEAR(distance, std::sqrt(1.8f * 1.8f + 2.0f * 2.0f), 1e-4f);
    const Ogre::Vector2 point = save_frame_point(-1.8f, 2.0f, b.scale);
    EXPECT_NEAR(point.x, b.frame.x, 1e-5f);
    EXPECT_NEAR(point.y, b.frame.y, 1e-5f);
    // Turned round, left and right swap.
    const auto back =
        block_direction(shot, keeper, Ogre::Vector3(0.0f, 0.0f, 1.0f), b.scale, nullptr);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, -expected.x, 1e-5f);
    EXPECT_NEAR(back->y, expected.y, 1e-5f);
    // A flight along his plane never meets it.
    EXPECT_FALSE(block_direction(shot, keeper, Ogre::Vector3(1.0f, 0.0f, 0.0f), b.scale, nullptr));
  }
  // A ball at his own centre height goes straight to his side, whatever his size.
  for (float scale : {0.8f, 0.85f, 0.9f}) {
    const float centre = SAVE_CENTRE_HEIGHT * scale / SAVE_REFERENCE_SCALE;
    const auto side = block_direction(straight_shot(-1.0f, centre, 0.4f), keeper,
                                      Ogre::Vector3(0.0f, 0.0f, -1.0f), scale, nullptr);
    ASSERT_TRUE(side) << scale;
    EXPECT_NEAR(side->x, 1.0f, 1e-5f) << scale;
    EXPECT_NEAR(side->y, 0.0f, 1e-4f) << scale;
  }
  EXPECT_FALSE(block_direction(shot, keeper, Ogre::Vector3(0.0f, 0.0f, -1.0f), 0.0f, nullptr))
      << "a body without size";
}

TEST(KeeperBlockCheck, ReactionTimeAndTimeSinceTheRelease) {
  const struct {
    int skill;
    float seconds;
  } reactions[] = {{0, SLOWEST_REACTION},
                   {100, FASTEST_REACTION},
                   {50, 0.5f * (SLOWEST_REACTION + FASTEST_REACTION)},
                   {-20, SLOWEST_REACTION},
                   {140, FASTEST_REACTION}};
  for (const auto& r : reactions)
    EXPECT_NEAR(keeper_reaction_time(r.skill), r.seconds, 1e-6f) << r.skill;
  EXPECT_GT(SLOWEST_REACTION, FASTEST_REACTION);
  // A strong nation's keeper is quicker than a weak one's, but the ball
  // flies less than half a metre in the difference: the chances a keeper
  // faces, not the keeper, decide how many shots he saves.
  const float quicker = keeper_reaction_time(65) - keeper_reaction_time(85);
  EXPECT_GT(quicker, 0.0f);
  EXPECT_LT(quicker * REFERENCE_SHOT_SPEED, 0.5f);

  // Against a harder throw, whose longer swing he reads, he starts as much
  // sooner: a shot of any speed reaches the same point of its way when he
  // moves.
  const struct {
    float speed;
    float seconds;  // for a reaction of 0.3 s against the reference shot
  } shots[] = {{REFERENCE_SHOT_SPEED, 0.3f},
               {2.0f * REFERENCE_SHOT_SPEED, 0.15f},
               {0.5f * REFERENCE_SHOT_SPEED, 0.6f},
               {0.5f, 0.3f * REFERENCE_SHOT_SPEED}};  // slower than 1 m/s counts as 1 m/s
  for (const auto& shot : shots) {
    EXPECT_NEAR(reaction_to_shot(0.3f, shot.speed), shot.seconds, 1e-5f) << shot.speed;
    if (shot.speed >= 1.0f) {
      EXPECT_NEAR(reaction_to_shot(0.3f, shot.speed) * shot.speed, 0.3f * REFERENCE_SHOT_SPEED,
                  1e-4f)
          << "the same way flown at " << shot.speed;
    }
  }

  const struct {
    const char* what;
    Ogre::Vector3 ball;
    Ogre::Vector3 velocity;
    Ogre::Vector3 thrower;
    float seconds;
  } flights[] = {
      {"4 m at 20 m/s", {0.0f, 1.5f, 14.0f}, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 10.0f}, 0.2f},
      {"across the floor only",
       {3.0f, 2.5f, 4.0f},
       {12.0f, 5.0f, 16.0f},
       {0.0f, 0.0f, 0.0f},
       0.25f},
      {"straight down",
       {0.0f, 1.0f, 0.0f},
       {0.0f, -9.0f, 0.0f},
       {0.0f, 0.0f, 0.0f},
       std::numeric_limits<float>::max()},
  };
  for (const auto& f : flights)
    EXPECT_NEAR(seconds_since_release(f.ball, f.velocity, f.thrower), f.seconds, 1e-5f) << f.what;
}

// The keeper's agent orders the save for a shot in the window, on the
// animated body whose block clips decide how early he must start.
TEST(KeeperBlockCheck, KeepersAgentOrdersTheSave) {
  enum eKind { SHOT, LATE, HIGH, HELD, STOPPED, FIELD_PLAYER, JUST_THROWN, THROWN_EARLIER };
  const struct {
    const char* name;
    eKind kind;
    bool saves;
  } cases[] = {{"shot at goal", SHOT, true},
               {"0.8 s away", LATE, false},
               {"over the bar", HIGH, false},
               {"somebody holds the ball", HELD, false},
               {"play stopped", STOPPED, false},
               {"a field player", FIELD_PLAYER, false},
               {"0.1 s after the release: before his reaction", JUST_THROWN, false},
               {"0.45 s after the release", THROWN_EARLIER, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTeamMatch match;
    ov::ai::AgentFactory factory;
    tTeamGameSetup setup;
    setup.agents = &factory;
    setup.motion = &animated_bodies();
    qapf::SmartPtr<TeamGame> game(new TeamGame(match, setup));
    ov::TeamModel& team = *game->home;
    ov::PlayerModel& keeper = *team.get_keeper();
    ov::PlayerModel& player = c.kind == FIELD_PLAYER ? *team.get_field_players().at(0) : keeper;
    if (c.kind == FIELD_PLAYER) player.set_task(ov::PlayerModel::PT_FIELD);
    const float goal_z = team.get_own_goal()->get_position().z;
    const float side = goal_z > 0.0f ? 1.0f : -1.0f;
    // The keeper faces the court.
    keeper.get_motion_controller()->get_mover().take_over(qomgal::tTransform(
        keeper.get_position(), ov::movement::orientation_of_heading(side > 0.0f ? -90.0f : 90.0f)));
    const tShotOnGoal shot = straight_shot(1.0f, c.kind == HIGH ? 2.7f : 1.2f,
                                           c.kind == LATE ? 0.8f : 0.25f, 20.0f, side);
    ov::BallModel& ball = *game->ball;
    ball.set_ball_holder(nullptr);
    ball.set_ball_owner(nullptr);
    if (c.kind == HELD) ball.set_ball_holder(game->visitor->get_field_players().at(0));
    ball.set_position(shot.ball);
    ball.set_velocity(shot.velocity);
    ov::tThrowToParameter flight;
    flight.target = shot.target;
    flight.velocity = 20.0f;
    if (c.kind == JUST_THROWN || c.kind == THROWN_EARLIER) {
      // The thrower stands where the ball left his hand, back along its way.
      ov::PlayerModel& thrower = *game->visitor->get_field_players().at(0);
      const float flown = (c.kind == JUST_THROWN ? 0.1f : 0.45f) * 20.0f;
      thrower.set_position(Ogre::Vector3(shot.ball.x, 0.0f, shot.ball.z - side * flown));
      flight.thrower = &thrower;
    }
    if (c.kind != HELD) {
      ball.throw_to(flight, true);
      ball.set_velocity(shot.velocity);
    }
    if (c.kind == STOPPED) match.state = ov::MS_THROWIN;
    ASSERT_EQ(keeper.get_next_action_id(), ov::action::AT_NONE);
    ov::ai::agent_of(player)->update(1.0f / 30.0f);
    EXPECT_EQ(player.get_next_action_id() == ov::action::AT_KEEPER_BLOCK, c.saves)
        << player.get_next_action_id();
    if (c.saves) {
      const Ogre::Vector2 d = player.get_keeper_block_target();
      EXPECT_NEAR(d.length(), 1.0f, 1e-4f);
      EXPECT_GT(d.y, 0.0f) << "the ball comes above his hip";
      EXPECT_LT(d.x, 0.0f) << "and to his right";
    }
  }
}

}  // namespace
