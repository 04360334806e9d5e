#pragma once
// A finished match as the tournament counts it: the teams' codes, the
// goals and the home side's players with their figures (the own nation
// plays at home in a tournament match).

#include "tournament/TournamentDay.h"

namespace ov {

class MatchModel;

tMatchSheet match_sheet(const MatchModel& match);

}  // namespace ov
