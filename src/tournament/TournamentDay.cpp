#include "tournament/TournamentDay.h"
#include <qapf/LogStream.h>
#include "tournament/TournamentFiles.h"
#include "tournament/TournamentXml.h"

namespace ov {

tPlayedMatch tournament_result(const tMatchSheet& sheet) {
  tPlayedMatch result(sheet.home, sheet.visitor, sheet.goals_home, sheet.goals_visitor);
  for (const tSheetPlayer& player : sheet.home_players) {
    if (player.keeper) {
      tGoalkeeperStats row;
      row.name = player.name;
      row.hold = player.hold;
      row.throws = player.keeper_throws;
      row.seven_m_hold = player.seven_m_hold;
      row.seven_m_throws = player.keeper_seven_m_throws;
      row.warning = player.warning ? 1 : 0;
      row.disqualification = player.disqualification ? 1 : 0;
      result.goal_keeper_stats.push_back(row);
    } else {
      tFieldPlayerStats row;
      row.name = player.name;
      row.goals = player.goals;
      row.throws = player.throws;
      row.seven_m_goals = player.seven_m_goals;
      row.seven_m_throws = player.seven_m_throws;
      row.time_penalties = player.time_penalties;
      row.warning = player.warning ? 1 : 0;
      row.disqualification = player.disqualification ? 1 : 0;
      result.field_player_stats.push_back(row);
    }
  }
  return result;
}

tMatchDayClose close_match_day(Tournament& rules, const db::TeamDatabase& teams,
                               const tPlayedMatch& result, const std::string& folder,
                               const tWriteUserFile& write) {
  tMatchDayClose day;
  if (result.home.empty()) return day;
  const bool was_over = rules.get_phase() == TP_FINISHED;
  const eMatchDay counted = rules.add_match_result(teams, result);
  day.counted = counted == MD_REGISTERED;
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
    const std::vector<tGroupStanding> final_table = rules.get_group_table(0);
    day.own_nation_won = !final_table.empty() && final_table.front().country == record.country;
  }
  return day;
}

}  // namespace ov
