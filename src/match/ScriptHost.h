#pragma once
// The script interpreter as a game sees it. The scripting library installs a
// factory for its interpreter; without one a game runs without scripts.

#include <functional>
#include <memory>
#include <string>

namespace ov {

namespace bind {
struct tScriptMethods;
}

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Starts the interpreter with the working folder and the scripts folder
  // and runs the game's scripts.
  virtual void setup(const std::string& working_dir, const std::string& scripts_folder) = 0;
  // The functions game code calls in the scripts.
  virtual bind::tScriptMethods* get_script_methods() = 0;
};

using ScriptHostFactory = std::function<std::unique_ptr<ScriptHost>()>;

// Installs (or, with an empty function, removes) the interpreter factory.
void set_script_host_factory(ScriptHostFactory factory);
// A new interpreter, or null when none is installed.
std::unique_ptr<ScriptHost> create_script_host();

}  // namespace ov
