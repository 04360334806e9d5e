/*
 * Steers whole teams through the parts of a match without open play by handing orders to the
 * single players. During a seven-metre throw, update splits on which team throws: executor_update
 * or defender_update picks a place per field player with spot_from_goal and sends him there
 * through walk_to_place, which may bend the way with way_round. The leaving and entering goals are
 * countdown timers that activate resets; they report GOAL_RUNNING throughout, so their end comes
 * from outside. The replay methods handle the flags first and then the delay, and writing and
 * reading must keep the same order.
 */
#include "ai/FieldTeamGoals.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "ai/SituationInterpreter.h"
#include "ball/BallModel.h"
#include "engine/ReplayRecord.h"
#include "match/MatchBreakStates.h"
#include "match/MatchSetPieceStates.h"

#include "ai/AgentOrders.h"
#include "ai/PlayerAgentAI.h"
#include "common/Exceptions.h"
#include "engine/CourtGeometry.h"
#include "engine/Goal.h"
#include "match/MatchModel.h"
#include "match/MatchSevenMeterStates.h"
#include "match/SevenMeter.h"
#include "player/Action.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace ov::ai {

namespace {

constexpr float DRAW_RANGE = 2147483647.0f;

// For draws from 0 to 2147483647 the result runs from 0 to 1. A float rounds that limit to
// 2147483648, and the largest draw converts to the same value, so 1.0 itself can come out.
float unit_draw(TeamModel& team) {
  return static_cast<float>(team.get_random_generator().draw()) / DRAW_RANGE;
}

}  // namespace

// --- SevenMeterTeamGoal ---

SevenMeterTeamGoal::SevenMeterTeamGoal(TeamModel* team)
    : TeamGoal(team),
      seven_meter_state_(team ? dynamic_cast<MatchState7M*>(orders::match_state(*team, MS_7MTHROW))
                              : nullptr) {}

std::int32_t SevenMeterTeamGoal::update(float /*dt*/) {
  // The constructor may have found no state, so the lookup is repeated until it yields one; until
  // then no orders go out.
  if (!seven_meter_state_)
    seven_meter_state_ = dynamic_cast<MatchState7M*>(orders::match_state(*team_, MS_7MTHROW));
  if (!seven_meter_state_) return GOAL_RUNNING;
  if (!orders::in_state(*team_, seven_meter_state_)) {
    terminate();
    return GOAL_COMPLETED;
  }
  SevenMeter& throw_7m = seven_meter_state_->get_seven_meter();
  PlayerModel* thrower = throw_7m.get_thrower();
  // With no thrower named, p != thrower holds for each player, so whoever has the ball drops it.
  // The action test keeps the drop from being requested again while it runs.
  for (PlayerModel* p : team_->get_field_players())
    if (p->holds_ball() && p != thrower && p->get_current_action_id() != action::AT_DROP)
      p->request_action(action::AT_DROP);
  if (!thrower) return GOAL_RUNNING;

  if (throw_7m.is_active()) {
    if (thrower->get_team() == team_)
      executor_update(*thrower);
    else
      defender_update();
  }

  const TeamModel* attacked = thrower->get_team() ? thrower->get_team()->get_enemy_team() : nullptr;
  // The attacked goal belongs to the thrower's enemies: their side FS_LEFT gives zone 1, anything
  // else, also a thrower without a team, gives zone 2.
  const int zone = attacked && attacked->get_side() == FS_LEFT ? 1 : 2;
  for (PlayerModel* p : team_->get_field_players()) {
    // Players with a part in the throw may stand in the zone, and one already leaving it is not
    // ordered again.
    if (orders::has(*p, AG_7M_THROWER) || orders::has(*p, AG_7M_KEEPER) ||
        orders::has(*p, AG_LEAVEAREA))
      continue;
    // A walk to his place outside the 9 m line leads out of the zone.
    if (throw_7m.is_active() && orders::has(*p, AG_MOVETO)) continue;
    if (p->is_in_free_throw_zone(zone)) {
      agent_goal_setup().leave_area(*p, 1);
      orders::give(*p, AG_LEAVEAREA);
    }
  }
  return GOAL_RUNNING;
}

void SevenMeterTeamGoal::executor_update(PlayerModel& thrower) {
  const TeamModel::PlayerList& field = team_->get_field_players();
  if (std::find(field.begin(), field.end(), &thrower) == field.end())
    raise_invalid_state(__LINE__, __FILE__,
                        "The guy who should exexute the 7m throw isnt on the field anymore.",
                        "SevenMeterTeamGoal::executor_update");
  // The team-mates wait outside the 9 m line for a rebound, each on the
  // ray from the attacked goal towards his attack position.
  const TeamModel* attacked = team_->get_enemy_team();
  const ov::Goal* goal = attacked ? attacked->get_own_goal() : nullptr;
  const Ogre::Vector2 g = goal ? goal->get_position_2d() : Ogre::Vector2::ZERO;
  for (PlayerModel* p : field) {
    if (p == &thrower) {
      // update comes here each tick while the throw is active, so the order is given just when he
      // does not have it yet.
      if (!orders::has(*p, AG_7M_THROWER)) orders::give(*p, AG_7M_THROWER);
      continue;
    }
    const Ogre::Vector2 f = team_->get_formation_position(*p, TeamModel::FK_ATTACK).position_2d;
    walk_to_place(*p, g, spot_from_goal(g, f - g, WALL_DISTANCE));
  }
}

void SevenMeterTeamGoal::walk_to_place(PlayerModel& player, const Ogre::Vector2& goal_centre,
                                       const Ogre::Vector2& spot) {
  // One walk to the place; a player standing by it outside the 9 m line
  // stays there without one.
  const Ogre::Vector2 at = player.get_position_2d();
  // Both tests are needed: a player 0.7 m from a spot at 9.5 m may stand 8.8 m from the mouth,
  // inside the line, and still has to walk.
  if (at.squaredDistance(spot) < PLACE_REACHED * PLACE_REACHED &&
      from_mouth(goal_centre, at) >= FREE_LINE + WAY_MARGIN)
    return;
  const Ogre::Vector2 to = way_round(goal_centre, at, spot);
  // The target is set anew on each call because way_round may return a point that moves on as the
  // player does; the order itself is given once. The y of the 2D points is the z of the 3D ones.
  agent_goal_setup().move_to(player, Ogre::Vector3(to.x, 0.0f, to.y));
  if (!orders::has(player, AG_MOVETO)) orders::give(player, AG_MOVETO);
}

float SevenMeterTeamGoal::from_mouth(const Ogre::Vector2& goal_centre, const Ogre::Vector2& p) {
  // Within GOAL_AREA_ARC_CENTRE_X to either side of the centre the sideways part is 0 and the
  // distance is the plain depth; further out it is measured from the nearer end of that stretch.
  // The depth is squared, so a point behind the goal counts like one in front.
  const float across =
      std::max(0.0f, std::fabs(p.x - goal_centre.x) - court::GOAL_AREA_ARC_CENTRE_X);
  return std::sqrt(across * across + (p.y - goal_centre.y) * (p.y - goal_centre.y));
}

Ogre::Vector2 SevenMeterTeamGoal::way_round(const Ogre::Vector2& goal_centre,
                                            const Ogre::Vector2& from, const Ogre::Vector2& spot) {
  // From inside the line the way out is the straight one.
  if (from_mouth(goal_centre, from) < FREE_LINE) return spot;
  bool clear = true;
  // Tests the 15 inner points of the straight way, from 1/16 to 15/16 of it. With the margin, a
  // point 9.1 m from the mouth already counts as blocked.
  for (int i = 1; i < WAY_SAMPLES && clear; ++i)
    clear = from_mouth(goal_centre, from + (spot - from) * (static_cast<float>(i) / WAY_SAMPLES)) >=
            FREE_LINE + WAY_MARGIN;
  if (clear) return spot;
  // A runner from the far side (a player coming on by the bench) cut
  // through the 9 m line to his place: he goes round it, a step of at most
  // ROUND_STEP about the goal at a time.
  const float inwards = goal_centre.y > 0.0f ? -1.0f : 1.0f;
  // The angle about the goal's centre is 0 straight into the court and grows towards positive x
  // for either goal, because inwards makes the depth into the court positive.
  const auto angle = [&](const Ogre::Vector2& p) {
    return std::atan2(p.x - goal_centre.x, (p.y - goal_centre.y) * inwards);
  };
  const float a = angle(from), b = angle(spot);
  const float step = ROUND_STEP * Ogre::Math::fDeg2Rad;
  // From 80 to -30 degrees the difference of -110 is clamped to -20, so the next point lies at 60
  // degrees. In front of the goal line the angles stay within 90 degrees of 0, so the difference
  // leads through the court and not behind the goal.
  const float next = a + std::clamp(b - a, -step, step);
  return spot_from_goal(goal_centre, Ogre::Vector2(std::sin(next), std::cos(next) * inwards),
                        ROUND_DISTANCE);
}

Ogre::Vector2 SevenMeterTeamGoal::spot_from_goal(const Ogre::Vector2& goal_centre,
                                                 Ogre::Vector2 way, float distance) {
  // Into the court when the way is none or points behind the goal line.
  const float inwards = goal_centre.y > 0.0f ? -1.0f : 1.0f;
  // A zero way becomes 0.1 into the court, which also gives normalise a length to work with. With
  // inwards 1, (5, -2) becomes (5, 0.1), almost along the goal line.
  if (way.y * inwards < 0.1f) way.y = 0.1f * inwards;
  way.normalise();
  const auto from_mouth = [&](float t) {
    const Ogre::Vector2 p = goal_centre + way * t;
    const float across =
        std::max(0.0f, std::fabs(p.x - goal_centre.x) - court::GOAL_AREA_ARC_CENTRE_X);
    return std::sqrt(across * across + (p.y - goal_centre.y) * (p.y - goal_centre.y));
  };
  // On a slanted ray the distance from the mouth can fall short of t, as the posts lie nearer than
  // the centre. Straight ahead 9.5 fits at once; otherwise t grows by 2 cm a step, and the limit
  // of twice the distance bounds the loop.
  float t = distance;
  while (from_mouth(t) < distance && t < 2.0f * distance) t += 0.02f;
  Ogre::Vector2 spot = goal_centre + way * t;
  // Beyond the side line: along it, out to the same distance.
  const float side = court::SIDE_LINE_X - 0.5f;
  if (std::fabs(spot.x) > side) {
    spot.x = spot.x < 0.0f ? -side : side;
    const float across =
        std::max(0.0f, std::fabs(spot.x - goal_centre.x) - court::GOAL_AREA_ARC_CENTRE_X);
    // Pythagoras with the clamped x: for a distance of 9.5 and 6 across, the depth is sqrt(90.25 -
    // 36), about 7.4 m. Should across exceed the distance, the max keeps the root valid and the
    // spot falls on the goal line.
    spot.y =
        goal_centre.y + inwards * std::sqrt(std::max(0.0f, distance * distance - across * across));
  }
  return spot;
}

void SevenMeterTeamGoal::defender_update() {
  const ov::Goal* own = team_->get_own_goal();
  const Ogre::Vector2 g = own ? own->get_position_2d() : Ogre::Vector2::ZERO;
  for (PlayerModel* p : team_->get_field_players()) {
    const Ogre::Vector2 f = team_->get_formation_position(*p, TeamModel::FK_DEFENCE).position_2d;
    walk_to_place(*p, g, spot_from_goal(g, f - g, WALL_DISTANCE));
    LookatInterestManager& look = p->get_look_at();
    if (p->get_team() && !look.is_locked()) {
      look.set_kind(LookatInterestManager::LK_OWN_GOAL);
      p->get_motion().set_look_direction(look.get_look_direction());
    }
  }
  if (PlayerModel* keeper = team_->get_keeper())
    if (!orders::has(*keeper, AG_7M_KEEPER)) orders::give(*keeper, AG_7M_KEEPER);
}

// --- LeaveFieldTeamGoal ---

LeaveFieldTeamGoal::LeaveFieldTeamGoal(TeamModel* team) : TeamGoal(team) {}

void LeaveFieldTeamGoal::activate() {
  active_ = true;
  done_ = false;
  // Waits 0.2 to 0.8 s; a draw of 0.5 gives 0.5 s.
  delay_ = unit_draw(*team_) * 0.6f + 0.2f;
  // The agent is opened to goals again because TeamGoal::run_substitutions closes it when it
  // orders an interchange.
  auto cancel_interchange = [](PlayerModel& p) {
    if (!orders::has(p, AG_INTERCHANGE)) return;
    if (PlayerAgentAI* a = orders::agent(p)) {
      a->set_accepts_goals(true);
      a->clear_goal();
      // One not yet begun is called off too.
      if (a->has_goal(AG_INTERCHANGE)) a->set_next_goal_id(AG_NONE);
    }
  };
  for (PlayerModel* p : team_->get_field_players()) cancel_interchange(*p);
  if (PlayerModel* keeper = team_->get_keeper()) cancel_interchange(*keeper);
}

std::int32_t LeaveFieldTeamGoal::update(float dt) {
  // done_ makes the order go out once; afterwards the goal idles until it is terminated.
  if (done_) return GOAL_RUNNING;
  delay_ -= dt;
  if (delay_ > 0.0f) return GOAL_RUNNING;
  for (PlayerModel* p : team_->get_field_players()) orders::give(*p, AG_LEAVEFIELD);
  if (PlayerModel* keeper = team_->get_keeper()) orders::give(*keeper, AG_LEAVEFIELD);
  done_ = true;
  return GOAL_RUNNING;
}

// The players' orders are cleared whether or not the delay had run out. done_ keeps its value
// until the next activate.
void LeaveFieldTeamGoal::terminate() {
  for (PlayerModel* p : team_->get_field_players()) orders::clear(*p);
  if (PlayerModel* keeper = team_->get_keeper()) orders::clear(*keeper);
  active_ = false;
}

// --- EnterFieldTeamGoal ---

EnterFieldTeamGoal::EnterFieldTeamGoal(TeamModel* team) : TeamGoal(team) {}

void EnterFieldTeamGoal::activate() {
  active_ = true;
  // Zero lets the first update bring on a player without waiting.
  delay_ = 0.0f;
}

std::int32_t EnterFieldTeamGoal::update(float dt) {
  delay_ -= dt;
  if (delay_ > 0.0f) return GOAL_RUNNING;
  // Entering: on court, collidable, in the player separation unless he is
  // the keeper, not fixed.
  PlayerModel* keeper = team_->get_keeper();
  // The keeper comes on in the same pass as a field player and gets no AG_ENTERFIELD here.
  if (keeper && keeper->get_presence() != PlayerModel::PRESENCE_ON_COURT)
    team_->put_on_field(*keeper);
  const TeamModel::PlayerList& field = team_->get_field_players();
  // One benched player comes on per pass, taken from the end of the list. The loop is left right
  // after put_on_field, so the iterator is not used again once that call has run.
  for (auto it = field.rbegin(); it != field.rend(); ++it) {
    PlayerModel* p = *it;
    if (p->get_presence() != PlayerModel::PRESENCE_BENCH) continue;
    team_->put_on_field(*p);
    orders::give(*p, AG_ENTERFIELD);
    break;
  }
  // The next pass is 0.25 to 0.5 s away.
  delay_ = unit_draw(*team_) * 0.25f + 0.25f;
  return GOAL_RUNNING;
}

// --- Snapshot records ------------------------------------------------------------

void SevenMeterTeamGoal::write_replay_state(qapf::tArchive& archive) const {
  // The pointer itself would mean nothing in a snapshot, so one bit records that there was a state
  // and the read finds it again through the team.
  write_flags(archive, {seven_meter_state_ != nullptr});
}

void SevenMeterTeamGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* /*game*/) {
  // read_flags has shifted the base flag away: a byte of 3, active and with a state, comes back as
  // 1.
  const std::uint32_t flags = read_flags(archive, 1);
  seven_meter_state_ = record::find_state<MatchState7M>(flags & 1u, team_, MS_7MTHROW);
}

void LeaveFieldTeamGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {done_});
  archive.write<float>(delay_);
}

void LeaveFieldTeamGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* /*game*/) {
  done_ = read_flags(archive, 1) & 1u;
  delay_ = replay::read_finite(archive, "a delay of leaving");
}

void EnterFieldTeamGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  archive.write<float>(delay_);
}

void EnterFieldTeamGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* /*game*/) {
  // There are no own flags, yet the call is needed: it restores active_ and moves the archive on
  // to the delay.
  read_flags(archive, 0);
  delay_ = replay::read_finite(archive, "a delay of walking on");
}

}  // namespace ov::ai
