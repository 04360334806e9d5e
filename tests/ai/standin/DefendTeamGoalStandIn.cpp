// Temporary stand-in body of the team's list of attacked opponents.
#include "ai/teamgoals/DefendTeamGoal.h"

#include "common/Exceptions.h"

#include <algorithm>

namespace ov::ai {

// Keeps the list free of duplicates: adding a player checks is_striked_player() first and raises
// an invalid state if he is listed.
void DefendTeamGoal::add_striked_player(PlayerModel* player) {
  if (is_striked_player(player))
    raise_invalid_state(__LINE__, __FILE__, "the player is allready striked",
                        "DefendTeamGoal::add_striked_player");
  striked_.push_back(player);
}

void DefendTeamGoal::remove_striked_player(PlayerModel* player) {
  // std::remove only moves the kept entries forward; erase then cuts the tail, which is empty for
  // an unlisted player.
  striked_.erase(std::remove(striked_.begin(), striked_.end(), player), striked_.end());
}

bool DefendTeamGoal::is_striked_player(PlayerModel* player) const {
  return std::find(striked_.begin(), striked_.end(), player) != striked_.end();
}

}  // namespace ov::ai
