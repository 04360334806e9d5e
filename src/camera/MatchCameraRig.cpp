/*
 * Owns the match cameras, the manager that runs them and the helpers the manager is given.
 * get_camera_manager has to come first, since start_cameras uses the manager unchecked.
 * track_match belongs after start_cameras, which empties the list of tracked models through
 * stop_cameras. Ticks, frames and interpolation are then passed on to the manager if there is one.
 */
#include "camera/MatchCameraRig.h"

#include "ball/BallModel.h"
#include "camera/CameraManager.h"
#include "camera/DeviceCameraKeyMap.h"
#include "camera/HeadlessSceneCamera.h"
#include "camera/InputCameraControllers.h"
#include "camera/MatchCameras.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"
#include "scripting/BallView.h"
#include "scripting/HeadlessBallView.h"

namespace ov {

MatchCameraRig::MatchCameraRig() = default;

MatchCameraRig::~MatchCameraRig() {
  release();
}

CameraManager& MatchCameraRig::get_camera_manager(ISceneCamera* camera, qInput::InputManager* input,
                                                  const DeviceMaps* keys) {
  // Until release, later calls return the existing manager and ignore their arguments.
  if (manager_) return *manager_;
  if (!camera) {
    headless_camera_ = std::make_unique<HeadlessSceneCamera>();
    camera = headless_camera_.get();
  }
  manager_ = std::make_unique<CameraManager>(nullptr, camera, input);
  if (keys) {
    keys_ = std::make_unique<DeviceCameraKeyMap>(*keys);
    manager_->set_key_map(keys_.get());
  }
  return *manager_;
}

MatchCameras& MatchCameraRig::start_cameras(const BallModel& ball,
                                            const bind::tScriptMethods* methods, float aspect) {
  stop_cameras();
  // An unknown screen is taken as wide.
  ball_view_ =
      std::make_unique<HeadlessBallView>(ball, aspect <= 0.0f || is_widescreen_aspect(aspect));
  cameras_ = std::make_unique<MatchCameras>(*manager_, methods, ball_view_.get());
  return *cameras_;
}

// The caller keeps owning this view; ball_view_ stays null, so set_screen_aspect does not touch
// it.
MatchCameras& MatchCameraRig::start_cameras(const IBallView& view,
                                            const bind::tScriptMethods* methods) {
  stop_cameras();
  cameras_ = std::make_unique<MatchCameras>(*manager_, methods, &view);
  return *cameras_;
}

void MatchCameraRig::set_screen_aspect(float aspect) {
  if (ball_view_) ball_view_->set_widescreen(aspect <= 0.0f || is_widescreen_aspect(aspect));
}

void MatchCameraRig::track_match(MatchModel& match) {
  if (!manager_) return;
  TrackingSphericalCameraController::Targets targets;
  // The ball goes in first and so becomes the first target: with five players a side it is index
  // 0, the home team 1 to 5 and the visitors 6 to 10.
  if (BallModel* ball = match.get_ball()) targets.emplace_back(static_cast<PhysicalModel*>(ball));
  for (TeamModel* team : {match.get_home_team(), match.get_visitor_team()})
    if (team)
      for (PlayerModel* player : team->get_players())
        targets.emplace_back(static_cast<PhysicalModel*>(player));
  manager_->get_tracking_camera().set_targets(targets);
}

void MatchCameraRig::stop_cameras() {
  // The manager lets go of the models and its active controller before the cameras are destroyed,
  // and the cameras go before the view they were given.
  if (manager_) {
    manager_->get_tracking_camera().set_targets({});
    manager_->set_active_controller(nullptr, 0.0f);
  }
  cameras_.reset();
  ball_view_.reset();
}

void MatchCameraRig::release() {
  stop_cameras();
  // The manager goes before the key map and the headless camera, whose addresses it was given.
  manager_.reset();
  keys_.reset();
  headless_camera_.reset();
}

void MatchCameraRig::update(float dt) {
  // The view is refreshed first so that the cameras of this tick work with the ball's new state.
  if (ball_view_) ball_view_->update();
  if (manager_) manager_->update(dt);
}

void MatchCameraRig::interpolate(float alpha) {
  if (manager_) manager_->interpolate(alpha);
}

void MatchCameraRig::frame_update(float seconds) {
  if (manager_) manager_->frame_update(seconds);
}

}  // namespace ov
