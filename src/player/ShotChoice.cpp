#include "player/ShotChoice.h"

#include <algorithm>
#include <cmath>

namespace ov {

namespace {

constexpr float POST_ACROSS = 1.5f;
// A defender this near the ball's way blocks it: his body and raised arms.
constexpr float BLOCK_REACH = 0.9f;
// Nor does one just in front of the shooter's hands count (he throws past
// him with the jump), nor one at the goal line (inside the goal area).
constexpr float NEAR_SHOOTER = 0.4f;
constexpr float NEAR_GOAL = 2.0f;
constexpr float DEGREES = 57.2957795f;

}  // namespace

tShotView view_shot(const Ogre::Vector2& at, const Ogre::Vector2& goal,
                    const Ogre::Vector2* defenders, std::size_t count) {
  tShotView view;
  const Ogre::Vector2 span = goal - at;
  view.distance = span.length();
  const Ogre::Vector2 left = goal + Ogre::Vector2(POST_ACROSS, 0.0f) - at;
  const Ogre::Vector2 right = goal - Ogre::Vector2(POST_ACROSS, 0.0f) - at;
  const float cross = left.x * right.y - left.y * right.x;
  view.angle = std::fabs(std::atan2(cross, left.dotProduct(right))) * DEGREES;
  if (view.distance <= NEAR_GOAL) return view;
  const Ogre::Vector2 along = span / view.distance;
  for (std::size_t i = 0; i < count; ++i) {
    const Ogre::Vector2 d = defenders[i] - at;
    const float s = d.dotProduct(along);
    if (s < NEAR_SHOOTER || s > view.distance - NEAR_GOAL) continue;
    if ((d - along * s).squaredLength() < BLOCK_REACH * BLOCK_REACH) {
      view.lane_free = false;
      break;
    }
  }
  return view;
}

bool is_shot_on(const tShotView& view) {
  if (view.distance >= CLOSE_SHOT_DISTANCE) return true;
  return view.lane_free && view.angle >= CLOSE_SHOT_ANGLE;
}

float contact_accuracy(const Ogre::Vector2& at, const Ogre::Vector2& goal,
                       const Ogre::Vector2* defenders, std::size_t count) {
  // Behind the shooter means further back than this along his way to goal.
  constexpr float BEHIND = 0.3f;
  Ogre::Vector2 along = goal - at;
  const float length = along.length();
  if (length > 0.0f) along /= length;
  float nearest = CONTACT_REACH;
  for (std::size_t i = 0; i < count; ++i) {
    const Ogre::Vector2 d = defenders[i] - at;
    if (length > 0.0f && d.dotProduct(along) < -BEHIND) continue;
    nearest = std::min(nearest, d.length());
  }
  const float pressure =
      std::clamp((CONTACT_REACH - nearest) / (CONTACT_REACH - CONTACT_TOUCH), 0.0f, 1.0f);
  return 1.0f - CONTACT_ERROR * pressure;
}

namespace {

// Degrees between the goal line and the way from the goal line's middle to
// the shooter.
float off_goal_line(const Ogre::Vector2& at, const Ogre::Vector2& goal) {
  const Ogre::Vector2 d = at - goal;
  return std::atan2(std::fabs(d.y), std::fabs(d.x)) * DEGREES;
}

}  // namespace

bool is_wing_shot(const Ogre::Vector2& at, const Ogre::Vector2& goal) {
  const float distance = at.distance(goal);
  return distance > 0.0f && distance < WING_SHOT_RANGE &&
         off_goal_line(at, goal) <= WING_SHOT_ANGLE;
}

float shot_accuracy_left(const Ogre::Vector2& at, const Ogre::Vector2& goal,
                         const Ogre::Vector2* defenders, std::size_t count) {
  const float left = contact_accuracy(at, goal, defenders, count);
  return is_wing_shot(at, goal) ? 1.0f - WING_HURRY_SHARE * (1.0f - left) : left;
}

Ogre::Vector2 wing_shot_aim(const Ogre::Vector2& at, const Ogre::Vector2& goal, float height_draw,
                            float corner_draw) {
  // Heights in the aim's units: 1 - 0.68 * x metres above the floor, so the
  // high band is 1.25-1.65 m and the low one 0.32-0.6 m; across, 0.83 m out
  // from the middle up to 0.32 m inside the far post.
  constexpr float HIGH_FROM = -0.95f;
  constexpr float HIGH_TO = -0.37f;
  constexpr float LOW_FROM = 0.59f;
  constexpr float LOW_TO = 1.0f;
  constexpr float CORNER_FROM = 0.7f;
  constexpr float CORNER_TO = 1.0f;
  const float open = std::clamp(
      (off_goal_line(at, goal) - SHARP_WING_ANGLE) / (OPEN_WING_ANGLE - SHARP_WING_ANGLE), 0.0f,
      1.0f);
  const float high_share = SHARP_HIGH_SHARE + (OPEN_HIGH_SHARE - SHARP_HIGH_SHARE) * open;
  const float h = std::clamp(height_draw, 0.0f, 1.0f);
  const float height =
      h < high_share ? HIGH_FROM + (HIGH_TO - HIGH_FROM) * (h / high_share)
                     : LOW_FROM + (LOW_TO - LOW_FROM) * ((h - high_share) / (1.0f - high_share));
  const float across =
      CORNER_FROM + (CORNER_TO - CORNER_FROM) * std::clamp(corner_draw, 0.0f, 1.0f);
  // The target's x is the goal's minus 1.18 times the aim's y: the far post
  // lies on the other side of the goal from the shooter.
  return Ogre::Vector2(height, at.x >= goal.x ? across : -across);
}

tShotPlacement shot_placement(int throw_accuracy) {
  const float t = std::clamp(
      static_cast<float>(throw_accuracy - PLACEMENT_MIDDLE) / static_cast<float>(PLACEMENT_SPAN),
      -1.0f, 1.0f);
  tShotPlacement placement;
  placement.side_min = 0.5f + 0.25f * t;
  placement.side_max = std::min(1.0f, 0.9f + 0.1f * t);
  placement.far_side = std::min(1.0f, 0.8f + 0.175f * t);
  placement.height_power = 1.0f - 0.4f * t;
  return placement;
}

float placed_height(const tShotPlacement& placement, float u) {
  const float a = std::pow(std::clamp(std::fabs(u), 0.0f, 1.0f), placement.height_power);
  return u < 0.0f ? -a : a;
}

}  // namespace ov
