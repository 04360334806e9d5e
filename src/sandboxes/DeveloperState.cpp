/*
 * Gives a developer sandbox its tweak values, its panel and a game of its own for the time it is
 * active. Activation makes the tweak group first, then the bindings and the panel built on it, and
 * teardown lets them go in the reverse order. Window descriptions are kept in windows_ whether or
 * not there is a panel, so a button's action can be run by name without one. The scene, camera,
 * renderer and input manager are looked up through the services on each call and come back null
 * when the host or gui is missing.
 */
#include "sandboxes/DeveloperState.h"

#include "gui/GuiHost.h"
#include "gui/GuiSystem.h"
#include "gui/MatchScreens.h"
#include "gui/TweakPanel.h"
#include "player/PlayerModel.h"
#include "player/StadiumModel.h"
#include "rendering/ArenaViews.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DBaseView.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DPlayerView.h"

#include <qInput/Gamepad.h>
#include <qInput/InputManager.h>
#include <qInput/Keyboard.h>
#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace ov::sb {

namespace {

// Values bound without a row of their own are listed here.
const char* const UNLISTED_WINDOW = "Values";

}  // namespace

DeveloperState::DeveloperState(const std::string& name, const tDeveloperServices& services,
                               bool back_to_menu, bool tweakable)
    : SandboxStateBase(name),
      services_(services),
      back_to_menu_(back_to_menu),
      tweakable_(tweakable) {
  set_gui_host(services.gui);
  set_sandbox_host(services.host);
}

// Covers a state destroyed while still active; after on_deactivate the pointers are empty and
// stop_own_game returns at once. The panel and the bindings go before the group they were built
// on.
DeveloperState::~DeveloperState() {
  panel_.reset();
  tweaks_.reset();
  tweak_group_.reset();
  stop_own_game();
}

void DeveloperState::on_activate() {
  AppGuiBaseState::on_activate();
  tweak_group_ = std::make_unique<qapf::tweaking::TweakGroup>(get_name() + "_tweaks.xml", false);
  tweaks_ = std::make_unique<TweakBindings>(*tweak_group_);
  // Derived states set their windows after this base call, so clearing here drops just those of an
  // earlier activation.
  windows_.clear();
  panel_visible_ = false;
  // Forgets keys held when the state was last left, since it may not have heard their release.
  chord_.reset();
  // Without a started gui system there is no panel, but windows are still recorded and toggling
  // still reaches on_tweak_ui_toggled.
  gui::GuiSystem* system = services_.gui ? services_.gui->get_gui_system() : nullptr;
  if (tweakable_ && system && system->is_started())
    panel_ = std::make_unique<guitweaking::TweakUI>(*tweak_group_);
  active_ = true;
  listen(true);
}

void DeveloperState::on_deactivate() {
  // Must come before stop_own_game, which ends with listen(active_): a true value there would turn
  // the listening on again.
  active_ = false;
  listen(false);
  stop_own_game();
  // Hides the pointer only if this state showed it.
  if (pointer_shown_) show_pointer(false);
  panel_.reset();
  windows_.clear();
  panel_visible_ = false;
  // The bindings store their values, the group saves its file.
  tweaks_.reset();
  tweak_group_.reset();
  AppGuiBaseState::on_deactivate();
}

// Messages other than AM_BACK end here and are not passed to the base.
void DeveloperState::on_app_message(const AppMessage& message) {
  if (message.type != AM_BACK) return;
  if (back_to_menu_) {
    SandboxStateBase::on_app_message(message);
    return;
  }
  quit();
}

// The chord sees the event first, but the base gets it in either case, so completing the chord
// does not swallow the key.
void DeveloperState::key_pressed(const qInput::tKeyEvent& event) {
  if (chord_.pressed(unmapped(device_event(event, true)), FK_TWEAK_PANEL)) toggle_tweak_ui();
  AppGuiBaseState::key_pressed(event);
}

// The chord needs the releases too, or it would go on counting a key as held.
void DeveloperState::key_released(const qInput::tKeyEvent& event) {
  chord_.released(unmapped(device_event(event, false)));
  AppGuiBaseState::key_released(event);
}

void DeveloperState::toggle_tweak_ui() {
  if (!tweakable_ || !active_) return;
  // Flips even when no panel exists, so a derived state's reaction, such as showing the pointer,
  // stays in step.
  panel_visible_ = !panel_visible_;
  if (panel_) {
    if (panel_visible_) {
      if (panel_->show_unlisted_values(UNLISTED_WINDOW) > 0) arrange_windows();
      // Values may have been changed by code while the panel was hidden, so the controls are
      // brought up to date before they show.
      for (const auto& group : panel_->get_groups()) group.second->refresh_all();
    }
    panel_->set_visible(panel_visible_);
  }
  on_tweak_ui_toggled(panel_visible_);
}

// The pointer leads into windows_ and holds only until set_window or remove_window changes that
// vector.
const tPanelWindow* DeveloperState::find_window(const std::string& name) const {
  for (const tPanelWindow& w : windows_)
    if (w.name == name) return &w;
  return nullptr;
}

// The first button with the label wins, and rows of other kinds with the same label are passed
// over. A button without an action still counts as found and gives true.
bool DeveloperState::press_button(const std::string& window, const std::string& label) {
  const tPanelWindow* w = find_window(window);
  if (!w) return false;
  for (const tPanelRow& row : w->rows) {
    if (row.kind != PR_BUTTON || row.label != label) continue;
    // The action may replace the windows: run a copy.
    const std::function<void()> action = row.on_press;
    if (action) action();
    return true;
  }
  return false;
}

void DeveloperState::set_window(tPanelWindow window) {
  // The size stands for "not found". With windows A and B, setting A gives index 0 and replaces it
  // in place, keeping its position in the stack; setting C leaves index 2, so C is appended and
  // then sits at 2.
  std::size_t index = windows_.size();
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i].name == window.name) index = i;
  if (index == windows_.size())
    windows_.push_back(std::move(window));
  else
    windows_[index] = std::move(window);
  // Reads the stored window, since the parameter has been moved from.
  build_window(windows_[index]);
}

void DeveloperState::remove_window(const std::string& name) {
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if (it->name != name) continue;
    windows_.erase(it);
    // The erase invalidates the iterator, so the loop must not go on.
    break;
  }
  if (!panel_) return;
  panel_->remove_group(name);
  arrange_windows();
}

void DeveloperState::build_window(const tPanelWindow& window) {
  if (!panel_) return;
  // The old group goes first, so a replaced window does not end up with both sets of rows.
  panel_->remove_group(window.name);
  guitweaking::TweakableGroup& group = panel_->get_group(window.name);
  for (const tPanelRow& row : window.rows) {
    if (row.kind == PR_BUTTON) {
      guitweaking::ButtonTweak& button = group.add_button();
      button.label = row.label;
      button.set_callback(row.on_press);
      button.create_button();
      continue;
    }
    guitweaking::BasicTweakable& r = group.add_tweakable(row.value);
    r.label = row.label;
    r.range_min = row.range_min;
    r.range_max = row.range_max;
    r.choices = row.choices;
    // A kind that is neither free edit nor drop-down becomes a slider.
    r.control_type = row.kind == PR_FREE_EDIT   ? guitweaking::TCT_FREE_EDIT
                     : row.kind == PR_DROP_DOWN ? guitweaking::TCT_DROP_DOWN
                                                : guitweaking::TCT_SLIDER;
    r.create_control();
    r.refresh();
  }
  arrange_windows();
}

void DeveloperState::arrange_windows() {
  if (!panel_) return;
  std::vector<guitweaking::TweakableGroup*> groups;
  for (const tPanelWindow& w : windows_)
    if (panel_->has_group(w.name)) groups.push_back(&panel_->get_group(w.name));
  // The window of unlisted values is not in windows_, so it is added here and comes last in the
  // stack.
  if (panel_->has_group(UNLISTED_WINDOW)) groups.push_back(&panel_->get_group(UNLISTED_WINDOW));
  std::vector<int> heights;
  for (guitweaking::TweakableGroup* group : groups) {
    // The caption bar and frame, then each row as the panel lays it out.
    int height = 40;
    // Two rows with controls 20 high give 40 + 2 * (20 + 27) = 134.
    for (const auto& row : group->get_rows()) height += row->get_control_height() + 27;
    heights.push_back(height);
  }
  const std::vector<tPanelPlace> places = stack_windows(heights);
  // The places come back in the order of the heights, so one index serves both lists.
  for (std::size_t i = 0; i < groups.size(); ++i) {
    groups[i]->place(places[i].left, places[i].top, places[i].width, places[i].height);
    groups[i]->update_layout();
  }
}

void DeveloperState::show_pointer(bool on) {
  pointer_shown_ = on;
  gui::show_pointer(on);
}

void DeveloperState::start_own_game(const qapf::SmartPtr<BasicGame>& game,
                                    const std::map<std::string, std::string>& parameters,
                                    bool running) {
  stop_own_game();
  // The views of the arena and the players, unless the game has them already.
  if (MVCRendererOgre3D* space = services_.host ? services_.host->get_main_renderer() : nullptr) {
    // The renderer outlives the sandbox, so a view set registered by an earlier game must not be
    // registered again.
    if (!space->has(typeid(StadiumModel))) register_arena_views(*space);
    if (!space->has(typeid(PlayerModel))) register_player_views(*space);
  }
  // Held before initialising, so that a throw can be undone below: the game is stopped and
  // released, and the caller gets the exception.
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
  // Comes after start_game, so the game is current but the application does not tick it.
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
  // With one pad connected, index 1 gives null.
  if (!manager || manager->get_gamepad_count() <= index) return nullptr;
  return manager->get_gamepads()[index];
}

void DeveloperState::quit() {
  if (qapf::BasicApplication* application = get_application()) application->stop();
}

// The node is left unscaled, so the cube has an edge of 100 units until the caller scales it. The
// unique name lets several markers share the scene.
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
  // Brings the radius from 50 to 0.5 units.
  node->setScale(0.01f, 0.01f, 0.01f);
  return node;
}

void DeveloperState::destroy_marker(Ogre::SceneNode* node) {
  Ogre::SceneManager* sm = scene();
  if (!sm || !node) return;
  // A copy, because destroying a child takes it out of the node's own map during the loop.
  const Ogre::SceneNode::ChildNodeMap children = node->getChildren();
  for (Ogre::Node* child : children) destroy_marker(static_cast<Ogre::SceneNode*>(child));
  // Detaching moves the remaining objects up, so index 0 is taken until none are left. Destroying
  // the node alone would leave its objects in the scene manager.
  while (node->numAttachedObjects() > 0) {
    Ogre::MovableObject* object = node->detachObject(static_cast<unsigned short>(0));
    sm->destroyMovableObject(object);
  }
  sm->destroySceneNode(node);
}

}  // namespace ov::sb
