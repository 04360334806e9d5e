#pragma once
// What every camera computes and hands on: a position, a vertical field of
// view and an orientation, with the moves a camera operator makes. The
// camera looks along its local -z axis; its local y axis is up. Copied by
// value everywhere (controllers, the scene camera, the camera scripts).

#include <OgreMath.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace ov {

class ICameraData {
 public:
  virtual ~ICameraData() = default;
  virtual void move_abs(const Ogre::Vector3& offset) = 0;
  virtual void move_rel(const Ogre::Vector2& offset) = 0;
  virtual void yaw(const Ogre::Degree& angle, bool world) = 0;
  virtual void pitch(const Ogre::Degree& angle) = 0;
  virtual void roll(const Ogre::Degree& angle) = 0;
  virtual void rotate(const Ogre::Degree& angle, const Ogre::Vector3& axis, bool world) = 0;
  virtual void set_position(const Ogre::Vector3& position) = 0;
  virtual void set_orientation(const Ogre::Quaternion& orientation) = 0;
  virtual const Ogre::Quaternion& get_orientation() const = 0;
  virtual void set_fov(const Ogre::Radian& fov) = 0;
  virtual Ogre::Radian get_fov() const = 0;
  virtual Ogre::Vector3 get_position() const = 0;
  virtual Ogre::Vector3 get_look_vector() const = 0;
  virtual Ogre::Vector3 get_up_vector() const = 0;
  virtual void move_to_look_at(const Ogre::Vector3& position, const Ogre::Vector3& target) = 0;
};

struct tCameraState : public ICameraData {
  tCameraState() = default;
  tCameraState(const tCameraState&) = default;
  tCameraState& operator=(const tCameraState&) = default;
  ~tCameraState() override = default;

  // position += offset
  void move_abs(const Ogre::Vector3& offset) override;
  // Along the look vector by offset.y (positive: backwards, away from what
  // the camera sees) and sideways by offset.x.
  void move_rel(const Ogre::Vector2& offset) override;
  // About the world's up axis (world) or the camera's own.
  void yaw(const Ogre::Degree& angle, bool world) override;
  // About the camera's own -x axis.
  void pitch(const Ogre::Degree& angle) override;
  // About the camera's own z axis.
  void roll(const Ogre::Degree& angle) override;
  // About the axis in world coordinates (world) or the camera's own.
  void rotate(const Ogre::Degree& angle, const Ogre::Vector3& axis, bool world) override;
  void set_position(const Ogre::Vector3& p) override { position = p; }
  void set_orientation(const Ogre::Quaternion& q) override { orientation = q; }
  const Ogre::Quaternion& get_orientation() const override { return orientation; }
  void set_fov(const Ogre::Radian& f) override { fov = f; }
  Ogre::Radian get_fov() const override { return fov; }
  Ogre::Vector3 get_position() const override { return position; }
  // The orientation applied to +z: from what the camera sees back to it.
  Ogre::Vector3 get_look_vector() const override;
  Ogre::Vector3 get_up_vector() const override;
  // Places the camera and turns it, horizon level, to view the target (the
  // centre spot too). A target on the position itself, or straight above or
  // below it, has no level view: the camera only moves and keeps its turn.
  void move_to_look_at(const Ogre::Vector3& p, const Ogre::Vector3& target) override;

  Ogre::Vector3 position = Ogre::Vector3::ZERO;
  Ogre::Radian fov = Ogre::Degree(45.0f);
  Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
};

// Position and fov linearly, orientation by normalised linear interpolation
// along the shorter arc; t in [0, 1].
tCameraState blend_camera_states(const tCameraState& from, const tCameraState& to, float t);

}  // namespace ov
