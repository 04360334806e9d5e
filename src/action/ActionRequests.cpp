/*
 * Requests the be-held action for a player and hands it the holder's parameters.
 */
#include "action/ActionRequests.h"

#include "action/Hold.h"
#include "player/PlayerModel.h"

namespace ov {
namespace action {

bool start_behold(PlayerModel& player, const tBeHoldParameter& parameters) {
  auto* held = dynamic_cast<BeHold*>(player.request_action(AT_BEHOLD));
  // Without a BeHold the parameters are not delivered.
  if (!held) return false;
  held->set_params(parameters);
  return true;
}

}  // namespace action
}  // namespace ov
