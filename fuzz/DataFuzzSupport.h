#pragma once
// Line-ups and a team built in code, for the data file targets.

#include "data/FormationGenerator.h"
#include "data/MetaTeamFormation.h"
#include "data/TeamEntry.h"

namespace vfuzz {

// Two keepers and fourteen field players going round the six lanes, every
// skill at 60.
proto::TeamDefinition make_team();

// The default attack (LA RL RM RR RA KM) and 6:0 defence formations.
proto::Formation default_attack();
proto::Formation default_defence();

// Fills a line-up of the formations for the team in every generator mode
// and coin toss; a line-up the generator returns must be complete with at
// most 14 players (it may refuse with its documented exceptions).
void generate_line_ups(const ov::db::TeamEntry& team, const proto::Formation& attack,
                       const proto::Formation& defence);

}  // namespace vfuzz
