/*
 * Holds a line-up as attack slots, defence slots and a keeper slot, and answers who stands where,
 * whether the line-up is valid and how strong it is. Identifiers have to be written by
 * apply_formation before positions can be looked up or filled by identifier, since new slots carry
 * TH. Players are compared by pointer, so the same person must be represented by the same
 * PlayerEntry throughout. One player may hold places in both attack and defence: validate looks
 * for repeats within each side, while count_players counts him once.
 */
#include "data/MetaTeamFormation.h"

#include "common/Exceptions.h"
#include "data/PositionMapping.h"

#include <algorithm>

namespace ov {

MetaTeamFormation::MetaTeamFormation()
    : attack_slots(SLOT_COUNT),
      defence_slots(SLOT_COUNT),
      attack_second_priority{proto::RM, proto::HML, proto::KM, proto::HMR, proto::RR, proto::RL},
      defence_second_priority{proto::HML, proto::HMR, proto::KM, proto::RM, proto::HL, proto::HR} {}

void MetaTeamFormation::apply_formation(std::vector<tFormationSlot>& slots,
                                        const proto::Formation& formation) {
  // The shorter of the two lists sets the limit, so neither is read or written past its end.
  const std::size_t count = std::min<std::size_t>(slots.size(), formation.positions_size());
  for (std::size_t i = 0; i < count; ++i) {
    slots[i].identifier = formation.positions(static_cast<int>(i)).pos();
  }
}

const tFormationSlot* MetaTeamFormation::find_position(std::int32_t identifier) const {
  // TH is settled before the loops because field slots that have not yet received a formation also
  // carry TH and would otherwise be found first.
  if (identifier == proto::TH) {
    return &keeper_slot;
  }
  // A position present in both formations resolves to its attack slot here, whereas set_player
  // writes to both slots.
  for (const tFormationSlot& slot : attack_slots) {
    if (slot.identifier == identifier) {
      return &slot;
    }
  }
  for (const tFormationSlot& slot : defence_slots) {
    if (slot.identifier == identifier) {
      return &slot;
    }
  }
  return nullptr;
}

const tFormationSlot& MetaTeamFormation::get_position(std::int32_t identifier) const {
  const tFormationSlot* slot = find_position(identifier);
  if (!slot) {
    raise_invalid_parameters(__LINE__, __FILE__,
                             "Cant find the position_identifier: " + std::to_string(identifier),
                             "MeteTeamFormation::get_position()");
  }
  return *slot;
}

tFormationSlot& MetaTeamFormation::get_position(std::int32_t identifier) {
  // Casting const away is legal because this overload runs on a non-const object; the lookup and
  // its exception stay in one place.
  return const_cast<tFormationSlot&>(
      static_cast<const MetaTeamFormation&>(*this).get_position(identifier));
}

bool MetaTeamFormation::is_player_at(int kind, const db::PlayerEntry* player) const {
  switch (kind) {
    case SK_ATTACK_FIRST:
    case SK_ATTACK_SECOND:
    case SK_DEFENCE_FIRST:
    case SK_DEFENCE_SECOND: {
      const bool attack = kind == SK_ATTACK_FIRST || kind == SK_ATTACK_SECOND;
      const bool first = kind == SK_ATTACK_FIRST || kind == SK_DEFENCE_FIRST;
      for (const tFormationSlot& slot : attack ? attack_slots : defence_slots) {
        // A null player matches an empty place, so asking with null tells whether a place of this
        // kind is free.
        if ((first ? slot.first : slot.second) == player) {
          return true;
        }
      }
      return false;
    }
    case SK_FIRST_KEEPER:
      return keeper_slot.first == player;
    case SK_SECOND_KEEPER:
      return keeper_slot.second == player;
    default:
      return false;
  }
}

bool MetaTeamFormation::contains_player(const db::PlayerEntry* player) const {
  // The loop relies on the eSlotKind values being consecutive, from SK_ATTACK_FIRST to
  // SK_SECOND_KEEPER.
  for (int kind = SK_ATTACK_FIRST; kind <= SK_SECOND_KEEPER; ++kind) {
    if (is_player_at(kind, player)) {
      return true;
    }
  }
  return false;
}

int MetaTeamFormation::count_players() const {
  std::vector<const db::PlayerEntry*> seen;
  auto add = [&seen](const db::PlayerEntry* player) {
    // Someone who is first in attack and second in defence is added once; with six slots a side,
    // 26 places can thus be filled by 14 players.
    if (player && std::find(seen.begin(), seen.end(), player) == seen.end()) {
      seen.push_back(player);
    }
  };
  add(keeper_slot.first);
  add(keeper_slot.second);
  for (const tFormationSlot& slot : attack_slots) {
    add(slot.first);
    add(slot.second);
  }
  for (const tFormationSlot& slot : defence_slots) {
    add(slot.first);
    add(slot.second);
  }
  return static_cast<int>(seen.size());
}

void MetaTeamFormation::set_player(std::int32_t identifier, const db::PlayerEntry* player,
                                   bool as_first) {
  // The player's other places are left alone, so moving him means clearing the old place
  // separately. Passing null empties the matching places.
  auto place = [&](tFormationSlot& slot) {
    if (slot.identifier == identifier) {
      (as_first ? slot.first : slot.second) = player;
    }
  };
  for (tFormationSlot& slot : attack_slots) {
    place(slot);
  }
  for (tFormationSlot& slot : defence_slots) {
    place(slot);
  }
  place(keeper_slot);
}

void MetaTeamFormation::clear_players() {
  for (tFormationSlot& slot : attack_slots) {
    slot.first = slot.second = nullptr;
  }
  for (tFormationSlot& slot : defence_slots) {
    slot.first = slot.second = nullptr;
  }
  keeper_slot.first = keeper_slot.second = nullptr;
}

namespace {

// The code of the first pair of slots with different identifiers that share
// a first (first_code) or second (second_code) player, or -1.
int find_shared_player(const std::vector<tFormationSlot>& slots, int first_code, int second_code) {
  for (const tFormationSlot& a : slots) {
    for (const tFormationSlot& b : slots) {
      // Skipping equal identifiers also keeps a slot from being compared with itself.
      if (a.identifier == b.identifier) {
        continue;
      }
      // The null test keeps two empty places from counting as a shared player. Firsts are compared
      // with firsts and seconds with seconds, so a player who is first in one slot and second in
      // another is not reported.
      if (a.first && a.first == b.first) {
        return first_code;
      }
      if (a.second && a.second == b.second) {
        return second_code;
      }
    }
  }
  return -1;
}

bool is_field_player(const db::PlayerEntry* player) {
  return player && db::has_defence_position(player->get_definition().default_defend_pos());
}

bool is_goal_keeper(const db::PlayerEntry* player) {
  // Null fails this test as well as is_field_player, which is how validate rejects empty places on
  // the field and in goal alike.
  return player && !db::has_defence_position(player->get_definition().default_defend_pos());
}

}  // namespace

int MetaTeamFormation::validate() const {
  if (count_players() > 14) {
    return LC_TOO_MANY_PLAYERS;
  }
  // Defence is tested before attack, so when both sides repeat a player the defence code is
  // returned.
  const int defence =
      find_shared_player(defence_slots, LC_DEFENCE_FIRST_TWICE, LC_DEFENCE_SECOND_TWICE);
  if (defence >= 0) {
    return defence;
  }
  const int attack =
      find_shared_player(attack_slots, LC_ATTACK_FIRST_TWICE, LC_ATTACK_SECOND_TWICE);
  if (attack >= 0) {
    return attack;
  }
  for (const auto* slots : {&attack_slots, &defence_slots}) {
    for (const tFormationSlot& slot : *slots) {
      if (!is_field_player(slot.first) || !is_field_player(slot.second)) {
        return LC_KEEPER_ON_FIELD;
      }
    }
  }
  if (!is_goal_keeper(keeper_slot.first) || !is_goal_keeper(keeper_slot.second)) {
    return LC_FIELD_PLAYER_ON_GOAL;
  }
  return LC_VALID;
}

// The rating sums are taken in 64 bits so that twelve ratings near the 32-bit
// limit cannot overflow; each mean fits in 32 bits again.
std::int32_t MetaTeamFormation::get_attack_rating() const {
  std::int64_t sum = 0;
  for (const tFormationSlot& slot : attack_slots) {
    for (const db::PlayerEntry* player : {slot.first, slot.second}) {
      // Each rating is divided by ten, the number of attributes in the attack sum, before it is
      // added, and the remainder is dropped: 707 counts as 70.
      sum += player ? player->get_attack_rating() / 10 : 0;
    }
  }
  // Empty places lower the mean, since the divisor counts places and not players: a single player
  // worth 70 in six slots gives 70 / 12 = 5.
  const auto places = 2 * static_cast<std::int64_t>(attack_slots.size());
  return places == 0 ? 0 : static_cast<std::int32_t>(sum / places);
}

std::int32_t MetaTeamFormation::get_defence_rating() const {
  std::int64_t sum = 0;
  for (const tFormationSlot& slot : defence_slots) {
    for (const db::PlayerEntry* player : {slot.first, slot.second}) {
      sum += player ? player->get_defence_rating() / 9 : 0;
    }
  }
  const auto places = 2 * static_cast<std::int64_t>(defence_slots.size());
  return places == 0 ? 0 : static_cast<std::int32_t>(sum / places);
}

std::int32_t MetaTeamFormation::get_overall_rating() const {
  auto part = [](const db::PlayerEntry* player) -> std::int32_t {
    if (!player) {
      return 0;
    }
    // The divisors are the numbers of attributes summed, nine for a keeper and fourteen for a
    // field player, which puts both on the same scale.
    return player->get_overall_rating() / (player->is_keeper() ? 9 : 14);
  };
  // Widening the first operand makes the addition 64-bit. The pairs added below may stay in 32
  // bits because each part has already been divided by at least nine.
  std::int64_t sum = std::int64_t{part(keeper_slot.first)} + part(keeper_slot.second);
  for (const auto* slots : {&attack_slots, &defence_slots}) {
    for (const tFormationSlot& slot : *slots) {
      sum += part(slot.first) + part(slot.second);
    }
  }
  // The 2 added for the keeper places keeps the divisor above zero even without field slots; six
  // slots a side give 26.
  const auto places = 2 * static_cast<std::int64_t>(attack_slots.size() + defence_slots.size()) + 2;
  return static_cast<std::int32_t>(sum / places);
}

}  // namespace ov
