#pragma once
// The saved tournament: plain value records. Copying copies every field and
// every list element; nothing is shared. Team codes are the team database's
// upper-case three-letter codes ("GER").
#include <cstdint>
#include <string>
#include <vector>

namespace ov {

struct tFieldPlayerStats {
  std::string name;  // short name: initial, ". ", last name (UTF-8)
  std::int32_t goals = 0;
  std::int32_t throws = 0;
  std::int32_t seven_m_goals = 0;
  std::int32_t seven_m_throws = 0;
  std::int32_t time_penalties = 0;
  std::int32_t warning = 0;
  std::int32_t disqualification = 0;
  bool operator==(const tFieldPlayerStats& o) const;
};

struct tGoalkeeperStats {
  std::string name;
  std::int32_t hold = 0;
  std::int32_t throws = 0;
  std::int32_t seven_m_hold = 0;
  std::int32_t seven_m_throws = 0;
  std::int32_t warning = 0;
  std::int32_t disqualification = 0;
  bool operator==(const tGoalkeeperStats& o) const;
};

struct tPlayedMatch {
  tPlayedMatch() = default;
  tPlayedMatch(std::string home_code, std::string visitor_code, std::int32_t home_goals,
               std::int32_t visitor_goals)
      : home(std::move(home_code)),
        visitor(std::move(visitor_code)),
        goals_home(home_goals),
        goals_visitor(visitor_goals) {}
  tPlayedMatch(std::string home_code, std::string visitor_code, std::int32_t home_goals,
               std::int32_t visitor_goals, std::vector<tFieldPlayerStats> field,
               std::vector<tGoalkeeperStats> keepers)
      : home(std::move(home_code)),
        visitor(std::move(visitor_code)),
        goals_home(home_goals),
        goals_visitor(visitor_goals),
        field_player_stats(std::move(field)),
        goal_keeper_stats(std::move(keepers)) {}

  std::string home;  // empty in the application's last-match record: no result waits
  std::string visitor;
  std::int32_t goals_home = -1;  // -1 while not played
  std::int32_t goals_visitor = -1;
  std::vector<tFieldPlayerStats> field_player_stats;  // only the user's match; not saved
  std::vector<tGoalkeeperStats> goal_keeper_stats;
};

struct tGroupStanding {
  std::string country;
  std::int32_t goals_for = 0;
  std::int32_t goals_against = 0;
  std::int32_t points = 0;
  std::int32_t wins = 0;
  std::int32_t draws = 0;
  std::int32_t losses = 0;
};

// Results carried over from the previous phase: goals scored and conceded,
// wins, draws, losses.
struct tPreRoundStats {
  tPreRoundStats() = default;
  tPreRoundStats(std::int32_t scored, std::int32_t conceded, std::int32_t won, std::int32_t drawn,
                 std::int32_t lost, std::string code)
      : country(std::move(code)),
        home_goals(scored),
        visitor_goals(conceded),
        wins(won),
        draws(drawn),
        lose(lost) {}
  std::string country;
  std::int32_t home_goals = 0;
  std::int32_t visitor_goals = 0;
  std::int32_t wins = 0;
  std::int32_t draws = 0;
  std::int32_t lose = 0;
};

struct tWinDrawLoss {
  std::int32_t wins = 0;
  std::int32_t draws = 0;
  std::int32_t losses = 0;
};

// One group of a phase. The table is rebuilt by the tournament rules and
// never saved.
struct tTournamentGroups {
  virtual ~tTournamentGroups() = default;
  bool contains_team(const std::string& code) const;
  // Rebuilds `table` from the teams, the carried rows and the played
  // matches: points, then goal difference, then the order of `teams`.
  virtual void update_table();

  std::wstring name;  // "A".."D", "I", "II", " "
  std::vector<std::string> teams;
  std::vector<tPlayedMatch> played_matches;
  std::vector<tGroupStanding> table;
  std::vector<tPreRoundStats> pre_round_stats;
};

// The final round's group; its table follows the bracket: winners of the
// semi-finals, their losers, then the game for 5th place; after the final
// and the game for 3rd place the final placing.
struct tKOTournamentGroup : tTournamentGroups {
  void update_table() override;
};

enum eTournamentPhase { TP_PRELIMINARY = 0, TP_MAIN = 1, TP_FINAL = 2, TP_FINISHED = 3 };

struct tTournament {
  std::vector<tFieldPlayerStats> field_player_stats;
  std::vector<tGoalkeeperStats> goal_keeper_stats;
  std::string name;     // typed by the user; its file's base name and list line
  std::string country;  // the user's nation; "arg" marks a file of an unknown version
  std::string date;     // "d.m.yyyy" without leading zeros
  std::vector<tTournamentGroups> pre_group_phase;   // 4 groups of 4
  std::vector<tTournamentGroups> main_group_phase;  // 2 groups of 6 from the main round on
  std::vector<tKOTournamentGroup> ko_phase;         // 1 group of 6 in the final round
  std::int32_t halftime = 0;                        // seconds per half
  bool violations = false;
  std::int32_t difficult = 0;       // 0..4
  std::int32_t match_progress = 0;  // eTournamentPhase
};

// The country code "arg" marks a tournament read from a file of an unknown
// version.
extern const char* const UNKNOWN_VERSION_COUNTRY;

// The last name of a short name: what follows the first ". " (the initial
// may be more than one byte); a name without ". " is returned whole.
std::string strip_name_initial(const std::string& short_name);

// A date as "d.m.yyyy" without leading zeros.
std::string format_tournament_date(int day, int month, int year);
// Today's local date in that form.
std::string today_tournament_date();

}  // namespace ov
