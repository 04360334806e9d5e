#pragma once
// Temporary stand-in for the team's defence goal, used only while the real
// one is not in the tree: the list of opponents its interceptors attack.

#include "ai/Goal.h"

#include <vector>

namespace ov::ai {

class DefendTeamGoal : public TeamGoal {
  QAPF_TYPE_RECORD(DefendTeamGoal, TeamGoal)

 public:
  explicit DefendTeamGoal(TeamModel* team) : TeamGoal(team) {}
  // A player already in the list raises InvalidStateException.
  void add_striked_player(PlayerModel* player);
  void remove_striked_player(PlayerModel* player);
  bool is_striked_player(PlayerModel* player) const;
  const std::vector<PlayerModel*>& get_striked_players() const { return striked_; }

 private:
  std::vector<PlayerModel*> striked_;
};

}  // namespace ov::ai
