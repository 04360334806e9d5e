/*
 * Provides angle arithmetic, random draws from the model's generator and the yaw of an
 * orientation.
 */
#include "action/ActionMath.h"

#include "engine/Model.h"

#include <OgreMath.h>

#include <cmath>

namespace ov {

namespace {
// The draw that unit_draw maps to 1.
constexpr double DRAW_MAX = 2147483647.0;
}

float normalise_angle(float angle) {
  if (angle > Ogre::Math::PI) return angle - Ogre::Math::TWO_PI;
  if (angle < -Ogre::Math::PI) return angle + Ogre::Math::TWO_PI;
  return angle;
}

float angle_difference(float a, float b) {
  // The signed turn from a to b: from 3 to -3 the raw -6 becomes about 0.28, the short way round.
  return normalise_angle(b - a);
}

float unit_draw(const Model& model) {
  return static_cast<float>(model.get_random_generator().draw() / DRAW_MAX);
}

Ogre::Vector2 get_random_point_in_annulus(const Model& model, float inner, float outer) {
  // Swapping the two draws would change the points a given generator state yields.
  const float r = inner + unit_draw(model) * (outer - inner);
  const float angle = unit_draw(model) * Ogre::Math::TWO_PI;
  return Ogre::Vector2(r * std::cos(angle), r * std::sin(angle));
}

float yaw_of(const Ogre::Quaternion& q) {
  // The body's forward (+Z) turned by q, read as a yaw about +Y.
  const Ogre::Vector3 forward = q * Ogre::Vector3::UNIT_Z;
  // No rotation gives (0, 0, 1) and yaw 0; forward along +X gives pi/2.
  return std::atan2(forward.x, forward.z);
}

}  // namespace ov
