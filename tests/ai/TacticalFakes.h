/*
 * Orders and their effects are kept apart here. A player's order only records a target, a run
 * state or an action; FakeMatch::step then moves the players of the one team it is given and hands
 * on or frees the ball. The fakes share the match's holder, from which the ball's owner and its
 * position after a step are derived. The teams own their players, while the match and the players
 * refer to each other by plain references and pointers, so those objects must outlive their use.
 * Tests set up cases by writing the public fields directly.
 */
#pragma once
// A small world for the tactics: players, teams and a match that answer
// the bindings and carry out orders one tick later (a run arrives, a pass
// reaches its receiver or is dropped, a throw leaves the hand).

#include "bind/TacticalParties.h"
#include "engine/CourtZones.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

class FakeTeam;
class FakeMatch;

class FakePlayer : public ov::bind::ITacticalPlayer {
 public:
  // The 2D point's y becomes the z of the 3D position and the height is 0; step() converts the
  // same way in both directions.
  FakePlayer(FakeMatch& match, FakeTeam& team, std::string name, Ogre::Vector2 at)
      : match(match), team(team), name(std::move(name)), position(at.x, 0.0f, at.y) {}

  ov::bind::ITacticalTeam* get_team() const override;
  Ogre::Vector3 get_position() const override { return position; }
  const std::string& get_name() const override { return name; }
  bool is_human_controlled() const override { return human; }
  bool is_field_player() const override { return true; }
  bool is_keeper() const override { return false; }
  bool is_substitute() const override { return false; }
  bool is_pivot() const override { return pivot; }
  bool is_on_position() const override { return false; }
  bool accepts_goals() const override { return accepts; }
  int get_next_goal_id() const override { return next_goal; }
  void set_next_goal_id(int id) override { next_goal = id; }
  // The position stays as it was until step(). A second order before that replaces the target, so
  // only the last one is reached, but runs counts both.
  void move_to(const Ogre::Vector2& point, int kind) override {
    target = point;
    movement_kind = kind;
    run = ov::bind::RS_RUNNING;
    ++runs;
  }
  ov::bind::eRunState get_run_state() const override { return run; }
  void start_pass(ov::bind::ITacticalPlayer* to) override;
  void start_throw(int kind) override;
  int get_current_action() const override { return action; }
  // Orders start at once here: nothing waits to start.
  int get_next_action() const override { return 0; }

  FakeMatch& match;
  FakeTeam& team;
  std::string name;
  Ogre::Vector3 position;
  bool human = false;
  bool pivot = false;
  bool accepts = true;
  int next_goal = 0;
  Ogre::Vector2 target = Ogre::Vector2::ZERO;
  int movement_kind = 0;
  int runs = 0;
  ov::bind::eRunState run = ov::bind::RS_NONE;
  int action = 0;
  // His passes end without the ball leaving his hand (no clip fits).
  bool drops_passes = false;
  // Stays set after the pass has ended, so it names the last receiver asked for, not a pass in
  // progress.
  ov::bind::ITacticalPlayer* receiver = nullptr;
  int throws = 0;
  Ogre::Vector2 thrown_from = Ogre::Vector2::ZERO;
};

class FakeTeam : public ov::bind::ITacticalTeam {
 public:
  bool is_attacking() const override { return attacking; }
  bool is_defending() const override { return !attacking; }
  ov::bind::ITacticalTeam* get_enemy() const override { return enemy; }
  // Refills the shared list at each call and returns a reference to it. A caller that keeps the
  // reference sees it rewritten by the next call, and iterators into it do not survive that call.
  const std::vector<ov::bind::ITacticalPlayer*>& get_field_players() const override {
    list.clear();
    for (const auto& p : players) list.push_back(p.get());
    return list;
  }
  mutable std::vector<ov::bind::ITacticalPlayer*> list;
  ov::bind::ITacticalPlayer* get_keeper() const override { return nullptr; }
  ov::bind::ITacticalPlayer* get_best_pass_partner(bool) const override { return partner; }
  bool get_play_direction() const override { return mirrored; }
  bool nearest_to_enemy_goal(const ov::bind::ITacticalPlayer&) const override { return false; }
  bool has_human_players() const override { return false; }
  bool is_pass_lane_open(const ov::bind::ITacticalPlayer&,
                         const ov::bind::ITacticalPlayer& to) const override {
    // Players are compared by address and the passer plays no part; with an empty list each lane
    // is open.
    return std::find(blocked.begin(), blocked.end(), &to) == blocked.end();
  }

  // The reference returned stays valid when more players are added, because the vector holds
  // pointers and the players themselves do not move.
  FakePlayer& add(FakeMatch& match, const std::string& name, Ogre::Vector2 at) {
    players.push_back(std::make_unique<FakePlayer>(match, *this, name, at));
    return *players.back();
  }

  bool attacking = true;
  bool mirrored = false;
  ov::bind::ITacticalTeam* enemy = nullptr;
  ov::bind::ITacticalPlayer* partner = nullptr;
  // Team-mates an opponent stands in the way to.
  std::vector<const ov::bind::ITacticalPlayer*> blocked;
  std::vector<std::unique_ptr<FakePlayer>> players;
};

class FakeMatch : public ov::bind::ITacticalMatch {
 public:
  explicit FakeMatch(const ov::CourtZones& zones) : zones(zones) {}

  int get_state_id() const override { return state; }
  ov::bind::ITacticalTeam* get_standard_situation_team() const override { return set_piece; }
  float get_remaining_time() const override { return remaining; }
  float get_passive_time() const override { return passive; }
  Ogre::Vector3 get_ball_position() const override { return ball; }
  ov::bind::ITacticalTeam* get_ball_owner() const override {
    return holder ? holder->get_team() : nullptr;
  }
  ov::bind::ITacticalPlayer* get_ball_holder() const override { return holder; }
  bool is_in_goal_area(int which, const Ogre::Vector2& point) const override;
  int find_zone_id(const Ogre::Vector2& point) const override { return zones.find_zone_id(point); }
  Ogre::Vector2 get_zone_centre(int id) const override { return zones.centre(id); }

  // Carries out last tick's orders: runs arrive, passes reach their
  // receivers, throws leave the hand.
  void step(FakeTeam& team);

  // Held by reference: the zones must outlive the match.
  const ov::CourtZones& zones;
  int state = 1;
  ov::bind::ITacticalTeam* set_piece = nullptr;
  float remaining = 600.0f;
  float passive = 25.0f;
  Ogre::Vector3 ball = Ogre::Vector3::ZERO;
  FakePlayer* holder = nullptr;
};

// Defined down here because FakeTeam must be complete before its address can convert to the
// interface.
inline ov::bind::ITacticalTeam* FakePlayer::get_team() const {
  return &team;
}

inline void FakePlayer::start_pass(ov::bind::ITacticalPlayer* to) {
  receiver = to;
  action = ov::bind::ACTION_PASS;
}

inline void FakePlayer::start_throw(int) {
  // Without the ball the order leaves no trace: the action stays as it was and step() counts no
  // throw.
  if (match.holder != this) return;
  action = ov::bind::ACTION_THROW;
}

inline bool FakeMatch::is_in_goal_area(int which, const Ogre::Vector2& point) const {
  // A which of 1 accepts only zone 1 and 2 only zone 2; any other value, such as 0, accepts both.
  return (which != 2 && zones.find_zone_id(point) == 1) ||
         (which != 1 && zones.find_zone_id(point) == 2);
}

// Only this team's orders are carried out. For each player the run comes before the action, so a
// throw ordered together with a run is recorded from the point of arrival.
inline void FakeMatch::step(FakeTeam& team) {
  for (const auto& p : team.players) {
    if (p->run == ov::bind::RS_RUNNING) {
      p->position = Ogre::Vector3(p->target.x, 0.0f, p->target.y);
      p->run = ov::bind::RS_ARRIVED;
    }
    if (p->action == ov::bind::ACTION_PASS) {
      // The cast is unchecked and holds only while receivers are FakePlayers. A dropped pass ends
      // its action as well but leaves the holder alone, which is how a caller can tell the two
      // apart.
      if (!p->drops_passes) holder = static_cast<FakePlayer*>(p->receiver);
      p->action = 0;
    } else if (p->action == ov::bind::ACTION_THROW) {
      ++p->throws;
      p->thrown_from = Ogre::Vector2(p->position.x, p->position.z);
      holder = nullptr;
      p->action = 0;
    }
  }
  // Done after the loop because a receiver later in the list may still arrive from a run after the
  // pass to him was handled. With no holder the ball stays where it last was.
  if (holder) ball = holder->position;
}

}  // namespace vtest
