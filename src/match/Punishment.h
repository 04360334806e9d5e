#pragma once
// The referee's personal punishments: a warning, a two-minute suspension,
// and the disqualification that comes with a player's third suspension.

#include "player/PlayerStatistics.h"

#include <cstdint>

namespace ov {

enum ePunishment : std::int32_t {
  PUNISH_NONE = 0,
  PUNISH_WARNING = 1,
  PUNISH_TIME_PENALTY = 2,
  PUNISH_DISQUALIFICATION = 3,
};

// What a foul costs the player. A foul that is not serious costs nothing.
// A player without a warning is warned while his team has fewer than three
// warned players and no suspension; a player with two suspensions is
// disqualified; a team with three warned players and no suspension gets no
// further punishment; every other serious foul costs two minutes.
ePunishment decide_punishment(bool serious, const tPlayerStatistics& player,
                              int team_warned_players, int team_suspensions);

// Writes the punishment into the player's statistics: a suspension also
// warns, the disqualification counts as the third suspension.
void apply_punishment(ePunishment punishment, tPlayerStatistics& player);

}  // namespace ov
