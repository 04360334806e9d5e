#pragma once
// The developer sandboxes: states that open one piece of the game on its
// own (a sound group, the stadium, the ball's collisions, one AI goal, a
// tactical move, a body driven by its locomotion, motion controller, catch
// search or clips, pad players, the goal-area line). No menu leads to them;
// they start by name (--start-state=NAME). Each keeps its tweak values in
// "<name>_tweaks.xml" in the per-user folder.

#include <qapf/ApplicationState.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ov {

class Sound;
struct tMatchSetup;

namespace db {
class TeamDatabase;
}
namespace gui {
class IGuiHost;
}

namespace sb {

class ISandboxHost;

// What the sandboxes use of the application.
struct tDeveloperServices {
  ISandboxHost* host = nullptr;
  gui::IGuiHost* gui = nullptr;
  // The staged team database (its first players stand in the sandboxes);
  // read when a sandbox opens, since the application loads it at start-up.
  std::function<const db::TeamDatabase*()> teams;
  // The application's match set-up, copied by the tactical-move sandbox.
  const tMatchSetup* match_setup = nullptr;
  // The application's sound (the sound test plays on it); may be null.
  Sound* sound = nullptr;
  // Kept for as long as a factory or state may use the host.
  std::shared_ptr<void> keep_alive;
};

using tStateFactory = std::function<std::unique_ptr<qapf::BasicApplicationState>()>;

// The sandboxes' states by name, each made with the services.
std::vector<std::pair<std::string, tStateFactory>> developer_sandbox_factories(
    const tDeveloperServices& services);

}  // namespace sb
}  // namespace ov
