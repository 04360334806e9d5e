#include "play/MatchOnScreen.h"

#include "camera/CameraManager.h"
#include "camera/HeadlessSceneCamera.h"
#include "camera/MatchCameras.h"
#include "control/HumanControllerFactory.h"
#include "control/SteeringView.h"
#include "devices/DeviceMaps.h"
#include "play/SevenMeterHud.h"
#include "rendering/FadeOverlay.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DRenderer.h"
#include "scripting/HeadlessBallView.h"

#include <OgreRenderWindow.h>

#include <cmath>

namespace ov {

float window_aspect(const MVCRendererOgre3D* renderer) {
  const Ogre3DRenderer* window = renderer ? renderer->get_renderer() : nullptr;
  const Ogre::RenderWindow* target = window ? window->get_window() : nullptr;
  if (!target || target->getHeight() == 0) return 0.0f;
  return static_cast<float>(target->getWidth()) / static_cast<float>(target->getHeight());
}

std::unique_ptr<ISevenMeterHud> make_shootout_hud(const SevenMeterGame& game,
                                                  const LocalisationManager* texts,
                                                  FlagIndex flags) {
  return std::make_unique<SevenMeterHud>(game, texts, std::move(flags));
}

std::unique_ptr<IFadeMaterial> make_shootout_fade(const MVCRendererOgre3D* renderer) {
  if (renderer) return std::make_unique<OverlayFadeMaterial>();
  return std::make_unique<NullFadeMaterial>();
}

MatchOnScreen::MatchOnScreen()
    : controllers_(std::make_unique<HumanControllerFactory>()),
      steering_(std::make_unique<SteeringView>()) {}

MatchOnScreen::~MatchOnScreen() {
  release_cameras();
}

IMatchControllerFactory& MatchOnScreen::get_controller_factory() {
  return *controllers_;
}

const tHumanControlServices& MatchOnScreen::get_human_control_services(
    const tMatchScreenDevices& devices) {
  human_services_.input_manager = devices.input;
  human_services_.view = steering_.get();
  human_services_.device_map = devices.device_map;
  return human_services_;
}

CameraManager& MatchOnScreen::get_camera_manager(ISceneCamera* camera,
                                                 const tMatchScreenDevices& devices) {
  if (camera_manager_) return *camera_manager_;
  if (!camera) {
    headless_camera_ = std::make_unique<HeadlessSceneCamera>();
    camera = headless_camera_.get();
  }
  camera_manager_ = std::make_unique<CameraManager>(nullptr, camera, devices.input);
  camera_manager_->set_key_map(devices.camera_keys);
  return *camera_manager_;
}

MatchCameras& MatchOnScreen::start_cameras(const BallModel& ball,
                                           const bind::tScriptMethods* methods, float aspect) {
  stop_cameras();
  // An unknown screen is taken as wide.
  ball_view_ =
      std::make_unique<HeadlessBallView>(ball, aspect <= 0.0f || is_widescreen_aspect(aspect));
  cameras_ = std::make_unique<MatchCameras>(*camera_manager_, methods, ball_view_.get());
  return *cameras_;
}

void MatchOnScreen::stop_cameras() {
  if (camera_manager_) camera_manager_->set_active_controller(nullptr, 0.0f);
  cameras_.reset();
  ball_view_.reset();
}

void MatchOnScreen::release_cameras() {
  stop_cameras();
  camera_manager_.reset();
  headless_camera_.reset();
}

void MatchOnScreen::update(float dt) {
  if (ball_view_) ball_view_->update();
  if (camera_manager_) camera_manager_->update(dt);
  feed_steering();
}

void MatchOnScreen::interpolate(float alpha) {
  if (camera_manager_) camera_manager_->interpolate(alpha);
}

void MatchOnScreen::frame_update(float seconds) {
  if (camera_manager_) camera_manager_->frame_update(seconds);
}

void MatchOnScreen::feed_steering() {
  if (!camera_manager_ || !camera_manager_->get_camera()) return;
  const Ogre::Vector3 look = camera_manager_->get_camera()->get_current_state().get_look_vector();
  if (std::abs(look.x) + std::abs(look.z) < 1e-6f) return;
  // The humans' directions turn with the picture. The state's look vector
  // is the camera's +z, which points back from what it looks at.
  steering_->set_view_direction(-look);
}

}  // namespace ov
