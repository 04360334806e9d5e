#pragma once
// The core of the headless match program: one AI-against-AI match of two
// nations of the staged team database, run tick by tick as fast as it
// goes, tallied, optionally recorded into a replay file; and the check of a
// replay file against a fresh run of the same match, from the start and
// after seeks. Runs from the staged game folder.

#include "MatchTally.h"
#include "game/MatchBuilder.h"
#include "match/MatchPresentation.h"

#include <qapf/SmartPtr.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ov {
class IAgentFactory;
}

namespace matchsim {

// What a match watched by a tool needs of an application: the cameras the
// seven-metre throw asks for (null: none), no board and no fade.
class CameraApplication : public ov::IMatchApplication {
 public:
  std::map<std::string, std::string> get_game_parameters() const override { return {}; }
  ov::ISevenMeterCameras* get_cameras() override { return cameras; }
  std::unique_ptr<ov::ISevenMeterHud> create_seven_meter_hud(ov::SevenMeterGame&) override {
    return nullptr;
  }
  std::unique_ptr<ov::IFadeMaterial> create_fade_material() override {
    return std::make_unique<ov::NullFadeMaterial>();
  }
  ov::ISevenMeterCameras* cameras = nullptr;
};

// The match's plan (teams, seed, difficulty, half-time length, overtime,
// scripts) and what the program does with it.
struct tMatchOptions : ov::sb::tMatchPlan {
  std::string record_path;  // empty: no recording
  std::string verify_path;  // empty: run a match
  // Ticks after which a match that is not over gives up (0: four times its
  // regular length and ten minutes more).
  std::uint64_t tick_limit = 0;
  // The figures of the match (shots, distances, the rule watch, ...); off,
  // the tool runs the game's ticks alone, as the tick's cost is counted.
  bool tally = true;
};

// The wall-clock time of the game's ticks, in microseconds.
struct tTickTimes {
  double mean = 0.0;
  double p50 = 0.0;
  double p99 = 0.0;
  double max = 0.0;
};

// The summary of the durations (microseconds); sorts them.
tTickTimes summarise_tick_times(std::vector<float>& durations);

struct tMatchResult {
  tTeamTally home;
  tTeamTally visitor;
  std::string home_code;
  std::string visitor_code;
  int home_rating = 0;  // the team entries' overall ratings
  int visitor_rating = 0;
  std::uint64_t ticks = 0;
  double seconds = 0.0;   // wall-clock seconds of the run
  tTickTimes tick_times;  // of the game's updates alone
  bool over = false;      // the match reached its end
  int stuck = 0;
  int frozen = 0;                   // players who stood still on court a minute of open play
  std::vector<std::string> errors;  // exceptions out of a tick; the run stops at the first
  std::uint64_t state_digest = 0;   // of the game's final snapshot
  std::vector<float> aim_errors;    // of the shots at the goal (MatchTally)
  std::vector<float> aim_heights;
  tBodyTally bodies;  // bodies that met badly (MatchTally)
  double ticks_per_second() const { return seconds > 0.0 ? ticks / seconds : 0.0; }
};

// Called every `every` ticks with the ticks run, the match phase, the
// seconds left in the period and the score.
struct tProgress {
  std::uint64_t every = 300;
  std::function<void(std::uint64_t, int, float, int, int)> report;
};

// The initialised match game of the options at 30 ticks per second, with
// the players' agents of `agents` (the AI's own when null; a factory given
// must outlive the game).
qapf::SmartPtr<ov::sb::SandboxGame> build_game(const tMatchOptions& options,
                                               ov::IAgentFactory* agents = nullptr);

// With the AI's agents of `agents` (the AI's own when null).
tMatchResult run_match(const tMatchOptions& options, const tProgress& progress = tProgress(),
                       ov::IAgentFactory* agents = nullptr);

struct tVerifyResult {
  std::uint32_t snapshots_checked = 0;
  // From the start and after seeks from the live game.
  std::uint32_t mismatches = 0;
  // After seeks within a running playback.
  std::uint32_t seek_within_mismatches = 0;
  std::vector<std::uint32_t> seeks;  // the ticks the check jumped to
  std::vector<std::uint32_t> mismatched_ticks;
  std::string error;  // the replay could not be read or played
  bool ok() const {
    return error.empty() && mismatches == 0 && seek_within_mismatches == 0 && snapshots_checked > 0;
  }
};

// Plays the replay file on a fresh game of the same set-up, first from its
// start to its end, then for two seconds after seeks forwards and
// backwards, from the live game and within a running playback, and
// compares the game with every stored snapshot it passes.
tVerifyResult verify_replay(const tMatchOptions& options);

}  // namespace matchsim
