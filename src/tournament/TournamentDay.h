#pragma once
// The tournament between two matches of the own nation, without a screen:
// a finished match becomes a tournament result (the teams, the goals and
// the own players' figures), and the headquarters close the match day with
// it when they open: the result is counted, the rest of the day simulated
// in every group, every later day simulated while the own nation has no
// match left, and the tournament saved. The headquarters show the outcome.
#include <cstdint>
#include <string>
#include <vector>
#include "tournament/Tournament.h"
#include "tournament/TournamentDesk.h"
#include "tournament/TournamentRecord.h"

namespace ov {

// One player's figures of a finished match, as the match counted them.
struct tSheetPlayer {
  std::string name;  // short name, as the tournament's statistics rows hold it
  bool keeper = false;
  // A field player's.
  std::int32_t goals = 0;
  std::int32_t throws = 0;
  std::int32_t seven_m_goals = 0;
  std::int32_t seven_m_throws = 0;
  std::int32_t time_penalties = 0;
  // A keeper's: saves and throws at him, of them seven-metre throws.
  std::int32_t hold = 0;
  std::int32_t keeper_throws = 0;
  std::int32_t seven_m_hold = 0;
  std::int32_t keeper_seven_m_throws = 0;
  bool warning = false;
  bool disqualification = false;
};

// A finished match: the teams' codes, the goals, and the players of the
// home side, which in a tournament match is the own nation.
struct tMatchSheet {
  std::string home;
  std::string visitor;
  std::int32_t goals_home = 0;
  std::int32_t goals_visitor = 0;
  std::vector<tSheetPlayer> home_players;
};

// The tournament's result of a finished match: the score, one keeper row
// per keeper and one field-player row per other player of the home side,
// in the sheet's order; a warning or a disqualification counts once.
tPlayedMatch tournament_result(const tMatchSheet& sheet);

// What closing a match day did.
struct tMatchDayClose {
  bool counted = false;         // a result waited and the rules took it
  bool fixture = true;          // false: the result is no fixture of today and was left out
  int days_simulated = 0;       // later days simulated while the own nation had no match
  bool saved = false;           // the tournament's file holds the new record
  bool finished = false;        // the tournament ended with this day
  bool own_nation_won = false;  // ... and the own nation heads the final table
};

// Closes the match day of `result` (the application's last tournament
// match; nothing happens while its home code is empty) on the rules'
// record and writes the tournament's file in `folder` through `write`.
// When the file cannot be written the rules hold the new record all the
// same, and the caller keeps the result to count it again on the old one.
tMatchDayClose close_match_day(Tournament& rules, const db::TeamDatabase& teams,
                               const tPlayedMatch& result, const std::string& folder,
                               const tWriteUserFile& write);

}  // namespace ov
