#pragma once
// Seeded computer matches with the game's scripts, played headless tick by
// tick for the tests that watch the bodies on the floor.

#include <cstdint>
#include <functional>

namespace ov {
class MatchModel;
}

namespace vtest {

struct tSeededMatch {
  const char* home;
  const char* visitor;
  std::uint32_t seed;
  std::int32_t difficulty;
};

// After each tick: the match, the tick's number and its seconds.
using tTickWatch = std::function<void(ov::MatchModel& match, int tick, float dt)>;

// Plays the match (halves of `half_seconds`, no overtime) to its end, at
// most `max_ticks` ticks, watched after every tick; a match that does not
// end fails the test. Failures inside are traced by the seed.
void play_seeded_match(const tSeededMatch& m, int half_seconds, int max_ticks,
                       const tTickWatch& each_tick);

}  // namespace vtest
