#include "player/ShotChoice.h"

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

}  // namespace ov
