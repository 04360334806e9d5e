#pragma once
// The script interpreter as a game sees it: each game that runs scripts owns
// one, made by the factory its creator hands it (the scripting library's
// for the real interpreter; none: the game runs without scripts). The
// simulation's script calls go through it; a call that has no script or
// fails gives nothing, and the caller takes its default.

#include "engine/MatchTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ov {

namespace bind {
struct tScriptMethods;
}

class PlayerModel;

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Starts the interpreter with the working folder and the scripts folder
  // and runs the game's scripts.
  virtual void setup(const std::string& working_dir, const std::string& scripts_folder) = 0;
  // The functions game code calls in the scripts; null without them.
  virtual bind::tScriptMethods* get_script_methods() = 0;
  // Runs the scripts again from their start in a fresh namespace (a
  // developer edits them while the game runs); false when there are no
  // started scripts to restart.
  virtual bool reload() { return false; }

  // rate_pass_partner(holder, candidate): higher is better.
  virtual std::optional<float> rate_pass_partner(PlayerModel& /*holder*/,
                                                 PlayerModel& /*candidate*/) {
    return std::nullopt;
  }
  // calc_state_change_reaction_time(player, new_state): seconds.
  virtual std::optional<float> calc_state_change_reaction_time(PlayerModel& /*player*/,
                                                               eTeamState /*new_state*/) {
    return std::nullopt;
  }
  // calc_defense_value_generic(index, count, ball line value): a line
  // defender's place along the goal-area line, 0 at one end and 1 at the
  // other.
  virtual std::optional<float> calc_defense_value_generic(int /*index*/, int /*count*/,
                                                          float /*ball_line_value*/) {
    return std::nullopt;
  }
};

using ScriptHostFactory = std::function<std::unique_ptr<ScriptHost>()>;

}  // namespace ov
