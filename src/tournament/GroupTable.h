#pragma once
// Standings of a group: counting results, ranking rows, deciding a match.
#include <string>
#include "tournament/TournamentRecord.h"

namespace ov {

// True when row a ranks before row b: more points, or the same points and a
// larger goal difference. Rows equal in both keep their order.
bool compare_group_standings(const tGroupStanding& a, const tGroupStanding& b);

// A match counts once both goal counts are known (not -1).
bool is_played(const tPlayedMatch& match);

// The winner's code: the home side when it scored more, otherwise the
// visitor (a drawn final-round match goes to the visitor).
const std::string& knock_out_winner(const tPlayedMatch& match);
const std::string& knock_out_loser(const tPlayedMatch& match);

// The standing of each team in `teams` order, counted from the carried rows
// and the played matches, points included, not sorted.
std::vector<tGroupStanding> count_standings(const tTournamentGroups& group);

}  // namespace ov
