/*
 * Carries the ball through each tick, either held or free. While held it follows its holder's
 * hand; while free it moves, falls, is swept for contacts and bounces, and then the walls and the
 * court's limits are tested. set_ball_holder and throw_to switch between the two states, telling
 * the collectors concerned. Whatever changes the flight marks the trajectory dirty, and update
 * ends by rebuilding the forecast or else advancing it by a tick. The collision object has a
 * transform of its own, which must be kept in step with position_. Two pairs of archive methods
 * save the model's record and the finer replay state.
 */
#include "ball/BallModel.h"

#include "ball/BallCollector.h"
#include "common/Exceptions.h"
#include "engine/CourtGeometry.h"
#include "engine/Field.h"

#include <qapf/Archive.h>
#include <qapf/Environment.h>
#include <qapf/LogStream.h>

#include <OgreMath.h>

#include <cmath>

namespace ov {

namespace {

// Shares its threshold with on_collision, so a ball too slow to be answered there counts as still
// here.
bool is_zero(const Ogre::Vector3& v) {
  return v.squaredLength() < BALL_ZERO_SQUARED;
}

Ogre::Vector3 normalised(const Ogre::Vector3& v) {
  Ogre::Vector3 n = v;
  n.normalise();
  return n;
}

// Writes -1 for no model. The second pointer may be null although the first is not, when an
// interface is cast to a model it does not derive from; that is written as -1 too.
void write_id(qapf::tArchive& archive, const void* model_pointer, const qapf::GenericModel* model) {
  archive.write<std::int32_t>(model_pointer && model ? model->get_instance_id() : -1);
}

}  // namespace

BallModel::BallModel(qapf::Environment* game) : PhysicalModel(game), trajectory_(this) {
  construct();
}

BallModel::BallModel(qapf::Environment* game, IBallMatch* ball_match)
    : PhysicalModel(game), match_(ball_match), trajectory_(this) {
  construct();
}

BallModel::~BallModel() = default;

// Shared by both constructors. The collision object keeps a raw pointer to shape_, and the
// registered part one to the collision object, so both must live as long as the ball is
// collidable.
void BallModel::construct() {
  shape_ = std::make_unique<btSphereShape>(court::BALL_RADIUS);
  shape_->setMargin(0.01f);
  collision_object_ = std::make_unique<btCollisionObject>();
  collision_object_->setCollisionShape(shape_.get());
  add_collision_object(collision::CollisionObject(collision_object_.get(), collision::CG_BALL,
                                                  collision::BALL_MASK));
  set_collidable_flag(true);
  recompute_trajectory();
}

void BallModel::recompute_trajectory() {
  trajectory_.recompute(position_, velocity_);
}

// --- Holder, owner, throws -------------------------------------------------

Ogre::Vector3 BallModel::get_velocity() {
  // A held ball reports its holder's speed; velocity_ itself was zeroed when the ball was taken.
  return holder_ ? holder_->get_velocity() : velocity_;
}

// Leaves previous_position_ and the collision object where they were; place_at_rest moves these as
// well.
void BallModel::set_position(const Ogre::Vector3& p) {
  position_ = p;
  tick_start_position_ = p;
  trajectory_dirty_ = true;
}

void BallModel::place_at_rest(const Ogre::Vector3& p) {
  set_velocity(Ogre::Vector3::ZERO);
  set_position(p);
  // With both ends of the last move at one point, the ball has no way behind it that a sweep or
  // get_distance_to_flight_segment could still use.
  previous_position_ = p;
  if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
    collision_object_->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
}

void BallModel::set_velocity(const Ogre::Vector3& v) {
  velocity_ = v;
  trajectory_dirty_ = true;
}

// The old holder is told while holder_ still names it, the new one last of all, when the ball, the
// match and the views already know of the change. A null collector just frees the ball and leaves
// its velocity as it is.
void BallModel::set_ball_holder(BallCollector* collector) {
  BallCollector* old = holder_;
  if (old && old != collector) old->on_ball_lost();
  holder_ = collector;
  if (!collector) {
    trajectory_dirty_ = true;
    return;
  }
  // Giving the ball to its present holder again changes nothing and raises no second round of
  // notices.
  if (collector == old) return;
  set_velocity(Ogre::Vector3::ZERO);
  // Set before the match is told, so that on_get_ball already finds the new toucher.
  last_toucher_ = collector;
  counted_keeper_ = nullptr;
  spin_ = Ogre::Quaternion::IDENTITY;
  if (match_)
    match_->on_get_ball(collector);
  else
    ov::g_log << "BM391 Ball Collector belongs to no match" << qapf::logging::warn;
  tNotifyBallParameter notification(1, collector);
  notify_views(&notification);
  collector->on_ball_received();
}

// A ball held by a player can belong only to that player's team, so clearing the owner during a
// hold is refused as well if the player has a team. A free ball takes any team or none.
void BallModel::set_ball_owner(IBallTeam* team) {
  if (const IBallPlayer* player = dynamic_cast<const IBallPlayer*>(holder_))
    if (player->get_team() != team)
      raise_invalid_state(
          __LINE__, __FILE__,
          "Cannot set a ball owner of a ball that has a ball holder of the other team!", "");
  owner_ = team;
  if (!team) {
    tNotifyBallParameter notification(0, nullptr);
    notify_views(&notification);
  }
}

// Throws by flight time or by speed: exactly one of the two must be non-zero. The arguments are
// checked before any state changes, so a refused throw leaves holder and flight untouched.
void BallModel::throw_to(const tThrowToParameter& p, bool force) {
  if ((p.time == 0.0f) == (p.velocity == 0.0f))
    raise_invalid_parameters(
        __LINE__, __FILE__,
        "Entweder muss velocity oder time 0 sein, damit klar ist was berechnet werden soll",
        "BallModel");
  if (!std::isfinite(p.time) || !std::isfinite(p.velocity) || p.time < 0.0f || p.velocity < 0.0f ||
      !std::isfinite(p.target.x) || !std::isfinite(p.target.y) || !std::isfinite(p.target.z))
    raise_invalid_parameters(
        __LINE__, __FILE__,
        "throw_to needs a finite target and a finite, non-negative flight time or speed",
        "BallModel");
  if (!p.thrower && !force)
    raise_invalid_state(__LINE__, __FILE__,
                        "throw_to was called without specificng who is the thrower",
                        "BallModel::throw_to()");

  const Ogre::Vector3 d = p.target - position_;
  const float h = Ogre::Vector2(d.x, d.z).length();
  // A throw by speed flies its horizontal distance at that speed (straight up
  // or down: its whole distance).
  float T = p.time;
  // For a target 6 m along x and 8 m along z, h is 10; at 20 m/s T is 0.5 s, giving 12 and 16 m/s
  // on the two axes, together 20 again. A target at the ball itself gives T = 0, which the lines
  // below turn into zero velocity instead of a division by zero.
  if (p.time == 0.0f) T = (h > 1e-4f ? h : d.length()) / p.velocity;

  // The holder must be gone before set_spin below, which asks get_velocity and would otherwise get
  // the holder's speed instead of the throw's.
  if (holder_) holder_->on_ball_lost();
  holder_ = nullptr;
  trajectory_dirty_ = true;

  // The flight as the tick integrates it: the throw moves the ball one
  // tick at once, then every tick moves it and only after that slows its
  // climb. After t = n ticks the ball has risen v.y t - g dt^2 (n-1)(n-2)/2,
  // so that lift, not g t^2 / 2, puts it at the target after T. The
  // horizontal part alone carries the speed V.
  const float dt = BALL_TICK;
  const float lift = T > 0.0f ? court::GRAVITY * (T - dt) * (T - 2.0f * dt) / (2.0f * T) : 0.0f;
  velocity_ = T > 0.0f ? Ogre::Vector3(d.x / T, d.y / T + lift, d.z / T) : Ogre::Vector3::ZERO;
  flight_time_left_ = T;
  target_ = p.target;
  last_thrower_ = p.thrower;
  counted_keeper_ = nullptr;
  position_ += velocity_ * BALL_TICK;

  set_spin();
  recompute_trajectory();
  // The forecast already starts from the position after the first step, so the next update has
  // only to advance it.
  trajectory_dirty_ = false;
}

void BallModel::set_spin() {
  const Ogre::Vector3 v = get_velocity();
  if (is_zero(v)) {
    spin_ = Ogre::Quaternion::IDENTITY;
    return;
  }
  // The axis is level and at right angles to the flight. The outer normalising matters for steep
  // flights, whose cross product is short, because FromAngleAxis expects a unit axis.
  const Ogre::Vector3 axis = normalised(normalised(v).crossProduct(Ogre::Vector3(0, -1, 0)));
  // The angle is turned once per tick, as update multiplies spin_ into the orientation: between
  // 11.25 and 45 degrees.
  const float angle = random_range(Ogre::Math::PI / 16.0f, Ogre::Math::PI / 4.0f);
  if (is_zero(axis)) {
    spin_ = Ogre::Quaternion::IDENTITY;  // straight up or down: no sideways axis
    return;
  }
  spin_.FromAngleAxis(Ogre::Radian(angle), axis);
}

void BallModel::reset_spin() {
  spin_ = Ogre::Quaternion::IDENTITY;
}

// --- The tick ----------------------------------------------------------------

void BallModel::update(float dt) {
  // An owned ball lying still loses its owner after about a second. The first still tick only
  // starts the timer; with dt = 0.25 the next four bring it to 0 and the sixth clears the owner.
  // With no holder, set_ball_owner cannot refuse.
  if (owner_ && !holder_ && is_zero(get_velocity())) {
    if (still_timer_ == STILL_TIMER_OFF) {
      still_timer_ = 1.0f;
    } else if (still_timer_ > 0.0f) {
      still_timer_ -= dt;
    } else {
      still_timer_ = STILL_TIMER_OFF;
      set_ball_owner(nullptr);
    }
  }

  if (flight_time_left_ > 0.0f)
    flight_time_left_ -= dt;
  else
    flight_time_left_ = 0.0f;
  // Cleared before the move, since on_collision ignores everything after the first solid contact
  // of a tick.
  collided_this_tick_ = false;
  tick_start_position_ = position_;

  orientation_ = orientation_ * spin_;
  orientation_.normalise();

  if (holder_) {
    previous_position_ = position_;
    position_ = holder_->get_ball_hand_position();
    set_move_swept(true);  // a held ball takes no contacts
  } else {
    // Clears the frames before the move, so that the sweep does not start inside a post; the
    // second call below does the same for where the move and the roll left the ball.
    push_out_of_goals();
    PhysicalModel::update(dt);
    const bool airborne = position_.y > court::BALL_RADIUS;
    // Gravity comes after the move, and the lift in throw_to counts on this order: with the two
    // swapped, throws would arrive too low.
    if (airborne) velocity_.y -= court::GRAVITY * dt;
    if (airborne)
      resolve_contacts();
    else
      move_to_floor(dt);
    roll_off_goal_top(dt);
    push_out_of_goals();
  }
  // Needs the tick's position after all goal handling, as it measures how far the ball has got
  // from the part it lay at.
  release_resting_part();

  // Walls and out-of-play may shift the ball or take it from its holder, so both run before the
  // forecast is renewed.
  if (walls_enabled_ && !holder_) bounce_off_walls();
  check_out_of_play();

  // Counted down before check_bounce_sound, so a bounce cooldown that runs out in this tick no
  // longer silences the floor.
  for (float* cooldown : {&touch_cooldown_, &bounce_cooldown_, &net_cooldown_, &post_cooldown_})
    if (*cooldown > 0.0f) *cooldown -= dt;
  check_bounce_sound();

  if (trajectory_dirty_) {
    recompute_trajectory();
    trajectory_dirty_ = false;
  } else {
    trajectory_.advance();
  }
  caught_mark_ = false;
}

// Splits a move that ends at or below floor height into the way down, the bounce and the rest of
// the tick, sweeping each way for contacts. A single sweep would lead through the floor and could
// miss a post or net beside the bounce.
void BallModel::move_to_floor(float dt) {
  const Ogre::Vector3 start = previous_position_;
  const Ogre::Vector3 end = position_;
  const float drop = start.y - end.y;
  if (start.y <= court::BALL_RADIUS || drop <= 0.0f) {
    // Rolling, or lying: the floor is under the whole move.
    resolve_contacts();
    if (position_.y <= court::BALL_RADIUS) bounce_on_floor();
    return;
  }
  // The way down to the floor: a post or net met on it stops the ball
  // there, above the floor, and it bounces on nothing this tick.
  const float share = (start.y - court::BALL_RADIUS) / drop;
  position_ = start + (end - start) * share;
  resolve_contacts();
  if (collided_this_tick_) return;
  bounce_on_floor();
  // The rest of the tick from the floor, at the bounced speed.
  const Ogre::Vector3 floor = position_;
  previous_position_ = floor;
  position_ = floor + velocity_ * (dt * (1.0f - share));
  resolve_contacts();
  if (collided_this_tick_) return;
  // Nothing met: the ball ends the tick where the flight's forecast has a
  // bounce put it, on the floor below the end of its move.
  previous_position_ = start;
  // The rise just swept is given up but the bounced velocity stays, so the ball climbs from the
  // next tick on. previous_position_ goes back to the start so that it again spans the whole tick.
  position_ = Ogre::Vector3(end.x, court::BALL_RADIUS, end.z);
  if (std::isfinite(position_.x) && std::isfinite(position_.z))
    collision_object_->getWorldTransform().setOrigin(
        btVector3(position_.x, position_.y, position_.z));
}

// Also runs each tick for a ball rolling at floor height, so the factor 0.8 acts as its friction
// too.
void BallModel::bounce_on_floor() {
  position_.y = court::BALL_RADIUS;
  // A damaged position never reaches the collision world.
  if (std::isfinite(position_.x) && std::isfinite(position_.z))
    collision_object_->getWorldTransform().setOrigin(
        btVector3(position_.x, position_.y, position_.z));
  // Sent before the speed is damped, so listeners see the speed of impact. The limit is a square:
  // 0.25 stands for 0.5 m/s.
  if (velocity_.squaredLength() > 0.25f)
    for_each_listener([&](BallListener* l) { l->on_ball_event(BE_FLOOR, nullptr); });
  // A fall at 4 m/s rebounds at 2 and draws a new spin; one at 1.5 rebounds at 0.75 without spin;
  // one at 0.4 would give 0.2 and is set to 0, which ends the hopping.
  velocity_.y = -0.5f * velocity_.y;
  velocity_.x *= 0.8f;
  velocity_.z *= 0.8f;
  if (std::fabs(velocity_.y) > 1.0f)
    set_spin();
  else
    reset_spin();
  if (std::fabs(velocity_.y) <= 0.25f) velocity_.y = 0.0f;
}

// --- Queries -----------------------------------------------------------------

Ogre::Vector3 BallModel::predict_position(float t) {
  // Works on a copy, so the ball itself does not move. Time is rounded up to whole ticks: 2.5
  // ticks take three steps, and zero or less returns the present position.
  tBallState state{position_, velocity_};
  while (t > 0.0f) {
    ball_flight_step(state);
    t -= BALL_TICK;
  }
  return state.position;
}

// Distance to the nearest point of the last move, not of the endless line through it. For a move
// from x = 0 to 4, a point at x = 6 on the line gives t = 1.5, clamped to 1, hence a distance of
// 2.
float BallModel::get_distance_to_flight_segment(const Ogre::Vector3& point) {
  const Ogre::Vector3 segment = position_ - previous_position_;
  const float length2 = segment.squaredLength();
  if (length2 <= 0.0f) return point.distance(previous_position_);
  float t = (point - previous_position_).dotProduct(segment) / length2;
  t = std::max(0.0f, std::min(1.0f, t));
  return point.distance(previous_position_ + segment * t);
}

// Zone 0 belongs to the left side and zone 1 to the right; without a match or field the answer is
// false.
bool BallModel::is_in_goal_area(int side) {
  Field* field = match_ ? match_->get_field() : nullptr;
  if (!field) return false;
  if (side == FS_LEFT) return field->is_in_zone(0, get_position_2d());
  if (side == FS_RIGHT) return field->is_in_zone(1, get_position_2d());
  return false;
}

// --- Collision part ------------------------------------------------------------

int BallModel::get_substep_count() {
  // A way of more than 120 m in one tick (or no number at all, from a
  // damaged state) is not a flight; the count stays bounded and defined.
  constexpr int MAX_SUBSTEPS = 1000;
  // One step more than the whole radii in the move keeps each step shorter than a radius: 2.5
  // radii give three steps of about 0.83.
  const float steps = previous_position_.distance(position_) / court::BALL_RADIUS;
  if (std::isnan(steps)) return 1;
  // Tested before the cast, because converting a float too large for int is undefined.
  if (steps >= static_cast<float>(MAX_SUBSTEPS - 1)) return MAX_SUBSTEPS;
  return 1 + static_cast<int>(steps);
}

// Moves just the collision object, not position_: step 0 is the start of the move, step == steps
// its end. step_back_to_previous_substep reads the place back from the object. steps must not be
// 0.
void BallModel::set_substep_position(int step, int steps) {
  const Ogre::Vector3 p =
      previous_position_ +
      (position_ - previous_position_) * (static_cast<float>(step) / static_cast<float>(steps));
  if (std::isfinite(p.x) && std::isfinite(p.y) &&
      std::isfinite(p.z))  // damaged states stay out of the world
    collision_object_->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
}

Ogre::Vector3 BallModel::collision_object_position() const {
  const btVector3& o = collision_object_->getWorldTransform().getOrigin();
  return Ogre::Vector3(o.x(), o.y(), o.z());
}

// --- Serialisation -------------------------------------------------------------

void BallModel::serialize(qapf::tArchive& archive) {
  PhysicalModel::serialize(archive);
  if (!archive.out) return;
  archive.write<std::uint8_t>(get_collidable_flag() ? 1 : 0);
  write_id(archive, holder_, holder_);
  write_id(archive, last_toucher_, last_toucher_);
  write_id(archive, last_thrower_, last_thrower_);
  write_id(archive, owner_, dynamic_cast<const qapf::GenericModel*>(owner_));
  write_id(archive, match_, dynamic_cast<const qapf::GenericModel*>(match_));
  write_quaternion(archive, spin_);
  write_quaternion(archive, orientation_);
  write_vector(archive, target_);
  archive.write<float>(flight_time_left_);
  archive.write<std::uint8_t>(spare_flag_ ? 1 : 0);
}

void BallModel::deserialize(qapf::tArchive& archive) {
  PhysicalModel::deserialize(archive);
  if (!archive.in) return;
  set_collidable_flag(archive.read<std::uint8_t>() != 0);
  qapf::Environment* game = get_environment();
  // Negative ids, as write_id leaves them for none, become null.
  auto model = [&](std::int32_t id) -> qapf::GenericModel* {
    return id >= 0 && game ? game->get_model(id) : nullptr;
  };
  // Holders, touchers and throwers are players; anything else reads as none.
  auto player = [&](std::int32_t id) -> BallCollector* {
    BallCollector* collector = dynamic_cast<BallCollector*>(model(id));
    return dynamic_cast<IBallPlayer*>(collector) ? collector : nullptr;
  };
  // Set directly rather than through set_ball_holder, so a restore sends no notices and does not
  // zero the velocity.
  holder_ = player(archive.read<std::int32_t>());
  last_toucher_ = player(archive.read<std::int32_t>());
  last_thrower_ = player(archive.read<std::int32_t>());
  owner_ = dynamic_cast<IBallTeam*>(model(archive.read<std::int32_t>()));
  match_ = dynamic_cast<IBallMatch*>(model(archive.read<std::int32_t>()));
  spin_ = read_quaternion(archive);
  orientation_ = read_quaternion(archive);
  target_ = read_vector(archive);
  flight_time_left_ = archive.read<float>();
  spare_flag_ = archive.read<std::uint8_t>() != 0;
  recompute_trajectory();
}

void BallModel::serialize_replay_state(qapf::tArchive& archive) {
  PhysicalModel::serialize_replay_state(archive);
  if (!archive.out) return;
  archive.write<std::uint8_t>(in_play_ ? 1 : 0);
  archive.write<std::uint8_t>(walls_enabled_ ? 1 : 0);
  write_id(archive, counted_keeper_, counted_keeper_);
  archive.write<float>(still_timer_);
  for (float cooldown : {touch_cooldown_, bounce_cooldown_, net_cooldown_, post_cooldown_})
    archive.write<float>(cooldown);
  archive.write<std::uint8_t>(collided_this_tick_ ? 1 : 0);
  archive.write<std::uint8_t>(trajectory_dirty_ ? 1 : 0);
  archive.write<std::uint8_t>(caught_mark_ ? 1 : 0);
  write_vector(archive, tick_start_position_);
  // No count is stored, so writer and reader must agree on the forecast's size.
  for (int i = 0; i < trajectory_.size(); ++i) {
    write_vector(archive, trajectory_[i].position);
    write_vector(archive, trajectory_[i].velocity);
  }
  archive.write<std::int32_t>(resting_part_key());
  // Whether the collision manager leaves the ball's object alone this tick
  // (the ball sweeps itself, a held one not at all): a restored ball must
  // not be moved where the recorded one was not.
  archive.write<std::uint8_t>(is_move_swept() ? 1 : 0);
}

// Has to run after deserialize if both are used, since that one rebuilds the forecast which the
// recorded entries here replace.
void BallModel::deserialize_replay_state(qapf::tArchive& archive) {
  PhysicalModel::deserialize_replay_state(archive);
  if (!archive.in) return;
  in_play_ = archive.read<std::uint8_t>() != 0;
  walls_enabled_ = archive.read<std::uint8_t>() != 0;
  {
    const std::int32_t id = archive.read<std::int32_t>();
    qapf::Environment* game = get_environment();
    counted_keeper_ = id >= 0 && game ? dynamic_cast<BallCollector*>(game->get_model(id)) : nullptr;
  }
  still_timer_ = archive.read<float>();
  for (float* cooldown : {&touch_cooldown_, &bounce_cooldown_, &net_cooldown_, &post_cooldown_})
    *cooldown = archive.read<float>();
  collided_this_tick_ = archive.read<std::uint8_t>() != 0;
  trajectory_dirty_ = archive.read<std::uint8_t>() != 0;
  caught_mark_ = archive.read<std::uint8_t>() != 0;
  tick_start_position_ = read_vector(archive);
  for (int i = 0; i < trajectory_.size(); ++i) {
    tBallState state;
    state.position = read_vector(archive);
    state.velocity = read_vector(archive);
    trajectory_.set(i, state);
  }
  // The key is a place in the collision manager's list, so the bodies must stand in the same order
  // as when it was written. A key that fits no part leaves the ball resting at nothing.
  set_resting_part_key(archive.read<std::int32_t>());
  set_move_swept(archive.read<std::uint8_t>() != 0);
}

}  // namespace ov
