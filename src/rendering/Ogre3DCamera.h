#pragma once
// The scene camera: owns the scene node that carries the renderer's OGRE
// camera and moves the light "camera_light" with it. It takes a camera
// state per tick and draws in between by interpolating the last two.

#include "scripting/CameraState.h"
#include "scripting/SceneCamera.h"

#include <qapf/TypeRecord.h>

namespace Ogre {
class Camera;
class Light;
class SceneNode;
}  // namespace Ogre

namespace ov {

class MVCRendererOgre3D;

class Ogre3DCamera : public ISceneCamera {
  QAPF_ROOT_TYPE_RECORD(Ogre3DCamera)
 public:
  explicit Ogre3DCamera(MVCRendererOgre3D& view_space);
  ~Ogre3DCamera() override;
  Ogre3DCamera(const Ogre3DCamera&) = delete;
  Ogre3DCamera& operator=(const Ogre3DCamera&) = delete;

  // Builds the OGRE side: the node with the renderer's camera, the clip
  // distances and the light.
  virtual void create();
  // Takes the OGRE side down again (the node and the light's node).
  virtual void destroy();
  // After a frame is drawn: the node, the light and the field of view take
  // the interpolated state (while the apply flag is set).
  virtual void frame_update(float dt);
  // alpha in [0, 1]: from the previous (0) to the current (1) state.
  virtual void interpolate(float alpha);

  // The camera-state operations, on the current state.
  virtual void move_abs(const Ogre::Vector3& offset) { current_.move_abs(offset); }
  virtual void move_rel(const Ogre::Vector2& offset) { current_.move_rel(offset); }
  virtual void yaw(const Ogre::Degree& angle, bool world) { current_.yaw(angle, world); }
  virtual void pitch(const Ogre::Degree& angle) { current_.pitch(angle); }
  virtual void roll(const Ogre::Degree& angle) { current_.roll(angle); }
  virtual void rotate(const Ogre::Degree& angle, const Ogre::Vector3& axis, bool world) {
    current_.rotate(angle, axis, world);
  }
  virtual void set_position(const Ogre::Vector3& p) { current_.set_position(p); }
  virtual void set_orientation(const Ogre::Quaternion& q) { current_.set_orientation(q); }
  virtual const Ogre::Quaternion& get_orientation() const { return current_.get_orientation(); }
  virtual void set_fov(const Ogre::Degree& fov) { current_.set_fov(Ogre::Radian(fov)); }
  virtual Ogre::Vector3 get_position() const { return current_.get_position(); }
  virtual Ogre::Vector3 get_look_vector() const { return current_.get_look_vector(); }
  virtual Ogre::Vector3 get_up_vector() const { return current_.get_up_vector(); }
  virtual void move_to_look_at(const Ogre::Vector3& p, const Ogre::Vector3& target) {
    current_.move_to_look_at(p, target);
  }

  // A new state for this tick: drawing blends from the old one to it.
  void set_state(const tCameraState& state) override;
  // A jump: every frame from now on shows exactly this state.
  void cut_to_state(const tCameraState& state) override;

  const tCameraState& get_current_state() const override { return current_; }
  const tCameraState& get_previous_state() const { return previous_; }
  const tCameraState& get_interpolated_state() const { return interpolated_; }
  void set_apply(bool apply) { apply_ = apply; }
  bool get_apply() const { return apply_; }
  Ogre::Camera* get_ogre_camera() const { return camera_; }
  Ogre::SceneNode* get_node() const { return node_; }
  Ogre::Light* get_light() const { return light_; }

 private:
  Ogre::Camera* camera_ = nullptr;
  bool apply_ = true;
  tCameraState current_;
  tCameraState previous_;
  tCameraState interpolated_;
  Ogre::Light* light_ = nullptr;
  MVCRendererOgre3D& view_space_;
  Ogre::SceneNode* node_ = nullptr;
};

}  // namespace ov
