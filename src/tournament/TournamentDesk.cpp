/*
 * Does the work behind the tournament screens: it draws groups and builds a new record, keeps the
 * tournament files and their list in step, words the captions, and edits the own nation's line-up.
 * The creation path runs from draw_preliminary_groups through make_new_tournament to
 * add_tournament, which is the first step to touch the disk. TournamentLineUp has to be filled by
 * reset before players can be listed or set; its methods then share one formation and address
 * players by their index in the team's list. The value from validate is what line_up_error_key
 * turns into a message key.
 */
#include "tournament/TournamentDesk.h"
#include <qapf/LogStream.h>
#include <qapf/RandomNumberGenerator.h>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include "data/FormationGenerator.h"
#include "data/MetaTeamFormation.h"
#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "protofileformats.pb.h"
#include "tournament/TournamentFiles.h"
#include "tournament/TournamentXml.h"

namespace ov {

namespace {

// Four codes in a row make one group, so CRO, RUS, NOR and UKR form group A. The last code, CZE,
// is the one that gives way when the own nation is not among the sixteen.
const char* const FIXED_DRAW[16] = {"CRO", "RUS", "NOR", "UKR", "DEN", "ISL", "AUT", "SRB",
                                    "GER", "SWE", "POL", "SLO", "FRA", "ESP", "HUN", "CZE"};
const char* const GROUP_NAMES[4] = {"A", "B", "C", "D"};
// Hidden from the choice of defences, and so not picked by reset either; apply_formations would
// still accept it by name.
const char* const DEFENCE_LEFT_OUT = "3:2:1";

}  // namespace

// ---------------------------------------------------------------- creation

std::vector<std::string> draw_preliminary_groups(const std::vector<std::string>& codes,
                                                 const std::string& own, bool fixed,
                                                 qapf::RandomNumberGenerator& random) {
  std::vector<std::string> slots;
  if (fixed) {
    slots.assign(std::begin(FIXED_DRAW), std::end(FIXED_DRAW));
  } else {
    std::vector<std::string> pool = codes;
    for (int slot = 0; slot < 16 && !pool.empty(); ++slot) {
      std::size_t index = 0;
      // The last code left is taken without a draw, so a pool of exactly sixteen uses up fifteen
      // random numbers. This matters to whoever relies on the generator's sequence.
      if (pool.size() > 1) {
        const double d = random.draw();
        // A draw of exactly the maximum would point one past the pool.
        index = std::min(pool.size() - 1,
                         static_cast<std::size_t>(d / 2147483647.0 * double(pool.size())));
      }
      slots.push_back(pool[index]);
      // Taking the code out of the pool keeps a team from being drawn twice.
      pool.erase(pool.begin() + std::ptrdiff_t(index));
    }
  }
  // The test for empty slots also protects the size() - 1 below from wrapping around. The fixed
  // draw gives up its last slot; the random draw spends one more number on choosing a slot, and
  // the limit to the last index covers both a maximum draw and fewer than sixteen slots.
  if (!own.empty() && std::find(slots.begin(), slots.end(), own) == slots.end() && !slots.empty()) {
    const std::size_t slot =
        fixed ? slots.size() - 1
              : std::min(slots.size() - 1,
                         static_cast<std::size_t>(double(random.draw()) / 2147483647.0 * 16.0));
    slots[slot] = own;
  }
  return slots;
}

tTournament make_new_tournament(const db::TeamDatabase& teams, const tNewTournament& choice,
                                qapf::RandomNumberGenerator& random, const std::string& date) {
  tTournament t;
  t.name = choice.name;
  t.country = choice.country;
  // The record holds the half time in seconds: 5 minutes become 300.
  t.halftime = 60 * choice.half_time_minutes;
  t.violations = choice.violations;
  t.difficult = choice.difficulty;
  t.match_progress = TP_PRELIMINARY;
  t.date = date;
  if (const db::TeamEntry* team = teams.get_team(choice.country)) {
    for (const db::PlayerEntry* p : team->get_players()) {
      if (p->is_keeper()) {
        tGoalkeeperStats row;
        row.name = p->get_short_name();
        t.goal_keeper_stats.push_back(row);
      } else {
        tFieldPlayerStats row;
        row.name = p->get_short_name();
        t.field_player_stats.push_back(row);
      }
    }
  }
  std::vector<std::string> codes;
  for (const db::TeamEntry* team : teams.get_teams()) codes.push_back(team->get_country_code());
  const std::vector<std::string> drawn =
      draw_preliminary_groups(codes, choice.country, choice.fixed_draw, random);
  for (int g = 0; g < 4; ++g) {
    tTournamentGroups group;
    group.name = std::wstring(1, wchar_t(GROUP_NAMES[g][0]));
    for (int s = 0; s < 4; ++s) {
      // Slots run group by group: g = 2 and s = 1 give 9, the second team of group C, which is SWE
      // in the fixed draw. With fewer than sixteen teams the remaining places get empty codes, so
      // a group still has four entries.
      const std::size_t i = std::size_t(4 * g + s);
      group.teams.push_back(i < drawn.size() ? drawn[i] : std::string());
    }
    t.pre_group_phase.push_back(group);
  }
  return t;
}

std::string trim_tournament_name(const std::string& typed) {
  // Blanks inside the name stay: two blanks, "Cup 1" and one blank give first = 2 and last = 6, so
  // five characters are kept. A name of blanks alone becomes empty, which add_tournament is left
  // to refuse.
  const std::size_t first = typed.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const std::size_t last = typed.find_last_not_of(" \t\r\n");
  return typed.substr(first, last - first + 1);
}

eTournamentCreate add_tournament(const std::string& folder, const std::vector<std::string>& names,
                                 const tTournament& record, const tWriteUserFile& write) {
  // All three checks come before the first write, so a refused name leaves the folder untouched.
  // The caller's `names` is not changed on success either; the caller has to add the new name
  // itself.
  if (names.size() >= MAX_TOURNAMENTS) return TC_TOO_MANY;
  if (!is_valid_tournament_name(record.name)) return TC_BAD_NAME;
  if (std::find(names.begin(), names.end(), record.name) != names.end()) return TC_NAME_TAKEN;
  const std::string path = tournament_file_path(folder, record.name);
  if (!write(path, write_tournament_xml(record))) return TC_WRITE_FAILED;
  std::vector<std::string> listed = names;
  listed.push_back(record.name);
  // Written second so that the list does not name a tournament whose file failed. If the list
  // fails, the new tournament file is deleted again, because nothing would refer to it.
  if (!write(tournament_list_path(folder), format_tournament_list(listed))) {
    std::remove(path.c_str());
    return TC_WRITE_FAILED;
  }
  return TC_CREATED;
}

bool remove_tournament(const std::string& folder, const std::vector<std::string>& names,
                       const std::string& name, const tWriteUserFile& write) {
  std::vector<std::string> kept;
  for (const std::string& n : names)
    if (n != name) kept.push_back(n);
  // The list goes first: if the deletion then fails, a stray file is left behind rather than a
  // listed tournament without one. That failure is just logged and the removal still counts as
  // done.
  if (!write(tournament_list_path(folder), format_tournament_list(kept))) return false;
  const std::string path = tournament_file_path(folder, name);
  if (!path.empty() && std::remove(path.c_str()) != 0)
    g_log << "The tournament file " << path << " was not there to delete" << qapf::logging::warn;
  return true;
}

// ---------------------------------------------------------------- captions

int success_rate(int count, int attempts) {
  // Tested before the comparison below, so 3 out of 0 gives 0 and not 100; it also keeps the
  // division from meeting a zero.
  if (attempts <= 0) return 0;
  if (count >= attempts) return 100;
  // The fraction is cut off, not rounded: 2 of 3 gives 66.
  return static_cast<int>(double(count) / double(attempts) * 100.0);
}

std::string goal_difference_caption(int difference) {
  if (difference < 0) return "#FF0000" + std::to_string(difference);
  // These are the two UTF-8 bytes of the plus-minus sign. The literal is split because a hex
  // escape swallows the hex digits that follow it, and the 0 would become part of the second
  // byte's escape.
  if (difference == 0)
    return "\xC2\xB1"
           "0";
  return "#00FF00+" + std::to_string(difference);
}

std::vector<int> qualification_markers(int phase) {
  // Preliminary groups have four teams, so the last two rows get no marker.
  if (phase == TP_PRELIMINARY) return {0, 1, 1, 2, -1, -1};
  if (phase >= TP_MAIN && phase <= TP_FINISHED) return {0, 1, 2, 2, 2, 2};
  return std::vector<int>(6, -1);
}

tPlacement placement_of(int phase, const std::vector<tGroupStanding>& final_table,
                        const std::string& own, std::size_t match_count) {
  tPlacement p;
  if (phase != TP_FINAL && phase != TP_FINISHED) return p;
  // Rows count from 0, so 4 and 5 are the fifth and sixth places. A table too short for the row
  // simply answers no.
  auto row_is_own = [&](std::size_t row) {
    return row < final_table.size() && final_table[row].country == own;
  };
  const bool fifth = row_is_own(4) || row_is_own(5);
  const bool third_or_fourth = row_is_own(2) || row_is_own(3);
  if (phase == TP_FINAL) {
    p.fifth = fifth;
    // While the final round runs, third or fourth place counts only with exactly eight matches:
    // the own nation in row 3 sets `third` with 8 matches and nothing with 7. Once the tournament
    // is finished the match count is no longer asked.
    p.third = match_count == 8 && third_or_fourth;
  } else if (fifth) {
    p.fifth = true;
    p.hide_last_slot = true;
  } else {
    p.third = third_or_fourth;
  }
  return p;
}

// ---------------------------------------------------------------- line-up

const std::vector<std::pair<std::string, int>>& editor_positions() {
  // Both lookups below search this one table, so a name and its value cannot drift apart. The
  // keeper is "TW" here but TH in the protocol, so his text key is "form_TW".
  static const std::vector<std::pair<std::string, int>> positions = {
      {"LA", proto::LA},   {"RL", proto::RL},   {"RM", proto::RM}, {"RR", proto::RR},
      {"RA", proto::RA},   {"KM", proto::KM},   {"AR", proto::AR}, {"HR", proto::HR},
      {"HMR", proto::HMR}, {"HML", proto::HML}, {"HL", proto::HL}, {"AL", proto::AL},
      {"TW", proto::TH}};
  return positions;
}

// The keeper's place gives false as well, so false does not by itself mean defence; slot_caption
// tests for the keeper first.
bool is_attack_position(int position) {
  return position == proto::LA || position == proto::RL || position == proto::RM ||
         position == proto::RR || position == proto::RA || position == proto::KM;
}

int position_from_abbreviation(const std::string& abbreviation) {
  for (const auto& [name, value] : editor_positions())
    if (name == abbreviation) return value;
  return proto::TH;
}

std::string position_text_key(int position) {
  for (const auto& [name, value] : editor_positions())
    if (value == position) return "form_" + name;
  return std::string();
}

// Constructor and destructor are defined here because the header just declares MetaTeamFormation,
// and the unique_ptr needs the complete type to destroy it.
TournamentLineUp::TournamentLineUp() : line_up_(std::make_unique<MetaTeamFormation>()) {}
TournamentLineUp::~TournamentLineUp() = default;

bool TournamentLineUp::reset(const db::TeamDatabase& teams, const std::string& code,
                             const proto::FormationList& formations, std::string& reason) {
  // Cleared first and set again as the last step, so after any failure ready() is false and no
  // players are listed, even if line_up_ is already partly filled. The team database and the
  // formation list are held by pointer and must outlive their use here.
  team_ = nullptr;
  const db::TeamEntry* found = teams.get_team(code);
  if (!found) {
    reason = "no team " + code;
    return false;
  }
  const db::TeamEntry& team = *found;
  formations_ = &formations;
  *line_up_ = MetaTeamFormation();
  const std::vector<std::string> defences = defence_formation_names();
  if (defences.empty() || !apply_formations(defences.front())) {
    reason = "the formation presets lack an attack or a defence preset";
    return false;
  }
  try {
    FormationGenerator(team, 1, [] { return 0; }).generate_default_formation(*line_up_);
  } catch (const std::exception& e) {
    reason = e.what();
    return false;
  }
  // A wing covers his place alone in the match; the editor names a second
  // choice there too: the squad's best other player for that half who is
  // nobody's second choice in it yet.
  for (auto* slots : {&line_up_->attack_slots, &line_up_->defence_slots}) {
    const bool attack = slots == &line_up_->attack_slots;
    const int second_kind =
        attack ? MetaTeamFormation::SK_ATTACK_SECOND : MetaTeamFormation::SK_DEFENCE_SECOND;
    for (tFormationSlot& slot : *slots) {
      // Only places where the same player is first and second choice are changed; others keep what
      // the generator gave them.
      if (!slot.first || slot.second != slot.first) continue;
      const db::PlayerEntry* best = nullptr;
      for (const db::PlayerEntry* p : team.get_players()) {
        // Candidates must already be in the line-up, so naming a second choice does not bring in
        // another player. Choices made earlier in this loop are seen by is_player_at, which
        // spreads the seconds over different players.
        if (p == slot.first || p->is_keeper() || !line_up_->contains_player(p) ||
            line_up_->is_player_at(second_kind, p))
          continue;
        const int rating = attack ? p->get_attack_rating() : p->get_defence_rating();
        // Strictly greater, so of two equal ratings the player earlier in the team's list wins. If
        // nobody qualifies, the wing stays his own second choice.
        if (!best || rating > (attack ? best->get_attack_rating() : best->get_defence_rating()))
          best = p;
      }
      if (best) slot.second = best;
    }
  }
  team_ = &team;
  return true;
}

std::vector<std::string> TournamentLineUp::defence_formation_names() const {
  std::vector<std::string> names;
  if (!formations_) return names;
  for (const proto::Formation& f : formations_->formations())
    if (f.typ() == proto::Formation::FT_DEFENSE && f.name() != DEFENCE_LEFT_OUT)
      names.push_back(f.name());
  return names;
}

bool TournamentLineUp::apply_formations(const std::string& defence) {
  if (!formations_) return false;
  const proto::Formation* attack = nullptr;
  const proto::Formation* guard = nullptr;
  // The loop runs to the end, so the last attack preset wins, and likewise the last defence of
  // that name. Nothing in the line-up is touched until both are found.
  for (const proto::Formation& f : formations_->formations()) {
    if (f.typ() == proto::Formation::FT_ATTACK) attack = &f;
    if (f.typ() == proto::Formation::FT_DEFENSE && f.name() == defence) guard = &f;
  }
  if (!attack || !guard) return false;
  MetaTeamFormation::apply_formation(line_up_->attack_slots, *attack);
  MetaTeamFormation::apply_formation(line_up_->defence_slots, *guard);
  line_up_->attack_formation_name = attack->name();
  line_up_->defence_formation_name = guard->name();
  return true;
}

// The one place where a list index becomes a player. A null result covers a missing team, an index
// past the squad and one past MAX_LISTED, and it also ends the loop in listed_players.
const db::PlayerEntry* TournamentLineUp::listed(std::size_t n) const {
  if (!team_ || n >= MAX_LISTED || n >= team_->get_players().size()) return nullptr;
  return team_->get_players()[n];
}

std::vector<tListedPlayer> TournamentLineUp::listed_players() const {
  std::vector<tListedPlayer> out;
  for (std::size_t n = 0; const db::PlayerEntry* p = listed(n); ++n) {
    tListedPlayer row;
    row.short_name = p->get_short_name();
    row.shirt = p->get_definition().trikot_number();
    row.attack = p->get_attack_rating();
    row.defence = p->get_defence_rating();
    row.keeper = p->get_keeper_rating();
    row.attack_position = p->get_attack_position();
    row.defence_position = p->get_defence_position();
    row.is_keeper = p->is_keeper();
    out.push_back(row);
  }
  return out;
}

bool TournamentLineUp::contains(std::size_t n) const {
  const db::PlayerEntry* p = listed(n);
  return p && line_up_->contains_player(p);
}

// Just the index is checked here; the position is handed on as it is.
bool TournamentLineUp::set_player(int position, std::size_t n, bool first) {
  const db::PlayerEntry* p = listed(n);
  if (!p) return false;
  line_up_->set_player(position, p, first);
  return true;
}

std::string TournamentLineUp::slot_caption(int position, bool first) const {
  const std::string prefix = first ? "1. " : "2. ";
  const tFormationSlot* slot = nullptr;
  try {
    // A position that has no place in the current formation throws, and is shown like an empty
    // place.
    slot = &line_up_->get_position(position);
  } catch (const std::exception&) {
    return prefix + "-";
  }
  const db::PlayerEntry* p = first ? slot->first : slot->second;
  if (!p) return prefix + "-";
  // Ratings are scaled down by whole division, with a divisor that depends on the place: a keeper
  // rating of 770 shows as 85, and so does an attack rating of 850.
  int rating = 0;
  if (position == proto::TH)
    rating = p->get_keeper_rating() / 9;
  else if (is_attack_position(position))
    rating = p->get_attack_rating() / 10;
  else
    rating = p->get_defence_rating() / 9;
  return prefix + p->get_short_name() + " " + std::to_string(rating);
}

int TournamentLineUp::count_players() const {
  return line_up_->count_players();
}
int TournamentLineUp::validate() const {
  return line_up_->validate();
}
int TournamentLineUp::overall_rating() const {
  return line_up_->get_overall_rating();
}
int TournamentLineUp::attack_rating() const {
  return line_up_->get_attack_rating();
}
int TournamentLineUp::defence_rating() const {
  return line_up_->get_defence_rating();
}
int TournamentLineUp::keeper_rating() const {
  const tFormationSlot& k = line_up_->keeper_slot;
  // Both ratings are cut to whole numbers before the mean is taken: 770 and 700 give 85 and 77, so
  // 81. A missing keeper counts as 0 and halves the result: 770 alone gives 42.
  const int first = k.first ? k.first->get_keeper_rating() / 9 : 0;
  const int second = k.second ? k.second->get_keeper_rating() / 9 : 0;
  return (second + first) / 2;
}

std::string line_up_error_key(int check) {
  switch (check) {
    case LC_TOO_MANY_PLAYERS:
      return "THQ_TO_MANY_PLAYERS";
    case LC_ATTACK_FIRST_TWICE:
      return "THQ_ATTACK_FIRST_ERROR";
    case LC_ATTACK_SECOND_TWICE:
      return "THQ_ATTACK_SECOND_ERROR";
    case LC_DEFENCE_FIRST_TWICE:
      return "THQ_DEF_FIRST_ERROR";
    case LC_DEFENCE_SECOND_TWICE:
      return "THQ_DEF_SECOND_ERROR";
    case LC_KEEPER_ON_FIELD:
      return "THQ_KEEPER_ON_FIELDPLAYER";
    case LC_FIELD_PLAYER_ON_GOAL:
      return "THQ_FIELDPLAYER_ON_GOAL";
    // An empty key means there is nothing to report; a check value not listed here falls to the
    // general formation message.
    case LC_VALID:
      return std::string();
    default:
      return "THQ_FORMATION_ERROR";
  }
}

}  // namespace ov
