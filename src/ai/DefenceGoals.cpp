/*
 * Steers individual defenders: on each update a goal works out a target point and hands it to its
 * embedded MoveToGoal, which does the moving, while the goal itself sets where the player looks
 * and which action he requests. Many choices use two distances with a gap between them, and inside
 * the gap the earlier choice stays, so a player near a limit does not flicker. Placement and the
 * choice of opponent run on short random timers instead of every update. Interceptors share the
 * list of attacked opponents in the team's defence goal, so an entry has to be released when its
 * owner stops. The snapshot methods store plain fields first and the embedded goals last.
 */
#include "ai/DefenceGoals.h"
#include <qapf/Archive.h>
#include "ai/GoalRecord.h"
#include "engine/ReplayRecord.h"

#include "ai/DefenceScripts.h"
#include "ai/DefenceSupport.h"
#include "ai/DefendTeamGoal.h"
#include "ai/TeamAI.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/CourtGeometry.h"
#include "movement/LocomotionConfiguration.h"
#include "movement/MotionController.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include "protofileformats.pb.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ov::ai {

namespace {

// The team's field player nearest the point (2-D) among those the test
// accepts; the first in the team's order among equally near ones. Null when
// it accepts none.
template <class Accept>
PlayerModel* nearest_where(const TeamModel& team, const Ogre::Vector2& point, Accept accept) {
  // best means something only once nearest is set. The distance is compared before accept is
  // asked, so the test runs only for players who would win. With accepted players at squared
  // distances 9, 4 and 4 the second is returned, because an equal distance does not replace him.
  PlayerModel* nearest = nullptr;
  float best = 0.0f;
  for (PlayerModel* p : team.get_field_players()) {
    const float d2 = p->get_position_2d().squaredDistance(point);
    if (nearest && !(d2 < best)) continue;
    if (!accept(*p)) continue;
    nearest = p;
    best = d2;
  }
  return nearest;
}

// The locomotion set the body plays (a locked body keeps its own).
void request_set(PlayerModel& player, int set) {
  // A request made while the mover is locked is dropped, not stored. look() repeats its request on
  // each update, so there it takes effect once the lock ends.
  if (movement::MotionController* body = player.get_motion_controller())
    if (!body->is_mover_locked()) body->set_locomotion_request(set);
}

// Only a running block is ended; another current action, such as a grab, is left alone.
void stop_block(PlayerModel& player) {
  if (player.get_current_action_id() == action::AT_BLOCK) player.set_blocking(false);
}

}  // namespace

// --- DefendGoal ----------------------------------------------------------------

DefendGoal::DefendGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {
  move_.set_pace(MoveToGoal::PACE_REPOSITION);
}

// The embedded goal keeps an owner of its own, so both must change together or the old player
// would go on being steered.
void DefendGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

void DefendGoal::activate() {
  active_ = true;
  // A timer at zero makes the first update choose a place at once instead of heading for the
  // target of an earlier run.
  timer_ = 0.0f;
  move_.activate();
}

void DefendGoal::terminate() {
  move_.terminate();
  // Undoes what look() and choose_mode() left on the player: the locomotion set, the facing and
  // the block. A goal without an owner just ends.
  if (owner_) {
    request_set(*owner_, owner_->holds_ball() ? movement::LS_DRIBBLING : movement::LS_RUNNING);
    support::face_movement(*owner_);
    stop_block(*owner_);
  }
  active_ = false;
}

// Picks the mode from the depth towards the own goal and the distance to the ball. When no test
// matches, the old mode stays: in MODE_BALL with the ball 4.5 m off, 20.25 is neither below 16 nor
// above 25, so he remains in MODE_BALL.
void DefendGoal::choose_mode() {
  PlayerModel& player = *owner_;
  const BallModel* ball = player.get_ball();
  const Ogre::Vector2 p = player.get_position_2d();
  // A missing ball counts as distance zero, which gives MODE_BALL beyond a depth of 10 m.
  const float d2 = ball ? p.squaredDistance(const_cast<BallModel*>(ball)->get_position_2d()) : 0.0f;
  // z measured towards the own goal.
  const float z = p.y * support::side_sign(player);
  std::int32_t mode = mode_;
  if (z > 10.0f && d2 < 16.0f)
    mode = MODE_BALL;
  else if (z < 9.0f)
    mode = MODE_FAR;
  else if (d2 > 25.0f)
    mode = MODE_LINE;
  // The block is requested only on the change out of MODE_FAR, and only if no other action is
  // running; switching between the other two modes does not touch it.
  if (mode == mode_) return;
  if (mode == MODE_FAR)
    stop_block(player);
  else if (mode_ == MODE_FAR && player.get_current_action_id() == action::AT_NONE)
    player.request_action(action::AT_BLOCK);
  mode_ = mode;
}

void DefendGoal::look() {
  PlayerModel& player = *owner_;
  LookatInterestManager& look = player.get_look_at();
  // Near the ball by the own goal area he side-steps in the guard walk.
  request_set(player, mode_ == MODE_BALL ? movement::LS_GUARD_WALK : movement::LS_RUNNING);
  switch (mode_) {
    case MODE_BALL:
      look.look_at_ball();
      break;
    case MODE_LINE: {
      TeamModel* team = player.get_team();
      TeamModel* enemy = team ? team->get_enemy_team() : nullptr;
      PlayerModel* watched = nullptr;
      if (enemy && enemy->get_formation())
        watched = nearest_where(*enemy, player.get_position_2d(), [&](PlayerModel& opponent) {
          const std::int32_t id =
              enemy->get_formation_position(opponent, TeamModel::FK_ADOPTED).identifier;
          return id != proto::LA && id != proto::RA;
        });
      if (watched)
        look.look_at_model(watched);
      else
        look.look_at_ball();
      break;
    }
    default:
      look.look_at_movement_direction();
      break;
  }
}

// Maps 0..1 to a distance along the goal-area line of the own side and then steps outwards by
// LINE_MARGIN. In front of the goal the clamped post has the same x as the line point, so the step
// goes straight out: a point 6 m from the goal line becomes 6.5 m.
Ogre::Vector2 DefendGoal::place_for_value(float value) const {
  const float v = std::clamp(value, 0.0f, 1.0f);
  const bool near_plus = support::side_sign(*owner_) > 0.0f;
  const Ogre::Vector2 p = court::goal_area_line_point(
      court::goal_area_line_length() * v, near_plus ? court::PA_LEFT_GOAL : court::PA_RIGHT_GOAL);
  // The line runs 6 m around the goal's posts: he stands just outside it,
  // straight out from the nearest point between the posts.
  const Ogre::Vector2 post(
      std::clamp(p.x, -court::GOAL_AREA_ARC_CENTRE_X, court::GOAL_AREA_ARC_CENTRE_X),
      p.y < 0.0f ? -court::GOAL_LINE_Z : court::GOAL_LINE_Z);
  Ogre::Vector2 out = p - post;
  // Normalising is skipped for a zero vector, which has no direction; the line point is then
  // returned unchanged.
  if (out.squaredLength() > 0.0f) out.normalise();
  return p + out * LINE_MARGIN;
}

void DefendGoal::place() {
  const float v = calc_defense_value_generic(*owner_, index_, count_, ball_line_value_);
  last_value_ = v;
  // The line shifts by steps: a place less than a step off the one he
  // goes to is left, so that he does not shuffle with every move of the
  // ball.
  const Ogre::Vector2 wanted = place_for_value(v);
  if (wanted.squaredDistance(move_.get_target()) > SHIFT_STEP * SHIFT_STEP)
    move_.set_target(wanted);
  // The random delay of 0.05 to 0.25 s lets defenders reconsider their places at different
  // moments.
  timer_ = owner_->random_range(0.05f, 0.25f);
}

// Needs the mode of this update, so choose_mode() has to run first. Comparing squared distances to
// the goal is enough to tell who is nearer.
void DefendGoal::choose_pace() {
  // Beaten (the ball nearer his goal than he is) he runs back to a place
  // a few metres off.
  PlayerModel& player = *owner_;
  BallModel* ball = player.get_ball();
  const Ogre::Vector2 goal = support::own_goal_position(player);
  const bool beaten = ball && ball->get_position_2d().squaredDistance(goal) <
                                  player.get_position_2d().squaredDistance(goal);
  // By the ball he steps out to block at full speed.
  if (mode_ == MODE_BALL && !beaten) {
    move_.set_pace(MoveToGoal::PACE_SPRINT);
    return;
  }
  // On his way back (far from his goal) he runs while his place is more
  // than a few metres off, so that a fast break meets a defence; in the
  // set line he walks unless his place is far.
  const float reach = beaten              ? MoveToGoal::BEATEN_REACH
                      : mode_ == MODE_FAR ? MoveToGoal::RETREAT_REACH
                                          : MoveToGoal::REPOSITION_REACH;
  move_.set_pace(MoveToGoal::PACE_REPOSITION, reach);
}

// The order matters: pace and look read the mode just chosen, and place() comes before the
// standing check so that the check measures against the new target.
std::int32_t DefendGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  choose_mode();
  choose_pace();
  look();
  timer_ -= dt;
  if (timer_ <= 0.0f) place();
  // Near his place he stands: a walk starts again when it is a stride away.
  if (!move_.is_active() &&
      owner_->get_position_2d().squaredDistance(move_.get_target()) > STAND_REACH * STAND_REACH)
    move_.activate();
  if (move_.is_active()) move_.update(dt);
  return GOAL_RUNNING;
}

// --- HoldEnemyGoal -------------------------------------------------------------

HoldEnemyGoal::HoldEnemyGoal(PlayerModel* owner) : AgentGoal(owner), move_(owner) {
  // A late block: he closes on his man at full speed.
  move_.set_pace(MoveToGoal::PACE_SPRINT);
}

void HoldEnemyGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
}

// terminate() clears the enemy, so set_enemy() is needed again before each activation. The
// movement is started later, by the first update.
void HoldEnemyGoal::activate() {
  active_ = true;
  if (!enemy_)
    raise_invalid_state(76, "HoldEnemyGoal",
                        "HoldEnemyGoal was activated but no player is set which should be hold",
                        "HoldEnemyGoal::Activate()");
}

void HoldEnemyGoal::terminate() {
  enemy_ = nullptr;
  // Stops the player's action only if it is the hold, so that something he has begun since is not
  // cut off.
  if (owner_ && owner_->get_current_action_id() == action::AT_HOLD) owner_->stop_current();
  active_ = false;
}

// Runs to a point on the goal side of the enemy and starts the hold once he is between him and the
// goal. A missing enemy fails the goal and a lost ball may complete it; both end it here through
// terminate().
std::int32_t HoldEnemyGoal::update(float dt) {
  if (!enemy_) {
    terminate();
    return GOAL_FAILED;
  }
  if (until_ball_lost_ && !enemy_->holds_ball()) {
    terminate();
    return GOAL_COMPLETED;
  }
  if (blocked_by_human()) return GOAL_FAILED;
  PlayerModel& player = *owner_;
  const Ogre::Vector2 goal = support::own_goal_position(player);
  const Ogre::Vector2 enemy = enemy_->get_position_2d();
  Ogre::Vector2 towards = goal - enemy;
  if (towards.squaredLength() > 0.0f) towards.normalise();
  // The target lies 1 m from the enemy on the straight way to the own goal: with the enemy 9 m
  // out, the defender heads for 8 m.
  move_.set_target(enemy + towards);
  if (!move_.is_active()) move_.activate();
  move_.update(dt);

  const Ogre::Vector2 p = player.get_position_2d();
  // The hold starts only while he is nearer the goal than the enemy. Checking both the current and
  // the next action keeps a hold already running or queued from being requested again each update.
  if (enemy.squaredDistance(goal) > p.squaredDistance(goal) &&
      player.get_current_action_id() != action::AT_HOLD &&
      player.get_next_action_id() != action::AT_HOLD) {
    tHoldParameter hold;
    hold.opponent = enemy_;
    player.start_hold(hold);
  }
  const float d2 = p.squaredDistance(enemy);
  // Within 2 m he looks at the ball and beyond 2.5 m he faces his way; in between the last setting
  // stays.
  if (d2 < 4.0f)
    player.get_look_at().look_at_ball();
  else if (d2 > 6.25f)
    support::face_movement(player);
  return GOAL_RUNNING;
}

// --- InterceptionGoal ----------------------------------------------------------

InterceptionGoal::InterceptionGoal(PlayerModel* owner)
    : AgentGoal(owner), move_(owner), position_goal_(owner) {}

void InterceptionGoal::set_owner(PlayerModel* owner) {
  AgentGoal::set_owner(owner);
  move_.set_owner(owner);
  position_goal_.set_owner(owner);
}

// Null when the owner, his team or its AI is missing; callers then go on without the shared list.
DefendTeamGoal* InterceptionGoal::team_goal() const {
  TeamModel* team = owner_ ? owner_->get_team() : nullptr;
  TeamAI* ai = team ? team_ai_of(*team) : nullptr;
  return ai ? ai->get_defend_team_goal() : nullptr;
}

void InterceptionGoal::activate() {
  active_ = true;
  // Drops a leftover enemy together with his list entry; with none set, the first update chooses
  // at once.
  set_enemy(nullptr);
}

void InterceptionGoal::terminate() {
  set_enemy(nullptr);
  if (move_.is_active()) move_.terminate();
  if (position_goal_.is_active()) position_goal_.terminate();
  active_ = false;
}

// The old entry is removed before enemy_ is overwritten, since afterwards nobody would know whom
// to release. Setting the same enemy again returns early and leaves his entry in place.
void InterceptionGoal::set_enemy(PlayerModel* enemy) {
  if (enemy == enemy_) return;
  DefendTeamGoal* list = team_goal();
  if (enemy_ && list) list->remove_striked_player(enemy_);
  enemy_ = enemy;
  if (enemy_ && list && !list->is_striked_player(enemy_)) list->add_striked_player(enemy_);
}

void InterceptionGoal::choose_enemy() {
  PlayerModel& player = *owner_;
  TeamModel* team = player.get_team();
  TeamModel* enemy_team = team ? team->get_enemy_team() : nullptr;
  BallModel* ball = player.get_ball();
  PlayerModel* chosen = nullptr;
  if (enemy_team && ball) {
    // With the ball at (0, 4) and his place at (4, 12), opponents are measured from (2, 8).
    const Ogre::Vector2 middle = (ball->get_position_2d() + position_) * 0.5f;
    const BallCollector* holder = ball->get_ball_holder();
    const BallCollector* toucher = ball->get_last_toucher();
    DefendTeamGoal* list = team_goal();
    chosen = nearest_where(*enemy_team, middle, [&](PlayerModel& opponent) {
      if (&opponent == holder || &opponent == toucher) return false;
      // His own current enemy is on the list too, so he is exempted; otherwise each new choice
      // would force a change of opponent.
      if (list && &opponent != enemy_ && list->is_striked_player(&opponent)) return false;
      // Leaves out opponents 14 m or more from the middle of the court along its length, at either
      // end.
      return !(std::fabs(opponent.get_position_2d().y) >= 14.0f);
    });
  }
  set_enemy(chosen);
  timer_ = player.random_range(0.1f, 0.7f);
}

// Requires an enemy and a ball; update() checks both before calling.
void InterceptionGoal::cover_enemy(float dt) {
  PlayerModel& player = *owner_;
  const Ogre::Vector2 enemy = enemy_->get_position_2d();
  Ogre::Vector2 v = player.get_ball()->get_position_2d() - enemy;
  // The step towards the ball never passes it: with the ball 10 m away he stands 1.5 m from the
  // enemy, with the ball 1 m away he goes to the ball itself.
  const float k = std::min(v.length(), 1.5f);
  if (v.squaredLength() > 0.0f) v.normalise();
  Ogre::Vector2 target = enemy + v * k;
  // He keeps the depth of his place in the system (less a step), leaving a
  // runner who goes deeper to the line behind him.
  const Ogre::Vector2 goal = support::own_goal_position(player);
  const float depth = position_.distance(goal) - DEPTH_GIVE;
  // A target that is too deep is pushed out along its own direction from the goal. If his place is
  // 9 m from the goal the limit is 8 m, so a target at 6 m moves to 8 m.
  const Ogre::Vector2 out = target - goal;
  if (out.squaredLength() > 0.0f && out.length() < depth)
    target = goal + out.normalisedCopy() * depth;
  const float t2 = player.get_position_2d().squaredDistance(target);
  // Over 0.75 m from the target he sets off, and over 1.5 m he also faces his way. Closer in, a
  // walk under way is finished before he turns to the ball.
  if (t2 > 0.5625f) {
    move_.set_target(target);
    move_.activate();
    if (t2 > 2.25f) support::face_movement(player);
  } else if (!move_.is_active()) {
    player.get_look_at().look_at_ball();
  }
  if (move_.is_active()) move_.update(dt);
}

std::int32_t InterceptionGoal::update(float dt) {
  if (blocked_by_human()) return GOAL_FAILED;
  PlayerModel& player = *owner_;
  if (!player.get_ball()) return GOAL_FAILED;
  timer_ -= dt;
  if (!enemy_ || timer_ < 0.0f) choose_enemy();
  if (!enemy_) return GOAL_FAILED;
  // Measured from the own goal: below 15 m the enemy is covered, above 16 m the defender goes to
  // his position, and in between neither movement is updated.
  const float e2 = enemy_->get_position_2d().squaredDistance(support::own_goal_position(player));
  if (e2 < 225.0f) {
    // The positioning goal must end first, or two goals would steer the same player.
    if (position_goal_.is_active()) position_goal_.terminate();
    cover_enemy(dt);
    BallModel* ball = player.get_ball();
    // He reaches only for a ball that nobody holds and that is less than 4 m away.
    if (!ball->get_ball_holder() &&
        ball->get_position_2d().squaredDistance(player.get_position_2d()) < 16.0f &&
        player.may_grab_ball())
      player.request_action(action::AT_GRAB);
  } else if (e2 > 256.0f) {
    if (!position_goal_.is_active()) position_goal_.activate();
    // If activation did not take, the goal keeps running and tries again on the next update.
    if (!position_goal_.is_active()) return GOAL_RUNNING;
    position_goal_.update(dt);
  }
  return GOAL_RUNNING;
}

// --- Snapshot records ------------------------------------------------------------

void DefendGoal::write_replay_state(qapf::tArchive& archive) const {
  // The reader must take the fields in exactly this order and with these types; a field added here
  // has to be added there at the same place.
  write_flags(archive, {});
  archive.write<float>(last_value_);
  archive.write<float>(ball_line_value_);
  record::write_small(archive, index_);
  record::write_small(archive, count_);
  archive.write<float>(timer_);
  record::write_small(archive, mode_);
  move_.write_replay_state(archive);
}

void DefendGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  last_value_ = replay::read_finite(archive, "a defender's last value");
  ball_line_value_ = replay::read_finite(archive, "a defender's ball line value");
  index_ = record::read_small(archive, 0, 255, "a defender's index");
  count_ = record::read_small(archive, 0, 255, "a defender's count");
  timer_ = replay::read_finite(archive, "a defender's timer");
  // The bounds are the first and last mode, so a mode added outside them needs this range widened.
  mode_ = record::read_small(archive, MODE_FAR, MODE_BALL, "a defender's mode");
  move_.read_replay_state(archive, game);
}

void HoldEnemyGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {until_ball_lost_});
  record::write_player(archive, enemy_);
  move_.write_replay_state(archive);
}

void HoldEnemyGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  // The single flag written by this class comes back as bit 0.
  until_ball_lost_ = read_flags(archive, 1) & 1u;
  enemy_ = record::read_player(archive, game, "a held enemy");
  move_.read_replay_state(archive, game);
}

void InterceptionGoal::write_replay_state(qapf::tArchive& archive) const {
  write_flags(archive, {});
  archive.write<float>(timer_);
  record::write_player(archive, enemy_);
  record::write_point(archive, position_);
  move_.write_replay_state(archive);
  position_goal_.write_replay_state(archive);
}

void InterceptionGoal::read_replay_state(qapf::tArchive& archive, qapf::Environment* game) {
  read_flags(archive, 0);
  timer_ = replay::read_finite(archive, "an interceptor's timer");
  // Sets the field directly, not through set_enemy(), so reading a snapshot does not change the
  // team's list here.
  enemy_ = record::read_player(archive, game, "a covered enemy");
  position_ = record::read_point(archive, "an interceptor's position");
  move_.read_replay_state(archive, game);
  position_goal_.read_replay_state(archive, game);
}

}  // namespace ov::ai
