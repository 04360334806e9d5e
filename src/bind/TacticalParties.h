#pragma once
// What the bindings read of the match, a team and a player, and what the
// orders ask a player to do. The match, team and player models implement
// these; tests use small fakes.

#include <OgreVector.h>

#include <string>
#include <vector>

namespace qapf {
class RandomNumberGenerator;
}

namespace ov {
namespace bind {

class ITacticalTeam;

// Where the last run a player was given stands.
enum eRunState : int { RS_NONE = 0, RS_RUNNING = 1, RS_ARRIVED = 2, RS_ABORTED = 3 };

// Action ids of the executor that the finish checks look at.
constexpr int ACTION_PASS = 3;
constexpr int ACTION_THROW = 5;
// Agent goal ids the tactics set or respect.
constexpr int GOAL_NONE = 0;
constexpr int GOAL_TACTICAL_MOVE = 7;
constexpr int GOAL_TIME_PENALTY = 12;
constexpr int GOAL_INTERCHANGE = 16;

class ITacticalPlayer {
 public:
  virtual ~ITacticalPlayer() = default;
  virtual ITacticalTeam* get_team() const = 0;
  virtual Ogre::Vector3 get_position() const = 0;
  Ogre::Vector2 get_position_2d() const {
    const Ogre::Vector3 p = get_position();
    return {p.x, p.z};
  }
  virtual const std::string& get_name() const = 0;
  virtual bool is_human_controlled() const = 0;
  virtual bool is_field_player() const = 0;
  virtual bool is_keeper() const = 0;
  virtual bool is_substitute() const = 0;
  // Whether his formation slot for the state he follows is the pivot's;
  // whether he stands within 0.9 m of it.
  virtual bool is_pivot() const = 0;
  virtual bool is_on_position() const = 0;
  // His agent: whether it takes goals from the team, and its next goal id.
  virtual bool accepts_goals() const = 0;
  virtual int get_next_goal_id() const = 0;
  virtual void set_next_goal_id(int id) = 0;
  // Orders: run to a court point (movement kind 1 walk, 2 run, 4 sprint),
  // pass, throw at goal; the executor's current action id (0 none) and the
  // one asked for that has not started yet (0 none).
  virtual void move_to(const Ogre::Vector2& court_point, int movement_kind) = 0;
  virtual eRunState get_run_state() const = 0;
  virtual void start_pass(ITacticalPlayer* receiver) = 0;
  virtual void start_throw(int throw_kind) = 0;
  virtual int get_current_action() const = 0;
  virtual int get_next_action() const = 0;
};

class ITacticalTeam {
 public:
  virtual ~ITacticalTeam() = default;
  virtual bool is_attacking() const = 0;
  virtual bool is_defending() const = 0;
  virtual ITacticalTeam* get_enemy() const = 0;
  // Valid until the next call on this team.
  virtual const std::vector<ITacticalPlayer*>& get_field_players() const = 0;
  virtual ITacticalPlayer* get_keeper() const = 0;
  // The best-rated team-mate of the ball holder, or null.
  virtual ITacticalPlayer* get_best_pass_partner(bool force) const = 0;
  // Whether no opponent stands in the way of a pass between the two.
  virtual bool is_pass_lane_open(const ITacticalPlayer& from, const ITacticalPlayer& to) const = 0;
  // True while the team's data frame is mirrored (it attacks towards z = -20).
  virtual bool get_play_direction() const = 0;
  virtual bool nearest_to_enemy_goal(const ITacticalPlayer& player) const = 0;
  virtual bool has_human_players() const = 0;
};

class ITacticalMatch {
 public:
  virtual ~ITacticalMatch() = default;
  // 1 playing, 2 kick-off, 3 throw-in, 4 goal throw, 5 leaving, 6 entering,
  // 7 seven-metre throw, 8 seven-metre decision, 9 free throw.
  virtual int get_state_id() const = 0;
  virtual ITacticalTeam* get_standard_situation_team() const = 0;
  virtual float get_remaining_time() const = 0;
  virtual float get_passive_time() const = 0;
  virtual Ogre::Vector3 get_ball_position() const = 0;
  virtual ITacticalTeam* get_ball_owner() const = 0;
  virtual ITacticalPlayer* get_ball_holder() const = 0;
  // which 0: either goal area, 1: the one at z = +20, 2: the one at z = -20.
  virtual bool is_in_goal_area(int which, const Ogre::Vector2& point) const = 0;
  // Id of the court zone holding the (unmirrored) point, 0 for none.
  virtual int find_zone_id(const Ogre::Vector2& point) const = 0;
  virtual Ogre::Vector2 get_zone_centre(int id) const = 0;
};

// Who fills a role of the situation being run, by role key.
class IRoleLookup {
 public:
  virtual ~IRoleLookup() = default;
  virtual ITacticalPlayer* find_bound_player(const std::string& key) const = 0;
};

// The evaluation context: the callers write what they are responsible for
// just before the calls, and clear it when they are done.
struct Context {
  const IRoleLookup* situation = nullptr;
  ITacticalPlayer* agent = nullptr;
  ITacticalTeam* team = nullptr;
  ITacticalMatch* match = nullptr;
  qapf::RandomNumberGenerator* random = nullptr;  // the game's generator
  void clear() { *this = Context(); }
};

// A point of the data frame (a team attacking z = +20) on the court, for
// the team's play direction: mirrored through the centre when it is set.
inline Ogre::Vector2 to_court(const Ogre::Vector2& data_point, bool mirrored) {
  return mirrored ? -data_point : data_point;
}

}  // namespace bind
}  // namespace ov
