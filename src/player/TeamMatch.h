#pragma once
// What the teams and players ask of the match they play in, beyond what the
// ball asks (BallParties.h). The match model implements it; the teams of a
// game without a match (the seven-metre shoot-out) have none.

#include "ball/BallParties.h"

#include <OgreVector.h>

namespace ov {

class PlayerModel;
class TeamModel;

class ITeamMatch : public IBallMatch {
 public:
  // The first (home) and second (visitor) team.
  virtual TeamModel* get_home_team() const = 0;
  virtual TeamModel* get_visitor_team() const = 0;
  // The team that executes the current set piece, or null.
  virtual IBallTeam* get_standard_situation_team() const = 0;
  virtual bool is_serving_time_penalty(const PlayerModel& player) const = 0;
  // Entries of the time-penalty list whose player belongs to the team.
  virtual int count_time_penalties(const TeamModel& team) const = 0;
  // Tells the match listeners that the team's defence tactic changed.
  virtual void on_defense_tactic_changed(TeamModel& team) = 0;
  // The team's state changed: the passive-play timer starts again.
  virtual void reset_passive_timer(TeamModel& team) = 0;
  // Seconds left on the passive-play count, and its full length.
  virtual float get_passive_time_left() const = 0;
  virtual float get_passive_play_time() const = 0;
  // Sets up the next free throw: its spot and whether it is awarded for
  // passive play.
  virtual void set_free_throw(const Ogre::Vector2& spot, bool passive_award) = 0;
};

}  // namespace ov
