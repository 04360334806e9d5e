#pragma once
// The AI's share of a match's ticks: agents and team AIs that add up the
// wall-clock time of their updates, and the AI's script calls timed one by
// one. For the headless match program and the benchmarks; the game itself
// never times its AI.

#include "engine/ScriptHost.h"
#include "player/PlayerAgent.h"

#include <cstdint>
#include <memory>

namespace matchsim {

// Time of the agents' and team AIs' updates of the match since the last reset.
struct tAiTime {
  std::uint64_t updates = 0;
  std::uint64_t nanoseconds = 0;
};

// Creates the AI's agents and team AIs, timed into `into` (which must outlive
// them).
std::unique_ptr<ov::IAgentFactory> make_timed_agent_factory(tAiTime& into);

// The script functions the AI calls from a tick.
enum eAiScriptCall { SC_PASS_RATING, SC_DEFENCE_VALUE, SC_REACTION_TIME, SC_COUNT };

struct tScriptCallTimes {
  std::uint64_t calls[SC_COUNT] = {};
  std::uint64_t nanoseconds[SC_COUNT] = {};
  std::uint64_t total_nanoseconds() const;
};

// The factory of the game's interpreter whose AI script calls are each timed
// into `into`, which must outlive every game it makes.
ov::ScriptHostFactory timed_script_host_factory(tScriptCallTimes& into);

}  // namespace matchsim
