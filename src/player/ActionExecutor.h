#pragma once
// Runs a player's actions: owns one action of each kind, keeps the running
// one and the one to start next, enforces the pause between two actions,
// watches the body's animation events (ball thrown, caught, blocked,
// dropped, foot down, groan, landing, throw announced) and, on every foot
// touching down, plays a step sound and applies the court's goal-area
// rules. A base of the player model, which updates it once per tick.

#include "player/Action.h"

#include <OgreVector.h>
#include <qapf/Archive.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace qapf {
class Environment;
}

namespace ov {

class PlayerModel;

// A hold order: the hold's name and the opponent to hold.
struct tHoldParameter {
  std::string name;
  PlayerModel* opponent = nullptr;
};

class ActionExecutor {
 public:
  enum eFoot : int { FOOT_LEFT = 1, FOOT_RIGHT = 2 };

  explicit ActionExecutor(PlayerModel* owner);
  virtual ~ActionExecutor();
  ActionExecutor(const ActionExecutor&) = delete;
  ActionExecutor& operator=(const ActionExecutor&) = delete;

  // A named animation event ("CATCH_BALL", "LEFT_FOOT", ...) from the body.
  virtual void on_animation_event(const std::string& name);

  // Once per tick: the pause, the start of the next action, the running
  // action's update, the event polling and the feet.
  void update_executor(float dt);

  // Requests: each sets the action to run next; a request for the running
  // action changes nothing. They return the requested action so that the
  // caller hands it its parameters, or null when nothing changed.
  action::Action* request_action(action::eActionType id);
  void start_keeper_block(const Ogre::Vector2& target);
  // The player model refuses a hold outside the Playing state.
  virtual bool start_hold(const tHoldParameter& hold);
  // On: Block next when nothing runs. Off: stops a running Block.
  void set_blocking(bool on);
  void stop_current();

  // Replaces the action of that kind (the running one must not be it).
  void set_action(std::unique_ptr<action::Action> action);
  action::Action* get_current_action() const;
  action::Action* get_action(action::eActionType id) const;
  action::eActionType get_current_action_id() const { return current_; }
  action::eActionType get_next_action_id() const { return next_; }
  void restore_keeper_block_target(const Ogre::Vector2& target) { keeper_block_target_ = target; }
  const Ogre::Vector2& get_keeper_block_target() const { return keeper_block_target_; }
  const tHoldParameter& get_hold_parameter() const { return hold_; }

  bool get_throw_ball() const { return throw_ball_; }
  bool get_catch_ball() const { return catch_ball_; }
  bool get_keeper_block_ball() const { return keeper_block_ball_; }
  bool get_drop_ball() const { return drop_ball_; }
  bool get_left_foot() const { return left_foot_; }
  bool get_right_foot() const { return right_foot_; }
  bool get_groan() const { return groan_; }
  bool get_land_on_feet() const { return land_on_feet_; }
  bool get_announce_throw() const { return announce_throw_; }
  std::int32_t get_step_count() const { return step_count_; }
  float get_pause() const { return pause_; }

  // Owner id, six event flags, step count, pause (18 bytes), then each
  // action's record in ascending order of id.
  void serialize_executor(qapf::tArchive& archive);
  void deserialize_executor(qapf::tArchive& archive, qapf::Environment* game);
  // What the next ticks depend on beyond that record (the player's replay
  // state): the running and the next action, the keeper-block target, the
  // hold order, the groan, landing and announce flags. A damaged value
  // raises qapf::ArchiveException.
  void serialize_run_state(qapf::tArchive& archive) const;
  void deserialize_run_state(qapf::tArchive& archive, qapf::Environment* game);

  // A foot touched down: counts the step, plays its sound and applies the
  // goal-area rules. A foot other than left or right raises
  // InvalidParametersException.
  void on_step(int foot);

 private:
  void play_step_sound();
  void apply_goal_area_rules(int foot);

  std::array<std::unique_ptr<action::Action>, action::ACTION_TYPE_COUNT + 1> actions_;
  action::eActionType current_ = action::AT_NONE;
  action::eActionType next_ = action::AT_NONE;
  PlayerModel* owner_;
  bool throw_ball_ = false;
  bool catch_ball_ = false;
  bool keeper_block_ball_ = false;
  bool drop_ball_ = false;
  bool left_foot_ = false;
  bool right_foot_ = false;
  std::int32_t step_count_ = 0;
  bool groan_ = false;
  bool land_on_feet_ = false;
  bool announce_throw_ = false;
  float pause_ = 0.0f;  // seconds
  Ogre::Vector2 keeper_block_target_ = Ogre::Vector2::ZERO;
  tHoldParameter hold_;
};

}  // namespace ov
