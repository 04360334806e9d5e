#pragma once
// What a match on screen needs besides its game, built in one place for the
// match (and so its shoot-out) and for the seven-metre mode: the human
// controllers' factory and the services they read, the steering view that
// turns their directions with the picture, the match's cameras
// (camera/MatchCameraRig: the manager over the scene camera, a headless one
// without a window, with the debug cameras' keys, the ball view and the
// match cameras), and a shoot-out's board and screen fade.

#include "camera/MatchCameraRig.h"
#include "control/HumanControlServices.h"

#include <functional>
#include <memory>
#include <string>

namespace qInput {
class InputManager;
}

namespace ov {

class CameraManager;
class DeviceMap;
class DeviceMaps;
class ICameraKeyMap;
class IFadeMaterial;
class ISevenMeterHud;
class LocalisationManager;
class SevenMeterGame;
class IMatchControllerFactory;
class ISceneCamera;
class MVCRendererOgre3D;
class SteeringView;

// The devices a match on screen listens to; every part may be missing.
struct tMatchScreenDevices {
  qInput::InputManager* input = nullptr;
  // The key map of a controller entry's device index.
  std::function<std::shared_ptr<DeviceMap>(int device)> device_map;
  // The debug cameras read their keys from these maps; null: no keys.
  const DeviceMaps* camera_keys = nullptr;
};

// The width over the height of the window the renderer draws into; 0
// without a window.
float window_aspect(const MVCRendererOgre3D* renderer);

// A nation's tile in the match screens' flag picture (-1: none).
using FlagIndex = std::function<int(const std::string& country_code)>;

// A shoot-out's board over its game, in the match and in the seven-metre
// mode alike.
std::unique_ptr<ISevenMeterHud> make_shootout_hud(const SevenMeterGame& game,
                                                  const LocalisationManager* texts,
                                                  FlagIndex flags);
// A shoot-out's screen fade: the overlay where something is drawn (a
// renderer), none without.
std::unique_ptr<IFadeMaterial> make_shootout_fade(const MVCRendererOgre3D* renderer);

class MatchOnScreen {
 public:
  MatchOnScreen();
  ~MatchOnScreen();
  MatchOnScreen(const MatchOnScreen&) = delete;
  MatchOnScreen& operator=(const MatchOnScreen&) = delete;

  // Made once, kept for the owner's life.
  IMatchControllerFactory& get_controller_factory();
  // The record the human controllers read: the devices' input manager and
  // key maps, forward from this piece's steering view.
  const tHumanControlServices& get_human_control_services(const tMatchScreenDevices& devices);
  const SteeringView& get_steering_view() const { return *steering_; }

  // The manager over the scene camera, made at the first call (a headless
  // camera when `camera` is null); later calls return it as it is.
  CameraManager& get_camera_manager(ISceneCamera* camera, const tMatchScreenDevices& devices);
  // The match's cameras: the manager made above, the ball view, the match
  // cameras and the tracking camera's targets.
  MatchCameraRig& get_cameras() { return cameras_; }
  const MatchCameraRig& get_cameras() const { return cameras_; }

  // A tick: the ball view takes the ball, the manager steps its camera and
  // the steering turns with the picture.
  void update(float dt);
  void interpolate(float alpha);
  void frame_update(float seconds);
  // The steering turns with the scene camera's last state.
  void feed_steering();

 private:
  std::unique_ptr<IMatchControllerFactory> controllers_;
  std::unique_ptr<SteeringView> steering_;
  tHumanControlServices human_services_;
  MatchCameraRig cameras_;
};

}  // namespace ov
