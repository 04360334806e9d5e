/*
 * Holds the parts a match on screen needs besides its game: the cameras, the controller factory
 * and the steering view that the human controllers read. Each update moves the cameras first and
 * then passes their look direction to the steering view, so steering follows the picture. The free
 * functions give the window's aspect and build the shootout's display and fade.
 */
#include "play/MatchOnScreen.h"

#include "camera/CameraManager.h"
#include "control/HumanControllerFactory.h"
#include "control/SteeringView.h"
#include "play/SevenMeterHud.h"
#include "rendering/FadeOverlay.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DRenderer.h"
#include "scripting/SceneCamera.h"

#include <OgreRenderWindow.h>

#include <cmath>

namespace ov {

// Width over height, so 1920 by 1080 gives about 1.78. Zero means no aspect is known: no renderer,
// no window or a height of zero, so check for it before dividing.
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

// The cameras are released here while the steering view and the factory still exist, since members
// are destroyed only after this body.
MatchOnScreen::~MatchOnScreen() {
  cameras_.release();
}

IMatchControllerFactory& MatchOnScreen::get_controller_factory() {
  return *controllers_;
}

const tHumanControlServices& MatchOnScreen::get_human_control_services(
    const tMatchScreenDevices& devices) {
  // One shared record is refilled on each call, so references handed out earlier see the new
  // devices too. Its view pointer is valid only as long as this object.
  human_services_.input_manager = devices.input;
  human_services_.view = steering_.get();
  human_services_.device_map = devices.device_map;
  return human_services_;
}

CameraManager& MatchOnScreen::get_camera_manager(ISceneCamera* camera,
                                                 const tMatchScreenDevices& devices) {
  return cameras_.get_camera_manager(camera, devices.input, devices.camera_keys);
}

void MatchOnScreen::update(float dt) {
  cameras_.update(dt);
  feed_steering();
}

void MatchOnScreen::interpolate(float alpha) {
  cameras_.interpolate(alpha);
}

void MatchOnScreen::frame_update(float seconds) {
  cameras_.frame_update(seconds);
}

void MatchOnScreen::feed_steering() {
  const CameraManager* manager = cameras_.find_camera_manager();
  if (!manager || !manager->get_camera()) return;
  const Ogre::Vector3 look = manager->get_camera()->get_current_state().get_look_vector();
  // A camera looking straight down, (0, -1, 0), has no heading on the ground, so the last
  // direction stays in force.
  if (std::abs(look.x) + std::abs(look.z) < 1e-6f) return;
  // The humans' directions turn with the picture. The state's look vector
  // is the camera's +z, which points back from what it looks at.
  steering_->set_view_direction(-look);
}

}  // namespace ov
