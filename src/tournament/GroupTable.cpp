/*
 * Builds the tables of tournament groups from preliminary-round figures and played matches.
 * count_standings() makes one row per team in team order; a plain group then sorts the rows by
 * points and goal difference, while a knock-out group of six places them by who beat whom. Each
 * update counts from the start, so calling it again adds nothing twice.
 */
#include "tournament/GroupTable.h"
#include <algorithm>

namespace ov {

namespace {

// Takes the goals as seen by the row's team: a visitor that wins 1:3 away is counted with 3 scored
// and 1 conceded.
void count_result(tGroupStanding& row, std::int32_t scored, std::int32_t conceded) {
  row.goals_for += scored;
  row.goals_against += conceded;
  if (scored == conceded)
    ++row.draws;
  else if (conceded < scored)
    ++row.wins;
  else
    ++row.losses;
}

// Finds the first played match of the two teams, whichever was at home. The pointer leads into the
// group's own list and is null when they have not played.
const tPlayedMatch* find_match(const tTournamentGroups& group, const std::string& a,
                               const std::string& b) {
  for (const tPlayedMatch& m : group.played_matches) {
    if (!is_played(m)) continue;
    if ((m.home == a && m.visitor == b) || (m.home == b && m.visitor == a)) return &m;
  }
  return nullptr;
}

const tGroupStanding* row_of(const std::vector<tGroupStanding>& rows, const std::string& code) {
  for (const tGroupStanding& r : rows)
    if (r.country == code) return &r;
  return nullptr;
}

// Puts the winner of the match between a and b into `first`, the loser into
// `second`; leaves both as they are when the match is not played.
void place_pair(const tTournamentGroups& group, const std::vector<tGroupStanding>& counted,
                const std::string& a, const std::string& b, tGroupStanding& first,
                tGroupStanding& second) {
  const tPlayedMatch* m = find_match(group, a, b);
  if (!m) return;
  const tGroupStanding* winner = row_of(counted, knock_out_winner(*m));
  const tGroupStanding* loser = row_of(counted, knock_out_loser(*m));
  if (!winner || !loser) return;
  // The rows come from the full count, so they hold a team's totals over all its matches, not just
  // this one.
  first = *winner;
  second = *loser;
}

}  // namespace

// Better teams come first: at equal points 5:2 goals (+3) beat 7:5 (+2). Rows equal in both give
// false either way round, as sorting requires.
bool compare_group_standings(const tGroupStanding& a, const tGroupStanding& b) {
  if (a.points != b.points) return a.points > b.points;
  return a.goals_for - a.goals_against > b.goals_for - b.goals_against;
}

// A negative goal count on either side marks a match without a result; 0:0 is a played one.
bool is_played(const tPlayedMatch& match) {
  return match.goals_home >= 0 && match.goals_visitor >= 0;
}

// A level score goes to the visitor. knock_out_loser() uses the same test, so the two name
// opposite sides. Neither checks is_played(), which find_match() has done for place_pair().
const std::string& knock_out_winner(const tPlayedMatch& match) {
  return match.goals_visitor < match.goals_home ? match.home : match.visitor;
}

const std::string& knock_out_loser(const tPlayedMatch& match) {
  return match.goals_visitor < match.goals_home ? match.visitor : match.home;
}

std::vector<tGroupStanding> count_standings(const tTournamentGroups& group) {
  std::vector<tGroupStanding> rows;
  rows.reserve(group.teams.size());
  for (const std::string& code : group.teams) {
    tGroupStanding row;
    row.country = code;
    for (const tPreRoundStats& c : group.pre_round_stats) {
      // Several entries for one country add up, and a team without an entry starts from zero.
      if (c.country != code) continue;
      row.goals_for += c.home_goals;
      row.goals_against += c.visitor_goals;
      row.wins += c.wins;
      row.draws += c.draws;
      row.losses += c.lose;
    }
    for (const tPlayedMatch& m : group.played_matches) {
      if (!is_played(m)) continue;
      if (m.home == code)
        count_result(row, m.goals_home, m.goals_visitor);
      else if (m.visitor == code)
        count_result(row, m.goals_visitor, m.goals_home);
    }
    // Two points for a win and one for a draw: 3 wins and 1 draw make 7.
    row.points = 2 * row.wins + row.draws;
    rows.push_back(row);
  }
  return rows;
}

void tTournamentGroups::update_table() {
  table = count_standings(*this);
  // Stable: rows equal in points and goal difference keep the team order.
  std::stable_sort(table.begin(), table.end(), compare_group_standings);
}

void tKOTournamentGroup::update_table() {
  const std::vector<tGroupStanding> counted = count_standings(*this);
  table = counted;
  // The places below are fixed for six teams; with another number, or before the first result, the
  // table keeps the team order.
  if (teams.size() != 6) return;
  const bool any_played = std::any_of(played_matches.begin(), played_matches.end(), is_played);
  if (!any_played) return;

  // First day: the semi-finals (teams 0-3, 1-2) and the game for 5th place.
  std::vector<tGroupStanding> day1 = counted;
  // Winners go to rows 0 and 1, losers to 2 and 3, which sets up the second day's pairs. If team 3
  // beats team 0, row 0 holds team 3 and row 2 holds team 0.
  place_pair(*this, counted, teams[0], teams[3], day1[0], day1[2]);
  place_pair(*this, counted, teams[1], teams[2], day1[1], day1[3]);
  place_pair(*this, counted, teams[4], teams[5], day1[4], day1[5]);

  // Second day: the final (rows 0-1) and the game for 3rd place (rows 2-3).
  std::vector<tGroupStanding> placing = day1;
  // Names are read from day1 and rows written to placing; a match not yet played leaves its two
  // rows in first-day order.
  place_pair(*this, counted, day1[0].country, day1[1].country, placing[0], placing[1]);
  place_pair(*this, counted, day1[2].country, day1[3].country, placing[2], placing[3]);
  table = placing;
}

}  // namespace ov
