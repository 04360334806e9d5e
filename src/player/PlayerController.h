#pragma once
// Base of the controllers that steer one player. A controller never changes
// its player directly: it creates a command for the player (or his team),
// raises it in the game, and the game dispatches it in the tick it is due
// (now for a delay of 0) and records it for a replay.

#include "engine/GameCommand.h"
#include "engine/GameController.h"
#include "player/ActionParameters.h"
#include "player/ModelListener.h"
#include "player/PlayerModel.h"

#include <qapf/SmartPtr.h>

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

namespace ov {

class PlayerController : public GameController<PlayerModel>, public ai::ModelListener {
  QAPF_TYPE_RECORD(PlayerController, GameController<PlayerModel>)
 public:
  // Registers with the AI's view space when one is given.
  PlayerController(qapf::SmartPtr<qapf::GenericModel> player,
                   ai::ModelListenerRegistrar* view_space);
  // Leaves the view space.
  ~PlayerController() override;

  // Nothing here; the human controllers steer in their update.
  void update(float) override {}

  PlayerModel* get_player() const { return get_controlled(); }
  ai::ModelListenerRegistrar* get_view_space() const { return view_space_; }

  // Raises a command for the model now or `delay` seconds on: C is built
  // from (model, arguments..., delay). False when there is no model, no
  // game, or the game dropped the command. A kept command of class C that
  // nobody else holds any more is filled anew instead of a new one, so a
  // controller that orders every tick allocates nothing once warm (a
  // command a recording or the queue still holds is not reused).
  template <class C, class T, class... Args>
  bool order(T* target, float delay, Args&&... args);

  // Orders the player's team to take up the defence tactic.
  bool order_defense_tactic(eDefenseTactic tactic, float delay = 0.0f);

  // The human controllers' orders, each one command for now. Run towards a
  // court point (x, z) with a move kind of MoveCommando.
  bool order_move(const Ogre::Vector2& target, std::int32_t move_kind);
  bool order_halt();
  // The marker shown on the player (his display state).
  bool order_marker(std::int32_t marker);
  bool order_grab(BallModel* ball);
  // Holds the opponent who has the ball; nothing when the ball is free or
  // a team-mate has it.
  bool order_hold();
  // Side 1 or 0.
  bool order_deke(std::int32_t side);
  bool order_block(bool on);
  // The order's player throws at its point, moved by a random step of at
  // most 0.4 m whose components are never negative (three draws of the
  // game's generator through the controlled player). With `bounce` a low
  // point may first move into the floor before the goal, drawn as well when
  // the command is dispatched.
  bool order_throw(tThrowParameter order, bool bounce = false);
  // The giver passes (a command, so a replay repeats it).
  bool order_pass(const tPassParameter& pass);

 protected:
  // Raises the command in the game of its model.
  static bool raise(qapf::SmartPtr<GameCommand> command);
  // Keeps the command for reuse by `order` (a controller made during play
  // keeps the commands it gives, so that giving them allocates nothing).
  void keep(const qapf::SmartPtr<GameCommand>& command);

 private:
  // Commands for reuse; at most SPARE_COMMANDS.
  static constexpr std::size_t SPARE_COMMANDS = 8;
  GameCommand* reusable(const std::type_info& type) const;

  ai::ModelListenerRegistrar* view_space_;
  std::vector<qapf::SmartPtr<GameCommand>> spare_;
};

template <class C, class T, class... Args>
bool PlayerController::order(T* target, float delay, Args&&... args) {
  if (!target || !target->get_game()) return false;
  qapf::SmartPtr<GameCommand> command(reusable(typeid(C)));
  if (command) {
    *static_cast<C*>(command.get()) = C(target, std::forward<Args>(args)..., delay);
  } else {
    command = new C(target, std::forward<Args>(args)..., delay);
    keep(command);
  }
  return raise(std::move(command));
}

}  // namespace ov
