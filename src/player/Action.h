#pragma once
// Base of the player actions that the action executor runs: block, keeper
// block, pass, catch, throw, grab, drop, hold, be held and deke. The
// executor owns one action of each kind; create_action (action/) makes
// them. Orders reach an action through the hooks of this base, so the
// executor and the commands need not know the kinds above it.

#include "player/ActionParameters.h"

#include <qapf/Archive.h>
#include <qapf/TypeRecord.h>

#include <cstdint>
#include <memory>

namespace qapf {
class Environment;
}

namespace ov {

class PlayerModel;

namespace action {

enum eActionType : std::int32_t {
  AT_NONE = 0,
  AT_BLOCK = 1,
  AT_KEEPER_BLOCK = 2,
  AT_PASS = 3,
  AT_CATCH = 4,
  AT_THROW = 5,
  AT_GRAB = 6,
  AT_DROP = 7,
  AT_HOLD = 8,
  AT_BEHOLD = 9,
  AT_DEKE = 10
};

constexpr int ACTION_TYPE_COUNT = 10;

// Why a running action is interrupted: 0 the match state changed, 1 the
// player lost the ball.
enum eInterruptReason : int { IR_STATE_CHANGE = 0, IR_BALL_LOST = 1 };

class Action {
  QAPF_ROOT_TYPE_RECORD(Action)
 public:
  Action(eActionType id, PlayerModel* owner) : id_(id), owner_(owner) {}
  virtual ~Action() = default;
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  // Clears the finished and busy flags.
  virtual void start();
  // Counts the timer down while it is positive.
  virtual void update(float dt);
  // Refused (false) while busy unless forced; otherwise on_finished (once
  // per run), the finished flag, not busy, true.
  virtual bool stop(bool force);
  // Ignored here; each action decides what a reason means for it.
  virtual void on_interrupt(int reason);
  // Seconds that must pass after this action before the next starts.
  virtual float get_pause() const { return 0.0f; }
  // The finished flag (1 byte) and the owner's instance id (int32, -1 for
  // none), then the action's own fields.
  virtual void serialize(qapf::tArchive& archive);
  // Reads the same and resolves the owner through the game's model ids.
  virtual void deserialize(qapf::tArchive& archive, qapf::Environment* game);
  virtual void on_finished() {}

  // Orders for the actions that take them; the others ignore them. A pass
  // order is checked first (Pass raises InvalidStateException).
  virtual void order_pass(const tPassParameter& /*parameters*/) {}
  virtual void order_catch(const tCatchBallParameter& /*parameters*/) {}
  virtual void order_throw(const tThrowParameter& /*parameters*/) {}
  // Direction 0: left to right, 1: right to left.
  virtual void order_deke(std::int32_t /*direction*/) {}
  // The owner was pushed by a separation contact while the action ran.
  virtual void on_separation_contact() {}
  // Whether the owner's hands are closing on the free ball (a catch's clip
  // plays): his body lets it come to them instead of knocking it away.
  virtual bool is_taking_ball() const { return false; }

  // Like a forced stop: on_finished (once per run), finished, not busy.
  void finish();
  // Tells every player of the owner's match, home team first, that the
  // owner started this action.
  void notify_action_started();

  eActionType get_id() const { return id_; }
  PlayerModel* get_owner() const { return owner_; }
  bool is_finished() const { return finished_; }
  bool is_busy() const { return busy_; }
  float get_timer() const { return timer_; }
  // What the running pass plays: its receiver and a copy of its order
  // (the receiver's agent reads them).
  PlayerModel* get_target_player() const { return target_player_; }
  const tPassParameter& get_pass_parameters() const { return pass_parameters_; }

 protected:
  void set_finished(bool finished) { finished_ = finished; }
  void set_busy(bool busy) { busy_ = busy; }

  float timer_ = -1.0f;  // seconds; counted down by update while positive
  tPassParameter pass_parameters_;
  PlayerModel* target_player_ = nullptr;

 private:
  eActionType id_;
  PlayerModel* owner_;
  bool finished_ = false;
  bool busy_ = false;
};

// The action of that kind for the player.
std::unique_ptr<Action> create_action(eActionType id, PlayerModel* owner);

// The executor's requests that carry parameters: each makes the action the
// player's next one and hands it the parameters; a request for the running
// action changes nothing and returns false. A pass order is checked first,
// so a refused one changes nothing.
bool start_pass(PlayerModel& player, const tPassParameter& parameters);
bool start_catch(PlayerModel& player, const tCatchBallParameter& parameters);
bool start_throw(PlayerModel& player, const tThrowParameter& parameters);
// Direction 0: left to right, 1: right to left.
bool start_deke(PlayerModel& player, std::int32_t direction);

}  // namespace action
}  // namespace ov
