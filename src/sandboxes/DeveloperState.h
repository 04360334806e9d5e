#pragma once
// What the developer sandboxes share over the sandbox state base: their
// services, their tweak values (a tweak group per state in the per-user
// folder, bound while the state is active), the scene, the camera and the
// input manager of the application, and Escape ending the program (the
// sandboxes that belong to a menu go back to it instead).

#include "game/TweakBindings.h"
#include "play/SandboxState.h"
#include "sandboxes/DeveloperSandboxes.h"
#include "sandboxes/SandboxPanel.h"

#include <qapf/SmartPtr.h>
#include <qapf/TweakGroup.h>

#include <memory>
#include <string>

namespace Ogre {
class SceneManager;
class SceneNode;
}  // namespace Ogre
namespace qInput {
class Gamepad;
class InputManager;
}  // namespace qInput

namespace ov {

namespace guitweaking {
class TweakUI;
}
class Ogre3DCamera;
class Ogre3DRenderer;

namespace sb {

class DeveloperState : public SandboxStateBase {
  QAPF_TYPE_RECORD(DeveloperState, SandboxStateBase)
 public:
  // tweakable: Ctrl+T shows and hides the tweak panel with the state's
  // windows (and a window "Values" for values bound without a row).
  DeveloperState(const std::string& name, const tDeveloperServices& services,
                 bool back_to_menu = false, bool tweakable = true);
  ~DeveloperState() override;

  // The tweak group is read and the bindings start.
  void on_activate() override;
  // The bindings store their values, the group its file; the own game goes.
  void on_deactivate() override;
  // Back ends the program, or returns to the main menu.
  void on_app_message(const AppMessage& message) override;
  BasicGame* get_basic_game() const override { return game_.get(); }

  // Ctrl+T (left Control held, then T) toggles the panel.
  void key_pressed(const qInput::tKeyEvent& event) override;
  void key_released(const qInput::tKeyEvent& event) override;

  TweakBindings* get_tweaks() const { return tweaks_.get(); }
  const tDeveloperServices& get_services() const { return services_; }

  // The panel's windows in the order they were made; null when missing.
  const std::vector<tPanelWindow>& get_windows() const { return windows_; }
  const tPanelWindow* find_window(const std::string& name) const;
  // Runs the action of that button as a click on it does; false when
  // there is no such button.
  bool press_button(const std::string& window, const std::string& label);
  // Shows or hides the panel as Ctrl+T does (only a tweakable state).
  void toggle_tweak_ui();
  bool is_tweak_ui_visible() const { return panel_visible_; }
  bool is_pointer_shown() const { return pointer_shown_; }
  // A line on what the sandbox holds now, for logs and checks.
  virtual std::string describe() const { return get_name(); }

 protected:
  // Makes the game current: the renderer's views, the loop's tick,
  // initialised with `parameters`, ticked by the application when running.
  void start_own_game(const qapf::SmartPtr<BasicGame>& game,
                      const std::map<std::string, std::string>& parameters, bool running);
  void stop_own_game();

  Ogre::SceneManager* scene() const;
  Ogre3DCamera* camera() const;
  Ogre3DRenderer* renderer() const;
  qInput::InputManager* input() const;
  // The pad at that index of the input manager, or null.
  qInput::Gamepad* pad(unsigned index) const;
  void quit();
  // Puts a window on the panel, replacing one of the same name.
  void set_window(tPanelWindow window);
  void remove_window(const std::string& name);
  // The panel was shown or hidden.
  virtual void on_tweak_ui_toggled(bool /*visible*/) {}
  // The mouse pointer on or off.
  void show_pointer(bool on);
  const db::TeamDatabase* team_database() const {
    return services_.teams ? services_.teams() : nullptr;
  }
  // A scene node under the root with a prefab cube (100 units) or sphere
  // (radius 50) of the material; the sphere's node is scaled by 0.01.
  Ogre::SceneNode* create_box_marker(const std::string& material);
  Ogre::SceneNode* create_sphere_marker(const std::string& material);
  // Removes a node with its entities from the scene.
  void destroy_marker(Ogre::SceneNode* node);

  tDeveloperServices services_;
  qapf::SmartPtr<BasicGame> game_;

 private:
  void build_window(const tPanelWindow& window);
  // Sizes the panel's windows to their rows and stacks them (stack_windows).
  void arrange_windows();

  bool back_to_menu_;
  bool tweakable_;
  bool active_ = false;
  bool panel_visible_ = false;
  bool pointer_shown_ = false;
  ControlChord chord_;
  std::vector<tPanelWindow> windows_;
  std::unique_ptr<guitweaking::TweakUI> panel_;
  std::unique_ptr<qapf::tweaking::TweakGroup> tweak_group_;
  std::unique_ptr<TweakBindings> tweaks_;
};

}  // namespace sb
}  // namespace ov
