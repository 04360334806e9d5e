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
  bool waited = false;          // a result waited to be counted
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

// The hand-over between the tournament's matches and its headquarters,
// one way: the match set up last is the tournament's or not, the match's
// end keeps its sheet here (keep_match), and the headquarters' activation
// closes the day with it in one call (close_day), which stores the rules'
// record back in the tournament being played. The shell owns it beside
// that record and tells it where the tournament's files go.
class TournamentDay {
 public:
  // `record`: the tournament being played; it must outlive the day.
  explicit TournamentDay(tTournament& record) : record_(record) {}

  // The per-user tournament folder (ending in "/") and the writer of its
  // files.
  void set_files(std::string folder, tWriteUserFile write);

  // Whether the match set up last is one of the tournament's.
  void set_tournament_match(bool tournament_match) { tournament_match_ = tournament_match; }
  bool is_tournament_match() const { return tournament_match_; }
  // The tournament's match now set up is one of its final round's.
  bool is_knock_out_match() const;

  // The end of a match: the tournament's match is kept as its result for
  // the headquarters (true, logged) and the next match is none of the
  // tournament's until one is set up; any other match changes nothing.
  bool keep_match(const tMatchSheet& sheet);
  bool keep_result(const tPlayedMatch& result);
  // The result waiting for the headquarters (home "" when none).
  const tPlayedMatch& get_result() const { return result_; }

  // Closes the day of the waiting result on `rules` (set to the record by
  // the caller): counted, the rest simulated, the file written. Saved, the
  // record holds the rules' tournament and no result waits; the file not
  // written, the result waits to be counted again on the record as it was.
  tMatchDayClose close_day(Tournament& rules, const db::TeamDatabase& teams);

 private:
  tTournament& record_;
  std::string folder_;
  tWriteUserFile write_;
  bool tournament_match_ = false;
  tPlayedMatch result_;
};

}  // namespace ov
