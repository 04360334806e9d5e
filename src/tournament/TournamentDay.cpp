/*
 * Turns a finished match into a tournament result, holds it until the headquarters open, then
 * counts it, simulates what follows and saves the tournament. TournamentDay carries two things
 * between those steps: the flag that the match set up is the tournament's, and the waiting result,
 * whose empty home code means none waits. keep_result needs the flag and clears it; close_day
 * needs the result and clears it once the file is written.
 */
#include "tournament/TournamentDay.h"
#include <qapf/LogStream.h>
#include "tournament/TournamentFiles.h"
#include "tournament/TournamentXml.h"

#include <utility>

namespace ov {

tPlayedMatch tournament_result(const tMatchSheet& sheet) {
  tPlayedMatch result(sheet.home, sheet.visitor, sheet.goals_home, sheet.goals_visitor);
  for (const tSheetPlayer& p : sheet.home_players) {
    const std::int32_t warned = p.warning ? 1 : 0;
    const std::int32_t sent_off = p.disqualification ? 1 : 0;
    // The keeper flag decides which figures are passed on: for a keeper, any goals, throws and
    // time penalties on the sheet are left out.
    if (p.keeper)
      result.goal_keeper_stats.push_back({p.name, p.hold, p.keeper_throws, p.seven_m_hold,
                                          p.keeper_seven_m_throws, warned, sent_off});
    else
      result.field_player_stats.push_back({p.name, p.goals, p.throws, p.seven_m_goals,
                                           p.seven_m_throws, p.time_penalties, warned, sent_off});
  }
  return result;
}

tMatchDayClose close_match_day(Tournament& rules, const db::TeamDatabase& teams,
                               const tPlayedMatch& result, const std::string& folder,
                               const tWriteUserFile& write) {
  tMatchDayClose day;
  if (result.home.empty()) return day;
  // Read before the result is added, since that can end the tournament; otherwise closing a day on
  // one already over would report it as finished again.
  const bool was_over = rules.get_phase() == TP_FINISHED;
  const eMatchDay counted = rules.add_match_result(teams, result);
  day.counted = counted == MD_REGISTERED;
  // A result that is no fixture still goes through the simulation check and the save below, so
  // close_day drops it too once the file is written.
  day.fixture = counted != MD_NOT_A_FIXTURE;
  if (!day.fixture)
    g_log << "The match " << result.home << " - " << result.visitor
          << " is no fixture of the tournament; it is not counted" << qapf::logging::warn;
  // Out of the tournament, or through the game for 5th place: the days to
  // its end are simulated at once.
  if (rules.get_next_opponent().empty() && rules.get_phase() != TP_FINISHED)
    day.days_simulated = rules.play_days_without_own_nation(teams, result);
  const tTournament& record = rules.tournament();
  const std::string path = tournament_file_path(folder, record.name);
  day.saved = !path.empty() && write && write(path, write_tournament_xml(record));
  day.finished = !was_over && record.match_progress == TP_FINISHED;
  if (day.finished) {
    // In a finished tournament group 0 is read as the final table, with the winner in its first
    // row.
    const std::vector<tGroupStanding> final_table = rules.get_group_table(0);
    day.own_nation_won = !final_table.empty() && final_table.front().country == record.country;
  }
  return day;
}

void TournamentDay::set_files(std::string folder, tWriteUserFile write) {
  folder_ = std::move(folder);
  write_ = std::move(write);
}

bool TournamentDay::is_knock_out_match() const {
  return tournament_match_ && record_.match_progress == TP_FINAL;
}

bool TournamentDay::keep_match(const tMatchSheet& sheet) {
  return keep_result(tournament_result(sheet));
}

bool TournamentDay::keep_result(const tPlayedMatch& result) {
  if (!tournament_match_) return false;
  // Cleared at once, so a second call for the same match returns false and leaves the kept result
  // alone.
  tournament_match_ = false;
  result_ = result;
  g_log << "Tournament match " << result.home << " " << result.goals_home << ":"
        << result.goals_visitor << " " << result.visitor << " kept for the headquarters"
        << qapf::logging::info;
  return true;
}

tMatchDayClose TournamentDay::close_day(Tournament& rules, const db::TeamDatabase& teams) {
  if (result_.home.empty()) return tMatchDayClose();
  tMatchDayClose day = close_match_day(rules, teams, result_, folder_, write_);
  day.waited = true;
  if (day.saved) {
    record_ = rules.get_tournament();
    result_ = tPlayedMatch();
  }
  return day;
}

}  // namespace ov
