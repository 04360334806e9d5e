/*
 * Chooses a punishment from the player's record and the team's counts; nothing is recorded until
 * apply_punishment() is called with the result.
 */
#include "match/Punishment.h"

namespace ov {

ePunishment decide_punishment(bool serious, const tPlayerStatistics& player,
                              int team_warned_players, int team_suspensions) {
  if (!serious) return PUNISH_NONE;
  if (!player.warning && team_warned_players < 3 && team_suspensions == 0) return PUNISH_WARNING;
  if (player.time_penalties == 2) return PUNISH_DISQUALIFICATION;
  // An unwarned player gets here without team suspensions only if three teammates are already
  // warned.
  if (!player.warning && team_suspensions == 0) return PUNISH_NONE;
  return PUNISH_TIME_PENALTY;
}

void apply_punishment(ePunishment punishment, tPlayerStatistics& player) {
  switch (punishment) {
    case PUNISH_WARNING:
      player.warning = true;
      break;
    case PUNISH_TIME_PENALTY:
      player.warning = true;
      player.time_penalties += 1;
      break;
    case PUNISH_DISQUALIFICATION:
      player.disqualification = true;
      // Set, not added, so the count is 3 whatever it was.
      player.time_penalties = 3;
      break;
    case PUNISH_NONE:
      break;
  }
}

}  // namespace ov
