#include "action/Throw.h"

#include "action/ActionMatch.h"
#include "action/ActionMath.h"
#include "action/ActionSupport.h"
#include "ball/BallModel.h"
#include "data/PlayerEntry.h"
#include "engine/CourtGeometry.h"
#include "engine/Goal.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "movement/Heading.h"
#include "movement/NanGuard.h"
#include "movement/StreamFields.h"
#include "player/PlayerModel.h"
#include "player/PlayerTweaks.h"
#include "player/ShotChoice.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <qapf/LogStream.h>

#include <OgreMath.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace ov {
namespace action {

using movement::DefaultAnimationEvaluators;

namespace {

// Court angle in degrees of the direction from the goal to the point,
// turned by 180 degrees for the first goal, so that both goals see their
// court the same way (90: straight in front).
float angle_from_goal(const Goal& goal, const Ogre::Vector2& point, bool mirrored) {
  Ogre::Vector2 d = point - goal.get_position_2d();
  if (d.squaredLength() > 0.0f) d.normalise();
  const float a = Ogre::Radian(std::atan2(d.y, d.x)).valueDegrees();
  return mirrored ? a + 180.0f : a;
}

// The share of a shooter's distance from the usual throwing accuracy that
// shows in where he places his shots.
constexpr float PLACEMENT_SKILL_SHARE = 0.4f;

// The share of the shooter's accuracy a defender at him leaves (ShotChoice).
float contact_accuracy_of(PlayerModel& shooter, const TeamModel* opponents, const Goal& goal) {
  if (!opponents) return 1.0f;
  std::array<Ogre::Vector2, 16> defenders;
  const std::size_t count =
      opponents->get_court_field_positions(defenders.data(), defenders.size());
  return shot_accuracy_left(shooter.get_position_2d(), goal.get_position_2d(), defenders.data(),
                            count);
}

}  // namespace

Throw::Throw(PlayerModel* owner) : OrientedAction(AT_THROW, owner) {}

float Throw::long_throw_limit(int level) {
  switch (level) {
    case 0:
      return 16.0f;
    case 1:
      return 15.0f;
    case 2:
      return 14.0f;
    case 3:
      return 13.0f;
    case 4:
      return 11.5f;
    default:
      return 14.0f;
  }
}

Throw::tShotChance Throw::shot_chance(float accuracy, int throw_accuracy) {
  const float usual_miss = 1.0f - accuracy;
  tShotChance chance;
  if (!(usual_miss > 0.0f)) return chance;
  const float skill =
      static_cast<float>(throw_accuracy - PLACEMENT_MIDDLE) / static_cast<float>(PLACEMENT_SPAN);
  const float miss =
      usual_miss * std::clamp(1.0f - SKILL_MISS_GAIN * skill, SKILL_MISS_LEAST, SKILL_MISS_MOST);
  chance.on_target = 1.0f - miss;
  chance.at_keeper = std::min(1.0f, MISS_AT_KEEPER * usual_miss / miss);
  chance.on_woodwork = std::min(1.0f - chance.at_keeper, MISS_ON_WOODWORK * usual_miss / miss);
  return chance;
}

void Throw::start() {
  PlayerModel& owner = *get_owner();
  aim_ = order_.point;
  contacts_ = 0;
  last_failure_ = -1;
  clip_ = nullptr;
  orient(Ogre::Degree(25.0f).valueRadians());
  log_action(owner, " throws at goal");
  released_ = false;
  // Until the release the timer bounds the wait for it: a throw whose clip
  // never brings the release (a catch clip that was not played) ends and
  // leaves the ball with the thrower.
  release_timer_ = RELEASE_WAIT;
  saved_action_lock_ = owner.is_action_locked();
  if (!owner.holds_ball()) {
    stop(true);
    return;
  }
  aim_ = order_.point;
  if (order_.choose_target) choose_aim_point();
  if (!movement::is_finite(aim_))
    ov::g_log << "NAN in Throw action: player " << owner.get_instance_id()
              << " aims at a point that is no number" << qapf::logging::error;
  if (immediate_ && !oriented_) {
    oriented_ = true;
    on_oriented();
  }
  owner.set_action_lock(false);
  set_busy(true);
  if (ITeamMatch* match = owner.get_match())
    if (TeamModel* team = owner.get_team()) match->reset_passive_timer(*team);
  notify_action_started();
}

void Throw::choose_aim_point() {
  PlayerModel& owner = *get_owner();
  Goal* goal = owner.get_enemy_goal();
  if (!goal) return;
  // The first goal (side 1, z = +20) sees the court turned by 180 degrees.
  const bool mirrored = goal->get_side() == 1;
  // The better he throws, the nearer the corners he places the ball; but
  // most of a shot's worth is the chance, and good and poor shooters place
  // alike more than their skills say.
  const int skill = owner.get_entry().get_status_values().throw_accuracy();
  const tShotPlacement placement =
      shot_placement(PLACEMENT_MIDDLE +
                     static_cast<int>(std::lround(PLACEMENT_SKILL_SHARE *
                                                  static_cast<float>(skill - PLACEMENT_MIDDLE))));
  const float h = placed_height(placement, 2.0f * unit_draw(owner) - 1.0f);
  const float thrower = angle_from_goal(*goal, owner.get_position_2d(), mirrored);
  // Without a keeper in the goal the shot goes to either side at random.
  const TeamModel* team = owner.get_team();
  const TeamModel* opponents = team ? team->get_enemy_team() : nullptr;
  PlayerModel* keeper = opponents ? opponents->get_keeper() : nullptr;
  const float keeper_angle =
      keeper ? angle_from_goal(*goal, keeper->get_position_2d(), mirrored) : 90.0f;
  float s = 0.0f;
  bool low = false;
  if (keeper && is_wing_shot(owner.get_position_2d(), goal->get_position_2d())) {
    // A wing's shot goes past the keeper at his near post (ShotChoice).
    const Ogre::Vector2 aim = wing_shot_aim(owner.get_position_2d(), goal->get_position_2d(),
                                            0.5f * (h + 1.0f), unit_draw(owner));
    aim_ = goal->to_throw_offset(aim, thrower <= 25.0f || thrower >= 155.0f);
    return;
  }
  if (keeper_angle >= 120.0f) {
    s = mirrored ? placement.far_side : -placement.far_side;
    low = thrower >= 155.0f;
  } else if (keeper_angle <= 60.0f) {
    s = mirrored ? -placement.far_side : placement.far_side;
    low = thrower <= 25.0f;
  } else if (unit_draw(owner) < 0.5f) {
    s = -owner.random_range(placement.side_min, placement.side_max);
  } else {
    s = owner.random_range(placement.side_min, placement.side_max);
  }
  aim_ = goal->to_throw_offset(Ogre::Vector2(h, s), low);
}

bool Throw::room_to_run(float seconds) const {
  PlayerModel& owner = *get_owner();
  const Goal* goal = owner.get_enemy_goal();
  const movement::MotionController* controller = motion_controller(owner);
  if (!goal || !controller) return false;
  // Where the run takes him, against the attacked goal area (arcs of 6 m
  // around the posts joined by a straight part): clear of it by a margin.
  const Ogre::Vector2 at =
      owner.get_position_2d() + controller->get_mover().get_velocity() * seconds;
  const Ogre::Vector2 g = goal->get_position_2d();
  const float across = std::max(0.0f, std::fabs(at.x - g.x) - court::GOAL_AREA_ARC_CENTRE_X);
  return std::hypot(across, at.y - g.y) >= court::GOAL_AREA_RADIUS + RUN_UP_MARGIN;
}

bool Throw::keeps_run() const {
  if (order_.kind != tThrowParameter::KIND_JUMP || immediate_) return false;
  const movement::MotionController* controller = motion_controller(*get_owner());
  return controller &&
         controller->get_mover().get_velocity().squaredLength() >= RUN_UP_SPEED * RUN_UP_SPEED &&
         room_to_run(RUN_UP_AHEAD);
}

void Throw::end_kept_run() {
  // Only a jump throw keeps a run (and holds the mover for it); no other
  // action holds it while a throw runs.
  if (order_.kind != tThrowParameter::KIND_JUMP) return;
  PlayerModel& owner = *get_owner();
  movement::MotionController* controller = motion_controller(owner);
  if (!controller || !controller->is_mover_locked()) return;
  controller->get_mover().set_move_vector(Ogre::Vector2::ZERO);
  controller->set_mover_locked(false);
}

Ogre::Vector2 Throw::get_target_direction() {
  const Ogre::Vector3 d = aim_ - get_owner()->get_position();
  return Ogre::Vector2(d.x, d.z);
}

void Throw::on_oriented() {
  if (immediate_) return;
  PlayerModel& owner = *get_owner();
  const movement::tMovementParametrics* data = motion_data(owner);
  // A body without clips releases on the THROW_BALL event alone.
  if (!data || !data->throwing) return;
  const movement::PhysicalMover& mover = motion_controller(owner)->get_mover();
  // No run-up where its take-off would come down on the goal area with the
  // ball: the jump is taken from a stand there. Otherwise the clip is for the
  // run the body is in or slowing to (its wanted velocity: a body stopping to
  // throw may still be sliding out of its run).
  const Ogre::Vector2 velocity =
      order_.kind == tThrowParameter::KIND_JUMP && !room_to_run(RUN_UP_TAKE_OFF)
          ? Ogre::Vector2::ZERO
          : mover.get_move_vector();
  const movement::tThrowingWish wish = movement::ThrowingMotionSpace::make_wish(
      movement::direction_of_degrees(mover.get_heading()), get_target_direction(), velocity);
  const movement::ThrowingMotionSpace::AnimationSample* sample =
      order_.kind == tThrowParameter::KIND_JUMP
          ? find_throwing_clip(
                *data->throwing,
                DefaultAnimationEvaluators::SimpleJumpThrowingAnimationEvaluator{wish})
          : find_throwing_clip(*data->throwing,
                               DefaultAnimationEvaluators::SimpleThrowingAnimationEvaluator{wish});
  clip_ = sample;
  // The clip carries the body from here on.
  end_kept_run();
  if (!sample || !play_clip(owner, sample->resource.get())) stop(true);
}

void Throw::update(float dt) {
  // A run kept while turning stops short of the goal area: a foot on it
  // with the ball would give the ball away.
  if (!oriented_ && !room_to_run(RUN_UP_STOP)) end_kept_run();
  update_orientation(dt);
  if (is_finished()) return;
  if (released_) {
    release_timer_ -= dt;
    if (release_timer_ < 0.0f) finish();
    return;
  }
  PlayerModel& owner = *get_owner();
  if (!owner.holds_ball()) {
    stop(true);
    return;
  }
  if (clip_event(owner, movement::THROW_BALL) && oriented_) {
    release();
    return;
  }
  release_timer_ -= dt;
  if (release_timer_ < 0.0f) stop(true);
}

void Throw::release() {
  PlayerModel& owner = *get_owner();
  TeamModel* team = owner.get_team();
  TeamModel* opponents = team ? team->get_enemy_team() : nullptr;
  // A field player with a foot on the floor on or inside the goal area he
  // attacks throws no goal: the referee gives the defenders a goal throw
  // and the ball stays in his hand.
  ITeamMatch* match = owner.get_match();
  if (match && opponents && match->get_current_state_id() == MS_PLAYING && !owner.is_keeper() &&
      owner.has_foot_in_attacked_goal_area()) {
    match->set_standard_situation_team(opponents);
    match->request_state(MS_GOALTHROW);
    stop(true);
    return;
  }
  PlayerModel* keeper = opponents ? opponents->get_keeper() : nullptr;

  // Statistics: the shot for the thrower and his team, against the keeper.
  if (team) count_for_team(owner, *team, TC_THROWS);
  ++owner.get_statistics().throws;
  if (keeper) {
    ++keeper->get_statistics().hold;
    ++keeper->get_statistics().keeper_throws;
  }

  Goal* goal = owner.get_enemy_goal();
  // A shot thrown with a defender at the shooter is hurried and misses more.
  // The better shooter misses the goal less often.
  const tShotChance chance =
      shot_chance(owner.get_entry().get_throw_accuracy(aim_.distance(owner.get_position())) *
                      (goal ? contact_accuracy_of(owner, opponents, *goal) : 1.0f),
                  owner.get_entry().get_status_values().throw_accuracy());
  const float r1 = unit_draw(owner);
  const float limit = long_throw_limit(match_level(owner));
  const bool far = goal && owner.get_position_2d().distance(goal->get_position_2d()) >= limit;
  last_failure_ = -1;
  const tMatchTunables& tunables = owner.get_tunables();
  if (goal && (r1 > chance.on_target || tunables.always_fail_goals || far)) {
    // On the woodwork, at the keeper or wide.
    const float r2 = unit_draw(owner);
    const float above_woodwork = 1.0f - chance.on_woodwork;
    const float above_keeper = above_woodwork - chance.at_keeper;
    int failure = r2 > above_woodwork ? FAIL_WOODWORK : r2 > above_keeper ? FAIL_KEEPER : FAIL_WIDE;
    if (far) failure = FAIL_WIDE;
    const int forced = tunables.goal_fail_type;
    if (forced > 0) failure = std::min(forced - 1, static_cast<int>(FAIL_WIDE));
    // Nobody in the goal to throw at: the shot goes wide.
    if (failure == FAIL_KEEPER && !keeper) failure = FAIL_WIDE;
    fail(failure, goal->get_position());
  }

  tThrowToParameter request;
  request.target = aim_;
  request.time = 0.0f;
  request.velocity = owner.get_entry().get_throw_speed(order_.kind == tThrowParameter::KIND_JUMP) *
                     owner.random_range(0.9f, 1.1f);
  request.thrower = &owner;
  BallModel* ball = owner.get_ball();
  if (!ball || !movement::is_finite(aim_) || !(request.velocity > 0.0f)) {
    stop(true);
    return;
  }
  ball->throw_to(request, false);
  ball->set_counted_keeper(keeper);
  owner.consume_stamina(2.0f);
  released_ = true;
  release_timer_ = 0.2f;
}

void Throw::fail(int failure, const Ogre::Vector3& goal) {
  PlayerModel& owner = *get_owner();
  last_failure_ = failure;
  switch (failure) {
    case FAIL_WOODWORK: {
      const float r3 = unit_draw(owner);
      if (r3 > 0.5f)
        aim_ = Ogre::Vector3(owner.random_range(-1.5f, 1.5f), 2.0f, goal.z);  // the crossbar
      else
        aim_ = Ogre::Vector3(r3 > 0.25f ? -1.5f : 1.5f, owner.random_range(0.0f, 2.0f), goal.z);
      break;
    }
    case FAIL_KEEPER: {
      const TeamModel* opponents = owner.get_team()->get_enemy_team();
      aim_ = opponents->get_keeper()->get_position() +
             Ogre::Vector3(0.0f, owner.random_range(0.5f, 1.5f), 0.0f);
      break;
    }
    default: {
      Ogre::Vector3 n = aim_ - goal;
      if (n.squaredLength() > 0.0f) n.normalise();
      aim_ = Ogre::Vector3(4.0f * n.x, std::max(3.0f * n.y, 0.0f), goal.z);
      break;
    }
  }
}

void Throw::on_interrupt(int reason) {
  if (reason == IR_BALL_LOST) {
    stop(false);
  } else if (reason == IR_STATE_CHANGE) {
    // A whistle stops play: the ball stays in the hand instead of flying on.
    ITeamMatch* match = get_owner()->get_match();
    if (!match || match->get_current_state_id() != MS_PLAYING) stop(!released_);
  }
}

void Throw::on_finished() {
  end_kept_run();
  PlayerModel& owner = *get_owner();
  owner.set_agent_enabled(true);
  LookatInterestManager& look_at = owner.get_look_at();
  release_look_lock(look_at, LOCK_ORIENTED);
  if (!look_at.is_locked()) {
    look_at.set_kind(LookatInterestManager::LK_MOVEMENT);
    look_at.update();
  }
  immediate_ = false;
  owner.set_action_lock(saved_action_lock_);
}

void Throw::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  Action::serialize(archive);
  archive.write<std::uint8_t>(oriented_ ? 1 : 0);
  order_.serialize(archive);
  movement::write_vector2(archive, target_direction_);
  archive.write<float>(tolerance_);
  archive.write<float>(timer_);
  movement::write_vector3(archive, aim_);
  archive.write<std::uint8_t>(immediate_ ? 1 : 0);
  archive.write<std::uint8_t>(released_ ? 1 : 0);
  archive.write<float>(release_timer_);
  archive.write<std::uint8_t>(saved_action_lock_ ? 1 : 0);
  archive.write<std::int32_t>(last_failure_);
  archive.write<std::int32_t>(contacts_);
  archive.write<std::uint8_t>(is_busy() ? 1 : 0);
}

void Throw::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  Action::deserialize(archive, game);
  oriented_ = archive.read<std::uint8_t>() != 0;
  order_.deserialize(archive, game);
  target_direction_ = movement::read_vector2(archive);
  tolerance_ = archive.read<float>();
  timer_ = archive.read<float>();
  aim_ = movement::read_vector3(archive);
  immediate_ = archive.read<std::uint8_t>() != 0;
  released_ = archive.read<std::uint8_t>() != 0;
  release_timer_ = archive.read<float>();
  saved_action_lock_ = archive.read<std::uint8_t>() != 0;
  last_failure_ = archive.read<std::int32_t>();
  contacts_ = archive.read<std::int32_t>();
  set_busy(archive.read<std::uint8_t>() != 0);
}

// --- SteerThrowCommando ----------------------------------------------------------

SteerThrowCommando::SteerThrowCommando(PlayerModel* player, const Ogre::Vector3& point, float delay)
    : SteerThrowCommando(player, point, false, delay) {}

SteerThrowCommando::SteerThrowCommando(PlayerModel* player, const Ogre::Vector3& point, bool bounce,
                                       float delay)
    : GameCommand(player, delay), point(point), bounce(bounce) {}

void SteerThrowCommando::Dispatch(Model* model) {
  auto* player = dynamic_cast<PlayerModel*>(model);
  if (!player || player->get_current_action_id() != AT_THROW) return;
  auto* running = dynamic_cast<Throw*>(player->get_current_action());
  if (!running || running->is_released()) return;
  Ogre::Vector3 target = point;
  if (bounce)
    if (Goal* goal = player->get_enemy_goal()) goal->bounce_low_throw(target);
  running->steer_aim_point(target);
}

void SteerThrowCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  movement::write_vector3(archive, point);
  archive.write<std::uint8_t>(bounce ? 1 : 0);
}

bool SteerThrowCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  point = movement::read_vector3(archive);
  bounce = archive.read<std::uint8_t>() != 0;
  return true;
}

}  // namespace action
}  // namespace ov
