#pragma once
// What the camera scripts see of the ball's view: the state it drew at its
// last frame and whether the screen is wide. The rendered ball view
// implements it; HeadlessBallView stands in where nothing is drawn.

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cmath>

namespace ov {

class BallModel;

// The one widescreen rule: a screen (width / height) is wide unless it is
// 4:3 or 5:4, each within 0.0001.
inline bool is_widescreen_aspect(float aspect) {
  return std::fabs(aspect - 4.0f / 3.0f) > 0.0001f && std::fabs(aspect - 1.25f) > 0.0001f;
}

struct tBallViewState {
  Ogre::Vector3 position = Ogre::Vector3::ZERO;
  Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
  // -1 while the side in possession plays on FS_LEFT, +1 on FS_RIGHT, 0
  // while nobody owns the ball.
  float ball_ownership_side = 0.0f;
};

class IBallView {
 public:
  virtual ~IBallView() = default;
  virtual const tBallViewState& get_interpolated_state() const = 0;
  // The screen's aspect ratio is neither 4:3 nor 5:4.
  virtual bool is_widescreen() const = 0;
  // The ball the view draws, through which the camera scripts find the
  // players around it; null when the view does not tell.
  virtual BallModel* get_ball_model() const { return nullptr; }
};

}  // namespace ov
