/*
 * Simulates the match ball, which either sits in its holder's hand or flies free with gravity,
 * floor bounces and contacts. Setters and throw_to change the holder, owner or motion, and update
 * then carries position, velocity and orientation through one tick. A predicted trajectory is kept
 * beside the real state: changes to the motion set trajectory_dirty, and the end of update
 * rebuilds the prediction or just advances it. previous_position and position span the last way
 * travelled, which the segment distance and the collision substeps rely on. The serialising pairs
 * must read fields in the order they are written.
 */
#include "match/BallModel.h"

#include "common/Exceptions.h"
#include "match/BallCollector.h"
#include "match/CourtGeometry.h"
#include "match/Field.h"

#include <qapf/Archive.h>
#include <qapf/Environment.h>
#include <qapf/LogStream.h>

#include <OgreMath.h>

#include <cmath>

namespace ov {

namespace {

bool is_zero(const Ogre::Vector3& v) {
  return v.squaredLength() < BALL_ZERO_SQUARED;
}

// Ogre's normalise leaves a zero-length vector unchanged, so callers can still test the result
// with is_zero.
Ogre::Vector3 normalised(const Ogre::Vector3& v) {
  Ogre::Vector3 n = v;
  n.normalise();
  return n;
}

// Writes -1 for "none", which deserialize turns back into null. Both pointers are tested because
// an interface pointer may be set while its cast to a model gives null.
void write_id(qapf::tArchive& archive, const void* model_pointer, const qapf::GenericModel* model) {
  archive.write<std::int32_t>(model_pointer && model ? model->get_instance_id() : -1);
}

}  // namespace

BallModel::BallModel(qapf::Environment* game) : PhysicalModel(game), trajectory(this) {
  construct();
}

BallModel::BallModel(qapf::Environment* game, IBallMatch* ball_match)
    : PhysicalModel(game), match(ball_match), trajectory(this) {
  construct();
}

BallModel::~BallModel() = default;

void BallModel::construct() {
  shape = std::make_unique<btSphereShape>(court::BALL_RADIUS);
  shape->setMargin(0.01f);
  collision_object = std::make_unique<btCollisionObject>();
  // Bullet keeps a plain pointer to the shape, so the shape has to live as long as the collision
  // object uses it.
  collision_object->setCollisionShape(shape.get());
  add_collision_object(
      collision::CollisionObject(collision_object.get(), collision::CG_BALL, collision::BALL_MASK));
  set_collidable_flag(true);
  recompute_trajectory();
}

// Leaves trajectory_dirty as it is; throw_to and update clear it themselves after calling this.
void BallModel::recompute_trajectory() {
  trajectory.recompute(position, velocity);
}

// --- Holder, owner, throws -------------------------------------------------

Ogre::Vector3 BallModel::get_velocity() {
  // A held ball moves with its holder, while its own velocity member was zeroed at the catch.
  return holder ? holder->get_velocity() : velocity;
}

void BallModel::set_position(const Ogre::Vector3& p) {
  position = p;
  tick_start_position = p;
  trajectory_dirty = true;
}

void BallModel::set_velocity(const Ogre::Vector3& v) {
  velocity = v;
  trajectory_dirty = true;
}

// The old holder hears of the loss while holder still points to it, and the new one is told last,
// when the ball state is complete. Passing the present holder again changes nothing and notifies
// nobody.
void BallModel::set_ball_holder(BallCollector* collector) {
  BallCollector* old = holder;
  if (old && old != collector) old->on_ball_lost();
  holder = collector;
  // Letting go keeps the ball's own velocity, zero since the catch unless set again, so the ball
  // simply drops from where the hand was.
  if (!collector) {
    trajectory_dirty = true;
    return;
  }
  if (collector == old) return;
  set_velocity(Ogre::Vector3::ZERO);
  last_toucher = collector;
  spin = Ogre::Quaternion::IDENTITY;
  if (match)
    match->on_get_ball(collector);
  else
    ov::g_log << "BM391 Ball Collector belongs to no match" << qapf::logging::warn;
  tNotifyBallParameter notification(1, collector);
  notify_views(&notification);
  collector->on_ball_received();
}

// A loose ball accepts any team. While a player holds it, the team must be that player's, so null
// is refused too if the player has a team. Views are notified when the owner is cleared, not when
// one is set.
void BallModel::set_ball_owner(IBallTeam* team) {
  if (const IBallPlayer* player = dynamic_cast<const IBallPlayer*>(holder))
    if (player->get_team() != team)
      raise_invalid_state(
          __LINE__, __FILE__,
          "Cannot set a ball owner of a ball that has a ball holder of the other team!", "");
  owner = team;
  if (!team) {
    tNotifyBallParameter notification(0, nullptr);
    notify_views(&notification);
  }
}

// Exactly one of time and velocity must be 0; it is derived from the other over the horizontal
// distance. For a target 10 away at the same height, velocity 20 gives T = 0.5, and time 0.5 gives
// V = 20.
void BallModel::throw_to(const tThrowToParameter& p, bool force) {
  if ((p.time == 0.0f) == (p.velocity == 0.0f))
    raise_invalid_parameters(
        __LINE__, __FILE__,
        "Entweder muss velocity oder time 0 sein, damit klar ist was berechnet werden soll",
        "BallModel");
  // A NaN is unequal to 0 and can pass the test above, so it has to be caught here. All checks
  // come before the first change, so a refused throw leaves the ball as it was.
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

  const Ogre::Vector3 d = p.target - position;
  const float h = Ogre::Vector2(d.x, d.z).length();
  float T = p.time;
  float V = p.velocity;
  if (p.time == 0.0f) T = h / V;
  if (p.velocity == 0.0f) V = h / T;

  // The holder must be cleared before set_spin below, which would otherwise read the holder's
  // velocity through get_velocity.
  if (holder) holder->on_ball_lost();
  holder = nullptr;
  trajectory_dirty = true;

  velocity = normalised(d) * V;
  flight_time_left = T;
  // Upward speed that gravity uses up in half the flight: on a level throw the ball climbs until T
  // / 2 and is back at its starting height at T.
  velocity.y += T * 0.5f * court::GRAVITY;
  target = p.target;
  last_thrower = p.thrower;
  // The first tick of movement happens here, before the prediction is computed, so the trajectory
  // starts from the moved position and the flag can be cleared.
  position += velocity * BALL_TICK;

  set_spin();
  recompute_trajectory();
  trajectory_dirty = false;
}

void BallModel::set_spin() {
  const Ogre::Vector3 v = get_velocity();
  if (is_zero(v)) {
    spin = Ogre::Quaternion::IDENTITY;
    return;
  }
  // The axis is horizontal and at right angles to the flight: a ball flying along +x gets the axis
  // -z.
  const Ogre::Vector3 axis = normalised(normalised(v).crossProduct(Ogre::Vector3(0, -1, 0)));
  // Between 11.25 and 45 degrees, turned once per update whatever dt is.
  const float angle = random_range(Ogre::Math::PI / 16.0f, Ogre::Math::PI / 4.0f);
  if (is_zero(axis)) {
    spin = Ogre::Quaternion::IDENTITY;  // straight up or down: no sideways axis
    return;
  }
  spin.FromAngleAxis(Ogre::Radian(angle), axis);
}

void BallModel::reset_spin() {
  spin = Ogre::Quaternion::IDENTITY;
}

// --- The tick ----------------------------------------------------------------

void BallModel::update(float dt) {
  // An owned ball lying loose and still loses its owner after a delay: the first such tick sets
  // the timer to 1, later ones subtract dt, and the tick that finds it used up switches it off and
  // clears the owner.
  if (owner && !holder && is_zero(get_velocity())) {
    if (still_timer == STILL_TIMER_OFF) {
      still_timer = 1.0f;
    } else if (still_timer > 0.0f) {
      still_timer -= dt;
    } else {
      still_timer = STILL_TIMER_OFF;
      set_ball_owner(nullptr);
    }
  }

  if (flight_time_left > 0.0f)
    flight_time_left -= dt;
  else
    flight_time_left = 0.0f;
  collided_this_tick = false;
  tick_start_position = position;

  orientation = orientation * spin;
  orientation.normalise();

  if (holder) {
    // Keeps the last way valid for a held ball too, running from the old hand position to the new
    // one.
    previous_position = position;
    position = holder->get_ball_hand_position();
    set_move_swept(true);  // a held ball takes no contacts
  } else {
    PhysicalModel::update(dt);
    if (position.y > court::BALL_RADIUS) {
      velocity.y -= court::GRAVITY * dt;
    } else {
      // The centre rests one radius above the floor. A ball landing with velocity.y -4 and
      // velocity.x 5 leaves with 2 and 4 and gets a new spin; a rebound of 1 or less stops the
      // spin, and one of 0.25 or less ends the bouncing. Listeners are called first, so they still
      // see the impact velocity, and at a speed of 0.5 or less they are not called, which keeps a
      // resting ball quiet.
      position.y = court::BALL_RADIUS;
      if (velocity.squaredLength() > 0.25f)
        for_each_listener([&](BallListener* l) { l->on_ball_event(BE_FLOOR, nullptr); });
      velocity.y = -0.5f * velocity.y;
      velocity.x *= 0.8f;
      velocity.z *= 0.8f;
      if (std::fabs(velocity.y) > 1.0f)
        set_spin();
      else
        reset_spin();
      if (std::fabs(velocity.y) <= 0.25f) velocity.y = 0.0f;
    }
    resolve_contacts();
  }
  release_resting_part();

  if (walls_enabled && !holder) bounce_off_walls();
  check_out_of_play();

  // A cooldown can end slightly below 0, so an expired one must be tested with <= 0, not == 0.
  for (float* cooldown : {&touch_cooldown, &bounce_cooldown, &net_cooldown, &post_cooldown})
    if (*cooldown > 0.0f) *cooldown -= dt;
  check_bounce_sound();

  // Must follow all movement above, since a rebuild starts from the final position and velocity of
  // this tick.
  if (trajectory_dirty) {
    recompute_trajectory();
    trajectory_dirty = false;
  } else {
    trajectory.advance();
  }
  caught_mark = false;
}

// --- Queries -----------------------------------------------------------------

Ogre::Vector3 BallModel::predict_position(float t) {
  // Works on a copy, in whole ticks: a t of 2.5 ticks runs three steps, and 0 or less returns the
  // present position.
  tBallState state{position, velocity};
  while (t > 0.0f) {
    ball_flight_step(state);
    t -= BALL_TICK;
  }
  return state.position;
}

float BallModel::get_distance_to_flight_segment(const Ogre::Vector3& point) {
  const Ogre::Vector3 segment = position - previous_position;
  const float length2 = segment.squaredLength();
  // A ball that has not moved has no direction to project on, and the division below would be by
  // zero.
  if (length2 <= 0.0f) return point.distance(previous_position);
  float t = (point - previous_position).dotProduct(segment) / length2;
  // Clamping keeps the nearest point between the two ends. For a way from (0,0,0) to (2,0,0) and
  // the point (3,1,0), t is 1.5, becomes 1, and the distance is about 1.41.
  t = std::max(0.0f, std::min(1.0f, t));
  return point.distance(previous_position + segment * t);
}

bool BallModel::is_in_goal_area(int side) {
  Field* field = match ? match->get_field() : nullptr;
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
  // Enough substeps that none is longer than the ball's radius, so thin obstacles are not jumped
  // over: a way of 2.5 radii gives 3 substeps.
  const float steps = previous_position.distance(position) / court::BALL_RADIUS;
  // NaN would fail the comparison below and reach the cast to int, which is undefined for it.
  if (std::isnan(steps)) return 1;
  if (steps >= static_cast<float>(MAX_SUBSTEPS - 1)) return MAX_SUBSTEPS;
  return 1 + static_cast<int>(steps);
}

// Step 0 is previous_position and step == steps is position. steps must not be 0;
// get_substep_count returns at least 1.
void BallModel::set_substep_position(int step, int steps) {
  const Ogre::Vector3 p =
      previous_position +
      (position - previous_position) * (static_cast<float>(step) / static_cast<float>(steps));
  if (std::isfinite(p.x) && std::isfinite(p.y) &&
      std::isfinite(p.z))  // damaged states stay out of the world
    collision_object->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
}

// During substeps this is a point on the way between previous_position and position, not position
// itself.
Ogre::Vector3 BallModel::collision_object_position() const {
  const btVector3& o = collision_object->getWorldTransform().getOrigin();
  return Ogre::Vector3(o.x(), o.y(), o.z());
}

// --- Serialisation -------------------------------------------------------------

void BallModel::serialize(qapf::tArchive& archive) {
  PhysicalModel::serialize(archive);
  if (!archive.out) return;
  archive.write<std::uint8_t>(get_collidable_flag() ? 1 : 0);
  write_id(archive, holder, holder);
  write_id(archive, last_toucher, last_toucher);
  write_id(archive, last_thrower, last_thrower);
  // Owner and match are interface pointers, so they are cast across to the model that carries the
  // id; an object that is no model is written as -1.
  write_id(archive, owner, dynamic_cast<const qapf::GenericModel*>(owner));
  write_id(archive, match, dynamic_cast<const qapf::GenericModel*>(match));
  write_quaternion(archive, spin);
  write_quaternion(archive, orientation);
  write_vector(archive, target);
  archive.write<float>(flight_time_left);
  archive.write<std::uint8_t>(spare_flag ? 1 : 0);
}

// Pointers are looked up by id, so the models referred to must already be in the environment. They
// are assigned directly, without the callbacks and notifications of set_ball_holder and
// set_ball_owner.
void BallModel::deserialize(qapf::tArchive& archive) {
  PhysicalModel::deserialize(archive);
  if (!archive.in) return;
  set_collidable_flag(archive.read<std::uint8_t>() != 0);
  qapf::Environment* game = get_environment();
  auto model = [&](std::int32_t id) -> qapf::GenericModel* {
    return id >= 0 && game ? game->get_model(id) : nullptr;
  };
  // Holders, touchers and throwers are players; anything else reads as none.
  auto player = [&](std::int32_t id) -> BallCollector* {
    BallCollector* collector = dynamic_cast<BallCollector*>(model(id));
    return dynamic_cast<IBallPlayer*>(collector) ? collector : nullptr;
  };
  holder = player(archive.read<std::int32_t>());
  last_toucher = player(archive.read<std::int32_t>());
  last_thrower = player(archive.read<std::int32_t>());
  owner = dynamic_cast<IBallTeam*>(model(archive.read<std::int32_t>()));
  match = dynamic_cast<IBallMatch*>(model(archive.read<std::int32_t>()));
  spin = read_quaternion(archive);
  orientation = read_quaternion(archive);
  target = read_vector(archive);
  flight_time_left = archive.read<float>();
  spare_flag = archive.read<std::uint8_t>() != 0;
  // The prediction is not part of this stream and is rebuilt from the position and velocity just
  // read.
  recompute_trajectory();
}

// Adds what serialize leaves out: timers, flags and the predicted states themselves, so a replay
// resumes in the middle of a tick sequence without recomputing them.
void BallModel::serialize_replay_state(qapf::tArchive& archive) {
  PhysicalModel::serialize_replay_state(archive);
  if (!archive.out) return;
  archive.write<std::uint8_t>(in_play ? 1 : 0);
  archive.write<std::uint8_t>(walls_enabled ? 1 : 0);
  archive.write<float>(still_timer);
  for (float cooldown : {touch_cooldown, bounce_cooldown, net_cooldown, post_cooldown})
    archive.write<float>(cooldown);
  archive.write<std::uint8_t>(collided_this_tick ? 1 : 0);
  archive.write<std::uint8_t>(trajectory_dirty ? 1 : 0);
  archive.write<std::uint8_t>(caught_mark ? 1 : 0);
  write_vector(archive, tick_start_position);
  // No count is written, so the reading side must have a trajectory of the same size.
  for (int i = 0; i < trajectory.size(); ++i) {
    write_vector(archive, trajectory[i].position);
    write_vector(archive, trajectory[i].velocity);
  }
}

void BallModel::deserialize_replay_state(qapf::tArchive& archive) {
  PhysicalModel::deserialize_replay_state(archive);
  if (!archive.in) return;
  in_play = archive.read<std::uint8_t>() != 0;
  walls_enabled = archive.read<std::uint8_t>() != 0;
  still_timer = archive.read<float>();
  // The order of this list must match the one in serialize_replay_state, or the cooldowns swap
  // their values.
  for (float* cooldown : {&touch_cooldown, &bounce_cooldown, &net_cooldown, &post_cooldown})
    *cooldown = archive.read<float>();
  collided_this_tick = archive.read<std::uint8_t>() != 0;
  trajectory_dirty = archive.read<std::uint8_t>() != 0;
  caught_mark = archive.read<std::uint8_t>() != 0;
  tick_start_position = read_vector(archive);
  for (int i = 0; i < trajectory.size(); ++i) {
    tBallState state;
    state.position = read_vector(archive);
    state.velocity = read_vector(archive);
    trajectory.set(i, state);
  }
}

}  // namespace ov
