#pragma once
// A headless match shared by the simulation tests and benchmarks: the match
// game with two teams of the staged team database, the court from the
// staged "test.sit", the players' bodies, and the stand-ins for the
// players' minds and the human controls. A small director plays the parts
// the players' agents will play: it takes kick-offs, throw-ins, goal throws
// and free throws, and scores or misses on cue. Runs from the staged game
// folder.

#include "TeamScene.h"
#include "ball/BallModel.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "game/MatchBuilder.h"
#include "game/SandboxGame.h"
#include "match/MatchModel.h"
#include "match/MatchSetPieceStates.h"
#include "match/MatchSevenMeterStates.h"
#include "match/SevenMeter.h"
#include "match/SevenMeterGame.h"
#include "player/PlayerBallCollisionModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <qapf/SmartPtr.h>

#include <cmath>
#include <functional>
#include <string>

namespace scene {

// The rules tests' plan: a minute's half, no computer players, no scripts,
// gliding players whose bodies let the ball pass.
struct tMatchGameSetup : ov::sb::tMatchPlan {
  tMatchGameSetup() {
    half_time_length = 60;
    ai = false;
    animated = false;
    bodies = false;
  }
};

// One side of the plan's match: the nation with its default line-up.
inline ov::tTeamSetup make_team_setup(const std::string& code) {
  ov::sb::tMatchPlan plan;
  plan.home = code;
  plan.visitor = code == "FRA" ? "GER" : "FRA";
  return builder().make_setup(plan).home;
}

inline ov::tMatchSetup make_match_setup(const ov::sb::tMatchPlan& plan) {
  return builder().make_setup(plan);
}

// The match game of the plan at 30 ticks per second, with OgreMain started
// from the stage folder.
inline qapf::SmartPtr<ov::sb::SandboxGame> make_match_game(const ov::sb::tMatchPlan& plan,
                                                           const std::string& stage_dir = ".") {
  start_headless_ogre(stage_dir);
  return builder().build(plan);
}

// Takes the set pieces as the players' agents would, and shoots on cue.
class MatchDirector {
 public:
  explicit MatchDirector(ov::sb::SandboxGame& game)
      : game_(game), match_(*game.get_match_model()), ball_(*match_.get_ball()) {}

  void tick() { tick(1); }
  void tick(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      act();
      game_.update(game_.get_seconds_per_tick());
    }
  }
  // Ticks until the condition holds or `limit` ticks passed; whether it held.
  bool run_until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      tick();
    }
    return done();
  }
  bool run_until_state(ov::eMatchStateId state, int limit) {
    return run_until([&] { return match_.get_current_state_id() == state; }, limit);
  }

  // The team's next shot in open play goes in (true) or wide (false).
  void shoot(ov::TeamModel& team, bool score) {
    shooter_team_ = &team;
    shot_scores_ = score;
  }
  bool has_pending_shot() const { return shooter_team_ != nullptr; }
  // In the shoot-out, whether the attempt (counted from 0) may score; one
  // that may not is caught by the keeper. All may score by default.
  void set_shootout_script(std::function<bool(int)> may_score) {
    shootout_may_score_ = std::move(may_score);
  }

  ov::MatchModel& match() { return match_; }
  ov::BallModel& ball() { return ball_; }

  // A field player of the team, placed and given the ball.
  ov::PlayerModel* give_ball(ov::TeamModel& team, const Ogre::Vector2& at) {
    ov::PlayerModel* player = nullptr;
    for (ov::PlayerModel* p : team.get_field_players())
      if (p->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT &&
          !match_.is_serving_time_penalty(*p)) {
        player = p;
        break;
      }
    if (!player) return nullptr;
    player->set_position(Ogre::Vector3(at.x, 0.0f, at.y));
    ball_.set_ball_holder(player);
    return player;
  }

  // The holder throws the ball at the point.
  void release(const Ogre::Vector3& to, float speed) {
    ov::tThrowToParameter p;
    p.target = to;
    p.velocity = speed;
    p.thrower = ball_.get_ball_holder();
    ball_.throw_to(p, false);
  }

 private:
  ov::TeamModel* standard_team() { return match_.get_standard_team(); }

  void act() {
    switch (match_.get_current_state_id()) {
      case ov::MS_KICKOFF:
        take_kickoff();
        break;
      case ov::MS_THROWIN:
      case ov::MS_FREETHROW:
        take_set_piece();
        break;
      case ov::MS_GOALTHROW:
        take_goal_throw();
        break;
      case ov::MS_PLAYING:
        if (shooter_team_) take_shot();
        break;
      case ov::MS_7MDECISION:
        keep_shootout();
        break;
      default:
        break;
    }
  }

  void take_kickoff() {
    auto* kickoff = static_cast<ov::MatchStateKickoff*>(match_.get_current_state());
    ov::TeamModel* team = standard_team();
    if (!team) return;
    if (!ball_.get_ball_holder()) {
      // The player nearest the centre takes it, as the agents do: one put
      // there beside him would push him over the centre line.
      ov::PlayerModel* taker = nullptr;
      for (ov::PlayerModel* p : team->get_field_players())
        if (p->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT &&
            !match_.is_serving_time_penalty(*p) &&
            (!taker || p->get_position_2d().length() < taker->get_position_2d().length()))
          taker = p;
      if (taker) {
        taker->set_position(Ogre::Vector3(0.0f, 0.0f, 0.0f));
        ball_.set_ball_holder(taker);
      }
    } else if (kickoff->get_phase() == 2) {
      // A pass back into the own half.
      const float s = team->get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
      release(Ogre::Vector3(2.0f, 1.0f, 5.0f * s), 8.0f);
    }
  }

  void take_set_piece() {
    auto* state = static_cast<ov::MatchStateStandard*>(match_.get_current_state());
    ov::TeamModel* team = standard_team();
    if (!team) return;
    ov::PlayerModel* holder = dynamic_cast<ov::PlayerModel*>(ball_.get_ball_holder());
    if (!holder || holder->get_team() != team) {
      give_ball(*team, state->get_spot());
    } else if (holder->get_position_2d().distance(state->get_spot()) < 0.6f && waited_++ > 3) {
      // Within a body's width: a body still standing on the spot keeps the
      // taker that far off it.
      waited_ = 0;
      const Ogre::Vector2 to = state->get_spot() * 0.5f;
      release(Ogre::Vector3(to.x, 1.0f, to.y), 8.0f);
    }
  }

  void take_goal_throw() {
    ov::TeamModel* team = standard_team();
    ov::PlayerModel* keeper = team ? team->get_keeper() : nullptr;
    if (!keeper) return;
    if (ball_.get_ball_holder() != keeper) {
      ball_.set_ball_holder(keeper);
    } else if (waited_++ > 3) {
      waited_ = 0;
      const float s = team->get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
      release(Ogre::Vector3(3.0f, 1.0f, 5.0f * s), 12.0f);
    }
  }

  void keep_shootout() {
    auto* decision = static_cast<ov::MatchState7MDecision*>(match_.get_current_state());
    ov::SevenMeterGame* shootout = decision->get_shootout();
    ov::SevenMeter* attempt = shootout ? shootout->get_seven_meter() : nullptr;
    if (!attempt || !attempt->is_active() || !attempt->is_thrown() || !shootout_may_score_) return;
    ov::PlayerModel* keeper = attempt->get_keeper();
    if (!shootout_may_score_(shootout->get_attempts()) && !attempt->is_goal() &&
        ball_.get_ball_holder() != keeper && ball_.is_in_goal_area(attempt->get_setup().side))
      ball_.set_ball_holder(keeper);
  }

  void take_shot() {
    ov::TeamModel& team = *shooter_team_;
    ov::Goal* goal = team.get_enemy_goal();
    const float z = goal->get_position_2d().y;
    const float s = z > 0.0f ? 1.0f : -1.0f;
    ov::PlayerModel* holder = dynamic_cast<ov::PlayerModel*>(ball_.get_ball_holder());
    if (!holder || holder->get_team() != &team) {
      give_ball(team, Ogre::Vector2(0.0f, z - 10.0f * s));
      return;
    }
    // The keeper steps aside.
    if (ov::PlayerModel* keeper = team.get_enemy_team()->get_keeper())
      keeper->set_position(Ogre::Vector3(6.0f, 0.0f, z - 2.0f * s));
    shooter_team_ = nullptr;
    if (shot_scores_)
      release(Ogre::Vector3(0.4f, 1.0f, z + 0.6f * s), 16.0f);
    else
      release(Ogre::Vector3(5.0f, 1.0f, z + 0.6f * s), 16.0f);
  }

  ov::sb::SandboxGame& game_;
  ov::MatchModel& match_;
  ov::BallModel& ball_;
  ov::TeamModel* shooter_team_ = nullptr;
  bool shot_scores_ = true;
  int waited_ = 0;
  std::function<bool(int)> shootout_may_score_;
};

}  // namespace scene
