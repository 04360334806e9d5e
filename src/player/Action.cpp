/*
 * Keeps the life cycle that the player's actions share and hands them their orders. start clears
 * the flags, and stop or finish ends the run and calls the on_finished hook. The start_ functions
 * at the end pass a request to the player's executor, which merely queues the action, so its
 * parameters are in place before its start runs.
 */
#include "player/Action.h"

#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <qapf/Environment.h>

namespace ov {
namespace action {

void Action::start() {
  finished_ = false;
  busy_ = false;
}

void Action::update(float dt) {
  if (timer_ > 0.0f) timer_ -= dt;
}

bool Action::stop(bool force) {
  if (busy_ && !force) return false;
  finish();
  return true;
}

void Action::finish() {
  // The hook runs while finished_ is still false, so an on_finished that called finish would
  // recurse. An action that was never started also gets the hook here.
  if (!finished_) on_finished();
  finished_ = true;
  busy_ = false;
}

void Action::notify_action_started() {
  ITeamMatch* match = owner_ ? owner_->get_match() : nullptr;
  if (!match) return;
  for (TeamModel* team : {match->get_home_team(), match->get_visitor_team()})
    if (team) team->notify_action_started(owner_, id_);
}

void Action::on_interrupt(int) {}

void Action::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  archive.write<std::uint8_t>(finished_ ? 1 : 0);
  archive.write<std::int32_t>(owner_ ? owner_->get_instance_id() : -1);
}

void Action::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  finished_ = archive.read<std::uint8_t>() != 0;
  const std::int32_t id = archive.read<std::int32_t>();
  owner_ = id >= 0 && game ? dynamic_cast<PlayerModel*>(game->get_model(id)) : nullptr;
}

bool start_pass(PlayerModel& player, const tPassParameter& parameters) {
  Action* pass = player.get_action(AT_PASS);
  // A running pass is turned away before order_pass, so its parameters are not overwritten in
  // mid-run.
  if (!pass || player.get_current_action_id() == AT_PASS) return false;
  // The checks come first, so that a refused pass leaves the next action alone.
  pass->order_pass(parameters);
  return player.request_action(AT_PASS) != nullptr;
}

bool start_catch(PlayerModel& player, const tCatchBallParameter& parameters) {
  Action* catch_action = player.request_action(AT_CATCH);
  if (!catch_action) return false;
  catch_action->order_catch(parameters);
  return true;
}

bool start_throw(PlayerModel& player, const tThrowParameter& parameters) {
  Action* throw_action = player.request_action(AT_THROW);
  if (!throw_action) return false;
  throw_action->order_throw(parameters);
  return true;
}

bool start_deke(PlayerModel& player, std::int32_t direction) {
  Action* deke = player.request_action(AT_DEKE);
  if (!deke) return false;
  deke->order_deke(direction);
  return true;
}

}  // namespace action
}  // namespace ov
