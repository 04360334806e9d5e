#pragma once
// Starts one tactical move of the match's first team on demand: the first
// team attacks by its situation interpreter (taken under manual control),
// the second defends, both stand on their formation positions, the
// attackers nearest to the move's role points go there, the ball goes to
// the role that carries it, and the move starts if its situation holds.

#include "match/MatchSetup.h"

#include <qapf/SmartPtr.h>

#include <string>
#include <vector>

namespace ov {

class TeamModel;

namespace ai {
class ExecuteMoveGoal;
class SituationInterpreter;
class TacticalMove;
}  // namespace ai

namespace sb {

class SandboxGame;

// The match game of the set-up with 600 s halves and the computer playing
// both teams, not yet initialised; without motion parameters of its own the
// players move by the staged motion data.
qapf::SmartPtr<SandboxGame> make_tactical_game(const tMatchSetup& setup);

// A role label with a capital B or H gives its player the ball.
bool role_carries_ball(const std::string& label);

class TacticalMoveLoader {
 public:
  // The match of an initialised game; the interpreter of the first team's
  // data-driven attack is set to manual (a move it runs is cancelled).
  explicit TacticalMoveLoader(SandboxGame& game);

  ai::SituationInterpreter* get_interpreter() const { return interpreter_; }
  TeamModel* get_attackers() const { return attackers_; }
  TeamModel* get_defenders() const { return defenders_; }
  // Every move of every situation, in the interpreter's order.
  std::vector<ai::TacticalMove*> get_moves() const;

  // Puts the match in play (one tick when it is not), places the teams and
  // starts the move; false when its situation does not hold (the reasons are logged after "Could
  // not load situation:").
  bool load(ai::TacticalMove& move);

 private:
  SandboxGame& game_;
  TeamModel* attackers_ = nullptr;
  TeamModel* defenders_ = nullptr;
  ai::ExecuteMoveGoal* execute_ = nullptr;
  ai::SituationInterpreter* interpreter_ = nullptr;
};

}  // namespace sb
}  // namespace ov
