#pragma once
// The match as the AI's bindings read it: the state, the team taking the
// set piece, the clock, the passive-play countdown, the ball and the court's
// zones. Teams and players are handed on as their models' tactical faces
// (null for a party that is no team or player model).

#include "bind/TacticalParties.h"
#include "engine/CourtZones.h"

#include <array>
#include <cstdint>

namespace proto {
class DataModel;
}

namespace ov {

class MatchModel;

class MatchTactics : public bind::ITacticalMatch {
 public:
  // The zones of the court layout the stadium read.
  MatchTactics(const MatchModel& match, const proto::DataModel& layout);

  int get_state_id() const override;
  bind::ITacticalTeam* get_standard_situation_team() const override;
  float get_remaining_time() const override;
  float get_passive_time() const override;
  Ogre::Vector3 get_ball_position() const override;
  bind::ITacticalTeam* get_ball_owner() const override;
  bind::ITacticalPlayer* get_ball_holder() const override;
  bool is_in_goal_area(int which, const Ogre::Vector2& point) const override;
  int find_zone_id(const Ogre::Vector2& point) const override;
  // The zone's centre; the court's centre for an id of no zone.
  Ogre::Vector2 get_zone_centre(int id) const override;

 private:
  const MatchModel& match_;
  CourtZones zones_;
  // The zones of the last points asked for, by their bits: a situation's
  // roles ask for the same players' zones again and again within a tick,
  // and a point's zone never changes.
  struct tZoneOfPoint {
    std::uint64_t bits = 0;
    int id = 0;
    bool known = false;
  };
  mutable std::array<tZoneOfPoint, 32> zone_of_point_{};
};

}  // namespace ov
