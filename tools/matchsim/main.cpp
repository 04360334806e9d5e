// matchsim: a headless AI-against-AI match as fast as it runs, with its
// result and tally; it can record the match and check a replay file.
//   matchsim --home GER --visitor FRA --seed 7 --half 1800 [--record m.rsrs]
//   matchsim --home GER --visitor FRA --seed 7 --half 1800 --verify m.rsrs
//   matchsim --half 1800 --time-ai   (a full match with the game's scripts; the AI timed)

#include "AiTiming.h"
#include "MatchSim.h"
#include "Options.h"

#include "scripting/PythonScriptHost.h"

#include <qapf/LogOutputter.h>
#include <qapf/LogStream.h>

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The game's errors (and, with --verbose, its warnings) on stderr.
class ErrorLog : public qapf::logging::LogOutputter {
 public:
  // The log is handed a bare pointer to this object, so the destructor takes it out again;
  // otherwise the log would keep a pointer to a dead object.
  ErrorLog() : LogOutputter("matchsim") { ov::g_log.add_outputter(this, false); }
  ~ErrorLog() override { ov::g_log.remove_outputter(this); }
  // Errors go to stderr, which keeps stdout for the result lines; records of other types are
  // dropped.
  void write(const qapf::logging::tLogRecord& record) override {
    if (record.type == qapf::logging::LT_ERROR) std::cerr << "log: " << record.text << "\n";
  }
};

// Builds one long line of name and value pairs over several printf calls. Only the last call
// writes the newline, so a new field must go in before it.
void print_team(const std::string& code, const matchsim::tTeamTally& t) {
  std::printf("team %s goals %d shots %d", code.c_str(), t.goals, t.total_shots());
  // Indexed by the SZ_ constants, so the order must match theirs. A zone added without a name here
  // would leave a null pointer for printf.
  static const char* const keys[matchsim::SZ_COUNT] = {"back_court", "wing", "pivot",
                                                       "seven_metres", "fast_break"};
  for (int z = 0; z < matchsim::SZ_COUNT; ++z)
    std::printf(" %s %d", keys[z], t.shots[static_cast<std::size_t>(z)]);
  for (int z = 0; z < matchsim::SZ_COUNT; ++z)
    std::printf(" goals_%s %d", keys[z], t.shot_goals[static_cast<std::size_t>(z)]);
  std::printf(" saves %d fouls %d passive %d seven_metre_awards %d suspensions %d", t.saves,
              t.fouls, t.passive_play, t.seven_metres, t.suspensions);
  std::printf(" tactical_moves %d", t.tactical_moves);
  // Picks its zones by name and leaves out the seven-metre throws, so a new zone does not show up
  // here by itself as it does in the loops above.
  for (int z :
       {matchsim::SZ_BACK_COURT, matchsim::SZ_WING, matchsim::SZ_PIVOT, matchsim::SZ_FAST_BREAK})
    std::printf(" tactical_%s %d", keys[z], t.tactical_shots[static_cast<std::size_t>(z)]);
  std::printf(" possessions %d distance_m %.0f fast_m %.0f court_s %.0f jumps %d longest_jump %.2f",
              t.possessions, t.distance, t.fast_distance, t.court_seconds, t.jumps,
              static_cast<double>(t.longest_jump));
  std::printf(" passes %d passes_off_25 %d worst_pass_angle %.0f catch_passes %d idle_holds %d",
              t.passes, t.passes_off, static_cast<double>(t.worst_pass_angle), t.catch_passes,
              t.idle_holds);
  std::printf(" seven_metre_goals %d seven_metre_saves %d seven_metre_misses %d",
              t.seven_metre_goals, t.seven_metre_saves, t.seven_metre_misses);
  std::printf(" goals_through_keeper %d seven_metre_goals_through_keeper %d",
              t.goals_through_keeper, t.seven_metre_goals_through_keeper);
  std::printf(
      " throws_from_area %d turnovers %d untouched_passes_out %d keeper_idle_spells %d"
      " keeper_longest_still_s %.0f seven_metre_goals_match %d seven_metre_counters %d",
      t.throws_from_area, t.turnovers, t.untouched_passes_out, t.keeper_idle_spells,
      static_cast<double>(t.keeper_longest_still), t.seven_metre_goals_match,
      t.seven_metre_counters);
  std::printf(
      " long_shift_players %d players_over_4_8_km %d most_km %.2f attack_looks %d"
      " narrow_looks %d accel_ticks %d accel_over %d accel_most %.1f window_over %d"
      " window_most %.1f\n",
      t.long_shift_players, t.players_over_4_8_km, static_cast<double>(t.most_km), t.attack_looks,
      t.narrow_looks, t.accel_ticks, t.accel_over, static_cast<double>(t.accel_most), t.window_over,
      static_cast<double>(t.window_most));
}

void print_ai_times(const matchsim::tAiTime& ai, const matchsim::tScriptCallTimes& scripts,
                    std::uint64_t ticks) {
  // A run without ticks gives the factor 0, so the averages print as 0.00 instead of dividing by
  // zero. For 5,000,000 ns over 1000 ticks, 1e-3 makes 5000 us and this factor makes 5.00 us per
  // tick.
  const double per_tick = ticks > 0 ? 1.0 / static_cast<double>(ticks) : 0.0;
  std::printf("ai_us_per_tick %.2f updates %" PRIu64 "\n", ai.nanoseconds * 1e-3 * per_tick,
              ai.updates);
  // Same order as the SC_ constants, which also index the calls and nanoseconds below.
  static const char* const names[matchsim::SC_COUNT] = {"pass_rating", "defence_value",
                                                        "reaction_time"};
  std::printf("script_us_per_tick %.2f", scripts.total_nanoseconds() * 1e-3 * per_tick);
  for (int c = 0; c < matchsim::SC_COUNT; ++c) {
    // The time below is a mean per call, not per tick: 600,000 ns in 200 calls prints 3.00 us.
    // Without calls it prints 0.00.
    const std::uint64_t calls = scripts.calls[c];
    std::printf(" %s %" PRIu64 " calls %.2f us", names[c], calls,
                calls > 0 ? scripts.nanoseconds[c] * 1e-3 / static_cast<double>(calls) : 0.0);
  }
  std::printf("\n");
}

// Where the shots at the goal crossed its line against their aim: the
// count, the median and 95th percentile of the miss, the mean height above
// the aim, then every shot's miss and height in centimetres.
void print_aim(std::vector<float> errors, const std::vector<float>& heights) {
  std::printf("aim shots %zu", errors.size());
  // The pairs are written out before the sort below, while errors[i] and heights[i] still belong
  // to the same shot; both lists must be equally long. A miss of 0.237 m at a height of -0.052 m
  // becomes "24,-5".
  std::string each;
  for (std::size_t i = 0; i < errors.size(); ++i)
    each += " " + std::to_string(static_cast<int>(std::lround(errors[i] * 100.0f))) + "," +
            std::to_string(static_cast<int>(std::lround(heights[i] * 100.0f)));
  // Without shots the statistics are left out: errors.size() - 1 would wrap around and the mean
  // would divide by zero.
  if (!errors.empty()) {
    double height = 0.0;
    for (float h : heights) height += h;
    // Sorts this function's own copy, which is why `errors` is taken by value.
    std::sort(errors.begin(), errors.end());
    // Takes the nearest rank, without interpolation. With 10 shots the median is index 0.5 * 9 +
    // 0.5 = 5, and the 95th percentile is 9.05, cut to index 9, the largest miss.
    const auto at = [&](double q) {
      return static_cast<double>(
          errors[static_cast<std::size_t>(q * static_cast<double>(errors.size() - 1) + 0.5)]);
    };
    std::printf(" median_m %.3f p95_m %.3f mean_height_m %.3f", at(0.5), at(0.95),
                height / static_cast<double>(heights.size()));
  }
  std::printf("\naim_cm%s\n", each.c_str());
}

// Bodies that met badly, by open play, seven-metre throws and other set pieces.
void print_bodies(const matchsim::tBodyTally& b) {
  // In both arrays slot 0 is open play, 1 the seven-metre throws and 2 the other set pieces.
  std::printf(
      "bodies close_open %d close_seven %d close_set %d through_open %d through_seven %d"
      " through_set %d through_opponents %d longest_close_s %.2f\n",
      b.close_spells[0], b.close_spells[1], b.close_spells[2], b.pass_throughs[0],
      b.pass_throughs[1], b.pass_throughs[2], b.opponent_pass_throughs,
      static_cast<double>(b.longest_close));
}

// An empty path stays empty, because run() tests for that to tell whether to verify or to report a
// recording.
std::string absolute(const std::string& path) {
  return path.empty() ? path : std::filesystem::absolute(path).string();
}

// Returns the exit status: 0 for success, 1 for a failed check, a match with errors or an
// exception, 2 for bad arguments or a stage folder that cannot be entered.
int run(int argc, char** argv) {
  matchsim::tCommandLine line;
  std::string error;
  if (!matchsim::parse_command_line(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
    std::cerr << "matchsim: " << error << "\n" << matchsim::usage();
    return 2;
  }
  if (line.help) {
    std::cout << matchsim::usage();
    return 0;
  }
  // Must come before the chdir below: relative paths are meant from the caller's folder, and
  // afterwards they would point into the stage folder.
  line.match.record_path = absolute(line.match.record_path);
  line.match.verify_path = absolute(line.match.verify_path);
  // The option wins over the environment variable; with neither set, the program stays in the
  // current folder.
  std::string stage = line.stage_dir;
  if (stage.empty())
    if (const char* env = std::getenv("VELMORA_STAGE_DIR")) stage = env;
  if (!stage.empty() && chdir(stage.c_str()) != 0) {
    std::cerr << "matchsim: cannot enter the stage folder " << stage << "\n";
    return 2;
  }

  // Declared outside the try block, so errors logged during the whole match or check are shown,
  // and it is unregistered on every way out.
  ErrorLog log;
  // Both live as long as any game of the run.
  static matchsim::tAiTime ai_time;
  static matchsim::tScriptCallTimes script_times;
  // The timed host adds its measurements to script_times, which print_ai_times reads after the
  // match. With --no-scripts the field keeps its default.
  if (line.scripts)
    line.match.scripts = line.time_ai ? matchsim::timed_script_host_factory(script_times)
                                      : ov::bind::python_script_host_factory();
  try {
    // A replay check takes the place of the normal match: it prints its own lines and returns, so
    // none of the result lines below appear.
    if (!line.match.verify_path.empty()) {
      const matchsim::tVerifyResult v = matchsim::verify_replay(line.match);
      std::printf("verify %s snapshots %u mismatches %u seek_within_mismatches %u seeks %zu\n",
                  v.ok() ? "ok" : "FAILED", v.snapshots_checked, v.mismatches,
                  v.seek_within_mismatches, v.seeks.size());
      if (!v.error.empty()) std::printf("error %s\n", v.error.c_str());
      for (std::uint32_t t : v.mismatched_ticks) std::printf("mismatch at tick %u\n", t);
      for (std::uint32_t t : v.seeks) std::printf("seek to tick %u\n", t);
      return v.ok() ? 0 : 1;
    }

    // Progress is drawn only on a terminal, so output sent to a file or pipe holds just the result
    // lines.
    const bool tty = !line.quiet && isatty(STDOUT_FILENO);
    matchsim::tProgress progress;
    if (tty)
      progress.report = [](std::uint64_t ticks, int phase, float left, int home, int visitor) {
        // The carriage return draws each report over the last one. Time left below zero is shown
        // as 0.
        std::printf("\rtick %8" PRIu64 "  half %d  %6.0f s left  %3d : %-3d", ticks, phase,
                    left > 0.0f ? left : 0.0f, home, visitor);
        // Without a newline a terminal's line buffer would hold the text back, so it is flushed by
        // hand.
        std::fflush(stdout);
      };
    // Owned here and passed on as a bare pointer, so it must outlive run_match. It stays null
    // without --time-ai.
    const std::unique_ptr<ov::IAgentFactory> timed =
        line.time_ai ? matchsim::make_timed_agent_factory(ai_time) : nullptr;
    const matchsim::tMatchResult r = matchsim::run_match(line.match, progress, timed.get());
    // Wipes the progress line with 60 blanks; the report is about 47 characters wide, so a longer
    // one needs more.
    if (tty) std::printf("\r%60s\r", "");
    std::printf("result %s %d : %d %s %s\n", r.home_code.c_str(), r.home.goals, r.visitor.goals,
                r.visitor_code.c_str(), r.over ? "over" : "unfinished");
    print_team(r.home_code, r.home);
    print_team(r.visitor_code, r.visitor);
    std::printf("seed %u difficulty %d half %d\n", line.match.seed, line.match.difficulty,
                line.match.half_time_length);
    std::printf("ratings %s %d %s %d\n", r.home_code.c_str(), r.home_rating, r.visitor_code.c_str(),
                r.visitor_rating);
    std::printf("ticks %" PRIu64 " seconds %.2f ticks_per_second %.0f\n", r.ticks, r.seconds,
                r.ticks_per_second());
    std::printf("tick_us mean %.1f p50 %.1f p99 %.1f max %.1f\n", r.tick_times.mean,
                r.tick_times.p50, r.tick_times.p99, r.tick_times.max);
    // The counters were filled while run_match ran, so they can be read only now.
    if (line.time_ai) print_ai_times(ai_time, script_times, r.ticks);
    std::printf("stuck %d\nfrozen %d\nerrors %zu\n", r.stuck, r.frozen, r.errors.size());
    print_aim(r.aim_errors, r.aim_heights);
    print_bodies(r.bodies);
    for (const std::string& e : r.errors) std::printf("error %s\n", e.c_str());
    // Sixteen hex digits with leading zeros, so that digests of two runs compare as plain text.
    std::printf("digest %016" PRIx64 "\n", r.state_digest);
    if (!line.match.record_path.empty())
      std::printf("recorded %s\n", line.match.record_path.c_str());
    // The whole result is printed even when the match had errors; only the status tells a script
    // that it failed.
    return r.errors.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "matchsim: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // By the time run() returns, its log outputter and agent factory are gone, and what their
  // destructors print is still flushed below.
  const int status = run(argc, argv);
  // Everything out before the process ends: a leak check at exit (under
  // the sanitizers) ends it without flushing what stdio still holds.
  std::cout.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}
