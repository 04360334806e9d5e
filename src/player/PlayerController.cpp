#include "player/PlayerController.h"

#include "engine/BasicGame.h"

namespace ov {

PlayerController::PlayerController(qapf::SmartPtr<qapf::GenericModel> player,
                                   ai::ModelListenerRegistrar* view_space)
    : GameController<PlayerModel>(std::move(player)), view_space_(view_space) {
  if (view_space_) view_space_->add_listener(this);
}

PlayerController::~PlayerController() {
  if (view_space_) view_space_->remove_listener(this);
}

bool PlayerController::order_defense_tactic(eDefenseTactic tactic, float delay) {
  PlayerModel* player = get_player();
  TeamModel* team = player ? player->get_team() : nullptr;
  if (!team) return false;
  return order<TeamModel::ChangeDefenseTacticCommando>(team, delay, tactic);
}

bool PlayerController::raise(qapf::SmartPtr<GameCommand> command) {
  BasicGame* game = command && command->model ? command->model->get_game() : nullptr;
  if (!game) return false;
  return game->raise_command(command, false);
}

}  // namespace ov
