/*
 * Forwards the calls of the game's ScriptHost interface to the one binding the host owns, the
 * script calls by way of that binding's gateway. The host itself keeps no other state and checks
 * nothing.
 */
#include "scripting/PythonScriptHost.h"

#include "scripting/ScriptMethods.h"

#include <memory>

namespace ov {
namespace bind {

void PythonScriptHost::setup(const std::string& working_dir, const std::string& scripts_folder) {
  binding_.setup(working_dir, scripts_folder);
}

tScriptMethods* PythonScriptHost::get_script_methods() {
  // Points into binding_, so the pointer must not outlive this host.
  return &binding_.get_script_methods();
}

std::optional<float> PythonScriptHost::rate_pass_partner(PlayerModel& holder,
                                                         PlayerModel& candidate) {
  // The gateway gives a plain float, so the optional is never empty: a failed script call shows as
  // 0, not as nullopt.
  return binding_.get_script_methods().rate_pass_partner(&holder, &candidate);
}

std::optional<float> PythonScriptHost::calc_state_change_reaction_time(PlayerModel& player,
                                                                       eTeamState new_state) {
  return binding_.get_script_methods().calc_state_change_reaction_time(&player, new_state);
}

std::optional<float> PythonScriptHost::calc_defense_value_generic(int index, int count,
                                                                  float ball_line_value) {
  return binding_.get_script_methods().calc_defense_value_generic(index, count, ball_line_value);
}

ScriptHostFactory python_script_host_factory() {
  // Each call makes a fresh host, whose setup must still run.
  return []() -> std::unique_ptr<ScriptHost> { return std::make_unique<PythonScriptHost>(); };
}

}  // namespace bind
}  // namespace ov
