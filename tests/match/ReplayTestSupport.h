#pragma once
// A directed scene recorded live, with the state after every tick, for the
// replay tests.

#include "ReplayScene.h"

#include "engine/StoredReplay.h"

#include <qapf/SmartPtr.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vtest {

struct tLiveRecording {
  qapf::SmartPtr<ov::StoredReplay> replay;
  // states[t]: the game's snapshot when its tick counter was t.
  std::vector<std::string> states;
  int director_commands = 0;
};

// Runs the scene (seed, director's seed) for `ticks` ticks with a recording
// attached from the start.
inline tLiveRecording record_scene(unsigned seed, unsigned director_seed, int ticks,
                                   int per_team = 4) {
  tLiveRecording live;
  live.replay = new ov::StoredReplay();
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(seed, per_team));
  game->direct(director_seed);
  game->set_recording(live.replay);
  live.states.push_back(game->write_state());
  for (int t = 0; t < ticks; ++t) {
    game->step();
    live.states.push_back(game->write_state());
  }
  live.director_commands = game->director->raised;
  return live;
}

// The replay as another process would read it: through its stream.
inline qapf::SmartPtr<ov::StoredReplay> through_stream(const ov::StoredReplay& replay) {
  qapf::SmartPtr<ov::StoredReplay> copy(new ov::StoredReplay());
  copy->read_bytes(replay.write_bytes());
  return copy;
}

// The first tick from `from` on at which the game's state differs from the
// recorded one while it plays up to `to`; -1 when none does.
inline int first_divergence(scene::ReplayGame& game, const tLiveRecording& live, int from, int to) {
  if (game.write_state() != live.states[static_cast<std::size_t>(from)]) return from;
  for (int t = from + 1; t <= to; ++t) {
    game.step();
    if (game.write_state() != live.states[static_cast<std::size_t>(t)]) return t;
  }
  return -1;
}

}  // namespace vtest
