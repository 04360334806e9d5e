#include "sandboxes/DeveloperState.h"

#include "gui/GuiHost.h"
#include "player/PlayerModel.h"
#include "player/StadiumModel.h"
#include "rendering/ArenaViews.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DBaseView.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DPlayerView.h"

#include <qInput/Gamepad.h>
#include <qInput/InputManager.h>
#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace ov::sb {

DeveloperState::DeveloperState(const std::string& name, const tDeveloperServices& services,
                               bool back_to_menu)
    : SandboxStateBase(name), services_(services), back_to_menu_(back_to_menu) {
  set_gui_host(services.gui);
  set_sandbox_host(services.host);
}

DeveloperState::~DeveloperState() {
  tweaks_.reset();
  tweak_group_.reset();
  stop_own_game();
}

void DeveloperState::on_activate() {
  AppGuiBaseState::on_activate();
  tweak_group_ = std::make_unique<qapf::tweaking::TweakGroup>(get_name() + "_tweaks.xml", false);
  tweaks_ = std::make_unique<TweakBindings>(*tweak_group_);
  active_ = true;
  listen(true);
}

void DeveloperState::on_deactivate() {
  active_ = false;
  listen(false);
  stop_own_game();
  // The bindings store their values, the group saves its file.
  tweaks_.reset();
  tweak_group_.reset();
  AppGuiBaseState::on_deactivate();
}

void DeveloperState::on_app_message(const AppMessage& message) {
  if (message.type != AM_BACK) return;
  if (back_to_menu_) {
    SandboxStateBase::on_app_message(message);
    return;
  }
  quit();
}

void DeveloperState::start_own_game(const qapf::SmartPtr<BasicGame>& game,
                                    const std::map<std::string, std::string>& parameters,
                                    bool running) {
  stop_own_game();
  // The views of the arena and the players, unless the game has them already.
  if (MVCRendererOgre3D* space = services_.host ? services_.host->get_main_renderer() : nullptr) {
    if (!space->has(typeid(StadiumModel))) register_arena_views(*space);
    if (!space->has(typeid(PlayerModel))) register_player_views(*space);
  }
  game_ = game;
  attach_game(*game_);
  try {
    game_->initialize(parameters);
  } catch (...) {
    stop_game(game_.get());
    game_ = nullptr;
    throw;
  }
  start_game(game_);
  if (!running && get_sandbox_host()) get_sandbox_host()->set_game_running(false);
}

void DeveloperState::stop_own_game() {
  if (!game_) return;
  stop_game(game_.get());
  // Stopping the game leaves the messages; the state still hears them.
  listen(active_);
  game_ = nullptr;
}

Ogre::SceneManager* DeveloperState::scene() const {
  MVCRendererOgre3D* r = services_.host ? services_.host->get_main_renderer() : nullptr;
  return r ? r->get_scene_manager() : nullptr;
}

Ogre3DCamera* DeveloperState::camera() const {
  MVCRendererOgre3D* r = services_.host ? services_.host->get_main_renderer() : nullptr;
  return r ? r->get_camera() : nullptr;
}

Ogre3DRenderer* DeveloperState::renderer() const {
  MVCRendererOgre3D* r = services_.host ? services_.host->get_main_renderer() : nullptr;
  return r ? r->get_renderer() : nullptr;
}

qInput::InputManager* DeveloperState::input() const {
  return services_.gui ? services_.gui->get_input_manager() : nullptr;
}

qInput::Gamepad* DeveloperState::pad(unsigned index) const {
  qInput::InputManager* manager = input();
  if (!manager || manager->get_gamepad_count() <= index) return nullptr;
  return manager->get_gamepads()[index];
}

void DeveloperState::quit() {
  if (qapf::BasicApplication* application = get_application()) application->stop();
}

Ogre::SceneNode* DeveloperState::create_box_marker(const std::string& material) {
  Ogre::SceneManager* sm = scene();
  if (!sm) return nullptr;
  Ogre::Entity* entity =
      sm->createEntity(make_unique_name("sandbox_box"), Ogre::SceneManager::PT_CUBE);
  entity->setMaterialName(material);
  Ogre::SceneNode* node = sm->getRootSceneNode()->createChildSceneNode();
  node->attachObject(entity);
  return node;
}

Ogre::SceneNode* DeveloperState::create_sphere_marker(const std::string& material) {
  Ogre::SceneManager* sm = scene();
  if (!sm) return nullptr;
  Ogre::Entity* entity =
      sm->createEntity(make_unique_name("sandbox_sphere"), Ogre::SceneManager::PT_SPHERE);
  entity->setMaterialName(material);
  Ogre::SceneNode* node = sm->getRootSceneNode()->createChildSceneNode();
  node->attachObject(entity);
  node->setScale(0.01f, 0.01f, 0.01f);
  return node;
}

void DeveloperState::destroy_marker(Ogre::SceneNode* node) {
  Ogre::SceneManager* sm = scene();
  if (!sm || !node) return;
  const Ogre::SceneNode::ChildNodeMap children = node->getChildren();
  for (Ogre::Node* child : children) destroy_marker(static_cast<Ogre::SceneNode*>(child));
  while (node->numAttachedObjects() > 0) {
    Ogre::MovableObject* object = node->detachObject(static_cast<unsigned short>(0));
    sm->destroyMovableObject(object);
  }
  sm->destroySceneNode(node);
}

}  // namespace ov::sb
