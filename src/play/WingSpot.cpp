/*
 * Works out the wing throwing spot for a player from his position and the goal's centre, with pure
 * functions that keep no state. The goal's x axis decides the side, so a player who crosses it
 * gets the mirrored spot. leads_there measures against the point that spot returns, while is_near
 * accepts a wider patch around it.
 */
#include "play/WingSpot.h"

#include <cmath>

namespace ov {
namespace wing_spot {

namespace {

constexpr float SPOT_ASIDE = 3.8f;
constexpr float SPOT_OUT = 6.2f;
constexpr float POST_ASIDE = 1.5f;
constexpr float NEAR_POST_MIN = 6.3f;
constexpr float NEAR_CENTRE_MAX = 8.0f;
constexpr float NEAR_ASIDE_MIN = 2.0f;
constexpr float LEAD_COSINE = 0.6f;
constexpr float THERE = 0.5f;

// +1 or -1: the side of the goal's axis the player is on.
float side_of(const Ogre::Vector2& at, const Ogre::Vector2& goal) {
  return at.x < goal.x ? -1.0f : 1.0f;
}

}  // namespace

Ogre::Vector2 spot(const Ogre::Vector2& at, const Ogre::Vector2& goal) {
  // Out from the goal line towards the court's centre line (z = 0).
  const float out = goal.y > 0.0f ? -1.0f : 1.0f;
  // With the goal at (0, -20) and the player at x = 3, the spot is (3.8, -13.8).
  return goal + Ogre::Vector2(side_of(at, goal) * SPOT_ASIDE, out * SPOT_OUT);
}

bool is_near(const Ogre::Vector2& at, const Ogre::Vector2& goal) {
  const Ogre::Vector2 near_post = goal + Ogre::Vector2(side_of(at, goal) * POST_ASIDE, 0.0f);
  return at.distance(near_post) >= NEAR_POST_MIN && at.distance(goal) <= NEAR_CENTRE_MAX &&
         std::abs(at.x - goal.x) >= NEAR_ASIDE_MIN;
}

bool leads_there(const Ogre::Vector2& at, const Ogre::Vector2& goal,
                 const Ogre::Vector2& direction) {
  const Ogre::Vector2 to_spot = spot(at, goal) - at;
  const float length = to_spot.length();
  // Scaling by both lengths avoids normalising; a zero direction gives 0 > 0, so standing still
  // never leads there.
  return length > THERE &&
         direction.dotProduct(to_spot) > LEAD_COSINE * length * direction.length();
}

bool aims_far(const Ogre::Vector2& at, const Ogre::Vector2& goal, const Ogre::Vector2& aim) {
  return aim.y * side_of(at, goal) > 0.5f;
}

}  // namespace wing_spot
}  // namespace ov
