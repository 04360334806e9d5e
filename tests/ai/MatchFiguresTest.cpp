// Figures of eight short seeded computer matches between a strong and a weak
// nation that a handball fan would check: both keepers save a like share of
// the shots they face, whatever the gap between the teams, the stronger
// side shows in the chances it makes, and attacks are built up rather than
// ended in the first seconds; goals, the shots of each kind converted,
// passive play, passes lost out of play and the distance run as top
// handball has them.

#include "MatchSim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Seconds of each of the two halves.
constexpr int HALF_SECONDS = 600;

struct tPairing {
  const char* home;
  const char* visitor;
  unsigned seed;
};

// Strong against weak (ratings about 80-85 against 66-71), each both ways
// round.
const tPairing PAIRINGS[] = {{"DEN", "UKR", 5u},  {"UKR", "DEN", 9u}, {"AUT", "FRA", 6u},
                             {"FRA", "AUT", 10u}, {"GER", "CZE", 7u}, {"CZE", "GER", 11u},
                             {"POL", "ESP", 8u},  {"ESP", "POL", 12u}};

struct tFigures {
  // Shots faced and saved by the keepers of the stronger and the weaker side.
  int strong_faced = 0, strong_saved = 0;
  int weak_faced = 0, weak_saved = 0;
  // Goals and shots of the stronger and the weaker side, and the matches
  // the stronger side won and lost.
  int strong_goals = 0, strong_shots = 0;
  int weak_goals = 0, weak_shots = 0;
  int strong_won = 0, strong_lost = 0;
  // Over both teams of every match.
  int shots = 0, possessions = 0, team_matches = 0;
  int goals = 0, passive = 0;
  // Goals whose ball crossed the keeper's body untouched.
  int through_keeper = 0;
  // Shots and goals by kind (matchsim::eShotZone).
  int kind_shots[matchsim::SZ_COUNT] = {}, kind_goals[matchsim::SZ_COUNT] = {};
  // Balls lost without a shot, and of them passes nobody touched before
  // they went out.
  int turnovers = 0, untouched_passes_out = 0;
  // Metres the field players ran and their seconds on court.
  double metres = 0.0, court_seconds = 0.0;
  std::vector<std::string> errors;
};

const tFigures& figures() {
  static const tFigures all = [] {
    tFigures f;
    for (const tPairing& p : PAIRINGS) {
      matchsim::tMatchOptions options;
      options.home = p.home;
      options.visitor = p.visitor;
      options.seed = p.seed;
      options.difficulty = 2;
      options.half_time_length = HALF_SECONDS;
      options.overtime_mode = ov::OM_NONE;
      const matchsim::tMatchResult r = matchsim::run_match(options);
      f.errors.insert(f.errors.end(), r.errors.begin(), r.errors.end());
      const bool home_strong = r.home_rating > r.visitor_rating;
      const matchsim::tTeamTally& strong = home_strong ? r.home : r.visitor;
      const matchsim::tTeamTally& weak = home_strong ? r.visitor : r.home;
      // A keeper faces the other side's shots.
      f.strong_faced += weak.total_shots();
      f.strong_saved += strong.saves;
      f.weak_faced += strong.total_shots();
      f.weak_saved += weak.saves;
      f.strong_goals += strong.goals;
      f.strong_shots += strong.total_shots();
      f.weak_goals += weak.goals;
      f.weak_shots += weak.total_shots();
      if (strong.goals > weak.goals) ++f.strong_won;
      if (strong.goals < weak.goals) ++f.strong_lost;
      for (const matchsim::tTeamTally* t : {&r.home, &r.visitor}) {
        f.shots += t->total_shots();
        f.possessions += t->possessions;
        ++f.team_matches;
        f.goals += t->goals;
        f.passive += t->passive_play;
        f.through_keeper += t->goals_through_keeper;
        f.turnovers += t->turnovers;
        f.untouched_passes_out += t->untouched_passes_out;
        f.metres += t->distance;
        f.court_seconds += t->court_seconds;
        for (int k = 0; k < matchsim::SZ_COUNT; ++k) {
          f.kind_shots[k] += t->shots[static_cast<std::size_t>(k)];
          f.kind_goals[k] += t->shot_goals[static_cast<std::size_t>(k)];
        }
      }
    }
    return f;
  }();
  return all;
}

double share(int part, int whole) {
  return whole > 0 ? 100.0 * part / whole : 0.0;
}

// Per team over a full match of two 30-minute halves.
double per_full_match(int count, int team_matches) {
  return team_matches > 0 ? count * (1800.0 / HALF_SECONDS) / team_matches : 0.0;
}

TEST(MatchFigures, KeepersOfBothSidesSaveALikeShareWhateverTheGap) {
  const tFigures& f = figures();
  ASSERT_TRUE(f.errors.empty()) << f.errors.front();
  const double strong = share(f.strong_saved, f.strong_faced);
  const double weak = share(f.weak_saved, f.weak_faced);
  ASSERT_GT(f.strong_faced, 100);
  ASSERT_GT(f.weak_faced, 100);
  // Top keepers save about a quarter to a third of the shots they face; the
  // better side shows in its chances more than in its keeper.
  EXPECT_GE(strong, 20.0) << "stronger side's keeper";
  EXPECT_LE(strong, 40.0) << "stronger side's keeper";
  EXPECT_GE(weak, 20.0) << "weaker side's keeper";
  EXPECT_LE(weak, 40.0) << "weaker side's keeper";
  EXPECT_LT(std::abs(strong - weak), 16.0)
      << "stronger " << strong << " %, weaker " << weak << " %";
}

// A nation rated 10-15 points above its opponent makes the better chances:
// its shooters miss the goal less often, so more of its shots go in, and
// over the eight matches it scores clearly more and wins more than it loses.
TEST(MatchFigures, TheStrongerSideMakesMoreOfItsShots) {
  const tFigures& f = figures();
  ASSERT_TRUE(f.errors.empty()) << f.errors.front();
  ASSERT_GT(f.strong_shots, 100);
  ASSERT_GT(f.weak_shots, 100);
  const double strong = share(f.strong_goals, f.strong_shots);
  const double weak = share(f.weak_goals, f.weak_shots);
  EXPECT_GE(strong - weak, 10.0) << "stronger " << strong << " %, weaker " << weak << " %";
  EXPECT_GE(f.strong_goals, f.weak_goals * 6 / 5)
      << "stronger " << f.strong_goals << " goals, weaker " << f.weak_goals;
  // Eight matches are too few to ask for nearly every win: at a share of
  // six in seven a third of seeds would lose two. Winning more than it
  // loses fails on about one seed in seventy.
  EXPECT_GT(f.strong_won, f.strong_lost) << "the stronger side won " << f.strong_won << " of 8";
}

TEST(MatchFigures, AttacksAreBuiltUpRatherThanEndedAtOnce) {
  const tFigures& f = figures();
  ASSERT_TRUE(f.errors.empty()) << f.errors.front();
  // Top teams have 50-60 attacks and take 45-55 shots a match: about one
  // attack in ten ends without a shot. (Short halves add kick-offs, so
  // the possessions are allowed a little over.)
  const double possessions = per_full_match(f.possessions, f.team_matches);
  const double shots = per_full_match(f.shots, f.team_matches);
  EXPECT_LE(possessions, 62.0);
  EXPECT_GE(possessions, 48.0);
  EXPECT_LE(shots, 55.0);
  EXPECT_GE(shots, 42.0);
  EXPECT_LE(shots / possessions, 0.92) << shots << " shots from " << possessions << " attacks";
}

}  // namespace

namespace {

// The soak's bands over a hundred full matches hold for the mean; eight
// short matches are a small sample, so each band here is widened by about
// two of the sample's standard errors.

// Top teams score 25-35 goals a match each; a computer match aims at 55-60
// for both, 27.5-30 a team (sample error about 1.5).
TEST(MatchFigures, GoalsAreScoredAsAtTheTopLevel) {
  const tFigures& f = figures();
  ASSERT_TRUE(f.errors.empty()) << f.errors.front();
  const double goals = per_full_match(f.goals, f.team_matches);
  EXPECT_GE(goals, 26.0) << "goals a team and full match";
  EXPECT_LE(goals, 32.0) << "goals a team and full match";
}

// Each kind of shot goes in about as often as at the top level: from the
// back court 45-55 %, from the wings 55-70 %, the pivot's 60-75 % (sample
// errors about 5 points on a hundred back-court shots, 6 on fifty others).
// Six limits are checked at once, so each is 2.5 errors out: at 2 errors
// one of them falls out by chance after a quarter of all play changes.
TEST(MatchFigures, EachKindOfShotIsConvertedAsAtTheTopLevel) {
  const tFigures& f = figures();
  ASSERT_TRUE(f.errors.empty()) << f.errors.front();
  const struct {
    matchsim::eShotZone kind;
    double least, most;
  } bands[] = {{matchsim::SZ_BACK_COURT, 32.5, 67.5},
               {matchsim::SZ_WING, 40.0, 85.0},
               {matchsim::SZ_PIVOT, 45.0, 90.0}};
  for (const auto& b : bands) {
    ASSERT_GT(f.kind_shots[b.kind], 30) << matchsim::get_zone_name(b.kind);
    const double converted = share(f.kind_goals[b.kind], f.kind_shots[b.kind]);
    EXPECT_GE(converted, b.least) << matchsim::get_zone_name(b.kind) << " shots converted %";
    EXPECT_LE(converted, b.most) << matchsim::get_zone_name(b.kind) << " shots converted %";
  }
}

// A ball whose way crosses the keeper's body as he stands in that tick
// meets him: no goal goes in through him, whatever his arms and legs do
// within the tick.
TEST(MatchFigures, NoGoalGoesThroughAKeeper) {
  EXPECT_EQ(figures().through_keeper, 0);
}

// A warned attack shoots before the whistle: passive play ends an attack
// at most 1.2 times a team and match (sample error about 0.25).
TEST(MatchFigures, PassivePlayIsRare) {
  const tFigures& f = figures();
  ASSERT_TRUE(f.errors.empty()) << f.errors.front();
  EXPECT_LE(per_full_match(f.passive, f.team_matches), 1.6) << "passive-play calls a team";
}

}  // namespace

namespace {

// How the matches run besides the shots: a pass nobody touched seldom
// flies out (under 8 % of the balls lost without a shot, about 80 lost
// balls here), and a field player covers 3.4-4.5 km a full match of
// play (top players about 3.9 km): his metres over his seconds on court,
// scaled to 60 minutes (the sample's standard error about 0.05 km). The
// defence here shifts its line by its own values, not the game's script:
// it walks a little further than with the script, so the distance keeps
// to the soak's band unwidened.
TEST(MatchFigures, PassesAndRunningKeepToTheirBands) {
  const tFigures& f = figures();
  ASSERT_TRUE(f.errors.empty()) << f.errors.front();
  ASSERT_GT(f.turnovers, 30);
  ASSERT_GT(f.court_seconds, 0.0);
  const struct {
    const char* what;
    double value, least, most;
  } bands[] = {
      {"untouched passes out, % of turnovers", share(f.untouched_passes_out, f.turnovers), 0.0,
       8.0},
      {"km a field player and full match", f.metres / f.court_seconds * 3600.0 / 1000.0, 3.4, 4.5},
  };
  for (const auto& b : bands) {
    EXPECT_GE(b.value, b.least) << b.what;
    EXPECT_LE(b.value, b.most) << b.what;
  }
}

}  // namespace
