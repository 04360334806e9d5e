#pragma once
// The cameras of a match on screen, built one way for the game and its
// tools: the camera manager over the scene camera (a headless one when
// none is given) with the debug cameras' keys from the game's key maps,
// the ball view the camera scripts read (framed for the screen's shape, or
// one the owner brings), the match cameras over it, and the tracking
// camera following the ball and the players.

#include <memory>

namespace qInput {
class InputManager;
}

namespace ov {

class BallModel;
class CameraManager;
class DeviceMaps;
class HeadlessBallView;
class IBallView;
class ICameraKeyMap;
class ISceneCamera;
class MatchCameras;
class MatchModel;

namespace bind {
struct tScriptMethods;
}

class MatchCameraRig {
 public:
  MatchCameraRig();
  ~MatchCameraRig();
  MatchCameraRig(const MatchCameraRig&) = delete;
  MatchCameraRig& operator=(const MatchCameraRig&) = delete;

  // The manager over the scene camera, made at the first call (a headless
  // camera when `camera` is null; no debug flying without `input`, no
  // camera keys without `keys`); later calls return it as it is.
  CameraManager& get_camera_manager(ISceneCamera* camera, qInput::InputManager* input,
                                    const DeviceMaps* keys);
  CameraManager* find_camera_manager() const { return manager_.get(); }

  // The ball view over the ball, framed for a screen of `aspect` (width /
  // height; 0 when unknown: wide), and the match cameras over it. Needs the
  // manager; replaces cameras started before.
  MatchCameras& start_cameras(const BallModel& ball, const bind::tScriptMethods* methods,
                              float aspect);
  // The same over a ball view of the owner's, which must outlive them.
  MatchCameras& start_cameras(const IBallView& view, const bind::tScriptMethods* methods);
  // The screen's shape changed: the ball view frames for it.
  void set_screen_aspect(float aspect);
  // The tracking camera follows the ball and both teams' players.
  void track_match(MatchModel& match);
  // The match cameras, the ball view and the tracking go; the manager stays.
  void stop_cameras();
  // The manager and its keys go too (the free camera listens to the input
  // manager: before that goes).
  void release();
  MatchCameras* get_match_cameras() const { return cameras_.get(); }
  const HeadlessBallView* get_ball_view() const { return ball_view_.get(); }

  // A tick: the ball view takes the ball and the manager steps its camera.
  void update(float dt);
  void interpolate(float alpha);
  void frame_update(float seconds);

 private:
  std::unique_ptr<ISceneCamera> headless_camera_;
  // Outlives the manager.
  std::unique_ptr<ICameraKeyMap> keys_;
  std::unique_ptr<CameraManager> manager_;
  std::unique_ptr<HeadlessBallView> ball_view_;
  std::unique_ptr<MatchCameras> cameras_;
};

}  // namespace ov
