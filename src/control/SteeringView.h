#pragma once
// What "forward" is for the humans' direction input: the horizontal view
// direction of the camera the players look through. The in-match state
// feeds it every frame; the human controllers read it in the tick.

#include <OgreMath.h>
#include <OgreVector.h>

namespace ov {

class SteeringView {
 public:
  // Looking along -z (yaw 0), as an unturned scene camera does.
  SteeringView() = default;

  // The camera's yaw about the vertical axis, turning -z towards -x for a
  // positive angle (the scene node's yaw).
  void set_yaw(Ogre::Radian yaw) {
    forward_ = Ogre::Vector2(-Ogre::Math::Sin(yaw), -Ogre::Math::Cos(yaw));
  }
  // The camera's world direction; a direction with no horizontal part (a
  // camera looking straight down) keeps the last forward.
  void set_view_direction(const Ogre::Vector3& direction) {
    const Ogre::Vector2 flat(direction.x, direction.z);
    const float length = flat.length();
    if (length > 1e-4f) forward_ = flat / length;
  }

  // Court x and z of the view's forward and right, unit length.
  const Ogre::Vector2& get_forward() const { return forward_; }
  Ogre::Vector2 get_right() const { return Ogre::Vector2(-forward_.y, forward_.x); }

  // The court direction of a direction input (x right, y down, each -1..1):
  // pushing up (y = -1) runs away from the camera.
  Ogre::Vector2 to_court(float x, float y) const { return get_right() * x - forward_ * y; }

 private:
  Ogre::Vector2 forward_{0.0f, -1.0f};
};

}  // namespace ov
