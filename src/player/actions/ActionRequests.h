#pragma once
// The action executor's requests that carry parameters: each makes the
// action the player's next one and hands it the parameters; a request for
// the running action changes nothing and returns false.

#include "player/actions/ActionParameters.h"

#include <cstdint>

namespace ov {

class PlayerModel;

namespace movement {
class HoldMotionSpace;
}

namespace action {

// What the holder hands the held player's be-held action.
struct tBeHoldParameter {
  PlayerModel* holder = nullptr;
  float hold_time = 0.0f;  // seconds: the length of the holder's clip
  std::int32_t variant = 0;
  // Index of the pair in the hold motion space; -1 for none.
  std::int32_t sample = -1;
};

// Checks the order first (Pass::set_params raises InvalidStateException);
// a refused order changes nothing.
bool start_pass(PlayerModel& player, const tPassParameter& parameters);
bool start_catch(PlayerModel& player, const tCatchBallParameter& parameters);
bool start_throw(PlayerModel& player, const tThrowParameter& parameters);
bool start_behold(PlayerModel& player, const tBeHoldParameter& parameters);
// Direction 0: left to right, 1: right to left.
bool start_deke(PlayerModel& player, std::int32_t direction);

}  // namespace action
}  // namespace ov
