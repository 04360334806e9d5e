/*
 * Forwards the actions' questions to the player's match, if that match implements IActionMatch.
 */
#include "action/ActionMatch.h"

#include "player/PlayerModel.h"
#include "player/TeamMatch.h"

namespace ov {
namespace action {

namespace {

// The cast gives null both for a player without a match and for a match lacking the interface, so
// callers test one pointer.
IActionMatch* action_match_of(const PlayerModel& player) {
  return dynamic_cast<IActionMatch*>(player.get_match());
}

}  // namespace

int match_level(const PlayerModel& player) {
  const IActionMatch* match = action_match_of(player);
  // -1 lies outside the real levels, 0 to 4.
  return match ? match->get_level() : -1;
}

void count_for_team(const PlayerModel& player, const TeamModel& team, eTeamCounter counter) {
  if (IActionMatch* match = action_match_of(player)) match->count_for_team(team, counter);
}

void judge_foul_later(PlayerModel& player, const tFoulParams& foul, float delay) {
  if (IActionMatch* match = action_match_of(player)) match->judge_foul_later(foul, delay);
}

}  // namespace action
}  // namespace ov
