/*
 * Gives the camera manager one controller at a time to show: the match camera, the seven-metre
 * camera or the replay camera. Each is built over the manager's scene camera and owned here, while
 * the manager is handed raw pointers, so a switch comes before the old controller is deleted. A
 * replay remembers what showed the match, feeds its own ball view and switches back at its end.
 */
#include "camera/MatchCameras.h"

#include "camera/CameraManager.h"

#include <algorithm>

namespace ov {

MatchCameras::MatchCameras(CameraManager& manager, const bind::tScriptMethods* methods,
                           const IBallView* ball_view)
    : manager_(manager), methods_(methods), ball_view_(ball_view) {}

MatchCameras::~MatchCameras() {
  // Deleting them makes the manager forget them.
  replay_camera_.reset();
  retired_seven_camera_.reset();
  seven_camera_.reset();
  match_camera_.reset();
}

void MatchCameras::start_match_camera() {
  if (!match_camera_)
    match_camera_ =
        std::make_unique<GameCameraController>(manager_.get_camera(), methods_, ball_view_);
  manager_.set_active_controller(match_camera_.get(), 0.0f);
}

bool MatchCameras::has_active_controller() const {
  return manager_.get_active_controller() != nullptr;
}

void MatchCameras::start_seven_meter_camera(eFieldSide side, float blend) {
  retired_seven_camera_.reset();
  seven_camera_ =
      std::make_unique<SevenMCameraController>(manager_.get_camera(), methods_, side, ball_view_);
  manager_.set_active_controller(seven_camera_.get(), blend);
}

// The switch runs while the seven-metre camera is still in its slot, and moving the pointer keeps
// the object alive for a blend that starts from it. A second call without a new start moves null
// over the retired camera and so deletes it.
void MatchCameras::end_seven_meter_camera(bool restore, float blend) {
  if (restore && match_camera_)
    manager_.set_active_controller(match_camera_.get(), std::max(blend, 0.0f));
  else
    manager_.set_active_controller(nullptr, 0.0f);
  retired_seven_camera_ = std::move(seven_camera_);
}

void MatchCameras::start_replay_camera(const tBallViewState& ball) {
  if (replay_camera_) return;
  // During a blend the target is remembered, as that is the camera the match was heading for.
  before_replay_ =
      manager_.is_blending() ? manager_.get_target_controller() : manager_.get_active_controller();
  if (ball_view_) replay_ball_.set_widescreen(ball_view_->is_widescreen());
  replay_ball_.set_state(ball);
  replay_camera_ =
      std::make_unique<GameCameraController>(manager_.get_camera(), methods_, &replay_ball_);
  manager_.set_active_controller(replay_camera_.get(), 0.0f);
}

void MatchCameras::follow_replay(const tBallViewState& ball, float seconds) {
  if (!replay_camera_) start_replay_camera(ball);
  replay_ball_.set_state(ball);
  manager_.frame_update(seconds);
}

void MatchCameras::end_replay_camera() {
  if (!replay_camera_) return;
  // This pointer is only compared at first: if its seven-metre camera ended during the replay, it
  // no longer matches and the match camera takes over.
  ICameraController* back = before_replay_;
  before_replay_ = nullptr;
  // Only a camera of this match goes on; it starts again from the live
  // ball.
  if (back != match_camera_.get() && back != seven_camera_.get()) back = match_camera_.get();
  manager_.set_active_controller(back, 0.0f);
  replay_camera_.reset();
}

}  // namespace ov
