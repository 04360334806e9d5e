#pragma once
// The tournament's rules: groups and their tables, the fixtures of each
// match day, who advances, and the results of the matches the user does not
// play. Holds one tournament record while the headquarters are open.
#include <qapf/RandomNumberGenerator.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "tournament/TournamentRecord.h"

namespace ov {

namespace db {
class TeamDatabase;
}

// What add_match_result did with a match day.
enum eMatchDay {
  MD_REGISTERED,     // the day is stored and the other fixtures simulated
  MD_NOT_A_FIXTURE,  // the user's match is none of the own nation's fixtures today; nothing changed
  MD_FINISHED,       // the tournament had already ended; nothing changed
};

// The fixtures of a group's next match day in `phase` (home - visitor,
// goals -1), by the number of matches it has played: in the final round the
// game for 5th place and the semi-finals, then the final and the game for
// 3rd place between the rows of its table. None for a group of another
// shape or a count no match day gives.
std::vector<tPlayedMatch> day_fixtures(std::int32_t phase, const tTournamentGroups& group);

class Tournament {
 public:
  // The localised text of a text id (the headquarters pass their
  // localisation).
  using tTextLookup = std::function<std::wstring(const std::string& key)>;
  // Today's date as "d.m.yyyy".
  using tDateSource = std::function<std::string()>;

  // The generator is seeded with `seed`; the owner passes the tick count.
  explicit Tournament(unsigned seed);
  virtual ~Tournament() = default;

  // A copy of the record.
  tTournament get_tournament() const { return tournament_; }
  const tTournament& tournament() const { return tournament_; }
  // Takes the record over and rebuilds every table. A record the rules
  // cannot play (see check_playable) is refused: the held record stays, and
  // `reason` says why.
  bool set_tournament(const tTournament& record, std::string* reason = nullptr);
  // Empty when the rules can play the record; otherwise what is wrong: the
  // phases' shapes, the own nation's place, or played-match counts that no
  // sequence of match days gives.
  static std::string check_playable(const tTournament& record);

  void update_tables();

  // The next match day's fixtures of a group of the current phase, goals -1.
  std::vector<tPlayedMatch> get_day_fixtures(std::size_t group_index) const;
  // The group of the current phase that holds the own nation; 0 when none
  // does and in the final round.
  std::size_t get_own_group_index() const;
  // The own nation's next opponent, or "" when it has no further match.
  std::string get_next_opponent() const;
  // Its three opponents in its group of the current phase, in match-day
  // order; empty in the final round and after.
  std::vector<std::string> get_own_group_opponents() const;
  // Its matches, played and to come, always with the own nation as home.
  std::vector<tPlayedMatch> get_own_matches() const;
  tWinDrawLoss get_team_balance(const std::string& code) const;
  tWinDrawLoss get_next_opponent_balance() const;
  // The table of a group of the current phase (the final round's in phases
  // 2 and 3); empty for an index beyond the groups.
  std::vector<tGroupStanding> get_group_table(std::size_t group_index) const;
  // "<T_HQ_GROUP> <name>" per group of the current phase.
  std::vector<std::wstring> get_group_titles(const tTextLookup& text) const;
  std::wstring get_phase_text(const tTextLookup& text) const;
  std::int32_t get_phase() const { return tournament_.match_progress; }

  // Registers one match day: the user's match (either orientation; empty
  // codes on a day without the own nation), the simulated rest of the day
  // in every group, the own nation's player statistics, and the next phase
  // when this one is complete.
  eMatchDay add_match_result(const db::TeamDatabase& teams, tPlayedMatch match);
  // The simulated result of home against visitor from the teams' overall
  // ratings; consumes three draws of the generator.
  tPlayedMatch simulate_match(const db::TeamDatabase& teams, const std::string& home,
                              const std::string& visitor, std::int32_t base_total);
  // Simulates every remaining match day while the own nation has no match,
  // until the tournament ends; `last` gives the base total. Returns the
  // number of days simulated (at most the days a tournament has).
  int play_days_without_own_nation(const db::TeamDatabase& teams, const tPlayedMatch& last);

  qapf::RandomNumberGenerator& generator() { return generator_; }
  void set_date_source(tDateSource source) { date_source_ = std::move(source); }

 private:
  std::vector<tTournamentGroups*> current_groups();
  std::vector<const tTournamentGroups*> current_groups() const;
  bool orient_own_match(tPlayedMatch& match) const;
  void add_player_statistics(const tPlayedMatch& match);
  void build_main_round();
  void build_final_round();

  tTournament tournament_;
  qapf::RandomNumberGenerator generator_;
  tDateSource date_source_;
};

}  // namespace ov
