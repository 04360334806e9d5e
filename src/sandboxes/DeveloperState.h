#pragma once
// What the developer sandboxes share over the sandbox state base: their
// services, their tweak values (a tweak group per state in the per-user
// folder, bound while the state is active), the scene, the camera and the
// input manager of the application, and Escape ending the program (the
// sandboxes that belong to a menu go back to it instead).

#include "sandbox/TweakBindings.h"
#include "sandboxes/DeveloperSandboxes.h"
#include "sandboxes/SandboxState.h"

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

class Ogre3DCamera;
class Ogre3DRenderer;

namespace sb {

class DeveloperState : public SandboxStateBase {
  QAPF_TYPE_RECORD(DeveloperState, SandboxStateBase)
 public:
  DeveloperState(const std::string& name, const tDeveloperServices& services,
                 bool back_to_menu = false);
  ~DeveloperState() override;

  // The tweak group is read and the bindings start.
  void on_activate() override;
  // The bindings store their values, the group its file; the own game goes.
  void on_deactivate() override;
  // Back ends the program, or returns to the main menu.
  void on_app_message(const AppMessage& message) override;
  BasicGame* get_basic_game() const override { return game_.get(); }

  TweakBindings* get_tweaks() const { return tweaks_.get(); }
  const tDeveloperServices& get_services() const { return services_; }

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
  bool back_to_menu_;
  bool active_ = false;
  std::unique_ptr<qapf::tweaking::TweakGroup> tweak_group_;
  std::unique_ptr<TweakBindings> tweaks_;
};

}  // namespace sb
}  // namespace ov
