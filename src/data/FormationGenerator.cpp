/*
 * Builds a team's whole line-up from player ratings: a first and a second player for each attack
 * and defence place and for the goal. generate_default_formation runs the steps in a fixed order
 * on one line-up, and the later steps ask it who is already in. Keepers come first, then the
 * firsts of one half, their counterparts in the other half and that half's remaining firsts. New
 * players then join as seconds up to the squad limit, and squad members fill the seconds still
 * open. The mode decides which half is served first.
 */
#include "data/FormationGenerator.h"

#include "common/Exceptions.h"
#include "data/PositionMapping.h"

#include <algorithm>
#include <cstdlib>

namespace ov {

namespace {

// Limit on different players in the line-up. A new player is admitted only below it, while one
// already in may still take further places.
constexpr int MAX_SQUAD = 14;

using PlayerList = std::vector<const db::PlayerEntry*>;

// The player's default position in the half that the place kind belongs to.
proto::ePosition position_in_half(const db::PlayerEntry* player, int kind) {
  const bool attack =
      kind == MetaTeamFormation::SK_ATTACK_FIRST || kind == MetaTeamFormation::SK_ATTACK_SECOND;
  return attack ? player->get_attack_position() : player->get_defence_position();
}

// A wing covers his slot alone: first and second player at once.
bool covers_alone(const db::PlayerEntry* player, int kind) {
  // The player's own default position decides, not the slot he was given, so a wing who fills in
  // elsewhere covers that slot alone too.
  if (kind == MetaTeamFormation::SK_ATTACK_FIRST) {
    const proto::ePosition p = player->get_attack_position();
    return p == proto::LA || p == proto::RA;
  }
  const proto::ePosition p = player->get_defence_position();
  return p == proto::AL || p == proto::AR;
}

// Best rating first. Only pointers are copied, so the team's own order stays untouched. The stable
// sort keeps equal ratings in their incoming order, so the same ratings give the same list on each
// run.
template <class Rating>
PlayerList sorted_by(const std::vector<db::PlayerEntry*>& players, Rating rating) {
  PlayerList list(players.begin(), players.end());
  std::stable_sort(list.begin(), list.end(),
                   [&rating](const db::PlayerEntry* a, const db::PlayerEntry* b) {
                     return rating(a) > rating(b);
                   });
  return list;
}

}  // namespace

FormationGenerator::FormationGenerator(const db::TeamEntry& team, int mode, tCoinToss coin_toss)
    : team_(team),
      mode_(mode),
      coin_toss_(coin_toss ? std::move(coin_toss) : tCoinToss([]() { return std::rand(); })) {}

// Gives the slot the best-rated player whose default position matches it, else the best-rated one
// who may be taken at all. With nobody eligible the slot stays as it was.
void FormationGenerator::fill_first(MetaTeamFormation& line_up, tFormationSlot& slot, int kind,
                                    const PlayerList& list) const {
  // At 13 players a newcomer may still enter; at 14 only those already in the line-up qualify.
  // Nobody is first twice in the same half, and keepers never play in the field.
  auto may_take = [&](const db::PlayerEntry* p) {
    return (line_up.contains_player(p) || line_up.count_players() < MAX_SQUAD) &&
           !line_up.is_player_at(kind, p) && !p->is_keeper();
  };
  const db::PlayerEntry* chosen = nullptr;
  for (const db::PlayerEntry* p : list) {
    if (position_in_half(p, kind) == slot.identifier && may_take(p)) {
      chosen = p;
      break;
    }
  }
  if (!chosen) {
    for (const db::PlayerEntry* p : list) {
      if (may_take(p)) {
        chosen = p;
        break;
      }
    }
  }
  if (!chosen) {
    return;
  }
  slot.first = chosen;
  if (covers_alone(chosen, kind)) {
    slot.second = chosen;
  }
}

// Copies only the first player across, not the second, so a wing's counterpart slot still gets its
// second from the later steps. Needs the firsts of the starting half in place. With attack first,
// a toss of 4 shares the RR player, while a toss of 7 leaves that counterpart for fill_half.
void FormationGenerator::share_counterparts(MetaTeamFormation& line_up, bool attack_first,
                                            bool even_toss) const {
  // The same player covers the same lane in both halves, except the centre
  // (never) and the back beside him (on an even toss only).
  const std::int32_t never = attack_first ? proto::RM : proto::HML;
  const std::int32_t on_even = attack_first ? proto::RR : proto::HMR;
  for (const tFormationSlot& slot : attack_first ? line_up.attack_slots : line_up.defence_slots) {
    if (slot.identifier == never || (slot.identifier == on_even && !even_toss)) {
      continue;
    }
    const proto::ePosition counterpart =
        get_counterpart_position(static_cast<proto::ePosition>(slot.identifier));
    if (counterpart == proto::TH) {
      continue;  // a slot without a field position has no counterpart; never the keeper's place
    }
    line_up.get_position(counterpart).first = slot.first;
  }
}

void FormationGenerator::complete_squad(MetaTeamFormation& line_up, const PlayerList& by_attack,
                                        const PlayerList& by_defence) const {
  const std::vector<std::int32_t>& priority =
      mode_ == 0 ? line_up.attack_second_priority : line_up.defence_second_priority;
  // Counted once, before anyone is added: with 9 players in, 5 are missing, so at most the first
  // five priority positions get a new player.
  const int missing = MAX_SQUAD - line_up.count_players();
  for (int i = 0;
       i < missing && i < static_cast<int>(priority.size()) && i < MetaTeamFormation::SLOT_COUNT;
       ++i) {
    const std::int32_t position = priority[static_cast<std::size_t>(i)];
    const bool attack = is_attack_position(static_cast<proto::ePosition>(position));
    const PlayerList& list = attack ? by_attack : by_defence;
    const int kind =
        attack ? MetaTeamFormation::SK_ATTACK_SECOND : MetaTeamFormation::SK_DEFENCE_SECOND;
    tFormationSlot& slot = line_up.get_position(position);

    auto may_take = [&](const db::PlayerEntry* p) {
      return !line_up.contains_player(p) && line_up.count_players() < MAX_SQUAD &&
             !line_up.is_player_at(kind, p) && !p->is_keeper();
    };
    // A newcomer who fits the position replaces a second already set, such as a wing covering
    // alone.
    for (const db::PlayerEntry* p : list) {
      if (position_in_half(p, kind) == position && may_take(p)) {
        slot.second = p;
        break;
      }
    }
    // Players out of position are considered only for an empty second, so a wing keeps covering
    // alone when no newcomer fits his place.
    if (!slot.second) {
      for (const db::PlayerEntry* p : list) {
        if (may_take(p)) {
          slot.second = p;
          break;
        }
      }
    }
  }
}

// Draws only on players already in the line-up, so the squad cannot grow here. Default positions
// are ignored: the best-rated member not yet a second in that half gets the place.
void FormationGenerator::fill_seconds(MetaTeamFormation& line_up,
                                      std::vector<tFormationSlot>& slots,
                                      const PlayerList& by_attack,
                                      const PlayerList& by_defence) const {
  for (tFormationSlot& slot : slots) {
    if (slot.second) {
      continue;
    }
    const bool attack = is_attack_position(static_cast<proto::ePosition>(slot.identifier));
    const PlayerList& list = attack ? by_attack : by_defence;
    const int kind =
        attack ? MetaTeamFormation::SK_ATTACK_SECOND : MetaTeamFormation::SK_DEFENCE_SECOND;
    for (const db::PlayerEntry* p : list) {
      if (line_up.contains_player(p) && !line_up.is_player_at(kind, p) && !p->is_keeper()) {
        slot.second = p;
        break;
      }
    }
  }
}

void FormationGenerator::generate_default_formation(MetaTeamFormation& line_up) const {
  line_up.clear_players();

  // Keepers by overall rating; equal ratings keep their database order.
  const PlayerList keepers = sorted_by(
      team_.get_keepers(), [](const db::PlayerEntry* p) { return p->get_overall_rating(); });
  if (keepers.size() > 0) {
    line_up.keeper_slot.first = keepers[0];
  }
  if (keepers.size() > 1) {
    line_up.keeper_slot.second = keepers[1];
  }

  const PlayerList by_attack = sorted_by(
      team_.get_players(), [](const db::PlayerEntry* p) { return p->get_attack_rating(); });
  const PlayerList by_defence = sorted_by(
      team_.get_players(), [](const db::PlayerEntry* p) { return p->get_defence_rating(); });

  if (mode_ == 0 || mode_ == 1 || mode_ == 2) {
    const bool attack_first = mode_ != 2;
    auto fill_half = [&](bool attack) {
      auto& slots = attack ? line_up.attack_slots : line_up.defence_slots;
      const int kind =
          attack ? MetaTeamFormation::SK_ATTACK_FIRST : MetaTeamFormation::SK_DEFENCE_FIRST;
      // Firsts already set are kept, so the second call of fill_half leaves the shared
      // counterparts alone.
      for (tFormationSlot& slot : slots) {
        if (!slot.first) {
          fill_first(line_up, slot, kind, attack ? by_attack : by_defence);
        }
      }
    };
    fill_half(attack_first);
    // Tossed once per line-up, between the two halves, because sharing needs one half filled and
    // the other still open.
    const bool even_toss = coin_toss_() % 2 == 0;
    share_counterparts(line_up, attack_first, even_toss);
    fill_half(!attack_first);
  }

  complete_squad(line_up, by_attack, by_defence);

  if (mode_ == 0) {
    fill_seconds(line_up, line_up.attack_slots, by_attack, by_defence);
    fill_seconds(line_up, line_up.defence_slots, by_attack, by_defence);
  } else {
    fill_seconds(line_up, line_up.defence_slots, by_attack, by_defence);
    fill_seconds(line_up, line_up.attack_slots, by_attack, by_defence);
  }

  // One player may count as both first and second. By the time this check raises, the caller's
  // line-up has already been changed.
  auto complete = [](const tFormationSlot& slot) { return slot.first && slot.second; };
  const bool filled =
      std::all_of(line_up.attack_slots.begin(), line_up.attack_slots.end(), complete) &&
      std::all_of(line_up.defence_slots.begin(), line_up.defence_slots.end(), complete) &&
      complete(line_up.keeper_slot);
  if (!filled) {
    raise_invalid_state(__LINE__, __FILE__, "Generation Algorithm does not fill all positions",
                        "generate_default_formation");
  }
}

}  // namespace ov
