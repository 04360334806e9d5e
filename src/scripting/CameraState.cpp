/*
 * Moves and turns a camera state and blends two of them. The turning methods all go through
 * rotate(), while move_to_look_at() builds the orientation afresh from three axes.
 */
#include "scripting/CameraState.h"

namespace ov {

void tCameraState::move_abs(const Ogre::Vector3& offset) {
  position += offset;
}

void tCameraState::move_rel(const Ogre::Vector2& offset) {
  const Ogre::Vector3 look = get_look_vector();
  // At identity orientation look is +z and up is +y, so side is -x: an offset of (1, 2) moves the
  // camera by (-1, 0, 2).
  const Ogre::Vector3 side = look.crossProduct(get_up_vector()).normalisedCopy();
  position += look * offset.y + side * offset.x;
}

void tCameraState::yaw(const Ogre::Degree& angle, bool world) {
  rotate(angle, Ogre::Vector3::UNIT_Y, world);
}

void tCameraState::pitch(const Ogre::Degree& angle) {
  rotate(angle, Ogre::Vector3::NEGATIVE_UNIT_X, false);
}

void tCameraState::roll(const Ogre::Degree& angle) {
  rotate(angle, Ogre::Vector3::UNIT_Z, false);
}

void tCameraState::rotate(const Ogre::Degree& angle, const Ogre::Vector3& axis, bool world) {
  // A local axis is first carried into world space, because q is multiplied on the left and so
  // turns about world axes.
  const Ogre::Vector3 turned = world ? axis : orientation * axis;
  Ogre::Quaternion q;
  q.FromAngleAxis(Ogre::Radian(angle), turned);
  orientation = q * orientation;
}

Ogre::Vector3 tCameraState::get_look_vector() const {
  return (orientation * Ogre::Vector3::UNIT_Z).normalisedCopy();
}

Ogre::Vector3 tCameraState::get_up_vector() const {
  return (orientation * Ogre::Vector3::UNIT_Y).normalisedCopy();
}

void tCameraState::move_to_look_at(const Ogre::Vector3& p, const Ogre::Vector3& target) {
  position = p;
  const Ogre::Vector3 away = p - target;
  if (away.isZeroLength()) return;
  const Ogre::Vector3 z = away.normalisedCopy();
  // From (0, 0, 5) to the origin, z is (0, 0, 1) and side is (1, 0, 0), which gives the identity
  // orientation.
  const Ogre::Vector3 side = Ogre::Vector3::UNIT_Y.crossProduct(z);
  // Looking straight up or down: no level horizon exists; keep the turn.
  if (side.isZeroLength()) return;
  const Ogre::Vector3 x = side.normalisedCopy();
  const Ogre::Vector3 y = z.crossProduct(x).normalisedCopy();
  orientation.FromAxes(x, y, z);
}

tCameraState blend_camera_states(const tCameraState& from, const tCameraState& to, float t) {
  tCameraState state;
  state.position = from.position * (1.0f - t) + to.position * t;
  state.fov = from.fov * (1.0f - t) + to.fov * t;
  state.orientation = Ogre::Quaternion::nlerp(t, from.orientation, to.orientation, true);
  return state;
}

}  // namespace ov
