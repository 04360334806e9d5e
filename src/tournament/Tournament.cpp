/*
 * Carries a tournament record from match day to match day: four groups of four, two groups of six,
 * then one final group of six. The number of matches a group has played selects its next fixtures,
 * so the lists of played matches double as the calendar and their order matters. A record is taken
 * over only after a check that replays those lists. Each registered day then stores the user's
 * match, simulates the others, builds the next phase once the lists are full and updates the
 * tables. The last pairings are read from the final group's table, so it must be current before
 * fixtures are asked for.
 */
#include "tournament/Tournament.h"
#include <algorithm>
#include <set>
#include <utility>
#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "tournament/GroupTable.h"
#include "tournament/SimulatedResult.h"

namespace ov {

namespace {

// Played matches per group after each match day of a phase.
constexpr std::size_t PRE_ROUND_DAY = 2;   // 4 teams: 2 matches a day, 3 days
constexpr std::size_t MAIN_ROUND_DAY = 3;  // 6 teams: 3 matches a day, 3 days
constexpr std::size_t PRE_ROUND_MATCHES = 3 * PRE_ROUND_DAY;
constexpr std::size_t MAIN_ROUND_MATCHES = 3 * MAIN_ROUND_DAY;
constexpr std::size_t FINAL_ROUND_MATCHES = 5;  // semi-finals, 5th, final, 3rd
// Days a tournament can still have once the own nation is out.
constexpr int MAX_DAYS_WITHOUT_OWN_NATION = 10;

// Both indexes must lie within teams; fixtures_for makes sure of that by testing the size first.
// The goals of -1 mark the match as not yet played.
tPlayedMatch fixture(const std::vector<std::string>& teams, std::size_t home, std::size_t visitor) {
  return tPlayedMatch(teams[home], teams[visitor], -1, -1);
}

// The count is a parameter of its own, not read from the group, so that a caller can also ask for
// the pairings of days already played or further ahead.
std::vector<tPlayedMatch> fixtures_for(std::int32_t phase, const tTournamentGroups& group,
                                       std::size_t played) {
  const std::vector<std::string>& t = group.teams;
  switch (phase) {
    case TP_PRELIMINARY:
      if (t.size() != 4) return {};
      if (played == 2) return {fixture(t, 3, 0), fixture(t, 2, 1)};
      if (played == 4) return {fixture(t, 0, 1), fixture(t, 2, 3)};
      return {fixture(t, 0, 2), fixture(t, 1, 3)};
    case TP_MAIN:
      if (t.size() != 6) return {};
      // Even indexes hold teams from one preliminary group and odd indexes teams from the other,
      // as build_main_round lays them out. Each pairing here is even against odd, because teams of
      // the same origin have already met and bring that result along in their carried rows.
      if (played == 0) return {fixture(t, 4, 3), fixture(t, 2, 5), fixture(t, 0, 1)};
      if (played == 3) return {fixture(t, 4, 1), fixture(t, 0, 5), fixture(t, 2, 3)};
      if (played == 6) return {fixture(t, 0, 3), fixture(t, 2, 1), fixture(t, 4, 5)};
      return {};
    case TP_FINAL: {
      if (t.size() != 6) return {};
      // Game for 5th place, semi-final 1, semi-final 2.
      if (played == 0) return {fixture(t, 4, 5), fixture(t, 0, 3), fixture(t, 1, 2)};
      // These pairings depend on results, not on the drawn order: update_table must have run after
      // the first three matches were added, or the wrong teams would meet.
      const std::vector<tGroupStanding>& r = group.table;
      if (played == 3 && r.size() == 6)  // the final, the game for 3rd place
        return {tPlayedMatch(r[0].country, r[1].country, -1, -1),
                tPlayedMatch(r[2].country, r[3].country, -1, -1)};
      return {};
    }
    default:
      return {};
  }
}

// An empty result means that the nation has no match among these fixtures; callers use it as that
// signal.
std::string opponent_in(const std::vector<tPlayedMatch>& fixtures, const std::string& own) {
  for (const tPlayedMatch& f : fixtures) {
    if (f.home == own) return f.visitor;
    if (f.visitor == own) return f.home;
  }
  return {};
}

// Puts the two codes in alphabetical order, so that A against B and B against A compare equal.
// minmax returns references into m; the declared return type turns them into copies that outlive
// it.
std::pair<std::string, std::string> sides(const tPlayedMatch& m) {
  return std::minmax(m.home, m.visitor);
}

// True when the group's played matches are, day by day, the pairings its
// fixtures give (in either orientation and any order within a day).
template <typename Group>
bool follows_fixtures(std::int32_t phase, const Group& group) {
  // Replays the list on a copy whose matches are removed, one day per turn of the loop. The
  // template keeps the concrete type, so a tKOTournamentGroup is not sliced to its base when
  // copied.
  Group so_far = group;
  so_far.played_matches.clear();
  const std::vector<tPlayedMatch>& played = group.played_matches;
  while (so_far.played_matches.size() < played.size()) {
    so_far.update_table();
    const std::size_t first = so_far.played_matches.size();
    const std::vector<tPlayedMatch> fixtures = fixtures_for(phase, so_far, first);
    // Without fixtures the copy would stop growing and the loop would not end. The second test
    // refuses a day that is only partly played and keeps played[first + i] within the list.
    if (fixtures.empty() || first + fixtures.size() > played.size()) return false;
    std::multiset<std::pair<std::string, std::string>> due, done;
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
      due.insert(sides(fixtures[i]));
      done.insert(sides(played[first + i]));
      // The real match goes in, not the fixture, because the next turn's table needs its goals.
      so_far.played_matches.push_back(played[first + i]);
    }
    if (due != done) return false;
  }
  return true;
}

// Returns the first fault found as text, or an empty string. The shape and the membership of the
// teams are tested before the fixtures are replayed, so the replay works on groups of the expected
// size with finished matches only.
template <typename Group>
std::string check_groups(const std::vector<Group>& groups, std::size_t count, std::size_t teams,
                         const std::vector<std::size_t>& allowed_played, const char* phase,
                         std::int32_t fixture_phase) {
  if (groups.size() != count)
    return std::string(phase) + ": " + std::to_string(groups.size()) + " groups";
  for (const Group& g : groups) {
    if (g.teams.size() != teams)
      return std::string(phase) + ": a group of " + std::to_string(g.teams.size()) + " teams";
    if (g.played_matches.size() != groups.front().played_matches.size())
      return std::string(phase) + ": groups at different match days";
    for (const tPlayedMatch& m : g.played_matches)
      if (!g.contains_team(m.home) || !g.contains_team(m.visitor) || m.home == m.visitor ||
          !is_played(m))
        return std::string(phase) + ": a match that is not a played match of the group";
  }
  // A phase that has not begun is checked with a count of 0: no groups then means 0 matches
  // played, which its allowed list {0} accepts.
  const std::size_t played = groups.empty() ? 0 : groups.front().played_matches.size();
  if (std::find(allowed_played.begin(), allowed_played.end(), played) == allowed_played.end())
    return std::string(phase) + ": " + std::to_string(played) +
           " matches played, which no match day gives";
  for (const Group& g : groups)
    if (!follows_fixtures(fixture_phase, g))
      return std::string(phase) + ": matches that are not the group's fixtures";
  return {};
}

// add_rows picks between the two overloads by the row type. A counter that is not listed here
// keeps its old value in the tournament's totals.
void add_counters(tFieldPlayerStats& to, const tFieldPlayerStats& from) {
  to.goals += from.goals;
  to.throws += from.throws;
  to.seven_m_goals += from.seven_m_goals;
  to.seven_m_throws += from.seven_m_throws;
  to.time_penalties += from.time_penalties;
  to.warning += from.warning;
  to.disqualification += from.disqualification;
}

void add_counters(tGoalkeeperStats& to, const tGoalkeeperStats& from) {
  to.hold += from.hold;
  to.throws += from.throws;
  to.seven_m_hold += from.seven_m_hold;
  to.seven_m_throws += from.seven_m_throws;
  to.warning += from.warning;
  to.disqualification += from.disqualification;
}

// The k-th row named N of the match goes to the k-th row named N of the
// tournament: both list the own nation's players in the database's order,
// so two players of the same short name keep their own counters.
template <typename Row>
void add_rows(std::vector<Row>& totals, const std::vector<Row>& match) {
  // For the second of two equal names in the match, occurrence is 1: the first total row of that
  // name is passed over, occurrence drops to 0 and the next one takes the counters. A name without
  // a matching total row is dropped.
  for (std::size_t i = 0; i < match.size(); ++i) {
    std::size_t occurrence = 0;
    for (std::size_t j = 0; j < i; ++j)
      if (match[j].name == match[i].name) ++occurrence;
    for (Row& row : totals) {
      if (row.name != match[i].name) continue;
      if (occurrence == 0) {
        add_counters(row, match[i]);
        break;
      }
      --occurrence;
    }
  }
}

// A team's carried row from its matches in its preliminary groups, leaving
// out every match of a team placed fourth.
tPreRoundStats carried_row(const std::string& code, const tTournamentGroups& first,
                           const tTournamentGroups& second, const std::set<std::string>& out) {
  // In this row home_goals means goals scored and visitor_goals goals conceded, whichever side the
  // team played on. A team placed in the top three has played three matches and carries two, since
  // the one against the fourth is left out. The group it does not belong to adds nothing.
  tPreRoundStats row(0, 0, 0, 0, 0, code);
  for (const tTournamentGroups* g : {&first, &second}) {
    for (const tPlayedMatch& m : g->played_matches) {
      if (!is_played(m) || out.count(m.home) || out.count(m.visitor)) continue;
      std::int32_t scored, conceded;
      if (m.home == code) {
        scored = m.goals_home;
        conceded = m.goals_visitor;
      } else if (m.visitor == code) {
        scored = m.goals_visitor;
        conceded = m.goals_home;
      } else {
        continue;
      }
      row.home_goals += scored;
      row.visitor_goals += conceded;
      if (scored == conceded)
        ++row.draws;
      else if (conceded < scored)
        ++row.wins;
      else
        ++row.lose;
    }
  }
  return row;
}

}  // namespace

std::vector<tPlayedMatch> day_fixtures(std::int32_t phase, const tTournamentGroups& group) {
  return fixtures_for(phase, group, group.played_matches.size());
}

Tournament::Tournament(unsigned seed) : date_source_(today_tournament_date) {
  generator_.seed(seed);
}

// The phases are checked in playing order: those before the current one must be complete, the
// current one must stand between two match days, and those after it must have no groups.
std::string Tournament::check_playable(const tTournament& r) {
  if (r.match_progress < TP_PRELIMINARY || r.match_progress > TP_FINISHED)
    return "phase " + std::to_string(r.match_progress);
  const std::int32_t phase = r.match_progress;
  // Six played matches are not accepted while the phase is still TP_PRELIMINARY, because
  // add_match_result moves on to TP_MAIN in the same call that stores the sixth.
  const std::vector<std::size_t> pre_days = phase == TP_PRELIMINARY
                                                ? std::vector<std::size_t>{0, 2, 4}
                                                : std::vector<std::size_t>{PRE_ROUND_MATCHES};
  std::string fault =
      check_groups(r.pre_group_phase, 4, 4, pre_days, "preliminary round", TP_PRELIMINARY);
  if (!fault.empty()) return fault;
  // A set drops repeated codes, so four groups of four give 16 entries only when no team appears
  // twice.
  std::set<std::string> codes;
  for (const tTournamentGroups& g : r.pre_group_phase) codes.insert(g.teams.begin(), g.teams.end());
  if (codes.size() != 16) return "preliminary round: a team drawn twice";
  if (!codes.count(r.country)) return "the own nation " + r.country + " plays in no group";

  if (phase == TP_PRELIMINARY) {
    fault = check_groups(r.main_group_phase, 0, 6, {0}, "main round", TP_MAIN);
  } else {
    const std::vector<std::size_t> main_days = phase == TP_MAIN
                                                   ? std::vector<std::size_t>{0, 3, 6}
                                                   : std::vector<std::size_t>{MAIN_ROUND_MATCHES};
    fault = check_groups(r.main_group_phase, 2, 6, main_days, "main round", TP_MAIN);
  }
  if (!fault.empty()) return fault;
  if (phase <= TP_MAIN) return check_groups(r.ko_phase, 0, 6, {0}, "final round", TP_FINAL);
  // Five matches are allowed in both phases: after the final the record stays in TP_FINAL until
  // one more match day is registered.
  const std::vector<std::size_t> final_days =
      phase == TP_FINAL ? std::vector<std::size_t>{0, 3, FINAL_ROUND_MATCHES}
                        : std::vector<std::size_t>{FINAL_ROUND_MATCHES};
  return check_groups(r.ko_phase, 1, 6, final_days, "final round", TP_FINAL);
}

bool Tournament::set_tournament(const tTournament& record, std::string* reason) {
  const std::string fault = check_playable(record);
  // The reason is written on success too, as an empty string, so a caller does not keep an old
  // message.
  if (reason) *reason = fault;
  if (!fault.empty()) return false;
  tournament_ = record;
  // The tables are rebuilt from the matches at once, because the pairings of the final day and
  // get_group_table read them as they stand.
  update_tables();
  return true;
}

void Tournament::update_tables() {
  for (tTournamentGroups& g : tournament_.pre_group_phase) g.update_table();
  for (tTournamentGroups& g : tournament_.main_group_phase) g.update_table();
  for (tKOTournamentGroup& g : tournament_.ko_phase) g.update_table();
}

// The pointers lead into the vectors of tournament_, so they hold only until the record is
// replaced or that phase's vector grows. TP_FINISHED shares the default branch, which keeps the
// final group readable after the end.
std::vector<tTournamentGroups*> Tournament::current_groups() {
  std::vector<tTournamentGroups*> groups;
  switch (tournament_.match_progress) {
    case TP_PRELIMINARY:
      for (tTournamentGroups& g : tournament_.pre_group_phase) groups.push_back(&g);
      break;
    case TP_MAIN:
      for (tTournamentGroups& g : tournament_.main_group_phase) groups.push_back(&g);
      break;
    default:
      for (tKOTournamentGroup& g : tournament_.ko_phase) groups.push_back(&g);
  }
  return groups;
}

std::vector<const tTournamentGroups*> Tournament::current_groups() const {
  // The cast lets both versions share one switch. The other overload only collects addresses and
  // changes nothing, and the result is handed out as pointers to const.
  std::vector<tTournamentGroups*> groups = const_cast<Tournament*>(this)->current_groups();
  return {groups.begin(), groups.end()};
}

std::vector<tPlayedMatch> Tournament::get_day_fixtures(std::size_t group_index) const {
  const std::vector<const tTournamentGroups*> groups = current_groups();
  if (group_index >= groups.size()) return {};
  const tTournamentGroups& g = *groups[group_index];
  return fixtures_for(tournament_.match_progress, g, g.played_matches.size());
}

std::size_t Tournament::get_own_group_index() const {
  const std::int32_t phase = tournament_.match_progress;
  if (phase != TP_PRELIMINARY && phase != TP_MAIN) return 0;
  const std::vector<const tTournamentGroups*> groups = current_groups();
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (groups[i]->contains_team(tournament_.country)) return i;
  return 0;
}

std::string Tournament::get_next_opponent() const {
  if (tournament_.match_progress == TP_FINISHED) return {};
  // For a nation that is out, the group index falls back to 0; none of that group's pairings names
  // it, so the result is empty. play_days_without_own_nation relies on this.
  return opponent_in(get_day_fixtures(get_own_group_index()), tournament_.country);
}

std::vector<std::string> Tournament::get_own_group_opponents() const {
  const std::int32_t phase = tournament_.match_progress;
  if (phase != TP_PRELIMINARY && phase != TP_MAIN) return {};
  const std::vector<const tTournamentGroups*> groups = current_groups();
  const std::size_t index = get_own_group_index();
  // Index 0 can also mean that no group holds the nation, so membership is tested again here.
  if (index >= groups.size() || !groups[index]->contains_team(tournament_.country)) return {};
  const std::size_t per_day = phase == TP_PRELIMINARY ? PRE_ROUND_DAY : MAIN_ROUND_DAY;
  std::vector<std::string> opponents;
  // Asks for each day as if 0, 2 and 4 matches (0, 3 and 6 in the main round) had been played, so
  // days already over are listed as well.
  for (std::size_t day = 0; day < 3; ++day)
    opponents.push_back(
        opponent_in(fixtures_for(phase, *groups[index], day * per_day), tournament_.country));
  return opponents;
}

std::vector<tPlayedMatch> Tournament::get_own_matches() const {
  const std::string& own = tournament_.country;
  std::vector<tPlayedMatch> matches;
  auto collect = [&](const tTournamentGroups& g) {
    for (const tPlayedMatch& m : g.played_matches) {
      if (m.home == own)
        matches.push_back(m);
      else if (m.visitor == own)
        matches.push_back(tPlayedMatch(own, m.home, m.goals_visitor, m.goals_home));
    }
  };
  // The phases are collected in playing order, so the position in the list tells the match day,
  // which the lambda below depends on.
  for (const tTournamentGroups& g : tournament_.pre_group_phase) collect(g);
  for (const tTournamentGroups& g : tournament_.main_group_phase) collect(g);
  for (const tKOTournamentGroup& g : tournament_.ko_phase) collect(g);

  const std::vector<std::string> opponents = get_own_group_opponents();
  // Fills the list up to `until` matches. In the main round the first three entries are
  // preliminary matches: with four in the list, at = 4 - 3 = 1 picks the second opponent. A nation
  // that is out has no opponents, so nothing is added.
  auto upcoming = [&](std::size_t until, std::size_t first_of_phase) {
    while (matches.size() < until) {
      const std::size_t at = matches.size() - first_of_phase;
      if (at >= opponents.size() || opponents[at].empty()) break;
      matches.push_back(tPlayedMatch(own, opponents[at], -1, -1));
    }
  };
  switch (tournament_.match_progress) {
    case TP_PRELIMINARY:
      upcoming(3, 0);
      break;
    case TP_MAIN:
      upcoming(6, 3);
      break;
    case TP_FINAL:
      matches.push_back(tPlayedMatch(own, get_next_opponent(), -1, -1));
      break;
    default:
      break;
  }
  return matches;
}

// Counts the real matches of all phases and ignores the carried rows, which would count matches
// twice. Matches against a team placed fourth are included, so the balance can differ from the
// main round's table.
tWinDrawLoss Tournament::get_team_balance(const std::string& code) const {
  tWinDrawLoss balance;
  auto count = [&](const tTournamentGroups& g) {
    for (const tPlayedMatch& m : g.played_matches) {
      if (!is_played(m) || (m.home != code && m.visitor != code)) continue;
      const std::int32_t own = m.home == code ? m.goals_home : m.goals_visitor;
      const std::int32_t other = m.home == code ? m.goals_visitor : m.goals_home;
      if (own == other)
        ++balance.draws;
      else if (other < own)
        ++balance.wins;
      else
        ++balance.losses;
    }
  };
  for (const tTournamentGroups& g : tournament_.pre_group_phase) count(g);
  for (const tTournamentGroups& g : tournament_.main_group_phase) count(g);
  for (const tKOTournamentGroup& g : tournament_.ko_phase) count(g);
  return balance;
}

tWinDrawLoss Tournament::get_next_opponent_balance() const {
  return get_team_balance(get_next_opponent());
}

std::vector<tGroupStanding> Tournament::get_group_table(std::size_t group_index) const {
  const std::vector<const tTournamentGroups*> groups = current_groups();
  if (group_index >= groups.size()) return {};
  return groups[group_index]->table;
}

std::vector<std::wstring> Tournament::get_group_titles(const tTextLookup& text) const {
  std::vector<std::wstring> titles;
  const std::wstring group = text("T_HQ_GROUP");
  for (const tTournamentGroups* g : current_groups()) titles.push_back(group + L" " + g->name);
  return titles;
}

std::wstring Tournament::get_phase_text(const tTextLookup& text) const {
  switch (tournament_.match_progress) {
    case TP_PRELIMINARY:
      return text("THQ_PRE_ROUND");
    case TP_MAIN:
      return text("THQ_MAIN_ROUND");
    case TP_FINAL:
      return text("THQ_KO_ROUND");
    default:
      return text("THQ_END");
  }
}

tPlayedMatch Tournament::simulate_match(const db::TeamDatabase& teams, const std::string& home,
                                        const std::string& visitor, std::int32_t base_total) {
  auto rating = [&](const std::string& code) {
    const db::TeamEntry* team = teams.get_team(code);
    // A code the database does not know gets rating 0, and simulated_result then treats both teams
    // as equal, even if the other one has a rating.
    return team ? team->get_overall_rating() : 0;
  };
  const tSimulationDraws draws = draw_simulation(generator_);
  // Whether a draw is possible depends on the current phase, so match_progress may only move on
  // after the whole day has been simulated.
  return simulated_result(home, visitor, rating(home), rating(visitor), base_total,
                          tournament_.match_progress == TP_FINAL, draws);
}

bool Tournament::orient_own_match(tPlayedMatch& match) const {
  const std::string& own = tournament_.country;
  if (match.home != own && match.visitor != own) return false;
  for (const tPlayedMatch& f : get_day_fixtures(get_own_group_index())) {
    if (f.home == match.home && f.visitor == match.visitor) return true;
    if (f.home == match.visitor && f.visitor == match.home) {
      // Codes and goals must be swapped together. If the fixture is A against B and the report
      // says B against A, 28:25, the match is stored as A against B, 25:28.
      std::swap(match.home, match.visitor);
      std::swap(match.goals_home, match.goals_visitor);
      return true;
    }
  }
  return false;
}

void Tournament::add_player_statistics(const tPlayedMatch& match) {
  add_rows(tournament_.field_player_stats, match.field_player_stats);
  add_rows(tournament_.goal_keeper_stats, match.goal_keeper_stats);
}

eMatchDay Tournament::add_match_result(const db::TeamDatabase& teams, tPlayedMatch match) {
  const std::int32_t phase = tournament_.match_progress;
  if (phase == TP_FINISHED) return MD_FINISHED;
  const bool own_match = !match.home.empty();
  // Tested before anything is changed, so a refused match leaves the record as it was. The match
  // is a copy of the caller's, which orient_own_match may turn round freely.
  if (own_match && (!is_played(match) || !orient_own_match(match))) return MD_NOT_A_FIXTURE;

  tournament_.date = date_source_();
  // On a day without the own nation the codes are empty but the goals still count: they set the
  // base total, and negative ones select the default.
  const std::int32_t base_total = simulation_base_total(match.goals_home, match.goals_visitor);
  // Must come before the loop, which empties the match's player rows.
  add_player_statistics(match);

  const std::vector<tTournamentGroups*> groups = current_groups();
  const std::size_t own_index = get_own_group_index();
  bool final_round_over = false;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    tTournamentGroups& g = *groups[i];
    // Taken before the day's first match is added, since the choice of pairings depends on the
    // number of played matches.
    const std::vector<tPlayedMatch> fixtures = fixtures_for(phase, g, g.played_matches.size());
    // Only the final round gets here without fixtures, with all five matches played. The final
    // itself therefore does not end the tournament; the next registered day does, and it adds no
    // match.
    if (i == 0 && fixtures.empty()) final_round_over = true;
    const bool own_group = i == own_index;
    if (own_group && own_match) {
      // The rows are already in the tournament's totals, so the stored match does without them.
      match.field_player_stats.clear();
      match.goal_keeper_stats.clear();
      g.played_matches.push_back(match);
    }
    for (const tPlayedMatch& f : fixtures) {
      // Leaves out the fixture the user has played. A team plays once a day, so a single shared
      // code identifies it. The user's match is thus listed ahead of the simulated ones, an order
      // follows_fixtures accepts.
      if (own_group && own_match &&
          (f.home == match.home || f.home == match.visitor || f.visitor == match.home ||
           f.visitor == match.visitor))
        continue;
      g.played_matches.push_back(simulate_match(teams, f.home, f.visitor, base_total));
    }
  }

  // The first group can speak for all, because each group gains the same number of matches per
  // day. The tests use the phase saved at the start, so one call moves on by one phase at most.
  if (phase == TP_PRELIMINARY &&
      tournament_.pre_group_phase[0].played_matches.size() >= PRE_ROUND_MATCHES) {
    build_main_round();
    tournament_.match_progress = TP_MAIN;
  } else if (phase == TP_MAIN &&
             tournament_.main_group_phase[0].played_matches.size() >= MAIN_ROUND_MATCHES) {
    build_final_round();
    tournament_.match_progress = TP_FINAL;
  } else if (phase == TP_FINAL && final_round_over) {
    tournament_.match_progress = TP_FINISHED;
  }
  // Runs last so that newly built groups get their tables too and the next day's pairings can be
  // read.
  update_tables();
  return MD_REGISTERED;
}

int Tournament::play_days_without_own_nation(const db::TeamDatabase& teams,
                                             const tPlayedMatch& last) {
  int days = 0;
  // A nation placed fourth in its preliminary group leaves three main round days, two final round
  // days and the closing day, six in all, so the limit of 10 only guards the loop.
  while (days < MAX_DAYS_WITHOUT_OWN_NATION && tournament_.match_progress != TP_FINISHED &&
         get_next_opponent().empty()) {
    // Empty codes mark a day without the own nation; passing the same goals each time keeps the
    // base total equal for all these days.
    if (add_match_result(teams, tPlayedMatch("", "", last.goals_home, last.goals_visitor)) !=
        MD_REGISTERED)
      break;
    ++days;
  }
  return days;
}

// Preliminary groups 0 and 1 form main group I, 2 and 3 form II. The tables are updated here
// because add_match_result does so only after this call, and the day's last matches decide who
// advances.
void Tournament::build_main_round() {
  static const wchar_t* const names[] = {L"I", L"II"};
  for (int j = 0; j < 2; ++j) {
    tTournamentGroups& first = tournament_.pre_group_phase[2 * j];
    tTournamentGroups& second = tournament_.pre_group_phase[2 * j + 1];
    first.update_table();
    second.update_table();
    const std::vector<tGroupStanding>& p = first.table;
    const std::vector<tGroupStanding>& q = second.table;
    tTournamentGroups group;
    group.name = names[j];
    // Alternating the two origins puts them on even and odd indexes, which the main round's
    // fixtures build on.
    group.teams = {p[0].country, q[0].country, p[1].country,
                   q[1].country, p[2].country, q[2].country};
    const std::set<std::string> fourth = {p[3].country, q[3].country};
    for (const std::string& code : group.teams)
      group.pre_round_stats.push_back(carried_row(code, first, second, fourth));
    tournament_.main_group_phase.push_back(std::move(group));
  }
}

void Tournament::build_final_round() {
  tTournamentGroups& first = tournament_.main_group_phase[0];
  tTournamentGroups& second = tournament_.main_group_phase[1];
  first.update_table();
  second.update_table();
  const std::vector<tGroupStanding>& p = first.table;
  const std::vector<tGroupStanding>& q = second.table;
  tKOTournamentGroup group;
  group.name = L" ";
  // With this order, fixture 0-3 is the first group's winner against the second's runner-up, 1-2
  // the reverse, and 4-5 the match of the two third-placed teams.
  for (const tGroupStanding* row : {&p[0], &q[0], &p[1], &q[1], &p[2], &q[2]}) {
    group.teams.push_back(row->country);
    // The whole main round standing is carried over; unlike in carried_row, no match is left out.
    group.pre_round_stats.push_back(tPreRoundStats(row->goals_for, row->goals_against, row->wins,
                                                   row->draws, row->losses, row->country));
  }
  tournament_.ko_phase.push_back(std::move(group));
}

}  // namespace ov
