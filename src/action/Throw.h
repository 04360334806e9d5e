#pragma once
// The ball holder's shot at the enemy goal: turns to the aim point, plays a
// standing or jump throw chosen from the throwing motion space and, on the
// clip's THROW_BALL event, decides whether the shot is on target or fails
// (woodwork, at the keeper, wide) and throws the ball with a speed from the
// player's ratings. The aim is fixed when the throw starts: the order's
// point, or a point the throw picks in the attacked goal.

#include "action/OrientedAction.h"
#include "engine/GameCommand.h"
#include "movement/ThrowingMotionSpace.h"

#include <OgreVector.h>

namespace ov {
namespace action {

class Throw : public OrientedAction {
  QAPF_TYPE_RECORD(Throw, OrientedAction)
 public:
  // Kinds of a failed shot.
  enum eFailure : int { FAIL_WOODWORK = 0, FAIL_KEEPER = 1, FAIL_WIDE = 2 };

  explicit Throw(PlayerModel* owner);

  // The order (the executor's throw request).
  void set_order(const tThrowParameter& order) { order_ = order; }
  void order_throw(const tThrowParameter& order) override { set_order(order); }
  const tThrowParameter& get_order() const { return order_; }
  // Set by a catch whose clip already contains the throw: no clip of its own.
  void set_immediate(bool immediate) { immediate_ = immediate; }
  // Seconds a throw may take from its start to the release.
  static constexpr float RELEASE_WAIT = 4.0f;
  // From this speed (m/s) a jump thrower keeps his run while he turns to
  // his aim, so that the clip is chosen for a run-up.
  static constexpr float RUN_UP_SPEED = 3.0f;
  // It keeps it only while his run leaves him this far (m) outside the goal
  // area RUN_UP_AHEAD seconds on (RUN_UP_STOP once he runs).
  static constexpr float RUN_UP_MARGIN = 0.5f;
  static constexpr float RUN_UP_AHEAD = 0.45f;
  static constexpr float RUN_UP_STOP = 0.3f;
  // A run-up clip is chosen only where the run leaves him clear of the area
  // for this long (s): the clip plants its take-off foot about there.
  static constexpr float RUN_UP_TAKE_OFF = 0.3f;

  void start() override;
  void update(float dt) override;
  // Reason 0 stops (not forced) unless the match is playing; reason 1 stops.
  void on_interrupt(int reason) override;
  // Base fields, then every field of the run.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive, qapf::Environment* game) override;
  void on_finished() override;
  Ogre::Vector2 get_target_direction() override;
  void on_oriented() override;
  bool keeps_run() const override;

  // The distance from the enemy goal from which every shot fails, by the
  // match's level option (0 to 4; any other value 14 m).
  static float long_throw_limit(int level);

  // A shot on target or not: `accuracy` is the chance of the usual shooter
  // (his distance and form, the defenders at him). A shooter's throw
  // accuracy (0..100) moves the share he misses: SKILL_MISS_GAIN of it per
  // PLACEMENT_SPAN points below or above PLACEMENT_MIDDLE, within
  // SKILL_MISS_LEAST..SKILL_MISS_MOST of it. The extra or spared misses go
  // wide, not at the keeper or the woodwork: the better side shows in the
  // goals of its chances, not in the keepers' save shares nor in rebounds
  // off the woodwork that give the poorer side another shot.
  static constexpr float SKILL_MISS_GAIN = 1.5f;
  static constexpr float SKILL_MISS_LEAST = 0.4f;
  static constexpr float SKILL_MISS_MOST = 3.0f;
  // Of the usual shooter's misses, the share that goes at the keeper (no
  // more than SKILL_MISS_LEAST, so that as many go at him at any skill).
  static constexpr float MISS_AT_KEEPER = 0.4f;
  static_assert(MISS_AT_KEEPER <= SKILL_MISS_LEAST, "a fine shooter's misses hold the keeper's");
  // Of the usual shooter's misses, the share that hits the woodwork.
  static constexpr float MISS_ON_WOODWORK = 0.2f;
  struct tShotChance {
    float on_target = 1.0f;                // chance the shot is on target
    float at_keeper = MISS_AT_KEEPER;      // of a miss, the share that goes at the keeper
    float on_woodwork = MISS_ON_WOODWORK;  // of a miss, the share on the woodwork
  };
  static tShotChance shot_chance(float accuracy, int throw_accuracy);

  const Ogre::Vector3& get_aim_point() const { return aim_; }
  // A human steers the throw: the point it throws at, until the release.
  void steer_aim_point(const Ogre::Vector3& point) {
    if (!released_) aim_ = point;
  }
  // The throwing clip of this run; none before it is chosen (or without clips).
  const movement::ThrowingMotionSpace::AnimationSample* get_clip() const { return clip_; }
  bool is_immediate() const { return immediate_; }
  bool is_released() const { return released_; }
  float get_release_timer() const { return release_timer_; }
  // The failure of the last release; -1 for a shot on target.
  int get_last_failure() const { return last_failure_; }
  // Separation contacts of the owner while the throw runs.
  std::int32_t get_contact_count() const { return contacts_; }
  void add_contact() { ++contacts_; }
  void on_separation_contact() override { add_contact(); }

 private:
  void choose_aim_point();
  void release();
  // Ends a run kept while turning: the mover stops and is free again.
  void end_kept_run();
  // Whether the body, moving on at its velocity for that long, stays clear
  // of the attacked goal area.
  bool room_to_run(float seconds) const;
  // The aim of a failed shot of that kind.
  void fail(int failure, const Ogre::Vector3& goal);

  tThrowParameter order_;
  Ogre::Vector3 aim_ = Ogre::Vector3::ZERO;
  bool immediate_ = false;
  bool released_ = false;
  float release_timer_ = 0.0f;  // seconds
  bool saved_action_lock_ = false;
  std::int32_t last_failure_ = -1;
  std::int32_t contacts_ = 0;
  const movement::ThrowingMotionSpace::AnimationSample* clip_ = nullptr;
};

// A human moves the aim of his player's running throw (steer_aim_point);
// nothing once the ball has left or when the player does not throw. A
// command, so that a replay steers as the live match did. With `bounce`
// the point may move into the floor before the enemy goal, drawn when the
// command is dispatched (Goal::bounce_low_throw).
class SteerThrowCommando : public GameCommand {
  QAPF_TYPE_RECORD(SteerThrowCommando, GameCommand)
 public:
  SteerThrowCommando() = default;
  SteerThrowCommando(PlayerModel* player, const Ogre::Vector3& point, float delay = 0.0f);
  SteerThrowCommando(PlayerModel* player, const Ogre::Vector3& point, bool bounce, float delay);
  void Dispatch(Model* model) override;
  // The command record, point (3 floats), bounce (1 byte).
  void serialize(qapf::tArchive& archive) override;
  bool deserialize(qapf::tArchive& archive) override;
  Ogre::Vector3 point = Ogre::Vector3::ZERO;
  bool bounce = false;
};

}  // namespace action
}  // namespace ov
