/*
 * Turns a player's current look kind into a floor direction and hands it to the player. Requests
 * change the kind unless a lock is held, then apply() computes the direction and passes it on;
 * update() repeats that last step without changing the kind. A kind whose target is missing falls
 * back to the movement direction. The whole choice, lock included, can be saved and restored.
 */
#include "player/LookatInterestManager.h"

#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/Goal.h"
#include "engine/ReplayRecord.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <qapf/Archive.h>
#include <qapf/LogStream.h>

#include <cmath>

namespace ov {

namespace {

Ogre::Vector2 floor_of(const Ogre::Vector3& v) {
  return Ogre::Vector2(v.x, v.z);
}

}  // namespace

LookatInterestManager::LookatInterestManager(PlayerModel* owner, BallModel* ball)
    : owner_(owner), ball_(ball) {}

bool LookatInterestManager::look_at_model(PhysicalModel* model) {
  // Tested before anything is stored, so a refused request leaves both the kind and the target as
  // they were.
  if (lock_ != 0) return false;
  target_ = model;
  kind_ = LK_MODEL;
  apply();
  return true;
}

bool LookatInterestManager::look_at_ball() {
  if (lock_ != 0) return false;
  kind_ = LK_BALL;
  apply();
  return true;
}

bool LookatInterestManager::look_at_movement_direction() {
  if (lock_ != 0) return false;
  kind_ = LK_MOVEMENT;
  apply();
  return true;
}

bool LookatInterestManager::look_at_position(const Ogre::Vector3& point) {
  if (lock_ != 0) return false;
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
    // Recovery: the point is not taken, so that neither it nor the movement
    // direction that shares its field turns into no number; the player goes
    // on looking where he looked.
    ov::g_log << "NAN in LookatInterrestManager: player "
              << (owner_ ? owner_->get_instance_id() : -1)
              << " was asked to look at a point that is no number; the request is ignored"
              << qapf::logging::error;
    apply();
    // True here means that no lock refused the request, even though the point was dropped.
    return true;
  }
  point_ = point;
  kind_ = LK_POINT;
  apply();
  return true;
}

bool LookatInterestManager::look_at_formation_point() {
  if (lock_ != 0) return false;
  kind_ = LK_FORMATION;
  apply();
  return true;
}

bool LookatInterestManager::look_at_enemy_goal() {
  if (lock_ != 0) return false;
  // Without a team the former kind stays in force and is not applied again, yet the result is
  // still true.
  if (owner_ && owner_->get_team()) {
    kind_ = LK_ENEMY_GOAL;
    apply();
  }
  return true;
}

void LookatInterestManager::update() {
  apply();
}

void LookatInterestManager::apply() {
  if (!owner_) return;
  const Ogre::Vector2 direction = get_look_direction();
  owner_->give_look_direction(direction);
}

Ogre::Vector2 LookatInterestManager::movement_direction() {
  const IPlayerMotion& motion = owner_->get_motion();
  const float factor = motion.get_speed_factor();
  // Dividing by the speed factor makes the test below independent of it: a move vector of (1, 0)
  // at factor 0.5 counts as (2, 0). A zero factor is treated as standing, which avoids the
  // division.
  const Ogre::Vector2 v = factor != 0.0f ? motion.get_move_vector() / factor : Ogre::Vector2::ZERO;
  // The limit is on the squared length, so anything shorter than about 0.32 counts as standing.
  if (v.squaredLength() >= 0.1f) {
    // Remembered so that a player who stops keeps facing the way he last moved.
    point_ = Ogre::Vector3(v.x, 0.0f, v.y);
    return v;
  }
  if (point_.squaredLength() < 0.1f) point_ = Ogre::Vector3::UNIT_X;
  return Ogre::Vector2(point_.x, point_.z);
}

Ogre::Vector2 LookatInterestManager::get_look_direction() {
  if (!owner_) return Ogre::Vector2(point_.x, point_.z);
  const Ogre::Vector3 own = owner_->get_position();
  switch (kind_) {
    case LK_MODEL:
      if (target_) return floor_of(target_->get_position() - own);
      break;
    case LK_BALL:
      if (ball_) return floor_of(ball_->get_position() - own);
      break;
    case LK_POINT:
      // Target minus own position: from (2, 0, 3) to the point (5, 1, 7) the direction is (3, 4).
      return floor_of(point_ - own);
    // None of the look_at requests selects this kind; it arrives through set_kind or read_state.
    case LK_OWN_GOAL:
      if (Goal* goal = owner_->get_own_goal()) return floor_of(goal->get_position() - own);
      break;
    case LK_FORMATION:
      if (TeamModel* team = owner_->get_team())
        return team->get_mean_position() - owner_->get_position_2d();
      break;
    case LK_ENEMY_GOAL:
      if (Goal* goal = owner_->get_enemy_goal()) return floor_of(goal->get_position() - own);
      break;
    default:
      break;
  }
  // Kind 2, any other kind, and a kind whose target is missing.
  return movement_direction();
}

bool LookatInterestManager::unlock(int id) {
  // With no lock held any id succeeds, so releasing twice does no harm.
  if (lock_ == 0) return true;
  // Id 0 stands for free, so a holder needs a nonzero id. lock() replaces an earlier holder
  // without asking, after which the earlier id raises here.
  if (lock_ != id)
    raise_invalid_state(__LINE__, __FILE__,
                        "unlock of LookatInterestManager was called with wrong id",
                        "LookatInterestManager::unlock()");
  lock_ = 0;
  return true;
}

bool LookatInterestManager::is_aligned() const {
  if (!owner_) return true;
  const IPlayerMotion& motion = owner_->get_motion();
  const float wanted = Ogre::Degree(motion.get_look_angle()).valueRadians();
  const float current = Ogre::Degree(motion.get_heading_angle()).valueRadians();
  // fmod leaves a value between minus and plus one full turn, so a single correction below yields
  // the shorter way round. Wanted 359 and heading 2 degrees differ by 357, which becomes -3 and
  // counts as aligned.
  float d = std::fmod(wanted - current, Ogre::Math::TWO_PI);
  if (d > Ogre::Math::PI) d -= Ogre::Math::TWO_PI;
  if (d < -Ogre::Math::PI) d += Ogre::Math::TWO_PI;
  return std::fabs(d) < Ogre::Degree(5.0f).valueRadians();
}

void LookatInterestManager::write_state(qapf::tArchive& archive) const {
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(kind_));
  archive.write<std::int32_t>(replay::id_of(target_));
  for (float value : {point_.x, point_.y, point_.z}) archive.write<float>(value);
  archive.write<std::int32_t>(lock_);
  archive.write<std::int32_t>(replay::id_of(ball_));
}

void LookatInterestManager::read_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::int32_t kind = archive.read<std::uint8_t>();
  // The byte is unsigned, so only the upper bound needs a test: 6 passes, 7 fails.
  if (kind > LK_ENEMY_GOAL) replay::fail("a look kind");
  PhysicalModel* target = replay::read_model<PhysicalModel>(archive, game, true, "a look target");
  Ogre::Vector3 point;
  for (float* value : {&point.x, &point.y, &point.z})
    *value = replay::read_finite(archive, "a look point");
  const std::int32_t lock = archive.read<std::int32_t>();
  BallModel* ball = replay::read_model<BallModel>(archive, game, true, "a looked-at ball");
  // Assigned only once every value has been read and checked, so a damaged record leaves the
  // manager unchanged. The player gets the restored direction at the next update() or accepted
  // request, not here.
  kind_ = kind;
  target_ = target;
  point_ = point;
  lock_ = lock;
  ball_ = ball;
}

}  // namespace ov
