#pragma once
// The match ball: held in a player's hand or flying freely under gravity,
// bouncing on the floor, spinning, reacting to goal parts and the hall's
// walls, and telling the match when it leaves the court. Metres, seconds;
// the ball's centre never goes below the floor height 0.12 (its radius).

#include "ball/BallListener.h"
#include "ball/BallParties.h"
#include "ball/ThrowToParameter.h"
#include "engine/BallTrajectory.h"
#include "engine/PhysicalModel.h"

#include <qapf/GenericListenerRegistrar.h>
#include <qapf/Notification.h>

#include <OgreQuaternion.h>

#include <btBulletCollisionCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

namespace ov {

class BallCollector;
class Goal;

namespace collision {
class CollisionManager;
}

// A ball's holder changed: kind 1 a new holder (the collector), kind 0 the
// owner was cleared.
struct tNotifyBallParameter : public qapf::tNotifyViewParameter {
  tNotifyBallParameter(std::int32_t kind, BallCollector* collector)
      : kind(kind), collector(collector) {}
  std::int32_t kind;
  BallCollector* collector;
};

// The goals among a collision manager's bodies, in its order, kept until
// its bodies change: up to four without allocating (with more they are
// looked for each time).
struct tKeptGoals {
  std::array<const Goal*, 4> goals{};
  std::size_t count = 0;
  bool complete = false;       // every goal is in goals
  std::uint64_t revision = 0;  // of the manager they were drawn from
};

class BallModel : public PhysicalModel, public qapf::GenericListenerRegistrar<BallListener> {
  QAPF_TYPE_RECORD(BallModel, PhysicalModel)
 public:
  // The not-running value of the still timer.
  static constexpr float STILL_TIMER_OFF = std::numeric_limits<float>::lowest();

  // Without a game (null) the ball stands outside any game.
  explicit BallModel(qapf::Environment* game = nullptr);
  BallModel(qapf::Environment* game, IBallMatch* match);
  ~BallModel() override;

  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // What a replay needs beyond serialize: the play and wall flags, the
  // counted keeper, the still timer, the sound cooldowns, the tick's marks and start position and
  // the predicted flight as it stands.
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;
  void update(float dt) override;

  // While held: the holder's velocity.
  Ogre::Vector3 get_velocity() override;
  void set_position(const Ogre::Vector3& p) override;
  void set_velocity(const Ogre::Vector3& v) override;
  // Puts the ball there at rest, as if it had lain there since the tick
  // began: bodies and goals test no way from where it was.
  void place_at_rest(const Ogre::Vector3& p);

  // Collidable part: sub-steps of at most 0.12 m over the last tick's way.
  void set_substep_position(int step, int steps) override;
  int get_substep_count() override;
  void on_collision(const collision::tContact& contact) override;

  void set_ball_holder(BallCollector* collector);
  BallCollector* get_ball_holder() const { return holder_; }
  BallCollector* get_last_toucher() const { return last_toucher_; }
  // A player's body touched the free ball.
  void set_last_toucher(BallCollector* collector) { last_toucher_ = collector; }
  BallCollector* get_last_thrower() const { return last_thrower_; }
  // The keeper the flying shot was counted against (his hold rose as it left
  // the hand), so that its goal takes back only that; every throw clears it
  // and so does the next holder.
  BallCollector* get_counted_keeper() const { return counted_keeper_; }
  void set_counted_keeper(BallCollector* keeper) { counted_keeper_ = keeper; }
  // Raises InvalidStateException while a player of another team holds the ball.
  void set_ball_owner(IBallTeam* team);
  IBallTeam* get_ball_owner() const { return owner_; }
  IBallMatch* get_match() const { return match_; }

  // Releases and throws the ball. Exactly one of time and velocity must be 0
  // and both finite and not negative (InvalidParametersException); a thrower
  // is needed unless forced (InvalidStateException).
  void throw_to(const tThrowToParameter& parameter, bool force);
  void set_spin();
  void reset_spin();

  // Position after t seconds of undisturbed flight.
  Ogre::Vector3 predict_position(float t);
  // Distance from the point to the way the ball went in the last tick.
  float get_distance_to_flight_segment(const Ogre::Vector3& point);
  // Side 1: zone 0 of the match's field, side 0: zone 1; false without a match.
  bool is_in_goal_area(int side);
  bool is_near_goal_line(IBallTeam* team, float distance);
  float get_distance_to_goal_line(IBallTeam* team);
  const tBallTrajectory& get_trajectory() const { return trajectory_; }

  // A player's body touched the free ball (at most one sound and event per 0.5 s).
  void play_touch_sound(BallCollector* player);
  // The ball left the court: the set piece for `team` (none: the opponents
  // of the last toucher), a goal throw or a throw-in at `spot`.
  void on_out(IBallTeam* team, bool goal_line, const Ogre::Vector2& spot);

  bool is_in_play() const { return in_play_; }
  void set_in_play(bool value) { in_play_ = value; }
  bool are_walls_enabled() const { return walls_enabled_; }
  void set_walls_enabled(bool value) { walls_enabled_ = value; }
  // Whether the ball asks its views for sounds (on unless switched off,
  // as a sandbox without sound does).
  bool get_sound_flag() const { return sound_flag_; }
  void set_sound_flag(bool value) { sound_flag_ = value; }
  bool get_caught_mark() const { return caught_mark_; }
  void set_caught_mark(bool value) { caught_mark_ = value; }
  const Ogre::Quaternion& get_orientation() const { return orientation_; }
  const Ogre::Quaternion& get_spin() const { return spin_; }
  const Ogre::Vector3& get_target() const { return target_; }
  float get_flight_time_left() const { return flight_time_left_; }
  float get_still_timer() const { return still_timer_; }
  const Ogre::Vector3& get_tick_start_position() const { return tick_start_position_; }
  btCollisionObject* get_collision_object() const { return collision_object_.get(); }

 private:
  void construct();
  void bounce_off_walls();
  void check_out_of_play();
  void check_bounce_sound();
  void play_sound(std::int32_t group);
  void step_back_to_previous_substep();
  // Sweeps this tick's move for contacts at once, so that the position
  // the tick ends with is clear of every goal part.
  void resolve_contacts();
  // A move that ends on or below the floor: the contacts the ball meets
  // before the floor first, then the bounce, then those after it.
  void move_to_floor(float dt);
  // The bounce at the floor: the ball on it, its speed turned and damped.
  void bounce_on_floor();
  // A solid contact with the part the ball lies on (or against) is handled
  // quietly; the part is let go once the ball is RESTING_GAP clear of it.
  bool is_resting_contact(const btCollisionObject* part) const {
    return part && part == resting_part_;
  }
  void release_resting_part();
  // Whether the ball's move leads away from the goal part it touches, or
  // along it (false when its centre lies inside the part).
  bool moves_away_from(const btCollisionObject* part) const;
  // The resting part as the index of its collidable in the game's collision
  // manager times RESTING_PART_STRIDE plus its index in that collidable;
  // -1 for none or a part the manager does not know.
  std::int32_t resting_part_key();
  void set_resting_part_key(std::int32_t key);
  // Whether the ball is close enough to a goal line, and low enough, to
  // touch a goal's frame.
  bool near_goal_frame() const;
  // A ball lying on a goal's top net rolls to its back edge and drops off.
  void roll_off_goal_top(float dt);
  // A free ball pushed into a goal's frame is put back out of it.
  void push_out_of_goals();
  // After either: the move is no flight, and the collision object follows.
  void moved_by_goal();
  void recompute_trajectory();
  Ogre::Vector3 collision_object_position() const;
  // The collision manager of the ball's game, or null.
  collision::CollisionManager* collision_manager();

  BallCollector* holder_ = nullptr;
  BallCollector* last_toucher_ = nullptr;
  IBallTeam* owner_ = nullptr;
  IBallMatch* match_ = nullptr;
  Ogre::Quaternion orientation_ = Ogre::Quaternion::IDENTITY;
  Ogre::Quaternion spin_ = Ogre::Quaternion::IDENTITY;  // applied once per tick
  float flight_time_left_ = 0.0f;                       // seconds
  Ogre::Vector3 target_ = Ogre::Vector3::ZERO;
  bool in_play_ = false;
  bool spare_flag_ = false;
  bool walls_enabled_ = true;
  BallCollector* last_thrower_ = nullptr;
  BallCollector* counted_keeper_ = nullptr;
  float still_timer_ = STILL_TIMER_OFF;  // seconds left before a lying ball loses its owner
  float touch_cooldown_ = 0.0f;          // seconds before the next sound of each kind
  float bounce_cooldown_ = 0.0f;
  float net_cooldown_ = 0.0f;
  float post_cooldown_ = 0.0f;
  bool collided_this_tick_ = false;
  // The goal part of the last solid contact while the ball stays at it; it
  // silences repeated reports, which listeners act on, so snapshots keep it.
  const btCollisionObject* resting_part_ = nullptr;
  bool sound_flag_ = true;  // not stored: snapshots carry no sound state
  tBallTrajectory trajectory_;
  bool trajectory_dirty_ = true;
  bool caught_mark_ = false;
  Ogre::Vector3 tick_start_position_ = Ogre::Vector3::ZERO;
  std::unique_ptr<btSphereShape> shape_;
  std::unique_ptr<btCollisionObject> collision_object_;
  tKeptGoals goals_;
};

}  // namespace ov
