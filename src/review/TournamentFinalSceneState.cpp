/*
 * Shows the arena with its podium through a camera that follows a fixed path. Activation builds
 * the stadium view, the camera chain and the lights, each update advances the cameras before the
 * view, and deactivation takes it all down. Key and pad releases go through leave_by and a back
 * message through on_app_message, and both ways end in the one state change of leave. The flag
 * listening_ keeps the registration with the dispatcher balanced over activation, pause, resume
 * and deactivation.
 */
#include "review/TournamentFinalSceneState.h"

#include "camera/CameraManager.h"
#include "devices/DeviceMaps.h"
#include "devices/InputAction.h"
#include "gui/LightSetupTweaking.h"
#include "gui/MatchScreens.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/StadiumViews.h"

#include <qInput/Gamepad.h>
#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>

namespace ov {

TournamentFinalSceneState::TournamentFinalSceneState(std::shared_ptr<tReviewServices> services)
    : TweakableAppstate("TournamentFinalSceneState", ""), services_(std::move(services)) {}

TournamentFinalSceneState::~TournamentFinalSceneState() = default;

void TournamentFinalSceneState::on_activate() {
  TweakableAppstate::on_activate();
  // Without a renderer the stadium view and the lights are left out, while the camera chain is
  // still built, on a null camera.
  MVCRendererOgre3D* renderer = services_->renderer ? services_->renderer() : nullptr;
  if (renderer) {
    tOgre3DBaseViewParams params;
    params.renderer = renderer;
    tArenaSettings arena;
    arena.field_mirror = false;
    arena.fan_detail = 0.25f;
    stadium_view_ = qapf::SmartPtr<Ogre3DStadiumView>(new Ogre3DStadiumView(params, arena));
    stadium_view_->show_podium = true;
    stadium_view_->create_resources();
  }
  // The flag keeps what add_listener answered, so a registration that was refused is tried again
  // on resume.
  if (services_->messages && !listening_) listening_ = services_->messages->add_listener(this);

  ISceneCamera* camera = renderer ? renderer->get_camera() : nullptr;
  cameras_ = std::make_unique<CameraManager>(nullptr, camera, nullptr);
  controller_ = std::make_unique<cameraControl::PathFollowingCamController>(camera);
  path_ = std::make_unique<cameraControl::CameraPath>(cameraControl::make_final_scene_path());
  // The controller gets a plain pointer and path_ keeps the ownership, so the path has to outlive
  // the controller.
  controller_->set_path(path_.get());
  controller_->set_path_time(0.0f);
  cameras_->set_active_controller(controller_.get(), 0.0f);
  // The first picture already stands on the path.
  controller_->update(0.0f);
  if (camera) camera->cut_to_state(controller_->get_state());

  // The file may have been edited since start-up; it is read before any
  // value is bound, so the lights take what it holds.
  try {
    // A tweak file that cannot be loaded is only logged, and the scene goes on with the values it
    // has.
    get_tweak_group().load();
  } catch (const std::exception& e) {
    g_log << e.what() << qapf::logging::error;
  }
  if (Ogre::SceneManager* scene = renderer ? renderer->get_scene_manager() : nullptr)
    light_setup_ = std::make_unique<tweaking::LightSetupTweaking>(*this, *scene);
}

void TournamentFinalSceneState::on_deactivate() {
  // The base saves the tweak values, the lights' among them, before the
  // light set-up goes.
  TweakableAppstate::on_deactivate();
  if (stadium_view_) stadium_view_->destroy_resources();
  stadium_view_ = nullptr;
  if (services_->messages && listening_) services_->messages->remove_listener(this);
  listening_ = false;
  // The manager lets go of the controller before that is destroyed, and the path goes after the
  // controller that points to it.
  if (cameras_) cameras_->set_active_controller(nullptr, 0.0f);
  controller_.reset();
  cameras_.reset();
  path_.reset();
  light_setup_.reset();
}

void TournamentFinalSceneState::on_pause() {
  TweakableAppstate::on_pause();
  if (services_->messages && listening_) services_->messages->remove_listener(this);
  listening_ = false;
}

void TournamentFinalSceneState::on_resume() {
  TweakableAppstate::on_resume();
  if (services_->messages && !listening_) listening_ = services_->messages->add_listener(this);
}

void TournamentFinalSceneState::update(float dt) {
  TweakableAppstate::update(dt);
  if (cameras_) cameras_->update(dt);
  if (stadium_view_) stadium_view_->post_update(dt);
}

void TournamentFinalSceneState::on_tweak_ui_toggled(bool visible) {
  gui::show_pointer(visible);
  if (visible)
    hide_widgets();
  else
    show_widgets();
}

void TournamentFinalSceneState::leave() {
  if (qapf::BasicApplication* app = get_application()) app->change_state(NEXT_STATE);
}

void TournamentFinalSceneState::on_app_message(const AppMessage& message) {
  if (message.type != AM_BACK) return;
  qapf::BasicApplication* app = get_application();
  // A back message counts only while this state is the current one, otherwise it would switch away
  // from another state.
  if (!app || app->get_current_state() != this) return;
  // The message's device map is handed to the menus before the change, so it is set for the state
  // that follows.
  if (services_->set_menu_device_map) services_->set_menu_device_map(message.device_map);
  leave();
}

void TournamentFinalSceneState::leave_by(const tDeviceEvent& released) {
  const tActionEvent event =
      services_->device_maps ? services_->device_maps->actions_of(released) : unmapped(released);
  // A key counts by its fixed meaning alone, everything else by its mapped actions. A key mapped
  // to IA_CANCEL does nothing here, while a pad button mapped to it leaves the scene.
  if (event.kind == DE_KEY ? event.fixed[FK_RETURN]
                           : event.actions[IA_CONTINUE] || event.actions[IA_CANCEL])
    leave();
}

void TournamentFinalSceneState::key_released(const qInput::tKeyEvent& event) {
  TweakableAppstate::key_released(event);
  leave_by(device_event(event, false));
}

void TournamentFinalSceneState::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  TweakableAppstate::gamepad_button_released(event);
  leave_by(device_event(event, false));
}

}  // namespace ov
