#include "ai/MoveGoals.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "engine/ReplayRecord.h"

#include "ai/AttackGoals.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/Field.h"
#include "movement/MovementEnums.h"
#include "player/PlayerModel.h"
#include "player/TeamFormation.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <qomgal/Transform.h>

#include <cmath>

namespace ov::ai {

namespace {

// Longest path a snapshot may hold.
constexpr std::uint32_t MAX_PATH_POINTS = 256;

constexpr float MOVE_RENEWAL = 0.1f;  // seconds between two move orders

// How far from the centre a player crosses back into his half.
constexpr float CENTRE_CLEARANCE = 1.5f;

}  // namespace

Ogre::Vector2 formation_position_of(PlayerModel& player, std::int32_t type) {
  TeamModel* team = player.get_team();
  const TeamFormation* formation = team ? team->get_formation() : nullptr;
  if (!formation) return player.get_position_2d();
  const tPosition& position = team->get_formation_position(player, type);
  // An attack place is the one the attack deals him now (a wing's, while
  // the wing is out).
  const TeamFormation::tPositionList& attack = formation->attack_positions;
  if (&position >= attack.data() && &position < attack.data() + attack.size())
    return attack_place_of(*team, player).position_2d;
  return position.position_2d;
}

void face_movement_direction(PlayerModel& player) {
  player.get_look_at().look_at_movement_direction();
}

// --- MoveToGoal ------------------------------------------------------------------

MoveToGoal::MoveToGoal(PlayerModel* owner) : AgentGoal(owner) {}

void MoveToGoal::activate() {
  if (active_) terminate();
  active_ = true;
  finished_ = false;
  ordered_ = false;
  timer_ = 0.0f;
}

void MoveToGoal::terminate() {
  active_ = false;
}

void MoveToGoal::poll_body() {
  if (ordered_ && owner_ && owner_->get_motion().is_idle()) finished_ = true;
}

std::int32_t MoveToGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  poll_body();
  timer_ -= dt;
  if (finished_) {
    terminate();
    return GOAL_COMPLETED;
  }
  if (timer_ <= 0.0f) {
    issue_move();
    timer_ = MOVE_RENEWAL;
  }
  return GOAL_RUNNING;
}

void MoveToGoal::issue_move() {
  if (!owner_) return;
  const action::eActionType current = owner_->get_current_action_id();
  const BallModel* ball = owner_->get_ball();
  const bool free_ball = !ball || !ball->get_ball_holder();
  if ((current == action::AT_CATCH || current == action::AT_GRAB) && free_ball) return;
  const qomgal::tTransform to(Ogre::Vector3(target_.x, 0.0f, target_.y),
                              Ogre::Quaternion::IDENTITY);
  const float distance = owner_->get_position_2d().distance(target_);
  owner_->get_motion().move_to(to, locomotion_for(distance), move_flag_);
  if (active_) ordered_ = true;
}

bool MoveToGoal::in_transition(eTeamState state) const {
  const ITeamMatch* match = owner_ ? owner_->get_match() : nullptr;
  const TeamModel* team = owner_ ? owner_->get_team() : nullptr;
  return match && team && match->get_current_state_id() == MS_PLAYING &&
         team->get_actual_state() == state &&
         match->get_passive_time_left() >= match->get_passive_play_time() - TRANSITION_SECONDS;
}

std::int32_t MoveToGoal::locomotion_for(float distance) const {
  const ITeamMatch* match = owner_ ? owner_->get_match() : nullptr;
  const std::int32_t state = match ? match->get_current_state_id() : MS_PLAYING;
  switch (pace_) {
    case PACE_SPRINT:
      return movement::MLT_SPRINT;
    case PACE_REPOSITION: {
      // In a break there is time to walk to any place in his own half;
      // from the other half (where he may stand in a restart's way) he
      // hurries back as in play.
      // A seven-metre throw is taken within seconds of its whistle: every
      // player runs to his place outside the 9 m line.
      if (state == MS_7MTHROW || state == MS_7MDECISION) return movement::MLT_RUN;
      if (state != MS_PLAYING && !owner_->is_beyond_center_line()) return movement::MLT_WALK;
      if (distance <= reach_) return movement::MLT_WALK;
      // Getting back while the other team breaks is a sprint.
      return in_transition(TS_DEFEND) ? movement::MLT_SPRINT : movement::MLT_RUN;
    }
    case PACE_RUN:
    default: {
      // A restart's taker carrying the ball to his spot hurries; so do one
      // back from the other half and those clearing the 9 m line for a
      // seven-metre throw; the others walk to their places in a break,
      // the team lining up for a kick-off too (a wing ran from the corner
      // of his goal area to the line after every goal conceded).
      if (state != MS_PLAYING) {
        if (owner_->holds_ball() || state == MS_7MTHROW) return movement::MLT_SPRINT;
        if (owner_->is_beyond_center_line()) return movement::MLT_RUN;
        return movement::MLT_WALK;
      }
      // So does a runner in his team's fast break.
      return in_transition(TS_ATTACK) ? movement::MLT_SPRINT : movement::MLT_RUN;
    }
  }
}

// --- WaitGoal --------------------------------------------------------------------

void WaitGoal::activate() {
  active_ = true;
  if (owner_) owner_->get_motion().halt(0);
}

std::int32_t WaitGoal::update(float) {
  return blocked_by_human() ? GOAL_FAILED : GOAL_RUNNING;
}

// --- GoOnPositionGoal ------------------------------------------------------------

GoOnPositionGoal::GoOnPositionGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {
  move_.set_pace(MoveToGoal::PACE_REPOSITION);
}

void GoOnPositionGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

void GoOnPositionGoal::compute_target() {
  if (!owner_) return;
  move_.set_target(formation_position_of(*owner_, formation_type_) + offset_);
}

void GoOnPositionGoal::activate() {
  if (formation_type_ == FT_ADOPTED && owner_)
    formation_type_ = owner_->get_adopted_team_state() == TS_DEFEND ? FT_DEFENCE : FT_ATTACK;
  compute_target();
  active_ = true;
}

std::int32_t GoOnPositionGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  if (!move_.is_active()) {
    face_movement_direction(*owner_);
    move_.activate();
  }
  move_.update(dt);
  const eTeamState adopted = owner_->get_adopted_team_state();
  const std::int32_t wanted = adopted == TS_DEFEND ? FT_DEFENCE : FT_ATTACK;
  if (formation_type_ != wanted) {
    formation_type_ = wanted;
    compute_target();
    move_.issue_move();
  }
  return GOAL_RUNNING;
}

// --- MovePathGoal ----------------------------------------------------------------

MovePathGoal::MovePathGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {}

void MovePathGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

void MovePathGoal::set_path(const std::vector<Ogre::Vector2>& path) {
  path_ = path;
  next_point_ = 0;
}

void MovePathGoal::activate() {
  active_ = true;
  if (path_.empty())
    raise_invalid_parameters(__LINE__, __FILE__, "Path has no eleemnts",
                             "MovePathGoal::activate()");
}

void MovePathGoal::terminate() {
  path_.clear();
  if (move_.is_active()) move_.terminate();
  active_ = false;
}

std::int32_t MovePathGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  if (!move_.is_active()) {
    if (next_point_ >= path_.size()) {
      terminate();
      return GOAL_COMPLETED;
    }
    move_.set_target(path_[next_point_]);
    move_.activate();
    ++next_point_;
  }
  move_.update(dt);
  return GOAL_RUNNING;
}

// --- LeaveAreaGoal ---------------------------------------------------------------

LeaveAreaGoal::LeaveAreaGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {}

void LeaveAreaGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

void LeaveAreaGoal::activate() {
  active_ = true;
  if (lock_human_control_ && owner_) owner_->set_controllable(false);
}

void LeaveAreaGoal::terminate() {
  // The walk belongs to this run: the next leave picks its own target.
  if (move_.is_active()) move_.terminate();
  if (lock_human_control_ && owner_) owner_->set_controllable(true);
  lock_human_control_ = true;
  active_ = false;
}

bool LeaveAreaGoal::is_inside() const {
  if (area_ == LA_FREE_THROW_ZONE) {
    const ITeamMatch* match = owner_->get_match();
    const Field* field = match ? match->get_field() : nullptr;
    if (!field) return false;
    const Ogre::Vector2 at = owner_->get_position_2d();
    return field->is_in_zone_set(at.y >= 0.0f ? 1 : 2, at);
  }
  return owner_->is_beyond_center_line();
}

std::int32_t LeaveAreaGoal::update(float dt) {
  if (area_ == LA_GOAL_AREA)
    raise_unimplemented(__LINE__, __FILE__, "6M circle leave isnt implemented yet",
                        "ov::ai::LeaveAreaGoal::update");
  if ((area_ != LA_FREE_THROW_ZONE && area_ != LA_ENEMY_HALF) || !owner_ || !is_inside()) {
    terminate();
    return GOAL_COMPLETED;
  }
  if (!lock_human_control_ && blocked_by_human()) return GOAL_FAILED;
  if (move_.is_active()) {
    move_.update(dt);
    return GOAL_RUNNING;
  }
  const Ogre::Vector2 f = formation_position_of(*owner_, TeamModel::FK_ADOPTED);
  const float z = owner_->get_position_2d().y;
  if (area_ == LA_FREE_THROW_ZONE) {
    // A position within 11 m of the centre line already lies outside the
    // zones in front of either goal.
    if (std::fabs(f.y) > 11.0f)
      move_.set_target(Ogre::Vector2(f.x, f.y < 0.0f ? -10.8f : 10.8f));
    else
      move_.set_target(f);
  } else {
    // Back over the line, clear of the centre where a kick-off taker
    // stands (a walk into his body would never end), on the side he is on
    // when his place is by the centre (not across the taker's spot).
    const float own_x = owner_->get_position_2d().x;
    const float x = std::fabs(f.x) >= CENTRE_CLEARANCE ? f.x
                    : own_x >= 0.0f                    ? CENTRE_CLEARANCE
                                                       : -CENTRE_CLEARANCE;
    move_.set_target(Ogre::Vector2(x, z >= 0.0f ? 0.2f : -0.2f));
  }
  move_.activate();
  return GOAL_RUNNING;
}

// --- Snapshot records ------------------------------------------------------------

void MoveToGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {finished_, move_flag_, ordered_});
  archive.write<float>(timer_);
  record::write_point(archive, target_);
}

void MoveToGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* /*game*/) {
  const std::uint32_t flags = read_flags(archive, 3);
  finished_ = flags & 1u;
  move_flag_ = flags & 2u;
  ordered_ = flags & 4u;
  timer_ = replay::read_finite(archive, "a move's timer");
  target_ = record::read_point(archive, "a move's target");
}

void GoOnPositionGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  record::write_point(archive, offset_);
  record::write_small(archive, formation_type_);
  move_.write_replay_state(archive);
}

void GoOnPositionGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  offset_ = record::read_point(archive, "a position offset");
  formation_type_ = record::read_small(archive, FT_ATTACK, FT_ADOPTED, "a formation type");
  move_.read_replay_state(archive, game);
}

void MovePathGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  archive.write<std::uint32_t>(next_point_);
  archive.write<std::uint32_t>(static_cast<std::uint32_t>(path_.size()));
  for (const Ogre::Vector2& point : path_) record::write_point(archive, point);
  move_.write_replay_state(archive);
}

void MovePathGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  const std::uint32_t next = archive.read<std::uint32_t>();
  const std::uint32_t count = archive.read<std::uint32_t>();
  if (count > MAX_PATH_POINTS || next > count) replay::fail("a path's length or next point");
  std::vector<Ogre::Vector2> path(count);
  for (Ogre::Vector2& point : path) point = record::read_point(archive, "a path point");
  next_point_ = next;
  path_ = std::move(path);
  move_.read_replay_state(archive, game);
}

void LeaveAreaGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {lock_human_control_});
  record::write_small(archive, area_);
  move_.write_replay_state(archive);
}

void LeaveAreaGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  lock_human_control_ = read_flags(archive, 1) & 1u;
  area_ = record::read_small(archive, LA_GOAL_AREA, LA_ENEMY_HALF, "an area to leave");
  move_.read_replay_state(archive, game);
}

}  // namespace ov::ai
