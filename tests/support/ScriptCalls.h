#pragma once
// A stand-in for a game's script interpreter: each script call answers with
// the function a test gives, or with nothing (the caller's default) where
// it gives none. ScopedScriptCalls puts one into a game for its scope.

#include "engine/BasicGame.h"
#include "engine/ScriptHost.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vtest {

struct tScriptCalls {
  std::function<std::optional<float>(ov::PlayerModel& holder, ov::PlayerModel& candidate)>
      rate_pass_partner;
  std::function<std::optional<float>(ov::PlayerModel& player, ov::eTeamState new_state)>
      calc_state_change_reaction_time;
  std::function<std::optional<float>(int index, int count, float ball_line_value)>
      calc_defense_value_generic;
};

class ScriptCallsHost : public ov::ScriptHost {
 public:
  explicit ScriptCallsHost(tScriptCalls calls) : calls_(std::move(calls)) {}
  void setup(const std::string&, const std::string&) override {}
  ov::bind::tScriptMethods* get_script_methods() override { return nullptr; }
  std::optional<float> rate_pass_partner(ov::PlayerModel& holder,
                                         ov::PlayerModel& candidate) override {
    if (!calls_.rate_pass_partner) return std::nullopt;
    return calls_.rate_pass_partner(holder, candidate);
  }
  std::optional<float> calc_state_change_reaction_time(ov::PlayerModel& player,
                                                       ov::eTeamState new_state) override {
    if (!calls_.calc_state_change_reaction_time) return std::nullopt;
    return calls_.calc_state_change_reaction_time(player, new_state);
  }
  std::optional<float> calc_defense_value_generic(int index, int count,
                                                  float ball_line_value) override {
    if (!calls_.calc_defense_value_generic) return std::nullopt;
    return calls_.calc_defense_value_generic(index, count, ball_line_value);
  }

 private:
  tScriptCalls calls_;
};

// The game answers script calls with `calls` until the scope ends; then it
// has no interpreter.
class ScopedScriptCalls {
 public:
  ScopedScriptCalls(ov::BasicGame& game, tScriptCalls calls) : game_(game) {
    game_.set_script_host(std::make_unique<ScriptCallsHost>(std::move(calls)));
  }
  ~ScopedScriptCalls() { game_.set_script_host(nullptr); }
  ScopedScriptCalls(const ScopedScriptCalls&) = delete;
  ScopedScriptCalls& operator=(const ScopedScriptCalls&) = delete;

 private:
  ov::BasicGame& game_;
};

}  // namespace vtest
