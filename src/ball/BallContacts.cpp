// The ball's rules of contact: goal parts, the hall's walls, leaving the
// court, ball sounds and the goal-line queries.

#include "ball/BallCollector.h"
#include "ball/BallModel.h"
#include "collision/Collidable.h"
#include "collision/CollisionManager.h"
#include "collision/Contact.h"
#include "common/Exceptions.h"
#include "engine/BasicGame.h"
#include "engine/CourtGeometry.h"
#include "engine/Goal.h"
#include "engine/SoundGroupNotify.h"

#include <algorithm>
#include <cmath>

namespace ov {

namespace {

Ogre::Vector3 reflect(const Ogre::Vector3& v, const Ogre::Vector3& n) {
  return v - 2.0f * v.dotProduct(n) * n;
}

struct tWall {
  Ogre::Vector3 normal;  // points into the hall
  Ogre::Vector3 point;
};

const tWall WALLS[4] = {
    {{1, 0, 0}, {-court::WALL_X, 0, 0}},
    {{-1, 0, 0}, {court::WALL_X, 0, 0}},
    {{0, 0, 1}, {0, 0, -court::WALL_Z}},
    {{0, 0, -1}, {0, 0, court::WALL_Z}},
};

constexpr float SOUND_COOLDOWN = 0.5f;  // seconds
constexpr float WALL_GAP = 0.03f;       // metres a lying ball is put inside a wall
// A ball this far (metres) clear of the part it lay at may be reported at it again.
constexpr float RESTING_GAP = 0.05f;

// Slower than this the ball lies on the net; it rolls off at this speed.
constexpr float LYING_SPEED = 1.0f;
constexpr float ROLL_OFF_SPEED = 0.8f;
// A ball this near a goal line, no higher than this, may touch a goal's frame.
constexpr float NEAR_GOAL_LINE = 1.0f;
constexpr float ABOVE_GOALS = 2.6f;

// Calls f with each goal among the manager's bodies, in its order.
template <typename F>
void for_each_goal(const collision::CollisionManager& manager, tKeptGoals& kept, F&& f) {
  if (kept.revision != manager.get_revision()) {
    kept.count = 0;
    kept.complete = true;
    for (collision::Collidable* c : manager.get_collidables())
      if (const auto* goal = dynamic_cast<const Goal*>(c)) {
        if (kept.count == kept.goals.size()) {
          kept.complete = false;
          break;
        }
        kept.goals[kept.count++] = goal;
      }
    kept.revision = manager.get_revision();
  }
  if (kept.complete) {
    for (std::size_t i = 0; i < kept.count; ++i) f(*kept.goals[i]);
    return;
  }
  for (collision::Collidable* c : manager.get_collidables())
    if (const auto* goal = dynamic_cast<const Goal*>(c)) f(*goal);
}

}  // namespace

void BallModel::play_sound(std::int32_t group) {
  if (!sound_flag_) return;
  tSoundGroupNotifyParameter sound;
  sound.position = position_;
  sound.sound_group = group;
  sound.parameter = 20.0f;
  sound.volume = 1.0f;
  notify_views(&sound);
}

collision::CollisionManager* BallModel::collision_manager() {
  BasicGame* game = get_game();
  return game ? game->get_collision_manager() : nullptr;
}

void BallModel::resolve_contacts() {
  set_move_swept(false);
  if (collision::CollisionManager* manager = collision_manager()) manager->sweep(*this);
}

void BallModel::step_back_to_previous_substep() {
  if (collision::CollisionManager* manager = collision_manager())
    set_substep_position(manager->get_current_substep() - 1, manager->get_current_substep_count());
  position_ = collision_object_position();
  previous_position_ = position_;
}

void BallModel::release_resting_part() {
  if (!resting_part_) return;
  btVector3 lo, hi;
  resting_part_->getCollisionShape()->getAabb(resting_part_->getWorldTransform(), lo, hi);
  // How far the centre lies beyond the part's box on each axis (0 within it).
  const btVector3 beyond(std::max({lo.x() - position_.x, 0.0f, position_.x - hi.x()}),
                         std::max({lo.y() - position_.y, 0.0f, position_.y - hi.y()}),
                         std::max({lo.z() - position_.z, 0.0f, position_.z - hi.z()}));
  if (beyond.length() > court::BALL_RADIUS + RESTING_GAP) resting_part_ = nullptr;
}

bool BallModel::moves_away_from(const btCollisionObject* part) const {
  if (!part) return false;
  btVector3 lo, hi;
  part->getCollisionShape()->getAabb(part->getWorldTransform(), lo, hi);
  const Ogre::Vector3 c = collision_object_position();
  const Ogre::Vector3 nearest(std::clamp(c.x, lo.x(), hi.x()), std::clamp(c.y, lo.y(), hi.y()),
                              std::clamp(c.z, lo.z(), hi.z()));
  const Ogre::Vector3 out = c - nearest;
  if (out.squaredLength() < 1e-8f) return false;
  return velocity_.dotProduct(out) >= 0.0f;
}

namespace {
constexpr std::int32_t RESTING_PART_STRIDE = 64;
}  // namespace

std::int32_t BallModel::resting_part_key() {
  collision::CollisionManager* manager = resting_part_ ? collision_manager() : nullptr;
  if (!manager) return -1;
  const std::vector<collision::Collidable*>& all = manager->get_collidables();
  for (std::size_t c = 0; c < all.size(); ++c) {
    const std::vector<collision::CollisionObject>& parts = all[c]->get_collision_objects();
    for (std::size_t p = 0; p < parts.size() && p < RESTING_PART_STRIDE; ++p)
      if (parts[p].object == resting_part_)
        return static_cast<std::int32_t>(c) * RESTING_PART_STRIDE + static_cast<std::int32_t>(p);
  }
  return -1;
}

void BallModel::set_resting_part_key(std::int32_t key) {
  resting_part_ = nullptr;
  collision::CollisionManager* manager = key >= 0 ? collision_manager() : nullptr;
  if (!manager) return;
  const std::vector<collision::Collidable*>& all = manager->get_collidables();
  const auto c = static_cast<std::size_t>(key / RESTING_PART_STRIDE);
  const auto p = static_cast<std::size_t>(key % RESTING_PART_STRIDE);
  if (c >= all.size()) return;
  const std::vector<collision::CollisionObject>& parts = all[c]->get_collision_objects();
  if (p < parts.size()) resting_part_ = parts[p].object;
}

bool BallModel::near_goal_frame() const {
  // A damaged position that is no number is near nothing.
  return std::fabs(position_.z) >= court::GOAL_LINE_Z - NEAR_GOAL_LINE &&
         position_.y <= ABOVE_GOALS && std::isfinite(position_.x);
}

void BallModel::roll_off_goal_top(float dt) {
  if (holder_ || velocity_.squaredLength() > LYING_SPEED * LYING_SPEED || !near_goal_frame())
    return;
  collision::CollisionManager* manager = collision_manager();
  if (!manager) return;
  const Goal* under = nullptr;
  for_each_goal(*manager, goals_, [&](const Goal& goal) {
    if (goal.holds_on_top(position_)) under = &goal;
  });
  if (!under) return;
  // The net gives under the ball, which rolls away from the court.
  position_.z += (under->is_left() ? 1.0f : -1.0f) * ROLL_OFF_SPEED * dt;
  moved_by_goal();
}

void BallModel::push_out_of_goals() {
  collision::CollisionManager* manager = near_goal_frame() ? collision_manager() : nullptr;
  if (!manager) return;
  bool moved = false;
  for_each_goal(*manager, goals_, [&](const Goal& goal) {
    moved = goal.push_out_of_frame(position_, court::BALL_RADIUS) || moved;
  });
  if (moved) moved_by_goal();
}

void BallModel::moved_by_goal() {
  previous_position_ = position_;
  collision_object_->getWorldTransform().setOrigin(
      btVector3(position_.x, position_.y, position_.z));
  trajectory_dirty_ = true;
}

void BallModel::on_collision(const collision::tContact& contact) {
  if (holder_ || collided_this_tick_ || velocity_.squaredLength() < BALL_ZERO_SQUARED) return;
  // A ball leaving a net or the frame it touches (one under the top net or
  // the bar, falling away from it) goes on: reflected, its fall would send
  // it back up against the part every tick and it would hang there.
  if ((contact.other_group == collision::CG_NET || contact.other_group == collision::CG_POLE) &&
      moves_away_from(contact.other_object)) {
    collision_object_->getWorldTransform().setOrigin(
        btVector3(position_.x, position_.y, position_.z));
    return;
  }
  const bool goal_inside = contact.other_group == collision::CG_GOALAREA;
  if (!goal_inside) collided_this_tick_ = true;
  // A solid contact with the part the ball already lies at is answered
  // but not reported again.
  const bool heard = goal_inside || !is_resting_contact(contact.other_object);
  if (!goal_inside) resting_part_ = contact.other_object;

  switch (contact.other_group) {
    case collision::CG_NET:
      step_back_to_previous_substep();
      set_velocity(reflect(velocity_, contact.normal) * 0.15f);
      set_ball_owner(nullptr);
      if (heard && net_cooldown_ <= 0.0f) {
        play_sound(SR_BALL_NET);
        net_cooldown_ = SOUND_COOLDOWN;
      }
      collision_object_->getWorldTransform().setOrigin(
          btVector3(position_.x, position_.y, position_.z));
      break;
    case collision::CG_GOALAREA: {
      // A goal: the whole ball has crossed the line between the posts and under the bar.
      Goal* goal = dynamic_cast<Goal*>(contact.other);
      if (in_play_ && goal &&
          goal->holds_whole_ball(collision_object_position(), court::BALL_RADIUS))
        for_each_listener([&](BallListener* l) { l->on_goal(this, goal); });
      break;
    }
    case collision::CG_POLE: {
      step_back_to_previous_substep();
      const float f = random_range(0.4f, 0.5f);
      velocity_ = reflect(velocity_, contact.normal) * f;
      set_ball_owner(nullptr);
      if (heard && post_cooldown_ <= 0.0f) {
        play_sound(SR_BALL_POST);
        post_cooldown_ = SOUND_COOLDOWN;
      }
      collision_object_->getWorldTransform().setOrigin(
          btVector3(position_.x, position_.y, position_.z));
      break;
    }
    default:
      break;
  }
  if (!goal_inside && heard)
    for_each_listener([&](BallListener* l) { l->on_ball_event(contact.other_group, nullptr); });
}

void BallModel::bounce_off_walls() {
  Ogre::Vector3 dir = get_velocity();
  dir.normalise();
  for (const tWall& wall : WALLS) {
    const float distance = wall.normal.dotProduct(position_ - wall.point);
    if (distance >= 0.0f) continue;
    // Only a ball moving into the wall bounces: one lying or falling
    // against it would be lifted by the nudge below every tick. It is put
    // back on the hall's side instead, where the players can reach it.
    if (wall.normal.dotProduct(dir) >= 0.0f) {
      position_ += wall.normal * (std::fabs(distance) + WALL_GAP);
      previous_position_ = position_;
      trajectory_dirty_ = true;
      continue;
    }
    if (position_.y < 1.0f) play_sound(SR_BALL_BOARDS);
    position_ += wall.normal * std::fabs(distance);
    position_ += Ogre::Vector3(0.03f, 0.03f, 0.03f);
    previous_position_ = position_;
    velocity_ = reflect(velocity_, wall.normal) * 0.2f;
    trajectory_dirty_ = true;
    for_each_listener([&](BallListener* l) { l->on_ball_event(BE_WALL, nullptr); });
  }
}

void BallModel::check_out_of_play() {
  if (!match_ || match_->get_current_state_id() != MS_PLAYING ||
      match_->get_requested_state_id() != MS_PLAYING)
    return;
  const Ogre::Vector2 p = get_position_2d();
  const float x = p.x;
  const float z = p.y;
  const bool over_side = x < -court::OUT_X || x > court::OUT_X;
  const bool over_goal_line =
      (z > court::OUT_Z || z < -court::OUT_Z) &&
      (std::fabs(x) > court::OUT_MOUTH_HALF_WIDTH || position_.y > court::OUT_MOUTH_HEIGHT);
  if (!over_side && !over_goal_line) return;
  // A ball nobody has touched gives no set piece; the walls keep it in the hall.
  const IBallPlayer* toucher = dynamic_cast<const IBallPlayer*>(last_toucher_);
  IBallTeam* team = toucher ? toucher->get_team() : nullptr;

  if (over_side) {
    if (team) on_out(nullptr, false, Ogre::Vector2(x < 0.0f ? -court::WALL_X : court::WALL_X, z));
    return;
  }
  if (over_goal_line) {
    if (!team) return;
    const bool own_line = team->get_side() == FS_LEFT ? z >= 0.0f : z < 0.0f;
    const Ogre::Vector2 side_spot(x < 0.0f ? -court::WALL_X : court::WALL_X, z);
    // The attackers' throw-in is taken at the corner, on the court.
    const Ogre::Vector2 corner(x < 0.0f ? -court::SIDE_LINE_X : court::SIDE_LINE_X,
                               z < 0.0f ? -court::GOAL_LINE_Z : court::GOAL_LINE_Z);
    if (own_line && !toucher->is_keeper())
      on_out(nullptr, false, corner);
    else if (own_line)
      on_out(team, true, side_spot);
    else
      on_out(team->get_enemy_team(), true, side_spot);
  }
}

void BallModel::on_out(IBallTeam* team, bool goal_line, const Ogre::Vector2& spot) {
  if (!last_toucher_)
    raise_invalid_state(__LINE__, __FILE__, "on_out was called althought last_toucher_ is null",
                        "BallModel::on_out");
  const IBallPlayer* toucher = dynamic_cast<const IBallPlayer*>(last_toucher_);
  IBallTeam* toucher_team = toucher ? toucher->get_team() : nullptr;
  if (!team) team = toucher_team ? toucher_team->get_enemy_team() : nullptr;
  if (!team || !match_)
    raise_invalid_state(__LINE__, __FILE__, "on_out: no team can take the set piece",
                        "BallModel::on_out");

  match_->set_standard_situation_team(team);
  if (team != toucher_team) {
    if (holder_) holder_->on_ball_lost();
    holder_ = nullptr;
    trajectory_dirty_ = true;
  }
  if (goal_line) {
    match_->request_state(MS_GOALTHROW);
    return;
  }
  Ogre::Vector2 throw_spot = spot;
  if (throw_spot.x >= 0.0f && throw_spot.x < court::SIDE_LINE_X)
    throw_spot.x = court::SIDE_LINE_X;
  else if (throw_spot.x > -court::SIDE_LINE_X && throw_spot.x < 0.0f)
    throw_spot.x = -court::SIDE_LINE_X;
  match_->set_throwin_spot(throw_spot);
  match_->request_state(MS_THROWIN);
}

void BallModel::play_touch_sound(BallCollector* player) {
  if (touch_cooldown_ > 0.0f) return;
  const int k = static_cast<int>(random_range(1.0f, 4.0f));
  const std::int32_t group = k == 1 ? 6 : k == 2 ? 5 : k == 3 ? 9 : 10;
  play_sound(group);
  touch_cooldown_ = SOUND_COOLDOWN;
  for_each_listener([&](BallListener* l) { l->on_ball_event(BE_PLAYER, player); });
}

void BallModel::check_bounce_sound() {
  if (position_.y > 2.0f * court::BALL_RADIUS || bounce_cooldown_ > 0.0f) return;
  const bool dribbling = holder_ && holder_->is_field_player();
  if (dribbling || position_.y < previous_position_.y) {
    play_sound(SR_BALL_FLOOR);
    bounce_cooldown_ = SOUND_COOLDOWN;
  }
}

bool BallModel::is_near_goal_line(IBallTeam* team, float d) {
  if (!team) return false;
  const float z0 = team->get_side() == FS_LEFT ? court::GOAL_LINE_Z : -court::GOAL_LINE_Z;
  const Ogre::Vector3 p(position_.x, 0.0f, position_.z);
  if (p.distance(Ogre::Vector3(1.5f, 0.0f, z0)) < d ||
      p.distance(Ogre::Vector3(-1.5f, 0.0f, z0)) < d)
    return true;
  if (std::fabs(p.x) <= 1.5f)
    return z0 > 0.0f ? (p.z >= z0 && p.z <= z0 + d) : (p.z >= z0 - d && p.z <= z0);
  return false;
}

float BallModel::get_distance_to_goal_line(IBallTeam* team) {
  if (!team) return 0.0f;
  const float z0 = team->get_side() == FS_LEFT ? court::GOAL_LINE_Z : -court::GOAL_LINE_Z;
  const Ogre::Vector3 p(position_.x, 0.0f, position_.z);
  float best = std::min(p.distance(Ogre::Vector3(1.5f, 0.0f, z0)),
                        p.distance(Ogre::Vector3(-1.5f, 0.0f, z0)));
  if (std::fabs(p.x) <= 1.5f) best = std::min(best, z0 > 0.0f ? z0 - p.z : p.z - z0);
  return best;
}

}  // namespace ov
