#pragma once
// The match game's script interpreter: a PythonBinding behind the game's
// ScriptHost interface. A game given its factory and both "working_dir" and
// "scripts_folder" creates one and runs its scripts, in a namespace of its
// own over the process's one interpreter.

#include "engine/ScriptHost.h"
#include "scripting/PythonBinding.h"

namespace ov {
namespace bind {

class PythonScriptHost : public ScriptHost {
 public:
  // Runs setup of the binding: "python.log", the interpreter, the scripts.
  void setup(const std::string& working_dir, const std::string& scripts_folder) override;
  tScriptMethods* get_script_methods() override;
  bool reload() override { return binding_.reload(); }
  std::optional<float> rate_pass_partner(PlayerModel& holder, PlayerModel& candidate) override;
  std::optional<float> calc_state_change_reaction_time(PlayerModel& player,
                                                       eTeamState new_state) override;
  std::optional<float> calc_defense_value_generic(int index, int count,
                                                  float ball_line_value) override;

  PythonBinding& get_binding() { return binding_; }

 private:
  PythonBinding binding_;
};

// The factory of PythonScriptHost, for BasicGame::set_script_host_factory.
ScriptHostFactory python_script_host_factory();

}  // namespace bind
}  // namespace ov
