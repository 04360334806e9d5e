#pragma once
// A team's line-up for a match: six attack and six defence positions, each
// with a first and a second player, and the keeper position with two
// keepers. Players are plain pointers into the team database.

#include "data/PlayerEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ov {

struct tFormationSlot {
  std::int32_t identifier = proto::TH;      // a proto::ePosition value
  const db::PlayerEntry* first = nullptr;   // null while empty
  const db::PlayerEntry* second = nullptr;  // null while empty
};

// Results of MetaTeamFormation::validate, in the order they are tested.
enum eLineUpCheck {
  LC_TOO_MANY_PLAYERS = 0,
  LC_ATTACK_FIRST_TWICE = 1,
  LC_ATTACK_SECOND_TWICE = 2,
  LC_DEFENCE_FIRST_TWICE = 3,
  LC_DEFENCE_SECOND_TWICE = 4,
  LC_KEEPER_ON_FIELD = 5,
  LC_FIELD_PLAYER_ON_GOAL = 6,
  LC_VALID = 7
};

class MetaTeamFormation {
 public:
  // Places asked about by is_player_at.
  enum eSlotKind {
    SK_ATTACK_FIRST = 0,
    SK_ATTACK_SECOND = 1,
    SK_DEFENCE_FIRST = 2,
    SK_DEFENCE_SECOND = 3,
    SK_FIRST_KEEPER = 4,
    SK_SECOND_KEEPER = 5
  };

  static constexpr int SLOT_COUNT = 6;

  // Twelve empty slots and the keeper slot, all with identifier TH.
  MetaTeamFormation();

  // Writes the positions of the formation, in order, as identifiers into
  // the slots (this line-up's attack_slots or defence_slots). Positions
  // beyond the list's end are ignored; slots beyond the formation's
  // positions keep their identifiers; players stay.
  static void apply_formation(std::vector<tFormationSlot>& slots,
                              const proto::Formation& formation);

  // TH gives the keeper slot; otherwise the first attack slot with that
  // identifier, then the first defence slot. Raises
  // InvalidParametersException when no slot has it.
  tFormationSlot& get_position(std::int32_t identifier);
  const tFormationSlot& get_position(std::int32_t identifier) const;

  bool is_player_at(int kind, const db::PlayerEntry* player) const;
  bool contains_player(const db::PlayerEntry* player) const;
  // Distinct players in all places; empty places do not count.
  int count_players() const;
  // Puts the player as first or second into every slot (attack, defence,
  // keeper) whose identifier equals the given one.
  void set_player(std::int32_t identifier, const db::PlayerEntry* player, bool as_first);
  // Removes every player; identifiers stay.
  void clear_players();

  // eLineUpCheck of the first failing test. An empty field place counts as
  // LC_KEEPER_ON_FIELD, an empty keeper place as LC_FIELD_PLAYER_ON_GOAL.
  int validate() const;

  // Means of the placed players' ratings (attack / 10, defence / 9,
  // overall / 9 for keepers and / 14 for field players); empty places
  // add nothing.
  std::int32_t get_attack_rating() const;
  std::int32_t get_defence_rating() const;
  std::int32_t get_overall_rating() const;

  std::vector<tFormationSlot> attack_slots;
  std::vector<tFormationSlot> defence_slots;
  std::string defence_formation_name;  // "6:0", "5:1", "3:2:1"
  std::string attack_formation_name;
  tFormationSlot keeper_slot;
  // Order in which the formation generator completes the squad.
  std::vector<std::int32_t> attack_second_priority;
  std::vector<std::int32_t> defence_second_priority;

 private:
  const tFormationSlot* find_position(std::int32_t identifier) const;
};

}  // namespace ov
