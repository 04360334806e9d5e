// The headless match program's core: its command line, where shots count,
// and short seeded matches that finish, come out the same twice and replay
// as recorded.

#include "MatchSim.h"
#include "Options.h"

#include "engine/ReplayFiles.h"
#include "match/MatchStatus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using matchsim::tCommandLine;

TEST(MatchSimOptions, ReadsEveryOptionAndRefusesWhatItDoesNotKnow) {
  tCommandLine line;
  std::string error;
  ASSERT_TRUE(matchsim::parse_command_line(
      {"--home", "DEN", "--visitor", "SWE", "--seed", "42", "--difficulty", "4", "--half", "30",
       "--record", "m.rsrs", "--max-ticks", "900", "--overtime", "none", "--quiet", "--scripts",
       "--time-ai"},
      line, error))
      << error;
  EXPECT_EQ(line.match.home, "DEN");
  EXPECT_EQ(line.match.visitor, "SWE");
  EXPECT_EQ(line.match.seed, 42u);
  EXPECT_EQ(line.match.difficulty, 4);
  EXPECT_EQ(line.match.half_time_length, 30);
  EXPECT_EQ(line.match.record_path, "m.rsrs");
  EXPECT_EQ(line.match.tick_limit, 900u);
  EXPECT_EQ(line.match.overtime_mode, ov::OM_NONE);
  EXPECT_TRUE(line.quiet);
  EXPECT_TRUE(line.scripts);
  EXPECT_TRUE(line.time_ai);
  // The game's scripts run unless turned off.
  tCommandLine plain;
  ASSERT_TRUE(matchsim::parse_command_line({}, plain, error));
  EXPECT_TRUE(plain.scripts);
  EXPECT_TRUE(plain.match.tally);
  ASSERT_TRUE(matchsim::parse_command_line({"--no-scripts", "--no-tally"}, plain, error));
  EXPECT_FALSE(plain.scripts);
  EXPECT_FALSE(plain.match.tally);

  const std::vector<std::vector<std::string>> refused = {
      {"--bogus"},
      {"--seed"},
      {"--seed", "12x"},
      {"--seed", "-1"},
      {"--seed", "4294967296"},
      {"--difficulty", "5"},
      {"--half", "0"},
      {"--half", "1e3"},
      {"--max-ticks", ""},
      {"--home", "germany"},
      {"--home", "FRA"},  // the visitor's default: a nation cannot play itself
      {"--record", "a", "--verify", "b"},
      {"--overtime", "sometimes"},
  };
  for (const auto& args : refused) {
    tCommandLine other;
    std::string why;
    EXPECT_FALSE(matchsim::parse_command_line(args, other, why)) << args[0];
    EXPECT_FALSE(why.empty()) << args[0];
  }
}

TEST(MatchSimTally, ShotsCountByWhereTheyAreTaken) {
  struct tRow {
    float distance, across;
    int defenders;
    float seconds;  // since the shooter's team won the ball
    int zone;
  };
  const tRow rows[] = {
      {11.0f, 0.0f, 6, 20.0f, matchsim::SZ_BACK_COURT},
      {9.0f, -3.0f, 5, 15.0f, matchsim::SZ_BACK_COURT},
      {7.0f, 6.5f, 4, 20.0f, matchsim::SZ_WING},
      {6.5f, -7.0f, 3, 18.0f, matchsim::SZ_WING},
      {6.5f, 0.5f, 5, 22.0f, matchsim::SZ_PIVOT},
      {7.5f, -4.0f, 2, 21.0f, matchsim::SZ_PIVOT},
      // Late in a set attack the line stands at 6 m: a shooter at 7 m may
      // have one defender or none nearer and is no fast break.
      {7.0f, 0.0f, 1, 24.0f, matchsim::SZ_PIVOT},
      {7.5f, 6.0f, 0, 19.0f, matchsim::SZ_WING},
      {10.0f, 1.0f, 1, 12.0f, matchsim::SZ_BACK_COURT},
      // Soon after winning the ball, the defence not yet back.
      {7.0f, 0.0f, 1, 6.0f, matchsim::SZ_FAST_BREAK},
      {14.0f, 3.0f, 0, 4.0f, matchsim::SZ_FAST_BREAK},
      {7.5f, -6.5f, 2, 9.5f, matchsim::SZ_FAST_BREAK},
      {8.0f, 6.0f, 2, 10.0f, matchsim::SZ_FAST_BREAK},
      // Soon, but against a defence already back.
      {7.0f, 0.0f, 3, 5.0f, matchsim::SZ_PIVOT},
      {9.5f, 2.0f, 5, 3.0f, matchsim::SZ_BACK_COURT},
      {7.0f, 6.5f, 4, 8.0f, matchsim::SZ_WING},
      // Through, but too long after winning the ball.
      {7.0f, -6.5f, 0, 10.5f, matchsim::SZ_WING},
  };
  for (const tRow& r : rows)
    EXPECT_EQ(matchsim::classify_shot(r.distance, r.across, r.defenders, r.seconds), r.zone)
        << r.distance << " " << r.across << " " << r.defenders << " " << r.seconds;
}

matchsim::tMatchOptions short_match(unsigned seed) {
  matchsim::tMatchOptions options;
  options.home = "GER";
  options.visitor = "DEN";
  options.seed = seed;
  options.difficulty = 2;
  options.half_time_length = 15;
  // A drawn match ends drawn: the seven-metre shoot-out keeps its state
  // outside the match game's snapshots so far.
  options.overtime_mode = ov::OM_NONE;
  options.tick_limit = 30 * 60 * 10;
  return options;
}

void expect_same(const matchsim::tTeamTally& a, const matchsim::tTeamTally& b) {
  EXPECT_EQ(a.goals, b.goals);
  EXPECT_EQ(a.shots, b.shots);
  EXPECT_EQ(a.saves, b.saves);
  EXPECT_EQ(a.fouls, b.fouls);
  EXPECT_EQ(a.suspensions, b.suspensions);
}

TEST(MatchSim, ShortSeededMatchesFinishAndComeOutTheSameTwice) {
  for (unsigned seed : {3u, 11u}) {
    const matchsim::tMatchResult first = matchsim::run_match(short_match(seed));
    const matchsim::tMatchResult second = matchsim::run_match(short_match(seed));
    EXPECT_TRUE(first.errors.empty()) << first.errors.front();
    EXPECT_TRUE(first.over) << "seed " << seed << " after " << first.ticks << " ticks";
    EXPECT_GT(first.ticks, 2u * 15u * 30u) << "two halves at least";
    EXPECT_EQ(first.ticks, second.ticks) << "seed " << seed;
    EXPECT_EQ(first.state_digest, second.state_digest) << "seed " << seed;
    expect_same(first.home, second.home);
    expect_same(first.visitor, second.visitor);
  }
}

TEST(MatchSim, ARecordedMatchReplaysAsItWasPlayed) {
  matchsim::tMatchOptions options = short_match(7);
  options.record_path = ov::get_replay_path("matchsim test");
  const matchsim::tMatchResult played = matchsim::run_match(options);
  ASSERT_TRUE(played.errors.empty());
  options.verify_path = options.record_path;
  const matchsim::tVerifyResult check = matchsim::verify_replay(options);
  EXPECT_TRUE(check.error.empty()) << check.error;
  // Every stored snapshot from the start, and two seconds after each seek
  // from the live game.
  EXPECT_GE(check.snapshots_checked, played.ticks / 30u);
  EXPECT_EQ(check.mismatches, 0u);
  EXPECT_EQ(check.seek_within_mismatches, 0u) << "seeks within a running playback";
  EXPECT_TRUE(check.ok());

  // A damaged file fails the check.
  std::string bytes;
  {
    std::ifstream in(options.record_path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 100u);
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
  {
    std::ofstream out(options.record_path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  EXPECT_FALSE(matchsim::verify_replay(options).ok());
  std::remove(options.record_path.c_str());
}

}  // namespace

namespace {

// A drawn match goes to the shoot-out, whose throwers and keepers the AI's
// seven-metre goals bring to their spots; it ends with a winner, and its
// recording replays, also after seeks into the shoot-out and back out of it.
TEST(MatchSim, ADrawnMatchIsDecidedByTheShootOut) {
  matchsim::tMatchOptions options;
  options.seed = 7;
  options.difficulty = 2;
  options.half_time_length = 1;  // too short for a goal: 0:0
  options.overtime_mode = ov::OM_7M;
  options.tick_limit = 30 * 60 * 8;
  options.record_path = ov::get_replay_path("matchsim shoot-out test");
  const matchsim::tMatchResult result = matchsim::run_match(options);
  EXPECT_TRUE(result.errors.empty()) << result.errors.front();
  ASSERT_TRUE(result.over) << "after " << result.ticks << " ticks";
  EXPECT_NE(result.home.goals, result.visitor.goals);
  EXPECT_GE(result.home.shots[matchsim::SZ_SEVEN_METRES] +
                result.visitor.shots[matchsim::SZ_SEVEN_METRES],
            6)
      << "at least three throws each";
  // Every throw is tied to how it ended; the goals are all the shoot-out's.
  for (const matchsim::tTeamTally* team : {&result.home, &result.visitor}) {
    EXPECT_EQ(team->seven_metre_goals + team->seven_metre_saves + team->seven_metre_misses,
              team->shots[matchsim::SZ_SEVEN_METRES]);
    EXPECT_EQ(team->seven_metre_goals, team->goals);
  }

  // The shoot-out's attempts go on: no stuck state, however long it lasts.
  EXPECT_EQ(result.stuck, 0);

  options.verify_path = options.record_path;
  const matchsim::tVerifyResult check = matchsim::verify_replay(options);
  EXPECT_TRUE(check.error.empty()) << check.error;
  EXPECT_EQ(check.mismatches, 0u);
  EXPECT_EQ(check.seek_within_mismatches, 0u) << "seeks within a running playback";
  std::remove(options.record_path.c_str());
}

}  // namespace
