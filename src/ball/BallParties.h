#pragma once
// What the ball needs of the match, teams and players it plays with. The
// match model, the team model and the player model implement these.

#include "engine/MatchTypes.h"

#include <OgreVector.h>

namespace ov {

class BallCollector;
class Field;

class IBallTeam {
 public:
  virtual ~IBallTeam() = default;
  virtual eFieldSide get_side() const = 0;
  virtual IBallTeam* get_enemy_team() const = 0;
};

// A ball collector that is a player of a team.
class IBallPlayer {
 public:
  virtual ~IBallPlayer() = default;
  // Null while the player belongs to no team.
  virtual IBallTeam* get_team() const = 0;
  virtual bool is_keeper() const = 0;
};

class IBallMatch {
 public:
  virtual ~IBallMatch() = default;
  // A collector has taken the ball.
  virtual void on_get_ball(BallCollector* collector) = 0;
  // The state the match is in, and the one it has asked to switch to next.
  virtual eMatchStateId get_current_state_id() const = 0;
  virtual eMatchStateId get_requested_state_id() const = 0;
  virtual void request_state(eMatchStateId state) = 0;
  // The team that executes the next set piece (it attacks, its opponent defends).
  virtual void set_standard_situation_team(IBallTeam* team) = 0;
  // Where the next throw-in is taken.
  virtual void set_throwin_spot(const Ogre::Vector2& spot) = 0;
  virtual Field* get_field() const = 0;
};

}  // namespace ov
