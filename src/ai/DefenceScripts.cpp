/*
 * Asks the player's script host for a defender's place on the line, and falls back to the computed
 * default when there is no host or it returns no value.
 */
#include "ai/DefenceScripts.h"

#include "engine/ScriptHost.h"
#include "player/PlayerModel.h"

#include <algorithm>

namespace ov::ai {

float default_defense_value(int index, int count, float ball_line_value) {
  const int n = std::max(1, count);
  // The added half centres him in his slot: index 2 of 6 gives 2.5 / 6 = 0.417, and a ball at 1
  // draws that to 0.533.
  const float share =
      (static_cast<float>(std::clamp(index, 0, n - 1)) + 0.5f) / static_cast<float>(n);
  const float ball = std::clamp(ball_line_value, 0.0f, 1.0f);
  return share + (ball - share) * 0.2f;
}

float calc_defense_value_generic(PlayerModel& player, int index, int count, float ball_line_value) {
  if (ScriptHost* host = player.get_script_host())
    if (const std::optional<float> value =
            host->calc_defense_value_generic(index, count, ball_line_value))
      return *value;
  return default_defense_value(index, count, ball_line_value);
}

}  // namespace ov::ai
