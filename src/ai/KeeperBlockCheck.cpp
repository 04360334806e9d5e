/*
 * Treats a shot as a straight line from the ball to its target and cuts it with two upright
 * planes, the goal line's and the one the keeper stands in. The cuts become seconds until the goal
 * line or a unit direction for a save. The velocity supplies only the speed, never the path, so
 * gravity plays no part. The functions keep no state, and the geometric ones answer with none when
 * the line or plane is degenerate.
 */
#include "ai/KeeperBlockCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov::ai {

namespace {

// Distance along the unit direction from `from` to the plane (point, normal);
// none when parallel.
std::optional<float> ray_to_plane(const Ogre::Vector3& from, const Ogre::Vector3& direction,
                                  const Ogre::Vector3& point, const Ogre::Vector3& normal) {
  // The distance is signed: a plane behind the start gives a negative value. time_to_goal_line
  // refuses that, block_direction does not.
  const float along = normal.dotProduct(direction);
  if (std::fabs(along) <= std::numeric_limits<float>::epsilon()) return std::nullopt;
  return normal.dotProduct(point - from) / along;
}

std::optional<Ogre::Vector3> flight_direction(const tShotOnGoal& shot) {
  Ogre::Vector3 d = shot.target - shot.ball;
  if (d.squaredLength() <= 0.0f || !std::isfinite(d.squaredLength())) return std::nullopt;
  d.normalise();
  return d;
}

}  // namespace

std::optional<float> time_to_goal_line(const tShotOnGoal& shot) {
  const float speed = shot.velocity.length();
  // Written as a negation so that a NaN speed is refused too.
  if (!(speed > std::numeric_limits<float>::epsilon())) return std::nullopt;
  const std::optional<Ogre::Vector3> d = flight_direction(shot);
  if (!d) return std::nullopt;
  const float side = shot.goal.z >= 0.0f ? 1.0f : -1.0f;
  const Ogre::Vector3 line_point(0.0f, 0.0f, GOAL_LINE_Z * side);
  const Ogre::Vector3 into_court(0.0f, 0.0f, -side);
  const std::optional<float> t = ray_to_plane(shot.ball, *d, line_point, into_court);
  if (!t) return std::nullopt;
  const Ogre::Vector3 crossing = shot.ball + *d * *t;
  if (std::fabs(crossing.x - shot.goal.x) > GOAL_HALF_WIDTH) return std::nullopt;
  if (!(crossing.y < GOAL_HEIGHT_LIMIT)) return std::nullopt;
  // The direction has unit length, so t is in metres: at 20 m/s the ball must be less than 12 m
  // from the line.
  if (!(*t > 0.0f) || !(*t / speed < SAVE_WINDOW)) return std::nullopt;
  return *t / speed;
}

Ogre::Vector2 save_frame_point(float across, float up, float scale) {
  // A body of scale 1.7 has size 2, so a point 2 m across and 2 m up becomes (1, 0), the same as 1
  // m and 1 m at the reference scale.
  const float size = scale / SAVE_REFERENCE_SCALE;
  return Ogre::Vector2(across / size / SAVE_SECTOR_WIDTH,
                       (up / size - SAVE_CENTRE_HEIGHT) / SAVE_SECTOR_HEIGHT);
}

std::optional<Ogre::Vector2> block_direction(const tShotOnGoal& shot, const Ogre::Vector3& keeper,
                                             const Ogre::Vector3& facing, float scale,
                                             float* distance) {
  const std::optional<Ogre::Vector3> d = flight_direction(shot);
  if (!d) return std::nullopt;
  Ogre::Vector3 normal(facing.x, 0.0f, facing.z);
  if (normal.squaredLength() <= 0.0f) return std::nullopt;
  normal.normalise();
  const std::optional<float> t = ray_to_plane(shot.ball, *d, keeper, normal);
  if (!t) return std::nullopt;
  const Ogre::Vector3 hit = shot.ball + *d * *t;
  const Ogre::Vector3 offset = hit - keeper;
  // Facing +z, this gives +x.
  const Ogre::Vector3 left = Ogre::Vector3::UNIT_Y.crossProduct(normal);
  Ogre::Vector2 direction = save_frame_point(offset.dotProduct(left), offset.y, scale);
  if (!std::isfinite(direction.x) || !std::isfinite(direction.y)) return std::nullopt;
  if (direction.squaredLength() <= 0.0f) return std::nullopt;
  direction.normalise();
  if (distance) *distance = keeper.distance(hit);
  return direction;
}

float keeper_reaction_time(int reaction_skill) {
  // Skill 50 gives 0.28 s; values outside 0 to 100 count as the nearer end.
  const float unit = static_cast<float>(std::clamp(reaction_skill, 0, 100)) / 100.0f;
  return SLOWEST_REACTION + (FASTEST_REACTION - SLOWEST_REACTION) * unit;
}

float reaction_to_shot(float reaction_time, float ball_speed) {
  // A NaN speed also ends up as 1 here, so the division stays defined.
  const float speed = ball_speed > 1.0f ? ball_speed : 1.0f;
  return reaction_time * (REFERENCE_SHOT_SPEED / speed);
}

float seconds_since_release(const Ogre::Vector3& ball, const Ogre::Vector3& velocity,
                            const Ogre::Vector3& thrower) {
  const float speed = Ogre::Vector2(velocity.x, velocity.z).length();
  if (!(speed > 0.1f)) return std::numeric_limits<float>::max();
  return Ogre::Vector2(ball.x - thrower.x, ball.z - thrower.z).length() / speed;
}

}  // namespace ov::ai
