/*
 * Builds a headless match and runs it as fast as the machine allows, or checks a stored replay
 * against a newly built game. run_match steps the game until the match is over, the tick limit is
 * reached or a tick throws, and lets the tally, the trace and the progress callback look on after
 * each tick. verify_replay plays the replay from several starting ticks and compares the game's
 * written state with the stored snapshots. Both get their game from build_game, which starts the
 * headless graphics and registers the model classes before anything is built.
 */
#include "MatchSim.h"

#include "ai/AIErrors.h"
#include "ai/PlayerAgentAI.h"
#include "ai/TeamAI.h"
#include "ball/BallModel.h"
#include "data/TeamEntry.h"
#include "engine/Digest.h"
#include "engine/ReplayFiles.h"
#include "engine/StoredReplay.h"
#include "game/HeadlessOgre.h"
#include "game/SandboxGame.h"
#include "match/MatchModel.h"
#include "match/MatchSevenMeterStates.h"
#include "match/ModelClasses.h"
#include "match/SevenMeter.h"
#include "match/SevenMeterGame.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace matchsim {

namespace {

// Serves the default tick limit, the trace's clock and the two-second playbacks. The step handed
// to the game comes from the game itself, so the two have to agree.
constexpr float TICKS_PER_SECOND = 30.0f;

std::uint64_t tick_limit(const tMatchOptions& options) {
  if (options.tick_limit > 0) return options.tick_limit;
  // With halves of 1800 seconds this gives 2 * 1800 * 30 = 108000 regular ticks, and a limit of 4
  // * 108000 + 18000 = 450000.
  const std::uint64_t regular =
      2u * static_cast<std::uint64_t>(options.half_time_length) * TICKS_PER_SECOND;
  return 4u * regular + 600u * static_cast<std::uint64_t>(TICKS_PER_SECOND);
}

std::string country(const ov::TeamModel* team, const std::string& fallback) {
  return team ? team->get_country_code() : fallback;
}

int rating(const ov::TeamModel* team) {
  return team && team->get_team_entry() ? team->get_team_entry()->get_overall_rating() : 0;
}

// With MATCHSIM_TRACE=1: a line a second of the match state, each team's
// goal and every player's agent goal.
void trace_tick(ov::MatchModel& match, std::uint64_t tick) {
  // The static locals read the environment on the first call, so changing the variables during a
  // run has no effect.
  static const char* every_text = std::getenv("MATCHSIM_TRACE");
  static const char* from_text = std::getenv("MATCHSIM_TRACE_FROM");
  static const std::uint64_t every = every_text ? std::strtoull(every_text, nullptr, 10) : 0;
  static const std::uint64_t from = from_text ? std::strtoull(from_text, nullptr, 10) : 0;
  // The value of MATCHSIM_TRACE is the interval in ticks: 30 prints a line for each second of
  // play, 1 a line for each tick. Unset, 0 or text that is not a number turns the trace off, and
  // this test comes before any division by the interval.
  if (every == 0 || tick < from || tick % every != 0) return;
  std::printf("t%6.1f st%d", tick / TICKS_PER_SECOND, match.get_current_state_id());
  ov::BallModel* ball = match.get_ball();
  if (ball) {
    auto* holder = dynamic_cast<ov::PlayerModel*>(ball->get_ball_holder());
    const Ogre::Vector3 b = ball->get_position();
    // The holder's place in his team's player list, left at -1 when nobody holds the ball or he
    // has no team.
    int index = -1;
    if (holder && holder->get_team()) {
      const auto& list = holder->get_team()->get_players();
      for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == holder) index = static_cast<int>(i);
    }
    std::printf(" ball(%.1f,%.1f,%.1f) holder %s%d", b.x, b.y, b.z,
                holder && holder->get_team() ? holder->get_team()->get_country_code().c_str() : "-",
                index);
  }
  // The shoot-out's seven-metre throw: its state, thrown, active.
  if (const auto* decision =
          dynamic_cast<const ov::MatchState7MDecision*>(match.get_state(ov::MS_7MDECISION)))
    if (const ov::SevenMeterGame* shootout = decision->get_shootout())
      if (const ov::SevenMeter* seven = shootout->get_seven_meter())
        std::printf(" 7m%d%s%s", seven->get_state(), seven->is_thrown() ? "t" : "",
                    seven->is_active() ? "a" : "");
  for (ov::TeamModel* team : {match.get_home_team(), match.get_visitor_team()}) {
    if (!team) continue;
    auto* ai = ov::ai::team_ai_of(*team);
    std::printf(" | %s s%d tg%d/%d:", team->get_country_code().c_str(), team->get_actual_state(),
                ai ? ai->get_current_goal_id() : -1, ai ? ai->get_next_goal_id() : -1);
    for (ov::PlayerModel* p : team->get_players()) {
      if (p->get_presence() == ov::PlayerModel::PRESENCE_BENCH) continue;
      auto* agent = ov::ai::agent_of(*p);
      const Ogre::Vector3 q = p->get_position();
      // Prints current goal > next goal, a "!" when the player's agent is disabled, his position
      // rounded to whole metres and his action id. A goal of -1 means that he has no AI agent.
      std::printf(" %d>%d%s@%.0f,%.0f/a%d", agent ? agent->get_current_goal_id() : -1,
                  agent ? agent->get_next_goal_id() : -1, p->is_agent_enabled() ? "" : "!", q.x,
                  q.z, p->get_current_action_id());
    }
  }
  std::printf("\n");
}

}  // namespace

qapf::SmartPtr<ov::sb::SandboxGame> build_game(const tMatchOptions& options,
                                               ov::IAgentFactory* agents) {
  // Both calls come before the static builder is constructed and before the game is built, as both
  // of those work with the engine and the model classes.
  ov::sb::start_headless_ogre(".");
  ov::register_model_classes();
  // The staged team database and formations, read once.
  static const ov::sb::MatchBuilder builder;
  // Copies just the plan part of the options, so the agent factory can be put in without changing
  // the caller's options.
  ov::sb::tMatchPlan plan = options;
  if (agents) plan.services.agents = agents;
  return builder.build(plan);
}

tTickTimes summarise_tick_times(std::vector<float>& durations) {
  tTickTimes t;
  if (durations.empty()) return t;
  std::sort(durations.begin(), durations.end());
  double sum = 0.0;
  for (float d : durations) sum += d;
  // Nearest rank: the smallest value with at least the share at or below it.
  auto rank = [&](double share) {
    // With 10 durations the median has ceil(5.0) = 5, so index 4, and the 99th percentile
    // ceil(9.9) = 10, so index 9. The clamps keep the index inside the list for shares close to 0
    // or 1.
    const double n = std::ceil(share * static_cast<double>(durations.size()));
    const std::size_t i = static_cast<std::size_t>(std::max(1.0, n)) - 1;
    return static_cast<double>(durations[std::min(i, durations.size() - 1)]);
  };
  t.mean = sum / static_cast<double>(durations.size());
  t.p50 = rank(0.50);
  t.p99 = rank(0.99);
  t.max = durations.back();
  return t;
}

tMatchResult run_match(const tMatchOptions& options, const tProgress& progress,
                       ov::IAgentFactory* agents) {
  tMatchResult result;
  qapf::SmartPtr<ov::sb::SandboxGame> game = build_game(options, agents);
  ov::MatchModel& match = *game->get_match_model();
  result.home_code = country(match.get_home_team(), options.home);
  result.visitor_code = country(match.get_visitor_team(), options.visitor);
  result.home_rating = rating(match.get_home_team());
  result.visitor_rating = rating(match.get_visitor_team());
  qapf::SmartPtr<ov::StoredReplay> recording;
  if (!options.record_path.empty()) {
    recording = new ov::StoredReplay();
    game->set_recording(recording);
  }

  // Declared after the game, so it is destroyed first. The tally's destructor removes itself from
  // the match as a listener and needs the match alive.
  std::optional<MatchTally> tally;
  if (options.tally) tally.emplace(match);
  const float dt = game->get_seconds_per_tick();
  const std::uint64_t limit = tick_limit(options);
  std::vector<float> durations;  // microseconds
  // Room is reserved up front so that the list rarely has to grow between ticks. The cap of
  // 1048576 entries keeps a huge tick limit from asking for as much memory.
  durations.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, 1u << 20)));
  // The AI's error count is read before the run and again after it, so errors from earlier matches
  // in the same process are not charged to this one.
  const std::uint64_t ai_errors = ov::ai::ai_error_count();
  const auto start = std::chrono::steady_clock::now();
  while (result.ticks < limit && match.get_status().phase != ov::MP_OVER) {
    try {
      // The clock spans the update alone. The tally, the trace and the progress report run after
      // it is read and do not show up in the tick times.
      const auto before = std::chrono::steady_clock::now();
      game->update(dt);
      durations.push_back(
          std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - before)
              .count());
    } catch (const std::exception& e) {
      // A tick that throws is not counted, adds no duration and is not tallied. The run ends, but
      // the figures gathered so far are still summarised below.
      result.errors.push_back(e.what());
      break;
    }
    if (tally) tally->observe(dt);
    ++result.ticks;
    trace_tick(match, result.ticks);
    if (progress.report && progress.every > 0 && result.ticks % progress.every == 0) {
      const ov::tMatchStatus& status = match.get_status();
      progress.report(result.ticks, status.phase, status.period_time_left, status.home.goals,
                      status.visitor.goals);
    }
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.tick_times = summarise_tick_times(durations);
  result.over = match.get_status().phase == ov::MP_OVER;
  // Errors the AI caught inside its ticks (logged where they happened).
  if (const std::uint64_t caught = ov::ai::ai_error_count() - ai_errors)
    result.errors.push_back("AI errors caught: " + std::to_string(caught));
  if (tally) {
    // Has to come before the figures are read: it settles a shot still in the air and adds the
    // per-player distances.
    tally->finish();
    result.home = tally->home();
    result.visitor = tally->visitor();
    result.stuck = tally->get_stuck_count();
    result.frozen = tally->get_frozen_count();
    result.aim_errors = tally->get_aim_errors();
    result.aim_heights = tally->get_aim_heights();
    result.bodies = tally->get_bodies();
  }
  result.state_digest = ov::digest_of(game->write_state());
  if (recording) {
    // The recording is detached before it is saved, so the game no longer has it as its target
    // while the file is written.
    game->set_recording(nullptr);
    ov::save_replay(*recording, options.record_path);
  }
  return result;
}

tVerifyResult verify_replay(const tMatchOptions& options) {
  tVerifyResult result;
  qapf::SmartPtr<ov::StoredReplay> replay;
  ov::register_model_classes();  // before the replay's snapshots are read
  try {
    replay = ov::load_replay(options.verify_path);
  } catch (const std::exception& e) {
    result.error = e.what();
    return result;
  }
  const std::uint32_t first = replay->get_min_tick();
  const std::uint32_t last = replay->get_max_tick();
  // Besides an empty replay this turns away one whose last tick is not after its first. Past this
  // point the unsigned span is at least 1.
  if (replay->get_snapshot_count() == 0 || last <= first) {
    result.error = "the replay holds no snapshots";
    return result;
  }
  qapf::SmartPtr<ov::sb::SandboxGame> game = build_game(options);
  const float dt = game->get_seconds_per_tick();
  const std::uint32_t span = last - first;
  // From the start to the end, then seeks: on a snapshot, just after and just
  // before one, backwards, and near the end; each runs on for two seconds.
  result.seeks = {first,
                  first + span / 2 + 1,
                  first + span / 3 + 29,
                  first + span / 5 + 30,
                  first + (span * 4) / 5 + 17,
                  last - 1};
  // Plays from the target on for `ticks` ticks (to the end for 0), comparing
  // every stored snapshot it passes; a seek within a running playback when
  // `within`, else from the live game.
  auto play = [&](std::uint32_t target, std::uint32_t ticks, bool within,
                  std::uint32_t& mismatches) {
    if (!within) game->return_to_live();
    game->start_playback(replay, target, last);
    const std::uint32_t until = ticks == 0 ? last : std::min(last, target + ticks);
    while (game->is_replaying() && game->get_tick() < until) {
      game->update(dt);
      // The comparison follows the update, so the state right at the start of a playback is not
      // compared. Ticks without a stored snapshot are passed over.
      if (const std::string* stored = replay->get_snapshot(game->get_tick())) {
        ++result.snapshots_checked;
        if (game->write_state() != *stored) {
          ++mismatches;
          result.mismatched_ticks.push_back(game->get_tick());
          if (std::getenv("MATCHSIM_DEBUG")) game->verify_state(*stored);
        }
      }
    }
  };
  try {
    const std::uint32_t two_seconds = static_cast<std::uint32_t>(2.0f * TICKS_PER_SECOND);
    // The first pass covers the whole replay. The loop below then leaves out the target equal to
    // first, and goes through the rest twice: from the live game, then within a running playback.
    play(first, 0, false, result.mismatches);
    for (bool within : {false, true})
      for (std::uint32_t target : result.seeks)
        if (target > first && target <= last)
          play(target, two_seconds, within,
               within ? result.seek_within_mismatches : result.mismatches);
    game->return_to_live();
  } catch (const std::exception& e) {
    // Counts gathered before the exception are kept, but a non-empty error alone makes ok() false.
    result.error = e.what();
  }
  return result;
}

}  // namespace matchsim
