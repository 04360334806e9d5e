// The AI's state in snapshots: a seek into a recorded AI match, in the
// middle of a set piece or of a running goal, goes on exactly as the live
// match did, and a snapshot with a damaged AI record is refused.

#include "MatchSim.h"

#include "action/ActionMatch.h"
#include "ai/AttackTeamGoals.h"
#include "ai/KeeperGoals.h"
#include "ai/PlayerAgentAI.h"
#include "ai/SituationInterpreter.h"
#include "ai/TeamAI.h"
#include "ball/BallModel.h"
#include "engine/Snapshot.h"
#include "engine/StoredReplay.h"
#include "game/SandboxGame.h"
#include "match/MatchModel.h"
#include "match/MatchSevenMeterStates.h"
#include "match/SevenMeterGame.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <OgreException.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace vtest {
namespace {

matchsim::tMatchOptions short_ai_match() {
  matchsim::tMatchOptions options;
  options.home = "GER";
  options.visitor = "DEN";
  options.seed = 5;  // a match with a loose ball in its first minute
  options.difficulty = 2;
  options.half_time_length = 15;
  options.overtime_mode = ov::OM_NONE;
  return options;
}

bool is_set_piece(ov::eMatchStateId state) {
  return state == ov::MS_THROWIN || state == ov::MS_FREETHROW || state == ov::MS_GOALTHROW ||
         state == ov::MS_KICKOFF || state == ov::MS_7MTHROW;
}

bool tactical_move_runs(ov::TeamModel* team) {
  ov::ai::TeamAI* ai = team ? ov::ai::team_ai_of(*team) : nullptr;
  auto* goal =
      ai ? dynamic_cast<ov::ai::ExecuteMoveGoal*>(ai->get_goal(ov::ai::TG_EXECUTE_MOVE)) : nullptr;
  return goal && goal->is_active() && goal->get_interpreter() &&
         goal->get_interpreter()->get_state() == ov::ai::SituationInterpreter::IS_RUNNING;
}

bool team_goal_runs(ov::TeamModel* team, std::int32_t id) {
  ov::ai::TeamAI* ai = team ? ov::ai::team_ai_of(*team) : nullptr;
  return ai && ai->get_current_goal_id() == id && ai->get_goal(id)->is_active();
}

// An agent of the match whose current goal is the id and runs.
bool agent_goal_runs(ov::MatchModel& match, std::int32_t id) {
  for (ov::TeamModel* team : {match.get_home_team(), match.get_visitor_team()})
    for (ov::PlayerModel* player : team->get_player_list(ov::TeamModel::PL_UNSORTED)) {
      ov::ai::PlayerAgentAI* agent = ov::ai::agent_of(*player);
      if (agent && agent->get_current_goal_id() == id && agent->get_current_goal() &&
          agent->get_current_goal()->is_active())
        return true;
    }
  return false;
}

// What a tick of the live match is picked for: the first tick at least
// `into` ticks into a stretch in which the condition holds.
struct tPick {
  const char* what;
  bool required;
  std::function<bool(ov::MatchModel&)> holds;
  int into = 7;
  int run = 0;
  std::uint32_t tick = 0;
};

TEST(AIReplay, SeeksIntoRunningGoalsAndSetPiecesGoOnAsTheLiveMatch) {
  // The first seed from the short match's on whose first minute has every
  // required pick, so that a change of play needs no new seed.
  matchsim::tMatchOptions options = short_ai_match();
  qapf::SmartPtr<ov::sb::SandboxGame> live;
  qapf::SmartPtr<ov::StoredReplay> recording;
  std::vector<tPick> picks;
  std::map<std::uint32_t, std::string> live_states;
  const unsigned first_seed = options.seed;
  // (Seeds 5-39 have no team winning a loose ball in their half minute.)
  for (unsigned seed = first_seed; seed < first_seed + 60; ++seed) {
    options.seed = seed;
    live = matchsim::build_game(options);
    ov::MatchModel& match = *live->get_match_model();
    recording = new ov::StoredReplay();
    live->set_recording(recording);

    picks = {
        {"a set piece", true,
         [](ov::MatchModel& m) { return is_set_piece(m.get_current_state_id()); }},
        {"a team winning the ball", true,
         [](ov::MatchModel& m) {
           return team_goal_runs(m.get_home_team(), ov::ai::TG_GETBALL) ||
                  team_goal_runs(m.get_visitor_team(), ov::ai::TG_GETBALL);
         }},
        {"a build-up", true,
         [](ov::MatchModel& m) {
           return team_goal_runs(m.get_home_team(), ov::ai::TG_PREPARE_ATTACK) ||
                  team_goal_runs(m.get_visitor_team(), ov::ai::TG_PREPARE_ATTACK);
         }},
        {"a player going for the ball", true,
         [](ov::MatchModel& m) { return agent_goal_runs(m, ov::ai::AG_GETBALL); }},
        {"a tactical move", true,
         [](ov::MatchModel& m) {
           return tactical_move_runs(m.get_home_team()) || tactical_move_runs(m.get_visitor_team());
         }},
    };
    // A second pick of a set piece far into one (the match's set pieces
    // last 29 and 32 ticks).
    picks.push_back({"deep in a set piece", true,
                     [](ov::MatchModel& m) { return is_set_piece(m.get_current_state_id()); }, 25});

    live_states.clear();
    const float dt = live->get_seconds_per_tick();
    for (int i = 0; i < 30 * 60 && match.get_status().phase != ov::MP_OVER; ++i) {
      live->update(dt);
      for (tPick& pick : picks) {
        pick.run = pick.holds(match) ? pick.run + 1 : 0;
        // Off the snapshot ticks, so that a seek replays ticks to get there.
        if (pick.tick == 0 && pick.run >= pick.into && !recording->get_snapshot(live->get_tick())) {
          pick.tick = live->get_tick();
          live_states[pick.tick] = live->write_state();
        }
      }
    }
    live->set_recording(nullptr);
    if (std::all_of(picks.begin(), picks.end(),
                    [](const tPick& p) { return !p.required || p.tick != 0; }))
      break;
  }
  const float dt = live->get_seconds_per_tick();

  for (const tPick& pick : picks) {
    if (pick.required)
      EXPECT_NE(pick.tick, 0u) << pick.what << " never came in the match";
    else if (pick.tick == 0)
      std::printf("note: %s never came in the match\n", pick.what);
  }

  // A game of its own replays, as a replay file is played.
  qapf::SmartPtr<ov::sb::SandboxGame> replay = matchsim::build_game(options);
  const std::uint32_t last = recording->get_max_tick();
  // Backwards first: every seek restores a state older than the one before.
  for (auto it = live_states.rbegin(); it != live_states.rend(); ++it) {
    const std::uint32_t tick = it->first;
    replay->start_playback(recording, tick, last);
    ASSERT_TRUE(replay->is_replaying());
    ASSERT_EQ(replay->get_tick(), tick);
    EXPECT_TRUE(replay->verify_state(it->second)) << "after a seek to tick " << tick;
    // On to the next stored snapshot.
    for (int i = 0; i < 40 && replay->is_replaying(); ++i) {
      replay->update(dt);
      if (const std::string* stored = recording->get_snapshot(replay->get_tick())) {
        EXPECT_TRUE(replay->verify_state(*stored))
            << "at tick " << replay->get_tick() << " after a seek to " << tick;
        break;
      }
    }
  }
  replay->return_to_live();
}

// The byte at `from_end` bytes before the end of the first record of the
// class, in a copy of the snapshot.
std::string damaged(const std::string& bytes, const char* class_name, std::size_t from_end,
                    const void* value, std::size_t size) {
  const ov::snapshot::tSnapshotView view = ov::snapshot::parse_snapshot(bytes);
  for (const ov::snapshot::tModelRecord& record : view.models)
    if (record.class_name == class_name) {
      std::string copy = bytes;
      const std::size_t end =
          static_cast<std::size_t>(record.data.data() - bytes.data()) + record.data.size();
      std::memcpy(&copy[end - from_end], value, size);
      return copy;
    }
  ADD_FAILURE() << "no record of " << class_name;
  return bytes;
}

TEST(AIReplay, ASnapshotWithADamagedAIRecordIsRefusedAndChangesNothing) {
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(short_ai_match());
  for (int i = 0; i < 200; ++i) game->update(game->get_seconds_per_tick());
  const std::string good = game->write_state();

  // A player's record ends with his agent's last goal (leave an area: its
  // flags, the area, then its move's flags, timer and target); a team's
  // with its last team goal (walking on: flags, delay).
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::uint8_t flags = 0xFF;
  const std::uint8_t area = 9;
  struct tCase {
    const char* what;
    const char* class_name;
    std::size_t from_end;
    const void* value;
    std::size_t size;
  } cases[] = {
      {"a move target that is no number", ".?AVPlayerModel@ov@@", 4, &nan, sizeof(nan)},
      {"a goal's flags out of range", ".?AVPlayerModel@ov@@", 13, &flags, 1},
      {"an area out of range", ".?AVPlayerModel@ov@@", 14, &area, 1},
      {"a team goal's flags out of range", ".?AVTeamModel@ov@@", 5, &flags, 1},
      {"a team goal's delay that is no number", ".?AVTeamModel@ov@@", 4, &nan, sizeof(nan)},
  };
  for (const tCase& c : cases) {
    const std::string bad = damaged(good, c.class_name, c.from_end, c.value, c.size);
    ASSERT_NE(bad, good) << c.what;
    EXPECT_THROW(game->read_state(bad), Ogre::InvalidStateException) << c.what;
    EXPECT_EQ(game->write_state(), good) << c.what << " changed the game";
  }
  // The sound snapshot still reads.
  game->read_state(good);
  EXPECT_EQ(game->write_state(), good);
}

// A hold's foul is judged a moment after the hold: a snapshot taken in that
// moment restores the pending judgement, and the restored game whistles it
// as the live one does.
TEST(AIReplay, ASnapshotWhileAFoulAwaitsItsJudgementRestoresIt) {
  qapf::SmartPtr<ov::sb::SandboxGame> live = matchsim::build_game(short_ai_match());
  ov::MatchModel& match = *live->get_match_model();
  const float dt = live->get_seconds_per_tick();
  auto holder_in_play = [&]() -> ov::PlayerModel* {
    if (match.get_current_state_id() != ov::MS_PLAYING) return nullptr;
    return dynamic_cast<ov::PlayerModel*>(match.get_ball()->get_ball_holder());
  };
  for (int i = 0; i < 900 && !holder_in_play(); ++i) live->update(dt);
  ov::PlayerModel* holder = holder_in_play();
  ASSERT_NE(holder, nullptr) << "nobody holds the ball in play";
  ov::PlayerModel* offender = holder->get_team()->get_enemy_team()->get_field_players()[0];

  ov::tFoulParams foul;
  foul.offender = offender;
  foul.fouled = holder;
  foul.kind = 1;
  ov::action::judge_foul_later(*holder, foul, 0.15f);
  const std::string pending = live->write_state();
  for (int i = 0; i < 10; ++i) live->update(dt);
  EXPECT_EQ(match.get_current_state_id(), ov::MS_FREETHROW) << "the live match whistled";
  const std::string whistled = live->write_state();

  // A restore keeps the game's tick: the states compare after it (the tag,
  // a zero and the tick).
  const auto after_tick = [](const std::string& state) { return state.substr(20); };
  ASSERT_NO_THROW(live->read_state(pending));
  EXPECT_TRUE(after_tick(live->write_state()) == after_tick(pending));
  for (int i = 0; i < 10; ++i) live->update(dt);
  EXPECT_EQ(match.get_current_state_id(), ov::MS_FREETHROW) << "the restored match whistled";
  EXPECT_TRUE(after_tick(live->write_state()) == after_tick(whistled))
      << "the restored match went another way";
}

// Seeks into a shoot-out and back out of it: every player's seven-metre
// goals follow the throw of the game as restored, never one a seek dropped.
TEST(AIReplay, SevenMetreGoalsFollowTheThrowASeekRestores) {
  matchsim::tMatchOptions options = short_ai_match();
  options.half_time_length = 1;  // 0:0, then the shoot-out
  options.overtime_mode = ov::OM_7M;
  qapf::SmartPtr<ov::sb::SandboxGame> live = matchsim::build_game(options);
  ov::MatchModel& match = *live->get_match_model();
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  live->set_recording(recording);
  const float dt = live->get_seconds_per_tick();
  std::uint32_t before = 0, inside = 0;
  for (int i = 0; i < 30 * 240 && match.get_status().phase != ov::MP_OVER; ++i) {
    live->update(dt);
    if (inside) break;
    if (match.get_current_state_id() != ov::MS_7MDECISION) {
      before = live->get_tick();
    } else if (auto* decision =
                   dynamic_cast<ov::MatchState7MDecision*>(match.get_current_state())) {
      if (decision->get_shootout() && decision->get_shootout()->get_attempts() >= 2 && !inside)
        inside = live->get_tick();
    }
  }
  live->set_recording(nullptr);
  ASSERT_GT(inside, before) << "no shoot-out with two attempts";

  auto all_follow = [](ov::MatchModel& m, const ov::SevenMeter* expected) {
    for (ov::TeamModel* team : {m.get_home_team(), m.get_visitor_team()})
      for (ov::PlayerModel* p : team->get_players()) {
        ov::ai::PlayerAgentAI* agent = ov::ai::agent_of(*p);
        if (!agent) continue;
        if (agent->get_seven_meter_thrower_goal()->get_seven_meter() != expected ||
            agent->get_seven_meter_keeper_goal()->get_seven_meter() != expected)
          return false;
      }
    return true;
  };
  qapf::SmartPtr<ov::sb::SandboxGame> replay = matchsim::build_game(options);
  ov::MatchModel& restored = *replay->get_match_model();
  const std::uint32_t last = recording->get_max_tick();
  for (const std::uint32_t tick : {inside, before, inside}) {
    replay->start_playback(recording, tick, last);
    auto* decision = dynamic_cast<ov::MatchState7MDecision*>(restored.get_state(ov::MS_7MDECISION));
    ASSERT_NE(decision, nullptr);
    auto* throw_state = dynamic_cast<ov::MatchState7M*>(restored.get_state(ov::MS_7MTHROW));
    ASSERT_NE(throw_state, nullptr);
    const ov::SevenMeter* expected = tick == inside ? decision->get_shootout()->get_seven_meter()
                                                    : &throw_state->get_seven_meter();
    EXPECT_TRUE(all_follow(restored, expected)) << "after a seek to tick " << tick;
    for (int i = 0; i < 30 && replay->is_replaying(); ++i) replay->update(dt);
  }
  replay->return_to_live();
}

}  // namespace
}  // namespace vtest
