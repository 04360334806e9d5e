/*
 * Steers the goalkeeper in open play and both players of a seven-metre throw, one update at a
 * time. KeeperGoal picks a spot from the ball's position, holder and velocity, moves him there and
 * runs an embedded pass while he has the ball. The seven-metre goals follow the phase of the
 * SevenMeter handed to them: they walk their player to his spot, turn him to his opponent and
 * raise a ready flag. Embedded goals share the owner, so set_owner passes him on, and each
 * snapshot is read in the order it was written.
 */
#include "ai/KeeperGoals.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "engine/ReplayRecord.h"

#include "ai/DefenceSupport.h"
#include "ai/PlayerAgentAI.h"
#include "ball/BallModel.h"
#include "engine/CourtGeometry.h"
#include "match/SevenMeter.h"
#include "movement/LocomotionConfiguration.h"
#include "movement/MotionController.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace ov::ai {

namespace {

// Multiplying both coordinates by m turns the points half round the court's centre instead of
// mirroring one axis. ball_angle turns its angle the same way for the goal at plus, so one set of
// ranges serves both goals.
KeeperGoal::tPositionTable make_table(bool goal_at_plus) {
  // The goal at z = +20; the other goal's table mirrors the points.
  // Half a metre off his line in front of the centre, and nearly as far at the
  // near post at a tight angle: nearer the line the goal's corners lie
  // farther from his hands, and a wing's shot at the far corner passes him
  // wider.
  const float points[7][2] = {{-1.3f, 19.55f}, {-0.75f, 19.6f}, {-0.5f, 19.55f}, {0.0f, 19.5f},
                              {0.5f, 19.55f},  {0.75f, 19.6f},  {1.3f, 19.55f}};
  // Neighbouring ranges share their end value, and position_for_angle takes the first match:
  // exactly 30 degrees belongs to the first entry.
  const float ranges[7][2] = {{0, 30},   {30, 60},   {60, 85},  {85, 95},
                              {95, 120}, {120, 150}, {150, 180}};
  const float m = goal_at_plus ? 1.0f : -1.0f;
  KeeperGoal::tPositionTable table{};
  for (int i = 0; i < 7; ++i)
    table[i] = {Ogre::Vector2(m * points[i][0], m * points[i][1]),
                Ogre::Degree(ranges[i][0]).valueRadians(),
                Ogre::Degree(ranges[i][1]).valueRadians()};
  return table;
}

// The seven-metre throw's placing phase (just started or placing), and the
// phase in which the throw is under way.
bool throw_running(const SevenMeter* seven_meter) {
  // A goal that was given no throw counts as one whose throw is over, so its update completes at
  // once.
  return seven_meter && seven_meter->is_active();
}
bool placing(const SevenMeter& seven_meter) {
  // Relies on the order of the enumerators: a state inserted before SM_PLACING would count as
  // placing too.
  return seven_meter.get_state() <= SevenMeter::SM_PLACING;
}
bool under_way(const SevenMeter& seven_meter) {
  return seven_meter.get_state() == SevenMeter::SM_PREPARING ||
         seven_meter.get_state() == SevenMeter::SM_THROWING;
}

// The throw is over: the goal completes and the agent takes no goal next.
std::int32_t complete_seven_meter(PlayerModel& player) {
  if (PlayerAgentAI* agent = support::agent(player))
    if (agent->accepts_goals()) agent->set_next_goal_id(AG_NONE);
  return GOAL_COMPLETED;
}

bool on_spot(PlayerModel& player, const Ogre::Vector2& spot) {
  return player.get_position_2d().squaredDistance(spot) <
         SEVEN_METER_SPOT_DISTANCE * SEVEN_METER_SPOT_DISTANCE;
}

// On his spot the player turns to his opponent and locks his look; he is
// ready once he faces him, or after the wait on the spot.
void face_opponent(PlayerModel& player, PlayerModel* opponent, float dt, float& on_spot_time,
                   bool& ready) {
  LookatInterestManager& look = player.get_look_at();
  // The look is aimed only on the update that takes the lock. A look already locked, by whatever
  // lock, is left alone, and readiness may then come from the wait instead.
  if (!look.is_locked()) {
    if (opponent) look.look_at_model(opponent);
    look.lock(SEVEN_METER_LOOK_LOCK);
  }
  on_spot_time += dt;
  // Only raises the flag, never lowers it; taking it back is left to the calling goals.
  if (look.is_aligned() || on_spot_time >= SEVEN_METER_READY_WAIT) ready = true;
}

// The locomotion set the keeper's body plays (a locked body keeps its own).
void request_set(PlayerModel& player, int set) {
  if (movement::MotionController* body = player.get_motion_controller())
    if (!body->is_mover_locked()) body->set_locomotion_request(set);
}

void release_look(PlayerModel& player) {
  LookatInterestManager& look = player.get_look_at();
  // Another lock's hold on the look is left in place; only the lock taken in face_opponent is
  // undone.
  if (look.get_lock() == SEVEN_METER_LOOK_LOCK) look.unlock(SEVEN_METER_LOOK_LOCK);
  support::face_movement(player);
}

}  // namespace

// --- KeeperGoal ----------------------------------------------------------------

KeeperGoal::KeeperGoal(PlayerModel* owner) : AgentGoal(owner), pass_(owner) {}

void KeeperGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  pass_.set_owner(owner);
}

const KeeperGoal::tPositionTable& KeeperGoal::get_positions(bool goal_at_plus) {
  static const tPositionTable plus = make_table(true);
  static const tPositionTable minus = make_table(false);
  return goal_at_plus ? plus : minus;
}

// The angle grows from one side of the goal to the other as seen from the goal at minus. For the
// goal at (0, 20) and a ball at (-3, 17), atan2 gives -135 degrees, and adding 180 makes 45, which
// selects the second entry, (-0.75, 19.6).
float KeeperGoal::ball_angle(const Ogre::Vector2& ball, const Ogre::Vector2& goal) {
  Ogre::Vector2 n = ball - goal;
  if (n.squaredLength() > 0.0f) n.normalise();
  float angle = std::atan2(n.y, n.x);
  if (goal.y > 0.0f) angle += Ogre::Math::PI;
  return angle;
}

Ogre::Vector2 KeeperGoal::position_for_angle(float angle, bool goal_at_plus) {
  const tPositionTable& table = get_positions(goal_at_plus);
  for (const tKeeperPosition& entry : table)
    if (entry.from <= angle && angle <= entry.to) return entry.point;
  // Reached for a ball behind the goal line, whose angle falls outside 0 to pi.
  return table[1].point;
}

Ogre::Vector2 KeeperGoal::spot_for_ball(const PlayerModel& keeper, BallModel& ball,
                                        const Ogre::Vector2& goal) {
  const Ogre::Vector2 b = ball.get_position_2d();
  const bool goal_at_plus = goal.y > 0.0f;
  const float inwards = goal_at_plus ? -1.0f : 1.0f;
  const Ogre::Vector2 arc = position_for_angle(ball_angle(b, goal), goal_at_plus);
  const PlayerModel* holder = as_player(ball.get_ball_holder());
  if (!holder) {
    const Ogre::Vector3 v3 = ball.get_velocity();
    const Ogre::Vector2 v(v3.x, v3.z);
    const float speed = v.length();
    const float to_line = goal.y - b.y;
    // The sign test admits only a ball moving towards the line and also keeps v.y from being zero
    // in the division below.
    if (speed > 1.0f && speed < ROLLING_SPEED && v.y * to_line > 0.0f) {
      const float t = to_line / v.y;
      // With the goal at (0, 20), a ball at (2, 10) moving at (-0.5, 5) needs 2 s and crosses at x
      // = 1. He takes that x but keeps the arc point's depth.
      const float cross = b.x + v.x * t - goal.x;
      if (t <= ROLLING_AHEAD && std::fabs(cross) < 2.0f * court::GOAL_AREA_ARC_CENTRE_X)
        return Ogre::Vector2(goal.x + std::clamp(cross, -1.3f, 1.3f), arc.y);
    }
    return arc;
  }
  // An opponent on the ball, or a ball in the keeper's own half, keeps him on the arc; a ball
  // exactly on the centre line counts as the other half.
  if (holder->get_team() != keeper.get_team() || b.y * goal.y > 0.0f) return arc;
  const float depth = std::fabs(b.y - goal.y);
  const float share =
      std::clamp((depth - court::GOAL_LINE_Z) / (OUT_FAR_DEPTH - court::GOAL_LINE_Z), 0.0f, 1.0f);
  const float out = OUT_NEAR + (OUT_FAR - OUT_NEAR) * share;
  return Ogre::Vector2(goal.x + std::clamp(b.x * OUT_ACROSS, -OUT_ACROSS_MOST, OUT_ACROSS_MOST),
                       goal.y + inwards * out);
}

float KeeperGoal::rate_pass_receiver(const PlayerModel& candidate) {
  PlayerModel& c = const_cast<PlayerModel&>(candidate);
  const TeamModel* team = c.get_team();
  const Ogre::Vector2 goal = support::own_goal_position(c);
  const Ogre::Vector2 p = c.get_position_2d();
  const float d2 = p.squaredDistance(goal);
  // Below what the distance rules give on a court, so such a player ranks behind his team-mates.
  if (team && c.is_in_goal_area(team->get_side())) return -10000.0f;
  // Within 8 m of the goal, a player still 13.5 m or more from the centre line rates negative,
  // others by their distance from that line.
  if (d2 < 64.0f) return std::fabs(p.y) >= 13.5f ? -d2 : std::fabs(p.y);
  // The middle distances rate highest: 10 m from the goal gives 300, while 25 m gives 44 by the
  // formula below. That formula starts at 20 m, so its root never sees a negative number.
  if (d2 < 400.0f) return 400.0f - d2;
  return 64.0f - std::sqrt(d2 - 225.0f);
}

void KeeperGoal::terminate() {
  if (owner_) request_set(*owner_, movement::LS_RUNNING);
  AgentGoal::terminate();
}

std::int32_t KeeperGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  PlayerModel& keeper = *owner_;
  BallModel* ball = keeper.get_ball();
  const Ogre::Vector2 goal = support::own_goal_position(keeper);
  const Ogre::Vector2 formation = support::formation_position(keeper);
  const Ogre::Vector2 at = keeper.get_position_2d();
  const bool returning = at.squaredDistance(formation) > RETURN_DISTANCE * RETURN_DISTANCE;
  // Back to his goal he runs; on his arc he steps in his own stance.
  request_set(keeper, returning ? movement::LS_RUNNING : movement::LS_KEEPER);
  if (returning) {
    support::move_to(keeper, formation, movement::MLT_RUN, true);
    support::face_movement(keeper);
  } else if (ball && !pass_.is_leaving_goal_mouth()) {
    // While he steps out of the goal mouth to throw the ball out, that step moves him;
    // a walk back to the arc would hold him in the mouth.
    keeper.get_look_at().look_at_ball();
    const Ogre::Vector2 target = spot_for_ball(keeper, *ball, goal);
    // A dead band of 0.1 m, so that small changes of the target do not start new steps.
    if (at.squaredDistance(target) >= 0.01f)
      support::move_to(keeper, target, movement::MLT_WALK, false);
  }
  // Comes after the look at the ball above, so that with the ball in hand he faces his movement
  // instead.
  if (keeper.holds_ball()) {
    support::face_movement(keeper);
    // The pass is set up only when it starts; one already running keeps its settings.
    if (!pass_.is_active()) {
      pass_.set_score_method([](const PlayerModel* c) { return rate_pass_receiver(*c); });
      pass_.set_first_flag(true);
      const std::int32_t state = support::match_state(keeper);
      pass_.set_quick(state == MS_GOALTHROW || state == MS_KICKOFF);
      pass_.activate();
    }
  }
  // Outside the test for holding the ball, so a pass that is still active goes on being stepped
  // after the ball has left his hands.
  if (pass_.is_active()) pass_.update(dt);
  return GOAL_RUNNING;
}

// --- SevenMeterThrowerGoal -----------------------------------------------------

SevenMeterThrowerGoal::SevenMeterThrowerGoal(PlayerModel* owner)
    : AgentGoal(owner), get_ball_(owner), move_(owner) {}

void SevenMeterThrowerGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  get_ball_.set_owner(owner);
  move_.set_owner(owner);
}

void SevenMeterThrowerGoal::activate() {
  active_ = true;
  // Unlike KeeperGoal::update, the update below does not stop for a human-controlled player, so
  // the embedded goals are told to allow one too.
  get_ball_.set_allow_human_control(true);
  move_.set_allow_human_control(true);
  ready_ = false;
  on_spot_time_ = 0.0f;
}

void SevenMeterThrowerGoal::terminate() {
  active_ = false;
  if (get_ball_.is_active()) get_ball_.terminate();
  if (move_.is_active()) move_.terminate();
  if (owner_) release_look(*owner_);
}

// Works in a fixed order: fetch the ball, walk to the spot, then face the keeper. Once placing is
// over it only waits for the throw to end.
std::int32_t SevenMeterThrowerGoal::update(float dt) {
  PlayerModel& thrower = *owner_;
  if (!throw_running(seven_meter_)) return complete_seven_meter(thrower);
  if (!placing(*seven_meter_)) return GOAL_RUNNING;
  if (!thrower.holds_ball()) {
    if (!get_ball_.is_active()) get_ball_.activate();
    get_ball_.update(dt);
    return GOAL_RUNNING;
  }
  const Ogre::Vector2 spot = seven_meter_->get_throw_spot();
  if (!on_spot(thrower, spot)) {
    // The wait must be spent on the spot without a break: a thrower pushed off after 0.8 s starts
    // again from zero.
    on_spot_time_ = 0.0f;
    if (!move_.is_active()) {
      move_.set_target(spot);
      move_.activate();
    }
    move_.update(dt);
    // Tested again after the step, so that a thrower who arrives in this update starts facing his
    // opponent at once.
    if (!on_spot(thrower, spot)) return GOAL_RUNNING;
  } else if (move_.is_active()) {
    // The spot begins 0.5 m out; a walk still active there is carried on towards the exact point.
    move_.update(dt);
  }
  face_opponent(thrower, seven_meter_->get_keeper(), dt, on_spot_time_, ready_);
  return GOAL_RUNNING;
}

// --- SevenMeterKeeperGoal ------------------------------------------------------

SevenMeterKeeperGoal::SevenMeterKeeperGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {}

void SevenMeterKeeperGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

void SevenMeterKeeperGoal::activate() {
  active_ = true;
  move_.set_allow_human_control(true);
  ready_ = false;
  on_spot_time_ = 0.0f;
}

void SevenMeterKeeperGoal::terminate() {
  if (move_.is_active()) move_.terminate();
  if (owner_) release_look(*owner_);
  active_ = false;
}

std::int32_t SevenMeterKeeperGoal::update(float dt) {
  PlayerModel& keeper = *owner_;
  if (!throw_running(seven_meter_)) return complete_seven_meter(keeper);
  const Ogre::Vector2 spot = seven_meter_->get_keeper_spot();
  if (placing(*seven_meter_)) {
    if (!on_spot(keeper, spot)) {
      on_spot_time_ = 0.0f;
      // A keeper already counted as ready is not sent on a new walk, though his time on the spot
      // starts over.
      if (!move_.is_active() && !ready_) {
        move_.set_target(spot);
        move_.activate();
      }
    }
    // Also run when he is on the spot, so a walk begun outside it can finish.
    if (move_.is_active()) move_.update(dt);
    if (on_spot(keeper, spot))
      face_opponent(keeper, seven_meter_->get_thrower(), dt, on_spot_time_, ready_);
  } else if (under_way(*seven_meter_)) {
    // Once the throw is being prepared or thrown, leaving the spot costs him his readiness.
    // Nothing in this phase gives it back, since face_opponent runs only while placing.
    if (!keeper.is_near_position(spot)) ready_ = false;
  }
  return GOAL_RUNNING;
}

// --- Snapshot records ------------------------------------------------------------

void KeeperGoal::write_replay_state(qapf::tArchive& archive) const {
  // Written even without flags, because read_replay_state begins by reading them.
  write_flags(archive, {});
  pass_.write_replay_state(archive);
}

void KeeperGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  pass_.read_replay_state(archive, game);
}

void SevenMeterThrowerGoal::write_replay_state(qapf::tArchive& archive) const {
  // seven_meter_ is not among the values written, and reading leaves it as it was; it has to come
  // through set_seven_meter.
  write_flags(archive, {ready_});
  archive.write<float>(on_spot_time_);
  get_ball_.write_replay_state(archive);
  move_.write_replay_state(archive);
}

void SevenMeterThrowerGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  ready_ = read_flags(archive, 1) & 1u;
  // A NaN here would never reach the ready wait, leaving only the turn to the opponent to make him
  // ready.
  on_spot_time_ = replay::read_finite(archive, "a thrower's time on the spot");
  get_ball_.read_replay_state(archive, game);
  move_.read_replay_state(archive, game);
}

void SevenMeterKeeperGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {ready_});
  archive.write<float>(on_spot_time_);
  // Shorter than the thrower's record, as this goal embeds no goal for fetching the ball; the two
  // layouts are not interchangeable.
  move_.write_replay_state(archive);
}

void SevenMeterKeeperGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  // Flags, time and walk must be taken in the order they were written, as a skipped or swapped
  // value would shift the ones after it.
  ready_ = read_flags(archive, 1) & 1u;
  on_spot_time_ = replay::read_finite(archive, "a keeper's time on the spot");
  move_.read_replay_state(archive, game);
}

}  // namespace ov::ai
