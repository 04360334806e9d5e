#pragma once
// Base of the controllers that steer one player. A controller never changes
// its player directly: it creates a command for the player (or his team),
// raises it in the game, and the game dispatches it in the tick it is due
// (now for a delay of 0) and records it for a replay.

#include "engine/GameCommand.h"
#include "engine/GameController.h"
#include "player/ModelListener.h"
#include "player/PlayerModel.h"

#include <qapf/SmartPtr.h>

#include <utility>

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
  // game, or the game dropped the command.
  template <class C, class T, class... Args>
  bool order(T* target, float delay, Args&&... args);

  // Orders the player's team to take up the defence tactic.
  bool order_defense_tactic(eDefenseTactic tactic, float delay = 0.0f);

 protected:
  // Raises the command in the game of its model.
  static bool raise(qapf::SmartPtr<GameCommand> command);

 private:
  ai::ModelListenerRegistrar* view_space_;
};

template <class C, class T, class... Args>
bool PlayerController::order(T* target, float delay, Args&&... args) {
  if (!target || !target->get_game()) return false;
  qapf::SmartPtr<GameCommand> command(new C(target, std::forward<Args>(args)..., delay));
  return raise(std::move(command));
}

}  // namespace ov
