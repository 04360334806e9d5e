#pragma once
// A foul as the hold-and-be-held action reports it to the match.

#include <cstdint>

namespace ov {

class PlayerModel;

struct tFoulParams {
  // A seven-metre throw instead of a free throw.
  bool seven_meter = false;
  PlayerModel* offender = nullptr;
  PlayerModel* fouled = nullptr;
  // 0: no personal punishment; 1 and 2: the offender is punished.
  std::int32_t kind = 0;
};

}  // namespace ov
