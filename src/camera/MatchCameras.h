#pragma once
// The cameras of a running match over the camera manager: the match camera
// the match screen shows, and the seven-metre camera the seven-metre throw
// asks for (the match's ISevenMeterCameras).

#include "camera/ScriptCameraControllers.h"
#include "match/MatchPresentation.h"

#include <memory>

namespace ov {

class CameraManager;

class MatchCameras : public ISevenMeterCameras {
 public:
  // The script methods and the ball view must outlive the cameras made
  // here (null: cameras that take the default states).
  MatchCameras(CameraManager& manager, const bind::tScriptMethods* methods,
               const IBallView* ball_view);
  // Takes its cameras out of the manager.
  ~MatchCameras() override;
  MatchCameras(const MatchCameras&) = delete;
  MatchCameras& operator=(const MatchCameras&) = delete;

  // Makes the match camera and cuts to it.
  void start_match_camera();
  // Takes the match camera out of the manager and deletes it.
  void end_match_camera();

  bool has_active_controller() const override;
  void start_seven_meter_camera(eFieldSide side, float blend) override;
  void end_seven_meter_camera(bool restore, float blend) override;

  GameCameraController* get_match_camera() const { return match_camera_.get(); }
  SevenMCameraController* get_seven_meter_camera() const { return seven_camera_.get(); }

 private:
  CameraManager& manager_;
  const bind::tScriptMethods* methods_;
  const IBallView* ball_view_;
  std::unique_ptr<GameCameraController> match_camera_;
  std::unique_ptr<SevenMCameraController> seven_camera_;
  // The last seven-metre camera, kept while the blend back may start from
  // it; deleted with the next one.
  std::unique_ptr<SevenMCameraController> retired_seven_camera_;
};

}  // namespace ov
