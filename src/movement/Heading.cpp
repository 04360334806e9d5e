/*
 * Converts between headings, court vectors and body orientations, and measures the angle from a
 * body to a point. The functions keep no state; those that return a wrapped angle go through wrap,
 * which serves radians and degrees alike by taking the half turn as a parameter.
 */
#include "movement/Heading.h"

#include "movement/MovementEnums.h"

#include <OgreMath.h>

#include <cmath>

namespace ov {
namespace movement {

namespace {

// Both ends of the range stay as they are, so 180 and -180 are not merged. For example, 190
// degrees becomes -170.
float wrap(float a, float half_turn) {
  const float turn = 2.0f * half_turn;
  if (a > half_turn)
    a -= turn;
  else if (a < -half_turn)
    a += turn;
  if (a > half_turn || a < -half_turn) {  // more than one turn away
    a = std::fmod(a, turn);
    // fmod keeps the sign and leaves less than one turn, so one more step is enough: -600 becomes
    // -240 above, stays -240 through fmod and ends as 120.
    if (a > half_turn)
      a -= turn;
    else if (a < -half_turn)
      a += turn;
  }
  return a;
}

}  // namespace

float wrap_radians(float a) {
  return wrap(a, Ogre::Math::PI);
}

float wrap_degrees(float a) {
  return wrap(a, 180.0f);
}

Ogre::Vector2 direction_of_degrees(float a) {
  const float r = a * Ogre::Math::fDeg2Rad;
  return Ogre::Vector2(std::cos(r), std::sin(r));
}

float degrees_of_direction(const Ogre::Vector2& v) {
  const Ogre::Vector2 n = v.normalisedCopy();
  return std::atan2(n.y, n.x) * Ogre::Math::fRad2Deg;
}

Ogre::Quaternion orientation_of_heading(float h) {
  return Ogre::Quaternion(Ogre::Radian((90.0f - h) * Ogre::Math::fDeg2Rad), Ogre::Vector3::UNIT_Y);
}

float heading_of_orientation(const Ogre::Quaternion& q) {
  return wrap_degrees(90.0f - q.getYaw(true).valueDegrees());
}

// A plain rotation by 90 - h. With heading 0 the court direction (1, 0) is turned by 90 degrees
// into (0, 1), straight ahead.
Ogre::Vector2 to_body_frame(const Ogre::Vector2& v, float h) {
  const float a = (90.0f - h) * Ogre::Math::fDeg2Rad;
  const float c = std::cos(a);
  const float s = std::sin(a);
  return Ogre::Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// The same rotation with the angle negated, so it undoes to_body_frame for the same h.
Ogre::Vector2 from_body_frame(const Ogre::Vector2& v, float h) {
  const float a = -(90.0f - h) * Ogre::Math::fDeg2Rad;
  const float c = std::cos(a);
  const float s = std::sin(a);
  return Ogre::Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
}

float angle_to_point(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                     const Ogre::Vector2& point) {
  const float target = wrap_radians(std::atan2(point.y - position.z, point.x - position.x));
  // The facing is a heading in radians, comparable with the atan2 above. A body at the origin with
  // yaw 0 faces 90 degrees; the point (1, 0) lies at 0, so the result is +90, to its left.
  const float facing = wrap_radians(Ogre::Math::HALF_PI - orientation.getYaw(true).valueRadians());
  return wrap_radians(facing - target) * Ogre::Math::fRad2Deg;
}

}  // namespace movement
}  // namespace ov
