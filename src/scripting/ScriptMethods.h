#pragma once
// The one gateway through which game code calls script functions: a plain
// value that refers to the binding whose scripts it calls. The binding holds
// one pointing back at itself; callers may keep copies while it lives.
//
// Every call returns a value: when the gateway has no binding, the scripts
// never started, the function is missing, raises, runs too long or returns
// the wrong type, the call's default comes back (0, or the default camera
// state) and the script error goes to "python.log". Nothing is thrown.

#include "engine/MatchTypes.h"
#include "scripting/CameraState.h"

namespace ov {

class IBallView;
class PlayerModel;

namespace bind {

class PythonBinding;

struct tScriptMethods {
  // rate_pass_partner(holder, candidate): higher is better.
  float rate_pass_partner(const PlayerModel* holder, const PlayerModel* candidate) const;
  // calc_state_change_reaction_time(player, new_state): seconds.
  float calc_state_change_reaction_time(const PlayerModel* player, eTeamState new_state) const;
  // calc_defense_value_generic(index, count, value): where a line defender
  // stands; the caller clamps it to 0..1.
  float calc_defense_value_generic(int index, int count, float ball_line_value) const;
  // The match camera: once per frame, and when it becomes active.
  tCameraState update_game_cam(const tCameraState& state, float dt, float time,
                               const IBallView* view) const;
  tCameraState init_game_cam(const IBallView* view) const;
  // The seven-metre camera: when it becomes active, and once per tick. With
  // a ball view the script gets it as a fourth argument.
  tCameraState init_7m_cam(eFieldSide side) const;
  tCameraState update_7m_cam(const tCameraState& state, float dt, float time,
                             const IBallView* view = nullptr) const;

  // Not owned; null for a gateway that belongs to no binding.
  PythonBinding* binding = nullptr;
};

}  // namespace bind
}  // namespace ov
