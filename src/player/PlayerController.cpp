/*
 * Turns a steering wish into a command object and raises it in the game of the model it is meant
 * for. The order methods pick that model and the arguments and share one template, order, for the
 * rest. The template asks reusable for a kept command of the same class, fills it anew or creates
 * and keeps one, and passes it to raise. Reference counts decide what may be filled again, so
 * whoever still needs a command has to hold a counted pointer to it.
 */
#include "player/PlayerController.h"

#include "ball/BallModel.h"
#include "engine/BasicGame.h"
#include "player/PlayerCommandos.h"

#include <cmath>

namespace ov {

PlayerController::PlayerController(qapf::SmartPtr<qapf::GenericModel> player,
                                   ai::ModelListenerRegistrar* view_space)
    : GameController<PlayerModel>(std::move(player)), view_space_(view_space) {
  if (view_space_) view_space_->add_listener(this);
  spare_.reserve(SPARE_COMMANDS);
  // The orders every human gives: a controller made during play (a
  // seven-metre throw's) then marks, runs and lets go of its player
  // without allocating.
  keep(qapf::SmartPtr<GameCommand>(new PlayerModel::MarkerCommando()));
  keep(qapf::SmartPtr<GameCommand>(new PlayerModel::MoveCommando()));
  keep(qapf::SmartPtr<GameCommand>(new PlayerModel::HaltCommando()));
}

PlayerController::~PlayerController() {
  // The registrar is a raw pointer that is used here once more, so it has to outlive the
  // controller.
  if (view_space_) view_space_->remove_listener(this);
}

bool PlayerController::order_defense_tactic(eDefenseTactic tactic, float delay) {
  PlayerModel* player = get_player();
  TeamModel* team = player ? player->get_team() : nullptr;
  if (!team) return false;
  return order<TeamModel::ChangeDefenseTacticCommando>(team, delay, tactic);
}

bool PlayerController::order_move(const Ogre::Vector2& target, std::int32_t move_kind) {
  return order<PlayerModel::MoveCommando>(get_player(), 0.0f, target, move_kind, false,
                                          Ogre::Vector3::ZERO);
}

bool PlayerController::order_halt() {
  return order<PlayerModel::HaltCommando>(get_player(), 0.0f, 0);
}

bool PlayerController::order_marker(std::int32_t marker) {
  return order<PlayerModel::MarkerCommando>(get_player(), 0.0f, marker);
}

bool PlayerController::order_grab(BallModel* ball) {
  return order<PlayerModel::GrabBallCommando>(get_player(), 0.0f, ball);
}

bool PlayerController::order_hold() {
  PlayerModel* player = get_player();
  BallModel* ball = player ? player->get_ball() : nullptr;
  auto* holder = ball ? dynamic_cast<PlayerModel*>(ball->get_ball_holder()) : nullptr;
  // A holder is found only through a non-null player, so the last test can read the player's team
  // without a check of its own.
  if (!holder || holder == player || holder->get_team() == player->get_team()) return false;
  tHoldParameter hold;
  hold.opponent = holder;
  return order<PlayerModel::HoldCommando>(player, 0.0f, hold);
}

bool PlayerController::order_deke(std::int32_t side) {
  return order<PlayerModel::DekeCommando>(get_player(), 0.0f, side);
}

bool PlayerController::order_block(bool on) {
  return order<PlayerModel::BlockCommando>(get_player(), 0.0f, on);
}

bool PlayerController::order_throw(tThrowParameter throw_order, bool bounce) {
  PlayerModel* player = get_player();
  // The command goes to the thrower named in the order; the controlled player only has to exist.
  if (!player || !throw_order.player) return false;
  // The command draws the bounce and the displacement when it is dispatched.
  return order<PlayerModel::ThrowCommando>(throw_order.player, 0.0f, throw_order, true, bounce);
}

bool PlayerController::order_pass(const tPassParameter& pass) {
  return order<PlayerModel::PassBallCommando>(pass.giver, 0.0f, pass);
}

GameCommand* PlayerController::reusable(const std::type_info& type) const {
  // Held by this list alone: the count is 1 + holders.
  for (const qapf::SmartPtr<GameCommand>& kept : spare_) {
    const GameCommand& command = *kept;
    // order casts the result to its class C and assigns a whole C to it, so the class has to match
    // exactly; a derived class would not do.
    if (command.get_ref_count() == 2 && typeid(command) == type) return kept.get();
  }
  return nullptr;
}

void PlayerController::keep(const qapf::SmartPtr<GameCommand>& command) {
  if (spare_.size() < SPARE_COMMANDS) {
    spare_.push_back(command);
    return;
  }
  // Full: the place of one that is still held elsewhere.
  for (qapf::SmartPtr<GameCommand>& kept : spare_)
    if (kept->get_ref_count() > 2) {
      // The replaced command lives on with its other holders. When all kept commands are held by
      // this list alone, nothing is replaced and the new command is simply not reused.
      kept = command;
      return;
    }
}

bool PlayerController::raise(qapf::SmartPtr<GameCommand> command) {
  BasicGame* game = command && command->model ? command->model->get_game() : nullptr;
  if (!game) return false;
  return game->raise_command(command, false);
}

}  // namespace ov
