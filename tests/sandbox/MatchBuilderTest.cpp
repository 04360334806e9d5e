// The match builder: a whole computer match with agents, tactics and the
// game's scripts against a checked-in digest and in a second process, two
// matches of one process that never see each other, and what a plan makes.

#include "Digests.h"
#include "ball/BallModel.h"
#include "engine/Digest.h"
#include "match/MatchModel.h"
#include "match/MatchSevenMeterStates.h"
#include "match/ModelClasses.h"
#include "match/SevenMeterGame.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"
#include "sandbox/HeadlessOgre.h"
#include "sandbox/MatchBuilder.h"
#include "scripting/PythonScriptHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

const ov::sb::MatchBuilder& builder() {
  ov::sb::start_headless_ogre();
  ov::register_model_classes();
  static const ov::sb::MatchBuilder built;
  return built;
}

// Two computer teams with the game's scripts: short halves, so that the
// whole match with its half-time and both kick-offs runs in seconds.
ov::sb::tMatchPlan whole_match_plan() {
  ov::sb::tMatchPlan plan;
  plan.home = "DEN";
  plan.visitor = "ESP";
  plan.seed = 2026;
  plan.difficulty = 2;
  plan.half_time_length = 40;
  plan.overtime_mode = ov::OM_NONE;
  plan.scripts = ov::bind::python_script_host_factory();
  return plan;
}

constexpr int TICK_LIMIT = 30 * 60 * 5;

bool over(ov::sb::SandboxGame& game) {
  return game.get_match_model()->get_status().phase == ov::MP_OVER;
}

// FNV-1a over the game's whole state after every tick, to the end.
std::uint64_t whole_match_digest() {
  qapf::SmartPtr<ov::sb::SandboxGame> game = builder().build(whole_match_plan());
  std::uint64_t hash = ov::DIGEST_START;
  for (int t = 0; t < TICK_LIMIT && !over(*game); ++t) {
    game->update(game->get_seconds_per_tick());
    ov::add_to_digest(hash, game->write_state());
  }
  EXPECT_TRUE(over(*game));
  return hash;
}

}  // namespace

// Any change of how a match plays shows here. When the change is meant,
// update the fixture (tests/support/Digests.h) and say why in the commit.
TEST(WholeMatch, MatchesTheGoldenDigest) {
  vtest::expect_golden_digest("tests/sandbox/fixtures/whole_match.golden", whole_match_digest());
}

VTEST_DIGEST_IN_TWO_PROCESSES(WholeMatch, whole_match_digest())

// Seeded computer matches with the game's scripts watched tick by tick
// against the referee's rules: the score never goes down and stands still
// during the shoot-out, which adds its goals once at its end; every match
// ends with a result; once over, no goal counts and the ball stays out of
// play. The seeds go to a shoot-out.
TEST(WholeMatch, SeededMatchesKeepTheRefereesRulesTickByTick) {
  for (const std::uint32_t seed : {3u, 7u}) {
    SCOPED_TRACE(seed);
    ov::sb::tMatchPlan plan = whole_match_plan();
    plan.home = "GER";
    plan.visitor = "FRA";
    plan.seed = seed;
    plan.difficulty = 4;
    plan.half_time_length = 60;
    plan.overtime_mode = ov::OM_7M;
    qapf::SmartPtr<ov::sb::SandboxGame> game = builder().build(plan);
    ov::MatchModel& match = *game->get_match_model();
    ov::tMatchStatus last = match.get_status();
    int shootout_home = 0, shootout_visitor = 0;
    ov::tMatchStatus before_shootout;
    bool shootout = false;
    for (int t = 0; t < TICK_LIMIT && !over(*game); ++t) {
      game->update(game->get_seconds_per_tick());
      const ov::tMatchStatus& now = match.get_status();
      ASSERT_GE(now.home.goals, last.home.goals) << t;
      ASSERT_GE(now.visitor.goals, last.visitor.goals) << t;
      if (match.get_current_state_id() == ov::MS_7MDECISION && now.phase != ov::MP_OVER) {
        auto* decision = static_cast<ov::MatchState7MDecision*>(match.get_state(ov::MS_7MDECISION));
        if (!shootout) before_shootout = now;
        shootout = true;
        ASSERT_EQ(now.home.goals, before_shootout.home.goals) << t;
        ASSERT_EQ(now.visitor.goals, before_shootout.visitor.goals) << t;
        if (decision && decision->get_shootout()) {
          shootout_home = decision->get_shootout()->get_home_goals();
          shootout_visitor = decision->get_shootout()->get_visitor_goals();
        }
      }
      last = now;
    }
    ASSERT_TRUE(over(*game)) << "the match never ended";
    EXPECT_TRUE(shootout) << "the seed no longer goes to a shoot-out";
    const ov::tMatchStatus end = match.get_status();
    if (shootout) {
      EXPECT_EQ(end.home.goals, before_shootout.home.goals + shootout_home);
      EXPECT_EQ(end.visitor.goals, before_shootout.visitor.goals + shootout_visitor);
    }
    EXPECT_NE(end.home.goals, end.visitor.goals) << "a drawn match has no result";
    bool in_play = false;
    for (int t = 0; t < 90; ++t) {
      game->update(game->get_seconds_per_tick());
      in_play = in_play || match.get_ball()->is_in_play();
    }
    EXPECT_FALSE(in_play) << "the ball was in play after the match";
    EXPECT_EQ(match.get_status().home.goals, end.home.goals);
    EXPECT_EQ(match.get_status().visitor.goals, end.visitor.goals);
  }
}

// A match played alone and the same match played tick by tick beside
// another (other nations, seed and half) end in the same state: scripts,
// agents and rules keep nothing across matches.
TEST(WholeMatch, TwoMatchesInOneProcessDoNotMeet) {
  std::string alone;
  {
    qapf::SmartPtr<ov::sb::SandboxGame> game = builder().build(whole_match_plan());
    for (int t = 0; t < 900; ++t) game->update(game->get_seconds_per_tick());
    alone = game->write_state();
  }
  ov::sb::tMatchPlan other = whole_match_plan();
  other.home = "NOR";
  other.visitor = "FRA";
  other.seed = 9;
  other.difficulty = 4;
  other.half_time_length = 90;
  qapf::SmartPtr<ov::sb::SandboxGame> first = builder().build(whole_match_plan());
  qapf::SmartPtr<ov::sb::SandboxGame> second = builder().build(other);
  for (int t = 0; t < 900; ++t) {
    first->update(first->get_seconds_per_tick());
    second->update(second->get_seconds_per_tick());
  }
  EXPECT_EQ(first->write_state(), alone);
  EXPECT_NE(first->get_script_host(), second->get_script_host());
  EXPECT_EQ(first->get_match_model()->get_setup().difficulty, 2);
  EXPECT_EQ(second->get_match_model()->get_setup().difficulty, 4);
}

TEST(MatchBuilder, MakesTheMatchOfThePlan) {
  ov::sb::tMatchPlan plan;
  plan.home = "SWE";
  plan.visitor = "POL";
  plan.half_time_length = 120;
  plan.difficulty = 3;
  plan.ai = false;
  qapf::SmartPtr<ov::sb::SandboxGame> game = builder().build(plan);
  ov::MatchModel& match = *game->get_match_model();
  EXPECT_EQ(match.get_home_team()->get_country_code(), "SWE");
  EXPECT_EQ(match.get_visitor_team()->get_country_code(), "POL");
  EXPECT_EQ(match.get_setup().half_time_length, 120);
  EXPECT_EQ(match.get_setup().difficulty, 3);
  EXPECT_EQ(game->get_script_host(), nullptr) << "no scripts unless the plan gives a factory";
  EXPECT_GT(match.get_situations().situations_size(), 0);
  // Without the computer the players get agents that never act.
  for (ov::PlayerModel* p : match.get_home_team()->get_players())
    EXPECT_FALSE(p->get_agent().accepts_goals());
  // Both teams take their line-ups: a keeper and six field players.
  for (ov::TeamModel* team : {match.get_home_team(), match.get_visitor_team()}) {
    EXPECT_NE(team->get_keeper(), nullptr);
    EXPECT_GE(team->get_field_players().size(), 6u);
  }
}

TEST(MatchBuilder, RefusesWhatTheDataLacks) {
  ov::sb::tMatchPlan plan;
  plan.visitor = "XYZ";
  EXPECT_THROW(builder().build(plan), std::runtime_error);
  plan.visitor = "FRA";
  plan.defence = "7:0";
  EXPECT_THROW(builder().build(plan), std::runtime_error);
}
