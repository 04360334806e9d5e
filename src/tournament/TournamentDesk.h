#pragma once
// What the tournament screens work out without a screen: a new
// tournament's record (the draw of the groups, the own players' statistics
// rows), adding and removing tournaments in the tournament folder, the
// captions of the tables, the schedule and the statistics, and the own
// nation's line-up for the next match.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "tournament/TournamentRecord.h"

namespace qapf {
class RandomNumberGenerator;
}
namespace proto {
class FormationList;
}

namespace ov {

namespace db {
class PlayerEntry;
class TeamDatabase;
class TeamEntry;
}  // namespace db
class MetaTeamFormation;

// ---------------------------------------------------------------- creation

struct tNewTournament {
  std::string name;     // already trimmed; checked by add_tournament
  std::string country;  // the own nation's code
  int half_time_minutes = 5;
  bool violations = true;
  int difficulty = 2;
  bool fixed_draw = false;
};

// The sixteen codes of the groups A to D, four each, in slot order. The
// fixed draw is the designed one; the random draw takes slot by slot a
// code of the remaining pool (the database's codes in file order). The
// own nation always plays: with more than sixteen teams a slot the draw
// gave another team goes to it.
std::vector<std::string> draw_preliminary_groups(const std::vector<std::string>& codes,
                                                 const std::string& own, bool fixed,
                                                 qapf::RandomNumberGenerator& random);

// A new tournament: the choices, today's `date`, the four groups drawn,
// and one statistics row per player of the own nation (keepers apart), in
// the team's order. A code the database lacks gives no statistics rows.
tTournament make_new_tournament(const db::TeamDatabase& teams, const tNewTournament& choice,
                                qapf::RandomNumberGenerator& random, const std::string& date);

// Blanks cut at both ends; what the creation screen takes as the name.
std::string trim_tournament_name(const std::string& typed);

enum eTournamentCreate {
  TC_CREATED,
  TC_BAD_NAME,      // empty, or characters a file name must not hold
  TC_NAME_TAKEN,    // already listed
  TC_TOO_MANY,      // six are listed
  TC_WRITE_FAILED,  // a file could not be written; the list stays as it was
};

// Writes a per-user file whole (through a temporary file); false on failure.
using tWriteUserFile = std::function<bool(const std::string& path, const std::string& text)>;

// Adds the record to the folder: the tournament's file first, then the
// list with its name appended, each through `write`. `names` is the list
// as the application holds it.
eTournamentCreate add_tournament(const std::string& folder, const std::vector<std::string>& names,
                                 const tTournament& record, const tWriteUserFile& write);
// Removes a tournament by name: the list is written without it, then its
// file is deleted. False when the list cannot be written (nothing deleted).
bool remove_tournament(const std::string& folder, const std::vector<std::string>& names,
                       const std::string& name, const tWriteUserFile& write);

// ---------------------------------------------------------------- captions

// Per cent of count over attempts, truncated; 100 at or above the
// attempts, 0 without attempts.
int success_rate(int count, int attempts);
// "#FF0000-3", "±0", "#00FF00+4" (UTF-8; MyGUI's colour codes).
std::string goal_difference_caption(int difference);
// The marker picture of table rows 1..6 in a phase (-1: none).
std::vector<int> qualification_markers(int phase);

// Which placement match the own nation's schedule ends in: the game for
// 5th place (and then a final round of one match only) or for 3rd place.
struct tPlacement {
  bool fifth = false;
  bool third = false;
  bool hide_last_slot = false;  // the eighth slot stays empty
};
tPlacement placement_of(int phase, const std::vector<tGroupStanding>& final_table,
                        const std::string& own, std::size_t match_count);

// ---------------------------------------------------------------- line-up

// The position values of the editor's buttons ("LA", "RL", ... "TW");
// "AR" is 1, an unknown abbreviation the keeper's place (64).
int position_from_abbreviation(const std::string& abbreviation);
// The text key naming a position ("form_LA"); empty for an unknown value.
std::string position_text_key(int position);
// The thirteen positions in the editor's order: six attack, six defence, keeper.
const std::vector<std::pair<std::string, int>>& editor_positions();
bool is_attack_position(int position);

// A player of the own team as the line-up editor lists him.
struct tListedPlayer {
  std::string short_name;
  int shirt = 0;
  int attack = 0, defence = 0, keeper = 0;  // ratings
  int attack_position = 64, defence_position = 64;
  bool is_keeper = false;  // no field position in defence
};

class TournamentLineUp {
 public:
  // At most this many players are listed (two tabs of ten).
  static constexpr std::size_t MAX_LISTED = 20;

  TournamentLineUp();
  ~TournamentLineUp();
  TournamentLineUp(const TournamentLineUp&) = delete;
  TournamentLineUp& operator=(const TournamentLineUp&) = delete;

  // The team's default line-up with the last attack preset and the first
  // defence preset of the list; false (and the reason) when the database
  // lacks the team, there is no preset or the generator cannot fill the
  // places.
  bool reset(const db::TeamDatabase& teams, const std::string& code,
             const proto::FormationList& formations, std::string& reason);
  bool ready() const { return team_ != nullptr; }

  const MetaTeamFormation& get() const { return *line_up_; }
  std::vector<tListedPlayer> listed_players() const;
  // Whether the n-th listed player is in the line-up.
  bool contains(std::size_t listed) const;
  // Puts the n-th listed player as first or second on every place of that
  // position; false (nothing changes) when there is no such player.
  bool set_player(int position, std::size_t listed, bool first);
  // "1. F. Name 85" or "1. -"; the rating the position asks for.
  std::string slot_caption(int position, bool first) const;
  int count_players() const;
  // An eLineUpCheck value (7: valid).
  int validate() const;
  int overall_rating() const;
  int attack_rating() const;
  int defence_rating() const;
  // Mean of both keepers' keeper ratings / 9.
  int keeper_rating() const;

  // Names of the defence presets the user may choose (all but "3:2:1").
  std::vector<std::string> defence_formation_names() const;
  // Puts the named defence preset and the last attack preset onto the
  // places; false when the defence preset is unknown.
  bool apply_formations(const std::string& defence);

 private:
  const db::PlayerEntry* listed(std::size_t n) const;

  const db::TeamEntry* team_ = nullptr;
  const proto::FormationList* formations_ = nullptr;
  std::unique_ptr<MetaTeamFormation> line_up_;
};

// The line-up message's text key of a validation result.
std::string line_up_error_key(int check);

}  // namespace ov
