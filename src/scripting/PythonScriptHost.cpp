#include "scripting/PythonScriptHost.h"

#include "ai/goals/DefenceScripts.h"
#include "player/PlayerScripts.h"
#include "scripting/ScriptMethods.h"

#include <memory>

namespace ov {
namespace bind {

void PythonScriptHost::setup(const std::string& working_dir, const std::string& scripts_folder) {
  binding_.setup(working_dir, scripts_folder);
}

tScriptMethods* PythonScriptHost::get_script_methods() {
  return &binding_.get_script_methods();
}

void install_python_script_host() {
  set_script_host_factory(
      []() -> std::unique_ptr<ScriptHost> { return std::make_unique<PythonScriptHost>(); });
  // The players' calls go through their game's gateway; a game without
  // scripts has none, and the players take the defaults.
  tPlayerScriptCalls calls;
  calls.rate_pass_partner = [](tScriptMethods* methods, PlayerModel& holder,
                               PlayerModel& candidate) -> std::optional<float> {
    if (!methods) return std::nullopt;
    return methods->rate_pass_partner(&holder, &candidate);
  };
  calls.calc_state_change_reaction_time = [](tScriptMethods* methods, PlayerModel& player,
                                             eTeamState new_state) -> std::optional<float> {
    if (!methods) return std::nullopt;
    return methods->calc_state_change_reaction_time(&player, new_state);
  };
  set_player_script_calls(std::move(calls));

  // The line defenders' places; a game without scripts spreads them evenly.
  ov::ai::tDefenceScriptCalls defence;
  defence.calc_defense_value_generic = [](tScriptMethods* methods, int index, int count,
                                          float ball_line_value) -> std::optional<float> {
    if (!methods) return std::nullopt;
    return methods->calc_defense_value_generic(index, count, ball_line_value);
  };
  ov::ai::set_defence_script_calls(std::move(defence));
}

}  // namespace bind
}  // namespace ov
