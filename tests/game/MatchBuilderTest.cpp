// The match builder: a whole computer match with agents, tactics and the
// game's scripts against a checked-in digest and in a second process, two
// matches of one process that never see each other, and what a plan makes.

#include "Digests.h"
#include "ai/PlayerAgentAI.h"
#include "ball/BallModel.h"
#include "data/PlayerEntry.h"
#include "engine/CourtZones.h"
#include "engine/Digest.h"
#include "engine/Goal.h"
#include "game/HeadlessOgre.h"
#include "game/MatchBuilder.h"
#include "match/MatchModel.h"
#include "match/MatchSetPieceStates.h"
#include "match/MatchSevenMeterStates.h"
#include "match/ModelClasses.h"
#include "match/SevenMeter.h"
#include "match/SevenMeterGame.h"
#include "movement/MotionController.h"
#include "movement/SpecialAnimationController.h"
#include "player/Action.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"
#include "scripting/PythonScriptHost.h"

#include <qomgal/AnimationTrack.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace {

const ov::sb::MatchBuilder& builder() {
  ov::sb::start_headless_ogre();
  ov::register_model_classes();
  static const ov::sb::MatchBuilder built;
  return built;
}

// A match of two computer teams with the game's scripts.
ov::sb::tMatchPlan match_plan(const char* home, const char* visitor, std::uint32_t seed,
                              std::int32_t difficulty, std::int32_t half_seconds,
                              std::int32_t overtime_mode) {
  ov::sb::tMatchPlan plan;
  plan.home = home;
  plan.visitor = visitor;
  plan.seed = seed;
  plan.difficulty = difficulty;
  plan.half_time_length = half_seconds;
  plan.overtime_mode = overtime_mode;
  plan.scripts = ov::bind::python_script_host_factory();
  return plan;
}

// Short halves, so that the whole match with its half-time and both
// kick-offs runs in seconds.
ov::sb::tMatchPlan whole_match_plan() {
  return match_plan("DEN", "ESP", 2026, 2, 40, ov::OM_NONE);
}

constexpr int TICK_LIMIT = 30 * 60 * 5;

bool over(ov::sb::SandboxGame& game) {
  return game.get_match_model()->get_status().phase == ov::MP_OVER;
}

// The special animation a body plays now (empty on locomotion or without a
// body).
std::string special_clip(const ov::PlayerModel& player) {
  const ov::movement::MotionController* body = player.get_motion_controller();
  if (!body || !body->get_current() || body->get_current()->get_kind() != ov::movement::MK_SPECIAL)
    return std::string();
  const qomgal::AnimationPlaybackResource* clip =
      static_cast<const ov::movement::SpecialAnimationController*>(body->get_current())
          ->get_resource();
  return clip ? clip->track->name : std::string();
}

// Before the decision by seven-metre throws.
bool in_regular_time(const ov::MatchModel& match) {
  const std::int32_t phase = match.get_status().phase;
  return (phase == ov::MP_FIRST_HALF || phase == ov::MP_SECOND_HALF) &&
         match.get_current_state_id() != ov::MS_7MDECISION;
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

// The restarts watched from outside, tick by tick: the kick-off is played
// from the centre of the court; no restart stalls, and a kick-off or a free
// throw is taken within 10 s of its whistle; the seven-metre
// thrower throws within 3 s of the whistle with his throwing clip, the
// keeper dives with one of his, the players of both teams stand outside the
// 9 m line when he throws, and nobody switches goals tick after tick
// meanwhile; a suspended player comes back by his own team's bench. The
// rules of open play beside them: no field player lets a throw go with a
// foot on the floor in the goal area he attacks, no team has more players
// on court than its time penalties leave it (seven less one for each) and a
// suspended player is off within 10 s, and no keeper on court stands on one
// spot for 30 s of open play.
class RestartWatch {
 public:
  explicit RestartWatch(ov::MatchModel& match) : match_(match) {}

  void after_tick(int t) {
    ov::PlayerModel* holder = dynamic_cast<ov::PlayerModel*>(match_.get_ball()->get_ball_holder());
    const std::int32_t state = match_.get_current_state_id();
    // The kick-off is played (the whistle's phase begins): the ball left
    // its taker at the centre of the court.
    auto* kickoff = static_cast<ov::MatchStateKickoff*>(match_.get_state(ov::MS_KICKOFF));
    const int phase = state == ov::MS_KICKOFF && kickoff ? kickoff->get_phase() : -1;
    const bool kicked_off = phase == 3 && kickoff_phase_ == 2;
    if (kicked_off) {
      ++kickoffs;
      EXPECT_LE(std::fabs(kicker_at_.x), 1.5f)
          << t << ": the kick-off was not taken within 1.5 m of the centre";
      EXPECT_LE(std::fabs(kicker_at_.y), 0.9f + CENTRE_SLACK)
          << t << ": the kick-off was not taken from the centre line";
    }
    kickoff_phase_ = phase;

    // No restart stalls: the ball is back in play within 40 s. The walks
    // off and on at half-time are no restart (the players walk them): each
    // ends within 20 s.
    const bool walk = state == ov::MS_LEAVEFIELD || state == ov::MS_GOTOFIELD;
    out_of_play_ = state == ov::MS_PLAYING || walk ? 0 : out_of_play_ + 1;
    EXPECT_LE(out_of_play_, 40 * 30) << t << ": state " << state << " stalls";
    walking_ = walk && state == walk_state_ ? walking_ + 1 : 0;
    walk_state_ = state;
    EXPECT_LE(walking_, 20 * 30) << t << ": the walk of state " << state << " stalls";
    // A kick-off or free throw is taken within 10 s of its whistle: the
    // ball leaves the taker (the kick-off's whistle phase, the free throw's
    // return to open play).
    if (state != set_piece_state_) {
      if (set_piece_state_ == ov::MS_FREETHROW && state == ov::MS_PLAYING) {
        ++free_throws;
        EXPECT_LE(t - set_piece_tick_, SET_PIECE_TICKS)
            << t << ": a free throw took " << (t - set_piece_tick_) / 30.0f << " s";
      }
      set_piece_state_ = state;
      set_piece_tick_ = t;
    }
    if (kicked_off) {
      EXPECT_LE(t - set_piece_tick_, SET_PIECE_TICKS)
          << t << ": a kick-off took " << (t - set_piece_tick_) / 30.0f << " s";
    }
    if (holder) kicker_at_ = holder->get_position_2d();

    auto* seven = static_cast<ov::MatchState7M*>(match_.get_state(ov::MS_7MTHROW));
    if (state == ov::MS_7MTHROW && seven && seven->get_seven_meter().is_active()) {
      watch_seven_meter(seven->get_seven_meter(), t);
    } else {
      if (thrown_ && animated_) {
        EXPECT_TRUE(keeper_dived_) << t << ": the keeper never dived at the seven-metre throw";
      }
      whistle_tick_ = -1;
      thrown_ = false;
      keeper_dived_ = false;
      switches_.clear();
    }

    watch_open_play(t);
    for (ov::TeamModel* team : {match_.get_home_team(), match_.get_visitor_team()})
      for (ov::PlayerModel* p : team->get_players()) {
        const bool serving = match_.is_serving_time_penalty(*p);
        if (serving_[p] && !serving && p->may_play()) {
          ++returns;
          const float own = team->get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
          EXPECT_GT(p->get_position_2d().y * own, 0.0f)
              << t << ": a suspended player came back in the other team's half";
          EXPECT_GT(std::fabs(p->get_position_2d().x), 9.5f)
              << t << ": a suspended player came back away from the bench";
        }
        serving_[p] = serving;
      }
  }

  int kickoffs = 0, seven_meters = 0, returns = 0, free_throws = 0, throws = 0;

 private:
  // A foot on the floor (its leg's lowest bone within 0.2 m of it) on or
  // inside the goal-area line of the goal at goal_z.
  static bool foot_in_area(ov::PlayerModel& p, float goal_z) {
    for (const Ogre::AxisAlignedBox& box : {p.get_left_foot_box(), p.get_right_foot_box()}) {
      if (box.getMinimum().y > 0.2f) continue;
      const Ogre::Vector3 c = box.getCenter();
      const float across = std::max(0.0f, std::fabs(c.x) - 1.5f);
      if (std::hypot(across, c.z - goal_z) <= 6.0f) return true;
    }
    return false;
  }
  void watch_open_play(int t) {
    const bool open_play = match_.get_current_state_id() == ov::MS_PLAYING;
    ov::BallModel* ball = match_.get_ball();
    for (ov::TeamModel* team : {match_.get_home_team(), match_.get_visitor_team()}) {
      // Seven on court, less one for each time penalty being served; a
      // suspended player is off the court within 10 s of his penalty.
      int playing = 0;
      for (ov::PlayerModel* p : team->get_players()) {
        const bool on = p->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT;
        const bool serving = match_.is_serving_time_penalty(*p);
        playing += on && !serving ? 1 : 0;
        int& leaving = leaving_[p];
        leaving = on && serving && ov::CourtZones::on_court(p->get_position_2d()) ? leaving + 1 : 0;
        EXPECT_LE(leaving, LEAVING_TICKS)
            << t << ": " << p->get_entry().get_short_name()
            << " serves a time penalty on the court at " << p->get_position_2d() << " (state "
            << match_.get_current_state_id() << ")";
      }
      EXPECT_LE(playing, 7 - match_.count_time_penalties(*team))
          << t << ": " << team->get_country_code() << " has more players on court than its "
          << match_.count_time_penalties(*team) << " time penalties allow (state "
          << match_.get_current_state_id() << ")";
      const float attacked_z = team->get_enemy_goal()->get_position_2d().y;
      for (ov::PlayerModel* p : team->get_players()) {
        // The throw's release: the ball left his hand as he threw.
        const bool throwing = p->get_current_action_id() == ov::action::AT_THROW;
        auto& last = throwers_[p];
        if (open_play && last.first && ball->get_ball_holder() != p && !p->is_keeper() &&
            (throwing || last.second)) {
          ++throws;
          EXPECT_FALSE(foot_in_area(*p, attacked_z))
              << t << ": " << p->get_entry().get_short_name()
              << " threw with a foot in the goal area at " << p->get_position_2d();
        }
        last = {ball->get_ball_holder() == p, throwing};
        if (p != team->get_keeper()) continue;
        // The keeper on court moves with the play.
        auto& still = keeper_still_[p];
        const Ogre::Vector2 at = p->get_position_2d();
        if (!open_play || p->get_presence() != ov::PlayerModel::PRESENCE_ON_COURT ||
            at.squaredDistance(still.first) > 0.01f) {
          still = {at, 0};
          continue;
        }
        ++still.second;
        EXPECT_LE(still.second, KEEPER_STILL_TICKS)
            << t << ": the keeper of " << team->get_country_code() << " stood still for 30 s at "
            << at;
      }
    }
  }

  static float from_mouth(const ov::TeamModel& defending, const Ogre::Vector2& at) {
    const float goal_z = defending.get_side() == ov::FS_LEFT ? 20.0f : -20.0f;
    const float across = std::max(0.0f, std::fabs(at.x) - 1.5f);
    return std::sqrt(across * across + (at.y - goal_z) * (at.y - goal_z));
  }
  void watch_seven_meter(ov::SevenMeter& throw_7m, int t) {
    if (whistle_tick_ < 0 && throw_7m.has_whistled()) whistle_tick_ = t;
    ov::PlayerModel* thrower = throw_7m.get_thrower();
    ov::TeamModel* defending = thrower->get_team()->get_enemy_team();
    for (ov::TeamModel* team : {thrower->get_team(), defending})
      for (ov::PlayerModel* p : team->get_field_players()) {
        const ov::ai::PlayerAgentAI* agent = ov::ai::agent_of(*p);
        const std::int32_t goal = agent ? agent->get_current_goal_id() : 0;
        // (goal, tick of the last switch, quick switches)
        auto& seen = switches_[p];
        if (goal != std::get<0>(seen)) {
          if (t - std::get<1>(seen) <= 3) ++std::get<2>(seen);
          std::get<0>(seen) = goal;
          std::get<1>(seen) = t;
        }
        EXPECT_LE(std::get<2>(seen), 2)
            << t << ": a player switches goals tick after tick at a seven-metre throw";
      }
    if (!special_clip(*throw_7m.get_keeper()).empty()) keeper_dived_ = true;
    if (throw_7m.is_thrown() && !thrown_) {
      thrown_ = true;
      ++seven_meters;
      // Bodies on motion data let the ball go with the throwing clip.
      animated_ = thrower->get_motion_controller() != nullptr;
      if (animated_) {
        const std::string clip = special_clip(*thrower);
        EXPECT_EQ(clip.rfind("free_kick_throw_", 0), 0u)
            << t << ": the seven-metre ball left the hand in the clip '" << clip << "'";
      }
      EXPECT_GE(whistle_tick_, 0) << t;
      EXPECT_LE(t - whistle_tick_, 3 * 30 + 1) << t << ": thrown more than 3 s after the whistle";
      for (ov::TeamModel* team : {thrower->get_team(), defending})
        for (ov::PlayerModel* p : team->get_field_players()) {
          if (p == thrower) continue;
          EXPECT_GE(from_mouth(*defending, p->get_position_2d()), 8.9f)
              << t << ": a player inside the 9 m line at the seven-metre throw";
        }
    }
  }

  ov::MatchModel& match_;
  // How far the taker's body may drift from where his pass began.
  static constexpr float CENTRE_SLACK = 0.5f;
  // From the whistle to the release of a kick-off or free throw, at most.
  static constexpr int SET_PIECE_TICKS = 10 * 30;
  int kickoff_phase_ = -1;
  int out_of_play_ = 0;  // ticks
  int walking_ = 0;      // ticks of a half-time walk
  std::int32_t walk_state_ = ov::MS_NONE;
  std::int32_t set_piece_state_ = -1;  // the state of the last tick
  int set_piece_tick_ = 0;             // when it began
  Ogre::Vector2 kicker_at_ = Ogre::Vector2::ZERO;
  int whistle_tick_ = -1;
  bool thrown_ = false;
  bool animated_ = false;
  bool keeper_dived_ = false;
  std::map<const ov::PlayerModel*, std::tuple<std::int32_t, int, int>> switches_;
  std::map<const ov::PlayerModel*, bool> serving_;
  // Whether he held the ball and threw last tick.
  std::map<const ov::PlayerModel*, std::pair<bool, bool>> throwers_;
  // A keeper's spot and the ticks of open play he has stood on it.
  std::map<const ov::PlayerModel*, std::pair<Ogre::Vector2, int>> keeper_still_;
  static constexpr int KEEPER_STILL_TICKS = 30 * 30;
  // Ticks a suspended player has been on court since his penalty.
  std::map<const ov::PlayerModel*, int> leaving_;
  static constexpr int LEAVING_TICKS = 10 * 30;
};

}  // namespace

// Any change of how a match plays shows here. When the change is meant,
// update the fixture (tests/support/Digests.h) and say why in the commit.
TEST(WholeMatch, MatchesTheGoldenDigest) {
  vtest::expect_golden_digest("tests/game/fixtures/whole_match.golden", whole_match_digest());
}

VTEST_DIGEST_IN_TWO_PROCESSES(WholeMatch, whole_match_digest())

// A seeded computer match with the game's scripts watched tick by tick
// against the referee's rules and the restarts (RestartWatch): the score
// never goes down and stands still during the shoot-out, which adds its
// goals and shots once at its end; every match ends with a result; once
// over, no goal counts and the ball stays out of play.
static void expect_referees_rules(std::uint32_t seed, bool& shootout) {
  shootout = false;
  {
    const ov::sb::tMatchPlan plan = match_plan("GER", "FRA", seed, 4, 60, ov::OM_7M);
    qapf::SmartPtr<ov::sb::SandboxGame> game = builder().build(plan);
    ov::MatchModel& match = *game->get_match_model();
    ov::tMatchStatus last = match.get_status();
    int shootout_home = 0, shootout_visitor = 0;
    int shots_home = 0, shots_visitor = 0;
    ov::tMatchStatus before_shootout;
    RestartWatch watch(match);
    // A shoot-out may go long into sudden death.
    for (int t = 0; t < 2 * TICK_LIMIT && !over(*game); ++t) {
      game->update(game->get_seconds_per_tick());
      if (in_regular_time(match)) watch.after_tick(t);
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
          shots_home = decision->get_shootout()->get_home_shots();
          shots_visitor = decision->get_shootout()->get_visitor_shots();
        }
      }
      last = now;
    }
    ASSERT_TRUE(over(*game)) << "the match never ended";
    EXPECT_GE(watch.kickoffs, 2) << "the watch saw no kick-off";
    const ov::tMatchStatus end = match.get_status();
    if (shootout) {
      EXPECT_EQ(end.home.goals, before_shootout.home.goals + shootout_home);
      EXPECT_EQ(end.visitor.goals, before_shootout.visitor.goals + shootout_visitor);
      // Its shots count with its goals (no rate on goals without shots).
      EXPECT_GE(shots_home, shootout_home);
      EXPECT_GT(shots_home + shots_visitor, 0);
      EXPECT_EQ(end.home.throws, before_shootout.home.throws + shots_home);
      EXPECT_EQ(end.visitor.throws, before_shootout.visitor.throws + shots_visitor);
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

// Seeded matches until two have gone to a shoot-out (every match played is
// watched), so that a change of play needs no new seeds.
TEST(WholeMatch, SeededMatchesKeepTheRefereesRulesTickByTick) {
  int shootouts = 0;
  for (std::uint32_t seed = 1; seed <= 40 && shootouts < 2 && !HasFailure(); ++seed) {
    SCOPED_TRACE(seed);
    bool shootout = false;
    expect_referees_rules(seed, shootout);
    shootouts += shootout ? 1 : 0;
  }
  EXPECT_EQ(shootouts, 2) << "seeds 1 to 40 no longer give two shoot-outs";
}

// The game takes a match's set-up again whenever it resumes from a pause
// (the statistics between the periods are one), as the application keeps
// it: without the game's agents and motion. Short drawn matches resumed so
// at every change of period still end: their shoot-out plays with the
// game's agents, and each attempt's players reach their spots.
TEST(WholeMatch, DrawnMatchesResumedBetweenThePeriodsEndInTheirShootout) {
  int shootouts = 0;
  for (std::uint32_t seed = 1; seed <= 20 && shootouts < 2 && !HasFailure(); ++seed) {
    SCOPED_TRACE(seed);
    ov::sb::tMatchPlan plan = whole_match_plan();
    plan.seed = seed;
    plan.half_time_length = 5;
    plan.overtime_mode = ov::OM_7M;
    qapf::SmartPtr<ov::sb::SandboxGame> game = builder().build(plan);
    const ov::tMatchSetup kept = builder().make_setup(plan);
    ASSERT_EQ(kept.services.match_agents, nullptr);
    ov::MatchModel& match = *game->get_match_model();
    std::int32_t phase = match.get_status().phase;
    bool shootout = false;
    // Ticks an attempt's thrower stood ready for the throw, and those his
    // own agent's seven-metre goal had brought him there.
    int ready = 0, by_his_agent = 0;
    for (int t = 0; t < TICK_LIMIT && !over(*game); ++t) {
      game->update(game->get_seconds_per_tick());
      if (match.get_status().phase != phase) {
        phase = match.get_status().phase;
        match.apply_match_setup(kept);
      }
      if (match.get_current_state_id() != ov::MS_7MDECISION) continue;
      shootout = true;
      auto* decision = static_cast<ov::MatchState7MDecision*>(match.get_state(ov::MS_7MDECISION));
      ov::SevenMeterGame* attempts = decision ? decision->get_shootout() : nullptr;
      ov::SevenMeter* attempt = attempts ? attempts->get_seven_meter() : nullptr;
      if (!attempt || !attempt->is_active() || attempt->get_state() != ov::SevenMeter::SM_PREPARING)
        continue;
      ++ready;
      const ov::ai::PlayerAgentAI* agent = ov::ai::agent_of(*attempt->get_thrower());
      if (agent && agent->get_current_goal_id() == ov::ai::AG_7M_THROWER) ++by_his_agent;
    }
    ASSERT_TRUE(over(*game)) << (shootout ? "the shoot-out" : "the match") << " never ended";
    if (shootout) {
      ++shootouts;
      EXPECT_NE(match.get_status().home.goals, match.get_status().visitor.goals);
      EXPECT_GT(ready, 0);
      EXPECT_EQ(by_his_agent, ready);
    }
  }
  EXPECT_EQ(shootouts, 2) << "seeds 1 to 20 no longer give two drawn matches";
}

// Longer seeded matches watched for their restarts until one has had
// kick-offs, seven-metre throws and suspended players coming back.
TEST(WholeMatch, ASeededMatchKeepsTheRestartRulesTickByTick) {
  bool telling = false;
  for (std::uint32_t seed = 11; seed <= 90 && !telling && !HasFailure(); ++seed) {
    SCOPED_TRACE(seed);
    ov::sb::tMatchPlan plan = whole_match_plan();
    plan.seed = seed;
    plan.half_time_length = 240;
    qapf::SmartPtr<ov::sb::SandboxGame> game = builder().build(plan);
    ov::MatchModel& match = *game->get_match_model();
    RestartWatch watch(match);
    for (int t = 0; t < TICK_LIMIT * 4 && !over(*game); ++t) {
      game->update(game->get_seconds_per_tick());
      watch.after_tick(t);
    }
    ASSERT_TRUE(over(*game));
    EXPECT_GE(watch.kickoffs, 4);
    telling = watch.seven_meters >= 1 && watch.returns >= 1;
  }
  EXPECT_TRUE(telling) << "seeds 11 to 90 give no seven-metre throw with a suspension served";
}

// Full-length first halves of seeded matches between two computer teams
// with the game's scripts, at the highest difficulty (the most fouls),
// watched for their restarts: every free throw and kick-off is taken within
// 10 s of its whistle. Seeds from 7 on are played until the halves have had
// 30 free throws and 20 kick-offs (how many fouls a half has moves with
// play). Seed 7 had a free throw at 24 minutes whose taker could not reach
// the spot for 20 s: a team-mate stood on it (bodies keep a metre apart).
TEST(WholeMatch, FullHalvesTakeEveryFreeThrowAndKickOffInTime) {
  int kickoffs = 0, free_throws = 0;
  for (std::uint32_t seed = 7; seed < 7 + 8 && (kickoffs < 20 || free_throws < 30) && !HasFailure();
       ++seed) {
    SCOPED_TRACE(seed);
    const ov::sb::tMatchPlan plan = match_plan("SRB", "GER", seed, 4, 1800, ov::OM_7M);
    qapf::SmartPtr<ov::sb::SandboxGame> game = builder().build(plan);
    ov::MatchModel& match = *game->get_match_model();
    RestartWatch watch(match);
    auto first_half = [&] { return match.get_status().phase <= ov::MP_FIRST_HALF; };
    // The clock stops at seven-metre throws and time-outs: a half of
    // 1800 s runs somewhat longer than that in ticks.
    for (int t = 0; t < 2000 * 30 && first_half(); ++t) {
      game->update(game->get_seconds_per_tick());
      watch.after_tick(t);
    }
    EXPECT_FALSE(first_half()) << "the first half never ended";
    kickoffs += watch.kickoffs;
    free_throws += watch.free_throws;
  }
  EXPECT_GE(kickoffs, 20);
  EXPECT_GE(free_throws, 30);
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

// Without "data/formations.for" (or with a damaged one) no match can be set
// up, and the error says which file is to blame.
TEST(MatchBuilder, AMissingOrDamagedFormationFileIsNamed) {
  namespace fs = std::filesystem;
  const fs::path stage = fs::current_path();
  const fs::path folder = fs::path(::testing::TempDir()) / "no_formations";
  fs::remove_all(folder);
  fs::create_directories(folder / "data");
  fs::copy_file(stage / "data/teams.db", folder / "data/teams.db");
  struct tCase {
    const char* name;
    const char* bytes;  // nullptr: no file
    const char* says;
  } cases[] = {{"missing", nullptr, "data/formations.for is missing"},
               {"damaged", "\x0a\xff\xff", "data/formations.for is damaged"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folder / "data/formations.for");
    if (c.bytes) std::ofstream(folder / "data/formations.for", std::ios::binary) << c.bytes;
    fs::current_path(folder);
    std::string error;
    try {
      const ov::sb::MatchBuilder builder;
      builder.make_setup(ov::sb::tMatchPlan());
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    fs::current_path(stage);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  fs::remove_all(folder);
}

// The game's quick match (its default nations and seed, 60 s halves, the
// game's scripts) and a few more seeds: after every kick-off the team-mate
// who takes the kick-off pass plays the ball on within a few seconds of
// open play, instead of standing with it on the centre line until the
// passive-play warning runs out.
TEST(WholeMatch, TheKickOffPassIsPlayedOnAtOnce) {
  constexpr int PLAYED_ON_TICKS = 6 * 30;
  const struct {
    const char* home;
    const char* visitor;
    std::uint32_t seed;
    std::int32_t difficulty;
  } matches[] = {
      {"GER", "FRA", 5489, 0}, {"GER", "FRA", 5489, 2}, {"ISL", "AUT", 5, 0}, {"DEN", "ESP", 3, 4}};
  for (const auto& m : matches) {
    SCOPED_TRACE(std::string(m.home) + "-" + m.visitor + " seed " + std::to_string(m.seed));
    const ov::sb::tMatchPlan plan =
        match_plan(m.home, m.visitor, m.seed, m.difficulty, 60, ov::OM_7M);
    qapf::SmartPtr<ov::sb::SandboxGame> game = builder().build(plan);
    ov::MatchModel& match = *game->get_match_model();
    auto* kickoff = static_cast<ov::MatchStateKickoff*>(match.get_state(ov::MS_KICKOFF));
    ASSERT_NE(kickoff, nullptr);
    int last_phase = -1;
    int kickoffs = 0;
    bool watching = false;
    ov::PlayerModel* receiver = nullptr;
    int held = 0;
    for (int t = 0; t < TICK_LIMIT && !over(*game); ++t) {
      game->update(game->get_seconds_per_tick());
      if (!in_regular_time(match)) continue;
      const int phase = match.get_current_state_id() == ov::MS_KICKOFF ? kickoff->get_phase() : -1;
      if (phase == 3 && last_phase == 2) {
        ++kickoffs;
        watching = true;
        receiver = nullptr;
        held = 0;
      }
      last_phase = phase;
      if (!watching) continue;
      auto* holder = dynamic_cast<ov::PlayerModel*>(match.get_ball()->get_ball_holder());
      if (!receiver) receiver = holder;
      // Watched until the ball leaves him or open play stops.
      if (!receiver) continue;
      if (holder != receiver || (phase < 0 && match.get_current_state_id() != ov::MS_PLAYING)) {
        watching = false;
        continue;
      }
      ++held;
      if (held > PLAYED_ON_TICKS) {
        ADD_FAILURE() << t << ": " << receiver->get_entry().get_short_name()
                      << " held the kick-off pass " << held / 30.0f << " s at "
                      << receiver->get_position_2d().x << " " << receiver->get_position_2d().y;
        watching = false;
      }
    }
    EXPECT_GE(kickoffs, 2);
  }
}
