#pragma once
// Hears a match's punishments, tactic changes and its end (the match
// screen). Every hook does nothing unless overridden.

namespace ov {

class PlayerModel;
class TeamModel;

class MatchListener {
 public:
  virtual ~MatchListener() = default;
  virtual void on_warning(PlayerModel*) {}
  virtual void on_time_penalty(PlayerModel*) {}
  virtual void on_disqualification(PlayerModel*) {}
  virtual void on_defense_tactic_changed(TeamModel*) {}
  // Never raised by the match.
  virtual void on_other(void*) {}
  // Once, when the match is over.
  virtual void on_match_over() {}
};

}  // namespace ov
