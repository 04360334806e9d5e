#pragma once
// A player's link to its team and match (a base of the player model): the
// own and the enemy goal, the distances to them, and the delayed adoption of
// a new team state after the player's reaction time.

#include "engine/MatchTypes.h"

#include <qapf/Archive.h>
#include <qapf/Notification.h>

#include <OgreVector.h>

#include <cstdint>

namespace qapf {
class Environment;
}

namespace ov {

class Goal;
class ITeamMatch;
class PlayerModel;
class TeamMember;
class TeamModel;

// A player took up his team's new state (kind is always 0).
struct tTeamMemberNotifyParameter : public qapf::tNotifyViewParameter {
  tTeamMemberNotifyParameter(TeamMember* member, std::int32_t state)
      : member(member), new_team_state(state) {}
  std::int32_t kind = 0;
  TeamMember* member;
  std::int32_t new_team_state;
};

class TeamMember {
 public:
  // Team and match from the team (null without one); the adopted state is
  // the team's current state.
  TeamMember(PlayerModel* owner, TeamModel* team);
  virtual ~TeamMember() = default;
  TeamMember(const TeamMember&) = delete;
  TeamMember& operator=(const TeamMember&) = delete;

  // Called by the team for every player when the team's state changes. A
  // player on court adopts it after his reaction time (the script's), one
  // off court at once and silently.
  virtual void on_team_state_changed(eTeamState new_state);

  TeamModel* get_member_team() const { return team_; }
  ITeamMatch* get_match() const { return match_; }
  // The team's own goal; null without team or match.
  Goal* get_own_goal() const;
  Goal* get_enemy_goal() const;
  // Distance on the floor from the goal's centre; 0 without team or match.
  float get_distance_to_own_goal() const;
  float get_distance_to_enemy_goal() const;

  // Counts down a pending switch and adopts the team's state when it runs
  // out (the owner's views are told).
  void update_team_switch(float dt);

  eTeamState get_adopted_team_state() const { return adopted_state_; }
  float get_switch_delay() const { return switch_delay_; }
  const Ogre::Vector2& get_member_position() const { return member_position_; }
  void set_member_position(const Ogre::Vector2& p) { member_position_ = p; }

  // Switch delay, adopted state, position (x, z), team and match ids.
  void serialize_member(qapf::tArchive& archive) const;
  void deserialize_member(qapf::tArchive& archive, qapf::Environment* game);

 protected:
  void set_member_team(TeamModel* team);

 private:
  TeamModel* team_ = nullptr;
  ITeamMatch* match_ = nullptr;
  PlayerModel* owner_;
  float switch_delay_ = 0.0f;  // seconds; 0 while no switch is pending
  eTeamState adopted_state_ = TS_ATTACK;
  Ogre::Vector2 member_position_ = Ogre::Vector2::ZERO;
};

}  // namespace ov
