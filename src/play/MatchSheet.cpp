/*
 * Copies the figures of a match into a plain tMatchSheet: both country codes and goal counts, then
 * one line per home player. The visitors' players are not listed, and the match itself is only
 * read.
 */
#include "play/MatchSheet.h"

#include "data/PlayerEntry.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

namespace ov {

tMatchSheet match_sheet(const MatchModel& match) {
  // The match's figures as they stand; the tournament makes its result of them.
  const tMatchStatus& status = match.get_status();
  // Either pointer may be null. That side's code is then empty, while its goals still come from
  // the status; a null home team also leaves home_players empty.
  const TeamModel* home = match.get_home_team();
  const TeamModel* visitor = match.get_visitor_team();
  tMatchSheet sheet;
  sheet.home = home ? home->get_country_code() : std::string();
  sheet.visitor = visitor ? visitor->get_country_code() : std::string();
  sheet.goals_home = status.home.goals;
  sheet.goals_visitor = status.visitor.goals;
  // The own nation plays at home in a tournament match.
  if (home)
    for (const PlayerModel* player : home->get_players()) {
      const tPlayerStatistics& stats = player->get_statistics();
      tSheetPlayer line;
      line.name = player->get_entry().get_short_name();
      line.keeper = player->is_keeper();
      line.goals = stats.goals;
      line.throws = stats.throws;
      line.seven_m_goals = stats.seven_m_goals;
      line.seven_m_throws = stats.seven_m_throws;
      line.time_penalties = stats.time_penalties;
      line.hold = stats.hold;
      line.keeper_throws = stats.keeper_throws;
      line.seven_m_hold = stats.seven_m_hold;
      line.keeper_seven_m_throws = stats.keeper_seven_m_throws;
      line.warning = stats.warning;
      line.disqualification = stats.disqualification;
      // Lines keep the order of the team's player list and nobody is filtered out, so a player
      // with 0 throws still gets a line.
      sheet.home_players.push_back(line);
    }
  return sheet;
}

}  // namespace ov
