#include "match/MatchSetPieceStates.h"

#include "ball/BallModel.h"
#include "engine/CourtGeometry.h"
#include "engine/CourtZones.h"
#include "engine/ReplayRecord.h"
#include "engine/SoundGroupNotify.h"
#include "match/MatchModel.h"
#include "movement/MotionController.h"
#include "movement/PhysicalMover.h"
#include "player/FansModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <qapf/Environment.h>

#include <algorithm>
#include <cmath>

namespace ov {

namespace {

constexpr float REFEREE_TIMER = 10.0f;  // seconds of the crowd's reaction

PlayerModel* holder_of(const MatchModel& match) {
  BallModel* ball = match.get_ball();
  return ball ? dynamic_cast<PlayerModel*>(ball->get_ball_holder()) : nullptr;
}

void start_referee_timer(MatchModel& match, std::uint8_t& set) {
  if (set) return;
  if (FansModel* crowd = match.get_crowd()) crowd->referee_timer = REFEREE_TIMER;
  set = 1;
}

}  // namespace

// --- Kick-off ------------------------------------------------------------------

MatchStateKickoff::MatchStateKickoff(MatchModel* match)
    : MatchStateStandard(match, "Kickoff", WHISTLE_ARMED) {}

void MatchStateKickoff::enter() {
  MatchStateStandard::enter();
  phase_ = 0;
  const double r = static_cast<double>(match_->get_random_generator().draw()) / 2147483647.0;
  whistle_delay_ = static_cast<float>(r * 0.2 + 0.1);
}

void MatchStateKickoff::exit() {
  rearm_whistle();
  MatchStateStandard::exit();
}

void MatchStateKickoff::whistle() {
  if (whistle_done_ != WHISTLE_ARMED) return;
  match_->play_sound(SR_WHISTLE_LONG);
  whistle_done_ = WHISTLE_DONE;
}

bool MatchStateKickoff::in_clip(PlayerModel& holder) {
  const movement::MotionController* body = holder.get_motion_controller();
  return body && (body->get_current() != &body->get_mover() || body->get_previous() != nullptr);
}

bool MatchStateKickoff::is_taker_ready(PlayerModel& holder) {
  // A foot on the centre line, at most 1.5 m to either side of its centre
  // along the line; every team-mate in his own half.
  const Ogre::Vector2 at = holder.get_position_2d();
  if (std::fabs(at.y) > CENTRE_LINE_REACH || std::fabs(at.x) > CENTRE_REACH) return false;
  // A taker on the move carries his run into the pass and lets the ball go
  // up to a metre further on: he is ready where he stands, or right by the
  // centre (where a walk pressed against a body may never end).
  const Ogre::Vector3 moving = holder.get_velocity();
  if (moving.x * moving.x + moving.z * moving.z > STANDING_SPEED * STANDING_SPEED &&
      at.squaredLength() > MOVING_REACH * MOVING_REACH)
    return false;
  // A body brakes at a bounded rate: where his run stops must be on the
  // line as well, or the pass leaves beyond it.
  const Ogre::Vector2 run(moving.x, moving.z);
  const Ogre::Vector2 stop =
      at + run * (run.length() / (2.0f * movement::PhysicalMover::MAX_BRAKING));
  if (std::fabs(stop.y) > CENTRE_LINE_REACH || std::fabs(stop.x) > CENTRE_REACH) return false;
  // A body still in a clip (a catch) stands while the clip holds it, but
  // blends into the pass from the run it had: ready once on its legs again.
  if (in_clip(holder)) return false;
  // Team-mates on the court only: one off it, walking to or from the bench,
  // may be held up by the substitutes standing there.
  if (const TeamModel* team = holder.get_team())
    for (PlayerModel* p : team->get_field_players())
      if (p != &holder && CourtZones::on_court(p->get_position_2d()) && p->is_beyond_center_line())
        return false;
  return true;
}

void MatchStateKickoff::update(float dt) {
  PlayerModel* holder = holder_of(*match_);
  switch (phase_) {
    case 0:
      if (holder) phase_ = 1;
      break;
    case 1:
      if (!holder)
        phase_ = 0;
      else if (is_taker_ready(*holder))
        phase_ = 2;
      break;
    case 2:
      if (!holder)
        phase_ = 3;
      else if (holder->get_current_action_id() != action::AT_PASS && !is_taker_ready(*holder))
        phase_ = 1;
      break;
    case 3:
      whistle();
      whistle_delay_ -= dt;
      if (whistle_delay_ < 0.0f) match_->request_state(MS_PLAYING);
      break;
    default:
      break;
  }
}

void MatchStateKickoff::serialize_replay_state(qapf::tArchive& archive) {
  MatchStateStandard::serialize_replay_state(archive);
  archive.write<std::int32_t>(phase_);
  archive.write<float>(whistle_delay_);
}

void MatchStateKickoff::deserialize_replay_state(qapf::tArchive& archive) {
  MatchStateStandard::deserialize_replay_state(archive);
  const std::int32_t phase = replay::read_range(archive, 0, 3, "the kick-off's phase");
  whistle_delay_ = replay::read_finite(archive, "the kick-off's whistle delay");
  phase_ = phase;
}

// --- Throw-in --------------------------------------------------------------------

MatchStateThrowin::MatchStateThrowin(MatchModel* match)
    : MatchStateStandard(match, "Einwurf", WHISTLE_ARMED) {}

void MatchStateThrowin::enter() {
  MatchStateStandard::enter();
  phase_ = 0;
  elapsed_ = 0.0f;
  thrower_ = nullptr;
}

void MatchStateThrowin::exit() {
  thrower_ = nullptr;
  MatchStateStandard::exit();
}

void MatchStateThrowin::update(float dt) {
  PlayerModel* holder = holder_of(*match_);
  switch (phase_) {
    case 0:
      whistle();
      start_referee_timer(*match_, referee_timer_set_);
      if (holder && holder->get_team() == match_->get_standard_team()) {
        thrower_ = holder;
        phase_ = 1;
      }
      break;
    case 1:
      if (holder != thrower_ || !holder)
        phase_ = 0;
      else if (holder->is_near_position(get_spot()))
        phase_ = 2;
      break;
    case 2:
      if (!holder)
        phase_ = 3;
      else if (holder != thrower_)
        phase_ = 0;
      break;
    case 3:
      rearm_whistle();
      elapsed_ += dt;
      referee_timer_set_ = 0;
      if (elapsed_ > 0.25f) match_->request_state(MS_PLAYING);
      break;
    default:
      break;
  }
}

void MatchStateThrowin::serialize(qapf::tArchive& archive) {
  MatchStateStandard::serialize(archive);
  archive.write<std::int32_t>(phase_);
  archive.write<float>(elapsed_);
  archive.write<std::uint8_t>(reserved_);
  archive.write<std::uint8_t>(referee_timer_set_);
  archive.write<std::int32_t>(thrower_ ? thrower_->get_instance_id() : -1);
}

void MatchStateThrowin::deserialize(qapf::tArchive& archive) {
  MatchStateStandard::deserialize(archive);
  const std::int32_t phase = replay::read_range(archive, 0, 3, "the throw-in's phase");
  const float elapsed = replay::read_finite(archive, "the throw-in's time");
  reserved_ = archive.read<std::uint8_t>();
  const bool referee_timer = replay::read_flag(archive, "the throw-in's referee timer");
  thrower_ = replay::read_model<PlayerModel>(archive, game_, true, "the throw-in's thrower");
  phase_ = phase;
  elapsed_ = elapsed;
  referee_timer_set_ = referee_timer ? 1 : 0;
}

// --- Goal throw -------------------------------------------------------------------

MatchStateDropping::MatchStateDropping(MatchModel* match)
    : MatchStateStandard(match, "Dropping", WHISTLE_ARMED) {}

void MatchStateDropping::enter() {
  MatchStateStandard::enter();
  phase_ = 0;
}

namespace {

// Less than 6 m from the team's goal posts and the line between them, or
// behind its goal line.
bool in_own_goal_area(const TeamModel& team, const Ogre::Vector2& point) {
  const float own = team.get_side() == FS_LEFT ? 1.0f : -1.0f;
  const float in_front = court::GOAL_LINE_Z - point.y * own;
  const float across = std::max(0.0f, std::fabs(point.x) - court::GOAL_AREA_ARC_CENTRE_X);
  return in_front < 0.0f ||
         across * across + in_front * in_front < court::GOAL_AREA_RADIUS * court::GOAL_AREA_RADIUS;
}

}  // namespace

void MatchStateDropping::update(float) {
  const TeamModel* team = match_->get_standard_team();
  const PlayerModel* keeper = team ? team->get_keeper() : nullptr;
  const bool keeper_holds = keeper && holder_of(*match_) == keeper;
  switch (phase_) {
    case 0:
      whistle();
      start_referee_timer(*match_, referee_timer_set_);
      if (keeper_holds) phase_ = 1;
      break;
    case 1:
      if (!keeper_holds) phase_ = 2;
      break;
    case 2: {
      // The ball has left the goal area, wherever it is caught.
      if (team && !in_own_goal_area(*team, match_->get_ball()->get_position_2d()))
        match_->request_state(MS_PLAYING);
      rearm_whistle();
      referee_timer_set_ = 0;
      break;
    }
    default:
      break;
  }
}

void MatchStateDropping::serialize(qapf::tArchive& archive) {
  MatchStateStandard::serialize(archive);
  archive.write<std::int32_t>(phase_);
  archive.write<std::uint8_t>(referee_timer_set_);
}

void MatchStateDropping::deserialize(qapf::tArchive& archive) {
  MatchStateStandard::deserialize(archive);
  phase_ = replay::read_range(archive, 0, 2, "the goal throw's phase");
  referee_timer_set_ = replay::read_flag(archive, "the goal throw's referee timer") ? 1 : 0;
}

// --- Free throw ---------------------------------------------------------------------

MatchStateFreeThrow::MatchStateFreeThrow(MatchModel* match)
    : MatchStateStandard(match, "FreeThrow", WHISTLE_ARMED) {}

void MatchStateFreeThrow::set_spot(float x, float z) {
  // Back to the 9 m line only from inside the line of the goal the team
  // attacks; near its own goal the throw is taken where the foul was.
  const TeamModel* team = match_->get_standard_team();
  const bool towards_attacked_goal = !team || (z < 0.0f) == (team->get_side() == FS_LEFT);
  if (std::fabs(z) > 11.0f && towards_attacked_goal) z = z < 0.0f ? -10.8f : 10.8f;
  if (std::fabs(x) > 9.8f) x = x < 0.0f ? -9.8f : 9.8f;
  // Never inside a goal area (a passive-play free throw near the team's
  // own goal neither): out from the goal to just beyond its line.
  for (const float goal_z : {-court::GOAL_LINE_Z, court::GOAL_LINE_Z}) {
    const Ogre::Vector2 post(
        std::clamp(x, -court::GOAL_AREA_ARC_CENTRE_X, court::GOAL_AREA_ARC_CENTRE_X), goal_z);
    Ogre::Vector2 away = Ogre::Vector2(x, z) - post;
    if (away.length() >= FREE_THROW_OUT_OF_AREA) continue;
    if (away.squaredLength() < 1e-6f) away = Ogre::Vector2(0.0f, -goal_z);
    const Ogre::Vector2 out = post + away.normalisedCopy() * FREE_THROW_OUT_OF_AREA;
    x = out.x;
    z = out.y;
  }
  MatchStateStandard::set_spot(x, z);
}

void MatchStateFreeThrow::enter() {
  saved_passive_time_ = match_->get_status().passive_time_left;
  MatchStateStandard::enter();
  thrower_ = nullptr;
  phase_ = 0;
}

void MatchStateFreeThrow::exit() {
  thrower_ = nullptr;
  rearm_whistle();
  MatchStateStandard::exit();
  if (!passive_award_) {
    const double r = static_cast<double>(match_->get_random_generator().draw()) / 2147483647.0;
    const float full = match_->get_setup().passive_play_time;
    tMatchStatus status = match_->get_status();
    status.passive_time_left = std::min(static_cast<float>(saved_passive_time_ + 5.0f + r), full);
    match_->set_status(status);
  }
  passive_award_ = false;
}

void MatchStateFreeThrow::update(float) {
  BallModel* ball = match_->get_ball();
  PlayerModel* holder = holder_of(*match_);
  const TeamModel* team = match_->get_standard_team();
  const bool owns = team && ball->get_ball_owner() == team;
  switch (phase_) {
    case 0:
      if (owns || holder) phase_ = 1;
      break;
    case 1:
      if (owns && holder) {
        thrower_ = holder;
        if (holder->get_position_2d().squaredDistance(get_spot()) < SPOT_REACHED_SQUARED &&
            !holder->get_agent().has_current_goal()) {
          // The thrower stands on the spot: the whistle lets him play.
          whistle();
          phase_ = 2;
        }
      } else {
        phase_ = 0;
      }
      break;
    case 2:
      if (!thrower_ || holder != thrower_) match_->request_state(MS_PLAYING);
      break;
    default:
      break;
  }
}

void MatchStateFreeThrow::serialize_replay_state(qapf::tArchive& archive) {
  MatchStateStandard::serialize_replay_state(archive);
  replay::write_flag(archive, passive_award_);
  archive.write<float>(saved_passive_time_);
  archive.write<std::int32_t>(phase_);
  archive.write<std::int32_t>(replay::id_of(thrower_));
  // The match's model record has no field for the free throw's whistle, and
  // a restored free throw must not whistle again: it goes here.
  archive.write<std::int32_t>(whistle_done_);
}

void MatchStateFreeThrow::deserialize_replay_state(qapf::tArchive& archive) {
  MatchStateStandard::deserialize_replay_state(archive);
  const bool passive_award = replay::read_flag(archive, "the free throw's passive flag");
  const float saved = replay::read_finite(archive, "the free throw's passive time");
  const std::int32_t phase = replay::read_range(archive, 0, 2, "the free throw's phase");
  thrower_ = replay::read_model<PlayerModel>(archive, game_, true, "the free throw's thrower");
  whistle_done_ =
      replay::read_range(archive, WHISTLE_ARMED, WHISTLE_NEVER, "the free throw's whistle flag");
  passive_award_ = passive_award;
  saved_passive_time_ = saved;
  phase_ = phase;
}

}  // namespace ov
