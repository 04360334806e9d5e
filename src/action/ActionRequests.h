#pragma once
// The be-held request that the holder hands the held player; the other
// requests that carry parameters are the action base's (player/Action.h).

#include "player/Action.h"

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

bool start_behold(PlayerModel& player, const tBeHoldParameter& parameters);

}  // namespace action
}  // namespace ov
