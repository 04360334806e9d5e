/*
 * Measures the wall-clock cost of the AI by putting thin subclasses between the game and its own
 * agents, team AIs and script host. Each override reads a steady clock, runs the base class's
 * work, then adds the elapsed nanoseconds and a count to a record owned by the caller. The two
 * factories hand these subclasses to the game through its normal interfaces, so play takes the
 * same path as without timing. The records are only added to here; clearing them between matches
 * is up to the caller.
 */
#include "AiTiming.h"

#include "ai/PlayerAgentAI.h"
#include "ai/TeamAI.h"
#include "scripting/PythonScriptHost.h"

#include <chrono>

namespace matchsim {

namespace {

using Clock = std::chrono::steady_clock;

// A steady clock does not run backwards, so the difference is not negative and the cast to
// unsigned cannot wrap.
std::uint64_t since(Clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
}

class TimedAgent : public ov::ai::PlayerAgentAI {
 public:
  TimedAgent(ov::PlayerModel& player, tAiTime& into) : PlayerAgentAI(player), into_(into) {}
  void update(float dt) override {
    const Clock::time_point start = Clock::now();
    // If the base update throws, the lines below are skipped, so that update adds neither time nor
    // a count.
    PlayerAgentAI::update(dt);
    into_.nanoseconds += since(start);
    ++into_.updates;
  }

 private:
  tAiTime& into_;
};

class TimedTeamAI : public ov::ai::TeamAI {
 public:
  TimedTeamAI(ov::TeamModel& team, tAiTime& into) : TeamAI(team), into_(into) {}
  void update(float dt) override {
    const Clock::time_point start = Clock::now();
    TeamAI::update(dt);
    into_.nanoseconds += since(start);
    ++into_.updates;
  }

 private:
  tAiTime& into_;
};

class TimedAgentFactory : public ov::IAgentFactory {
 public:
  explicit TimedAgentFactory(tAiTime& into) : into_(into) {}
  std::unique_ptr<ov::IPlayerAgent> create_player_agent(ov::PlayerModel& player) override {
    return std::make_unique<TimedAgent>(player, into_);
  }
  std::unique_ptr<ov::ITeamAI> create_team_ai(ov::TeamModel& team) override {
    return std::make_unique<TimedTeamAI>(team, into_);
  }

 private:
  tAiTime& into_;
};

// Runs the call, adding its time to the slot.
template <class F>
auto timed(tScriptCallTimes& into, eAiScriptCall slot, F&& call) {
  const Clock::time_point start = Clock::now();
  // The result is kept in a variable so that the clock is read after the call has finished. A
  // callable returning void would not compile here.
  auto value = call();
  into.nanoseconds[slot] += since(start);
  ++into.calls[slot];
  return value;
}

}  // namespace

std::unique_ptr<ov::IAgentFactory> make_timed_agent_factory(tAiTime& into) {
  return std::make_unique<TimedAgentFactory>(into);
}

std::uint64_t tScriptCallTimes::total_nanoseconds() const {
  std::uint64_t sum = 0;
  for (std::uint64_t n : nanoseconds) sum += n;
  return sum;
}

namespace {

// The game's interpreter, each of the AI's script calls timed.
class TimedScriptHost : public ov::bind::PythonScriptHost {
 public:
  explicit TimedScriptHost(tScriptCallTimes& into) : into_(into) {}
  std::optional<float> rate_pass_partner(ov::PlayerModel& holder,
                                         ov::PlayerModel& candidate) override {
    // The lambda names the base class explicitly. Without that qualifier the virtual call would
    // come back to this override and recurse without end.
    return timed(into_, SC_PASS_RATING,
                 [&] { return PythonScriptHost::rate_pass_partner(holder, candidate); });
  }
  std::optional<float> calc_state_change_reaction_time(ov::PlayerModel& player,
                                                       ov::eTeamState state) override {
    return timed(into_, SC_REACTION_TIME,
                 [&] { return PythonScriptHost::calc_state_change_reaction_time(player, state); });
  }
  std::optional<float> calc_defense_value_generic(int index, int count,
                                                  float ball_line_value) override {
    return timed(into_, SC_DEFENCE_VALUE, [&] {
      return PythonScriptHost::calc_defense_value_generic(index, count, ball_line_value);
    });
  }

 private:
  tScriptCallTimes& into_;
};

}  // namespace

ov::ScriptHostFactory timed_script_host_factory(tScriptCallTimes& into) {
  // The lambda holds a reference to the record, not a copy, so hosts made by repeated calls add to
  // the same totals.
  return [&into]() -> std::unique_ptr<ov::ScriptHost> {
    return std::make_unique<TimedScriptHost>(into);
  };
}

}  // namespace matchsim
