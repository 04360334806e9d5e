#pragma once
// Fills a line-up with the players of one team from their ratings and
// default positions: two keepers, a first and a second player for each of
// the twelve field positions, a squad of at most 14.

#include "data/MetaTeamFormation.h"
#include "data/TeamEntry.h"

#include <functional>
#include <vector>

namespace ov {

class FormationGenerator {
 public:
  // Source of the coin toss: returns a non-negative value whose parity
  // decides (even or odd). The game uses the C library's rand.
  using tCoinToss = std::function<int()>;

  // mode 0 or 1 fills the attack first, mode 2 the defence first; mode 0
  // completes the squad by attack_second_priority, modes 1 and 2 by
  // defence_second_priority. Start-up, the set-up screens and the
  // tournament all use mode 1.
  FormationGenerator(const db::TeamEntry& team, int mode, tCoinToss coin_toss = tCoinToss());

  // Fills the line-up, which must already carry the identifiers of its
  // formations; its previous players are discarded. Raises
  // InvalidStateException when a place stays empty, and
  // InvalidParametersException (from get_position) when the line-up lacks
  // a position the generator asks for.
  void generate_default_formation(MetaTeamFormation& line_up) const;

 private:
  using PlayerList = std::vector<const db::PlayerEntry*>;

  void fill_first(MetaTeamFormation& line_up, tFormationSlot& slot, int kind,
                  const PlayerList& list) const;
  void share_counterparts(MetaTeamFormation& line_up, bool attack_first, bool even_toss) const;
  void complete_squad(MetaTeamFormation& line_up, const PlayerList& by_attack,
                      const PlayerList& by_defence) const;
  void fill_seconds(MetaTeamFormation& line_up, std::vector<tFormationSlot>& slots,
                    const PlayerList& by_attack, const PlayerList& by_defence) const;

  const db::TeamEntry& team_;
  int mode_;
  tCoinToss coin_toss_;
};

}  // namespace ov
