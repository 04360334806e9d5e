#pragma once
// The controllers a human steers a player with, one input device each:
// - HumanPlayerController runs the player with the direction keys, the hat
//   or a stick, relative to the view;
// - HumanPlayerMatchController adds what a match player does: sprint,
//   throw and jump throw aimed and steered, grab, hold, deke, block, the
//   defence tactic, and the team keys that go to the team controller;
// - HumanPlayer7MController is the thrower or keeper of a seven-metre
//   throw: aim and throw, or the keeper's guess.
//
// Device events arrive between ticks and are only queued; the controller
// works through them at the start of its update, inside the tick, so every
// command it raises belongs to a tick and a replay can repeat it.

#include "control/HumanControlServices.h"
#include "devices/ActionEvent.h"
#include "match/MatchControllers.h"
#include "match/SevenMeter.h"
#include "player/PlayerController.h"

#include <qInput/GamepadProxy.h>
#include <qInput/InputListener.h>

#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ov {

class DeviceMap;
class RecordHelper;

class HumanPlayerController : public PlayerController,
                              public qInput::InputListener,
                              public qInput::InputDeviceListener {
  QAPF_TYPE_RECORD(HumanPlayerController, PlayerController)
 public:
  // Seconds of a throw or deke claim after which it fires by itself.
  static constexpr float CLAIM_FIRE = 0.5f;
  // Metres ahead of the player a move order points.
  static constexpr float MOVE_REACH = 5.0f;

  // Listens to the services' input manager while it lives; the key map is
  // the services' map of the set-up's device, else the set-up's own codes.
  HumanPlayerController(qapf::SmartPtr<qapf::GenericModel> player,
                        const tHumanControllerSetup& setup);
  ~HumanPlayerController() override;

  // A marker and halt for the player left, a marker for the new one.
  void set_model(qapf::SmartPtr<qapf::GenericModel> model, bool quiet) override;
  void update(float dt) override;
  // 4 sprint, else 2 run.
  virtual std::int32_t get_move_kind() const;

  // Keys and pad events are queued for the next update.
  void key_pressed(const qInput::tKeyEvent& event) override;
  void key_released(const qInput::tKeyEvent& event) override;
  void gamepad_button_pressed(const qInput::tGamepadButtonEvent& event) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;
  void gamepad_pov_changed(const qInput::tGamepadPovEvent& event) override;
  void on_gamepad_disconnected(const qInput::GamepadProxy& proxy) override;

  const tHumanControllerSetup& get_human_setup() const { return setup_; }
  void enable_input(bool enabled) { enabled_ = enabled; }
  bool is_enabled() const { return enabled_; }
  // A player who is active, and the input on.
  bool is_active_control() const;
  int get_mode() const { return input_mode_; }
  void set_mode(int mode) { input_mode_ = mode; }
  const Ogre::Vector2& get_aim_vector() const { return aim_; }

  bool is_keyboard_device() const;
  bool is_gamepad_device() const;
  const std::shared_ptr<DeviceMap>& get_device_map() const { return map_; }
  bool is_moving() const { return moving_; }
  bool is_sprinting() const { return sprint_; }
  void set_direct_input(bool direct) { direct_input_ = direct; }
  // The direction of this tick's input on the court, by the direction mode.
  Ogre::Vector2 to_court(float x, float y) const;
  // How a direction input steers a running throw, whatever the camera: x
  // of the result is the height (up high), y the side of the goal.
  static Ogre::Vector2 throw_direction(float x, float y, int enemy_side);

 protected:
  // Direction keys; the other controllers add theirs. The event's actions
  // are those of this controller's key map (devices/ActionEvent).
  virtual void handle(const tActionEvent& event);
  static bool is_press(const tActionEvent& event) {
    return event.pressed && (event.kind == DE_KEY || event.kind == DE_BUTTON);
  }
  // Works through the queue (dropped while not steering).
  void handle_queue();
  // The steps of a tick of running or aiming.
  void steer();
  bool same_pad(const qInput::Gamepad* pad) const;
  void queue(const tDeviceEvent& event);
  // An event under the key map, else under the set-up's own codes.
  tActionEvent actions_of(const tDeviceEvent& event) const;

  tHumanControllerSetup setup_;
  std::shared_ptr<DeviceMap> map_;
  qInput::InputManager* input_manager_ = nullptr;
  std::vector<tDeviceEvent> queue_;
  bool direct_input_ = false;
  bool left_ = false;
  bool right_ = false;
  bool up_ = false;
  bool down_ = false;
  bool enabled_ = true;
  float input_x_ = 0.0f;
  float input_y_ = 0.0f;
  bool moving_ = false;
  bool sprint_ = false;
  int input_mode_ = IHumanMatchControl::IM_MOVE;
  bool use_hat_ = true;
  Ogre::Vector2 aim_ = Ogre::Vector2::ZERO;
  std::int32_t marker_ = 0;
  // Whether the controller hears gamepad buttons and hats.
  bool hears_pads_ = false;
};

class HumanPlayerMatchController : public HumanPlayerController, public IHumanMatchControl {
  QAPF_TYPE_RECORD(HumanPlayerMatchController, HumanPlayerController)
 public:
  // Seconds after a grab before a throw may start.
  static constexpr float GRAB_PAUSE = 1.0f;
  // Squared distance to the enemy goal below which a throw bounces.
  static constexpr float NEAR_GOAL = 72.25f;

  HumanPlayerMatchController(qapf::SmartPtr<qapf::GenericModel> player,
                             const tHumanControllerSetup& setup);

  void update(float dt) override;
  // 4 sprint; 5 guard walk near the own goal while the team defends; else 2.
  std::int32_t get_move_kind() const override;

  // IHumanMatchControl
  const tHumanControllerSetup& get_setup() const override { return setup_; }
  void set_input_enabled(bool enabled) override { enabled_ = enabled; }
  bool is_input_enabled() const override { return enabled_; }
  PlayerModel* get_steered_player() const override { return get_player(); }
  bool is_steering() const override { return is_active_control(); }
  int get_input_mode() const override { return input_mode_; }
  // Aiming starts without an aim: what the arrows give from then on.
  void set_input_mode(int mode) override;
  Ogre::Vector2 get_aim() const override { return aim_; }
  void set_team_input(ITeamInput* team) override { team_input_ = team; }
  std::int32_t get_claim_id() const override { return marker_ >= 1 ? marker_ : 0; }

  // Goals from the throws this controller ordered (each logged).
  int get_goals() const { return goals_; }
  bool is_throw_aiming() const { return throw_aiming_; }
  bool is_deke_aiming() const { return deke_aiming_; }
  int get_throw_kind() const { return throw_kind_; }

 protected:
  void handle(const tActionEvent& event) override;

 private:
  // What the actions of a pressed or released key or button do; the same
  // for a keyboard and a pad.
  void press(const tActionSet& actions);
  void release(const tActionSet& actions);
  void hat_moved(const tActionSet& directions);
  void team_key(int key, bool pressed);
  void start_throw_aim(int kind);
  void release_throw();
  void start_deke_aim();
  void release_deke();
  void grab();
  void change_tactic(int tactic);
  bool holds_ball() const;
  // The claim is free and this controller may take it.
  bool claim_free() const;
  // The claim taken or freed through a command; freeing it sets its
  // holder's input mode back to running.
  void take_claim(std::int32_t kind);
  void release_claim();
  HumanPlayerController* claim_holder(const RecordHelper& claim);
  Ogre::Vector2 clamped_aim() const;

  // The player of the last throw this controller ordered, and his goals
  // then: a goal from that throw is logged; another player holding the
  // ball ends the watch.
  void watch_throw();

  ITeamInput* team_input_ = nullptr;
  PlayerModel* last_thrower_ = nullptr;
  std::int32_t thrower_goals_ = 0;
  int goals_ = 0;
  bool throw_aiming_ = false;
  bool deke_aiming_ = false;
  float time_since_grab_ = 0.0f;
  int throw_kind_ = 1;
};

class HumanPlayer7MController : public HumanPlayerController, public ISevenMeterSteering {
  QAPF_TYPE_RECORD(HumanPlayer7MController, HumanPlayerController)
 public:
  HumanPlayer7MController(qapf::SmartPtr<qapf::GenericModel> player,
                          const tHumanControllerSetup& setup, SevenMeter& throw_sequence);

  // The aim goes to the throw as the thrower's aim or the keeper's guess,
  // through a command when it changes. A throw the human let go is logged
  // as in open play ("Human throw: NAME", "Human goal: NAME").
  void update(float dt) override;
  SevenMeter& get_steered_throw() override { return throw_; }
  // Leaving its player gives no marker or halt order: the throw's end
  // marks him (SevenMeter::detach_controller) the same in a playback,
  // which makes no steering controller, and the match's controller steers
  // him on.
  void set_model(qapf::SmartPtr<qapf::GenericModel> model, bool quiet) override;

 protected:
  void handle(const tActionEvent& event) override;

 private:
  void throw_now();

  SevenMeter& throw_;
  // The human let the throw go, and its goal was told.
  bool thrown_ = false;
  bool goal_told_ = false;
};

}  // namespace ov
