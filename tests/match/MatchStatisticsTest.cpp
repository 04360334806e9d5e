// The match statistics: their formats, and every figure of a seeded
// computer match against what the match itself heard and counted.

#include "MatchScene.h"
#include "match/MatchListener.h"
#include "match/MatchStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace {

TEST(MatchStatisticsFormat, ScoringRate) {
  struct {
    int goals, throws;
    const char* text;
  } const cases[] = {{0, 0, "0%"},   {0, 7, "0%"},    {5, 5, "100%"}, {1, 3, "33%"},
                     {2, 3, "66%"},  {7, 8, "87%"},   {3, 0, "100%"}, {4, 2, "100%"},
                     {1, 100, "1%"}, {99, 100, "99%"}};
  for (const auto& c : cases)
    EXPECT_EQ(ov::format_scoring_rate(c.goals, c.throws), c.text) << c.goals << "/" << c.throws;
}

TEST(MatchStatisticsFormat, PossessionShare) {
  struct {
    float home, visitor;
    int share;
  } const cases[] = {{0.0f, 0.0f, 0},    {0.0f, 30.0f, 0},   {12.0f, 0.0f, 100},
                     {30.0f, 10.0f, 75}, {10.0f, 20.0f, 33}, {-1.0f, 5.0f, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ov::possession_share(c.home, c.visitor), c.share) << c.home << " " << c.visitor;
}

TEST(MatchStatisticsFormat, MinutesAndSeconds) {
  struct {
    float seconds;
    const char* text;
  } const cases[] = {{0.0f, "00 : 00"},   {75.5f, "01 : 15"},   {59.99f, "00 : 59"},
                     {600.0f, "10 : 00"}, {3725.0f, "62 : 05"}, {-3.0f, "00 : 00"}};
  for (const auto& c : cases) EXPECT_EQ(ov::format_minutes_seconds(c.seconds), c.text);
}

TEST(MatchStatisticsFormat, CaptionOfEachPhase) {
  EXPECT_EQ(ov::statistic_caption(ov::MP_BEFORE_KICKOFF), ov::SC_NONE);
  EXPECT_EQ(ov::statistic_caption(ov::MP_FIRST_HALF), ov::SC_HALFTIME);
  EXPECT_EQ(ov::statistic_caption(ov::MP_SECOND_HALF), ov::SC_HALFTIME);
  for (const std::int32_t phase :
       {ov::MP_EXTRA_1_FIRST, ov::MP_EXTRA_1_SECOND, ov::MP_EXTRA_2_FIRST, ov::MP_EXTRA_2_SECOND})
    EXPECT_EQ(ov::statistic_caption(phase), ov::SC_OVERTIME) << phase;
  EXPECT_EQ(ov::statistic_caption(ov::MP_SHOOTOUT), ov::SC_NONE);
  EXPECT_EQ(ov::statistic_caption(ov::MP_OVER), ov::SC_END);
}

// Tallies what a match tells and shows from outside, tick by tick: the
// punishments it announces, the seven-metre throws it awards, who owns
// the ball while the clock runs.
class Tally : public ov::MatchListener {
 public:
  explicit Tally(ov::MatchModel& match) : match_(match) { match.add_listener(this); }
  ~Tally() override { match_.remove_listener(this); }

  void on_warning(ov::PlayerModel* p) override { ++side(p).warnings; }
  void on_time_penalty(ov::PlayerModel* p) override { ++side(p).suspensions; }
  void on_disqualification(ov::PlayerModel* p) override { ++side(p).disqualifications; }

  // Before the tick: the clock of the period.
  void before_tick() { period_left_ = match_.get_status().period_time_left; }
  void after_tick(float dt) {
    const std::int32_t state = match_.get_current_state_id();
    if (state == ov::MS_7MTHROW && last_state_ != ov::MS_7MTHROW && match_.get_standard_team())
      ++counts[match_.get_standard_team()].seven_meters;
    last_state_ = state;
    // The clock ran this tick: the owner after the tick (the ball and the
    // players move before the referee counts) had the ball for its game time.
    const bool running = period_left_ - match_.get_status().period_time_left > 0.5f * dt;
    const ov::IBallTeam* owner = match_.get_ball()->get_ball_owner();
    const float g = match_.get_clock().time_factor * dt;
    if (running) {
      if (owner == match_.get_home_team()) home_possession += g;
      if (owner == match_.get_visitor_team()) visitor_possession += g;
    }
    // A tick of the running clock in which the ball changed hands may count
    // for either side.
    if (running && owner != last_owner_) uncertain += g;
    last_owner_ = owner;
  }

  struct tCounts {
    int warnings = 0, suspensions = 0, disqualifications = 0, seven_meters = 0;
  };
  std::map<const ov::TeamModel*, tCounts> counts;
  float home_possession = 0.0f;
  float visitor_possession = 0.0f;
  float uncertain = 0.0f;  // game seconds of ticks that may count for either side

 private:
  tCounts& side(ov::PlayerModel* p) { return counts[p->get_team()]; }
  ov::MatchModel& match_;
  float period_left_ = 0.0f;
  std::int32_t last_state_ = ov::MS_NONE;
  const ov::IBallTeam* last_owner_ = nullptr;
};

void expect_side(const ov::tSideStatistics& s, const ov::TeamModel& team,
                 const ov::tTeamMatchStatus& status, const Tally::tCounts& heard) {
  EXPECT_EQ(s.code, team.get_country_code());
  EXPECT_EQ(s.goals, status.goals);
  EXPECT_EQ(s.goals, team.count_goals());
  EXPECT_EQ(s.throws, status.throws);
  EXPECT_GE(s.throws, s.goals);
  EXPECT_EQ(s.scoring_rate, ov::format_scoring_rate(status.goals, status.throws));
  EXPECT_EQ(s.seven_meter_throws, heard.seven_meters);
  EXPECT_EQ(s.warned_players, heard.warnings);
  EXPECT_EQ(s.suspensions, heard.suspensions);
  EXPECT_EQ(s.disqualified_players, heard.disqualifications);
  EXPECT_EQ(s.offence_time, ov::format_minutes_seconds(status.offence_time));
  EXPECT_EQ(s.defence_time, ov::format_minutes_seconds(status.defence_time));
}

// A seeded computer match played to its end: every figure is what the
// match counted, and each side's counts match what the match announced.
// Sets whether the match had all there is to count: goals, a seven-metre
// throw, warnings and sides hundreds of seconds apart in possession.
void expect_figures_of_a_match(std::uint32_t seed, bool& telling) {
  telling = false;
  ov::sb::tMatchPlan plan;
  plan.home = "GER";
  plan.visitor = "FRA";
  plan.seed = seed;
  plan.half_time_length = 150;
  plan.overtime_mode = ov::OM_NONE;
  qapf::SmartPtr<ov::sb::SandboxGame> game = scene::make_match_game(plan);
  ov::MatchModel& match = *game->get_match_model();
  Tally tally(match);
  int halftime_looks = 0;
  const float dt = game->get_seconds_per_tick();
  for (int t = 0; t < 30 * 60 * 20 && match.get_status().phase != ov::MP_OVER; ++t) {
    tally.before_tick();
    game->update(dt);
    tally.after_tick(dt);
    if (t % 900 == 0 && match.get_status().phase == ov::MP_FIRST_HALF) {
      EXPECT_EQ(ov::make_match_statistics(match).caption, ov::SC_HALFTIME);
      ++halftime_looks;
    }
  }
  ASSERT_EQ(match.get_status().phase, ov::MP_OVER);
  EXPECT_GT(halftime_looks, 0);

  const ov::tMatchStatistics stats = ov::make_match_statistics(match);
  EXPECT_EQ(stats.caption, ov::SC_END);
  const ov::tMatchStatus& status = match.get_status();
  const ov::TeamModel& home = *match.get_home_team();
  const ov::TeamModel& visitor = *match.get_visitor_team();
  {
    SCOPED_TRACE("home");
    expect_side(stats.home, home, status.home, tally.counts[&home]);
  }
  {
    SCOPED_TRACE("visitor");
    expect_side(stats.visitor, visitor, status.visitor, tally.counts[&visitor]);
  }

  // Possession as tallied from outside, but for the ticks of the running
  // clock in which the ball changed hands (the tally sees the owner after
  // the tick, the match while it counts).
  EXPECT_NEAR(stats.home.possession_seconds, tally.home_possession, tally.uncertain);
  EXPECT_NEAR(stats.visitor.possession_seconds, tally.visitor_possession, tally.uncertain);
  const int share = static_cast<int>(tally.home_possession /
                                     (tally.home_possession + tally.visitor_possession) * 100.0f);
  const int shown = std::stoi(stats.home.possession);
  EXPECT_NEAR(shown, share, 1);
  EXPECT_EQ(std::stoi(stats.visitor.possession), 100 - shown);
  EXPECT_EQ(stats.home.possession.back(), '%');
  // In attack while the other side defends.
  EXPECT_NEAR(status.home.offence_time, status.visitor.defence_time, 0.01f);
  EXPECT_NEAR(status.visitor.offence_time, status.home.defence_time, 0.01f);
  EXPECT_GT(status.home.offence_time, 0.0f);
  EXPECT_GT(status.visitor.offence_time, 0.0f);

  telling = stats.home.goals + stats.visitor.goals > 0 &&
            stats.home.seven_meter_throws + stats.visitor.seven_meter_throws > 0 &&
            stats.home.warned_players + stats.visitor.warned_players + stats.home.suspensions +
                    stats.visitor.suspensions >
                0 &&
            std::fabs(tally.home_possession - tally.visitor_possession) > 100.0f;
}

// Seeded matches until one has all there is to count (every match played
// is checked), so that a change of play needs no new seed.
TEST(MatchStatistics, FiguresOfASeededMatchAreTheMatchsOwnCounts) {
  bool telling = false;
  for (std::uint32_t seed = 30; seed < 110 && !telling && !HasFailure(); ++seed) {
    SCOPED_TRACE(seed);
    expect_figures_of_a_match(seed, telling);
  }
  EXPECT_TRUE(telling) << "no seed from 30 to 109 gave goals, a seven-metre throw, warnings "
                          "and a possession gap";
}

}  // namespace
