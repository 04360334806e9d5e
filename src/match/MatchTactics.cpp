/*
 * Answers the AI's questions about the match by asking the match model anew at each call, so
 * state, clock and ball are as current as the model. Only find_zone_id() keeps earlier answers. A
 * missing ball gives the zero vector or null, and a missing field counts as outside the goal area.
 */
#include "match/MatchTactics.h"

#include "ball/BallCollector.h"
#include "ball/BallModel.h"
#include "engine/Field.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TacticalPlayer.h"
#include "player/TacticalTeam.h"
#include "player/TeamModel.h"

#include <cstring>

namespace ov {

// The match is held by reference and must outlive this object.
MatchTactics::MatchTactics(const MatchModel& match, const proto::DataModel& layout)
    : match_(match), zones_(layout) {}

int MatchTactics::get_state_id() const {
  return match_.get_current_state_id();
}

bind::ITacticalTeam* MatchTactics::get_standard_situation_team() const {
  return tactical_of(match_.get_standard_team());
}

float MatchTactics::get_remaining_time() const {
  return match_.get_status().period_time_left;
}

float MatchTactics::get_passive_time() const {
  return match_.get_status().passive_time_left;
}

Ogre::Vector3 MatchTactics::get_ball_position() const {
  BallModel* ball = match_.get_ball();
  return ball ? ball->get_position() : Ogre::Vector3::ZERO;
}

bind::ITacticalTeam* MatchTactics::get_ball_owner() const {
  BallModel* ball = match_.get_ball();
  return ball ? tactical_of(dynamic_cast<TeamModel*>(ball->get_ball_owner())) : nullptr;
}

bind::ITacticalPlayer* MatchTactics::get_ball_holder() const {
  BallModel* ball = match_.get_ball();
  return ball ? tactical_of(as_player(ball->get_ball_holder())) : nullptr;
}

bool MatchTactics::is_in_goal_area(int which, const Ogre::Vector2& point) const {
  const Field* field = match_.get_field();
  return field && field->is_in_goal_area(which, point);
}

int MatchTactics::find_zone_id(const Ogre::Vector2& point) const {
  std::uint32_t x = 0, y = 0;
  std::memcpy(&x, &point.x, sizeof x);
  std::memcpy(&y, &point.y, sizeof y);
  // The slot stores all 64 bits, so two points that share a slot are still told apart; the later
  // one replaces the earlier.
  const std::uint64_t bits = (std::uint64_t{x} << 32) | y;
  // The product may wrap, which is well defined for unsigned values; the remainder picks one of
  // the 32 slots, for example 33 gives slot 1.
  tZoneOfPoint& slot = zone_of_point_[(x * 31u + y) % zone_of_point_.size()];
  // The flag is needed because the point (0, 0) has the bits 0, just like a slot not yet filled.
  if (!slot.known || slot.bits != bits) {
    slot.bits = bits;
    slot.id = zones_.find_zone_id(point);
    slot.known = true;
  }
  return slot.id;
}

Ogre::Vector2 MatchTactics::get_zone_centre(int id) const {
  return zones_.has_zone(id) ? zones_.centre(id) : Ogre::Vector2::ZERO;
}

}  // namespace ov
