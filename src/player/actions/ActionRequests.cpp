/*
 * Requests an action from the player and hands it its parameters. Catch, throw, be-held and deke
 * are requested first and filled in afterwards; a pass gets its parameters before the request.
 */
#include "player/actions/ActionRequests.h"

#include "player/PlayerModel.h"
#include "player/actions/Catch.h"
#include "player/actions/Deke.h"
#include "player/actions/Hold.h"
#include "player/actions/Pass.h"
#include "player/actions/Throw.h"

namespace ov {
namespace action {

bool start_pass(PlayerModel& player, const tPassParameter& parameters) {
  auto* pass = dynamic_cast<Pass*>(player.get_action(AT_PASS));
  // Returning here while a pass runs keeps new parameters from overwriting those it is using.
  if (!pass || player.get_current_action_id() == AT_PASS) return false;
  // The checks come first, so that a refused pass leaves the next action alone.
  pass->set_params(parameters);
  return player.request_action(AT_PASS) != nullptr;
}

bool start_catch(PlayerModel& player, const tCatchBallParameter& parameters) {
  // A null result stays null through the cast, so a refused request and an action of another type
  // both end in false with no parameters set.
  auto* catch_action = dynamic_cast<Catch*>(player.request_action(AT_CATCH));
  if (!catch_action) return false;
  catch_action->set_params(parameters);
  return true;
}

bool start_throw(PlayerModel& player, const tThrowParameter& parameters) {
  auto* throw_action = dynamic_cast<Throw*>(player.request_action(AT_THROW));
  if (!throw_action) return false;
  throw_action->set_order(parameters);
  return true;
}

bool start_behold(PlayerModel& player, const tBeHoldParameter& parameters) {
  auto* held = dynamic_cast<BeHold*>(player.request_action(AT_BEHOLD));
  if (!held) return false;
  held->set_params(parameters);
  return true;
}

bool start_deke(PlayerModel& player, std::int32_t direction) {
  // The direction is handed on as given, with no range check here.
  auto* deke = dynamic_cast<Deke*>(player.request_action(AT_DEKE));
  if (!deke) return false;
  deke->set_direction(direction);
  return true;
}

}  // namespace action
}  // namespace ov
