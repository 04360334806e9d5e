#pragma once
// The match game's script interpreter: a PythonBinding behind the game's
// ScriptHost interface. Once installed, every game that is given both
// "working_dir" and "scripts_folder" creates one and runs its scripts.

#include "match/ScriptHost.h"
#include "scripting/PythonBinding.h"

namespace ov {
namespace bind {

class PythonScriptHost : public ScriptHost {
 public:
  // Runs setup of the binding: "python.log", the interpreter, the scripts.
  void setup(const std::string& working_dir, const std::string& scripts_folder) override;
  tScriptMethods* get_script_methods() override;

  PythonBinding& get_binding() { return binding_; }

 private:
  PythonBinding binding_;
};

// Makes PythonScriptHost the interpreter factory of the match games.
// Main thread, at start-up.
void install_python_script_host();

}  // namespace bind
}  // namespace ov
