#include "action/Pass.h"

#include "action/ActionMath.h"
#include "action/ActionSupport.h"
#include "action/Catch.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "data/PlayerEntry.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "movement/Heading.h"
#include "movement/MovementMachine.h"
#include "movement/MovementTasks.h"
#include "movement/PhysicalMover.h"
#include "movement/StreamFields.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"

#include <qapf/LogStream.h>

#include <OgreMath.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {
namespace action {

namespace {

// Degrees the body may still be off the receiver when the pass clip starts:
// the clip's own turn and the receiver's run during the wind-up stay within
// 25 degrees at the release.
constexpr float FACING_TOLERANCE = 12.0f;
// Degrees the body may be off the receiver when the clip releases in open
// play; one further off (his run went elsewhere during the wind-up) gets no
// ball: the passer turns to him again and plays another clip, at most
// MAX_REAIMS times before he gives the pass up. Measured to where he will be
// after this tick's step, and three degrees under the 25 a pass may leave
// off him: the rest of the release tick (the passer's own turn and step)
// can swing the line to a mate close by further.
constexpr float RELEASE_TOLERANCE = 22.0f;
constexpr int MAX_REAIMS = 2;
// Metres a poor passer's miss may leave the aimed height (1.6 m) by, land
// beside the receiver by and fall short of him by.
constexpr float MISS_HEIGHT = 0.4f;
constexpr float MISS_ASIDE = 0.7f;
constexpr float MISS_SHORT = 1.1f;
// A pass is aimed no further out than this from the court's middle, across
// and along (metres; the side lines are 10 m out, the goal lines 20 m).
constexpr float COURT_REACH_X = 9.0f;
constexpr float COURT_REACH_Z = 19.0f;

// How far a body moves in t seconds from velocity v towards the wanted
// velocity w, changing it at the mover's rate (speeding up or slowing).
Ogre::Vector3 run_after(const Ogre::Vector3& v, const Ogre::Vector3& w, float t) {
  const float rate = w.squaredLength() > v.squaredLength()
                         ? movement::PhysicalMover::MAX_ACCELERATION
                         : movement::PhysicalMover::MAX_BRAKING;
  const float change = (w - v).length();
  const float reached = change / rate;  // seconds until he moves at w
  if (t <= reached) return v * t + (w - v) * (0.5f * t * t / reached);
  return (v + w) * (0.5f * reached) + w * (t - reached);
}

}  // namespace

Pass::Pass(PlayerModel* owner) : OrientedAction(AT_PASS, owner) {}

void Pass::set_params(const tPassParameter& parameters) {
  if (parameters.giver == parameters.receiver)
    raise_invalid_state(__LINE__, __FILE__,
                        "Pass giver and pass receiver are the same, this isnt allowed",
                        "Pass::set_params()");
  if (!parameters.receiver)
    raise_invalid_state(__LINE__, __FILE__, "Pass reveiver isnt set, this isnt allowed",
                        "Pass::set_params()");
  if (parameters.giver != get_owner())
    raise_invalid_state(__LINE__, __FILE__,
                        "Pass giver must be the same entity as the one in the pass action",
                        "Pass::set_params()");
  params_ = parameters;
}

void Pass::start() {
  PlayerModel& owner = *get_owner();
  reaims_ = 0;
  clip_ = nullptr;
  timeout_ = std::numeric_limits<float>::lowest();
  owner.set_action_lock(false);
  if (!params_.receiver) {
    // Only a pass read back from a stream without its receiver gets here.
    ov::g_log << "Pass receiver isnt set but pass start is called (player "
              << owner.get_instance_id() << "); the pass is dropped" << qapf::logging::error;
    stop(true);
    return;
  }
  orient(Ogre::Degree(FACING_TOLERANCE).valueRadians());
  if (!owner.holds_ball()) {
    stop(true);
    return;
  }
  owner.set_agent_enabled(false);
  request_ = tThrowToParameter();
  request_.velocity = 10.0f;
  target_player_ = params_.receiver;
  pass_parameters_ = params_;
  if (!is_mover_locked(owner))
    if (movement::MotionController* controller = motion_controller(owner))
      controller->get_mover().set_requested_set(movement::LS_RUNNING);
  set_busy(true);
  notify_action_started();
  if (immediate_ && !oriented_) {
    oriented_ = true;
    on_oriented();
  }
}

Ogre::Vector3 Pass::predict_target() {
  PlayerModel& receiver = *params_.receiver;
  const Ogre::Vector3 r = receiver.get_position();
  // His run: the velocity he has and the one he is getting to (one
  // speeding up runs farther, one stopping slides only a little on).
  Ogre::Vector3 v = Ogre::Vector3::ZERO;
  Ogre::Vector3 w = Ogre::Vector3::ZERO;
  if (const movement::MotionController* controller = motion_controller(receiver)) {
    const Ogre::Vector2 floor = controller->get_mover().get_velocity();
    v = Ogre::Vector3(floor.x, 0.0f, floor.y);
    const Ogre::Vector2 wanted =
        controller->is_mover_locked() ? floor : controller->get_mover().get_move_vector();
    w = Ogre::Vector3(wanted.x, 0.0f, wanted.y);
  }
  BallModel* ball = get_owner()->get_ball();
  const Ogre::Vector3 b = ball ? ball->get_position() : get_owner()->get_position();
  float d = (r + v - b).length();
  float t = 0.5f * std::sqrt(d / 7.0f + 1.0f);
  const float speed = std::max(v.length(), w.length());
  if (speed == 0.0f) {
    request_.time = t;
    return r + Ogre::Vector3(0.0f, 1.6f, 0.0f);
  }
  for (int i = 0; i < 20; ++i) {
    t = 0.5f * std::sqrt(d / 7.0f + 1.0f);
    d = (r + run_after(v, w, t) - b).length();
  }
  Ogre::Vector3 p = r + run_after(v, w, t);
  const float time_to_p = (r - p).length() / speed;
  // A receiver who reaches his move target sooner waits there.
  if (MovementMachine* machine = receiver.get_movement_machine()) {
    const movement::MovementTask* task = machine->get_current_task();
    const movement::MTMoveTo* move = nullptr;
    if (task == machine->get_task(MovementMachine::MT_MOVE_TO))
      move = static_cast<const movement::MTMoveTo*>(task);
    else if (task == machine->get_task(MovementMachine::MT_MOVE_TO_AND_ORIENT))
      move = &static_cast<const movement::MTMoveToAndOrient*>(task)->get_inner_task();
    if (move && !task->is_finished()) {
      const Ogre::Vector3 goal = move->get_target().position;
      if (Ogre::Vector2(goal.x - r.x, goal.z - r.z).length() / speed < time_to_p) {
        p = goal;
        if (auto* catch_action = dynamic_cast<Catch*>(receiver.get_action(AT_CATCH)))
          catch_action->set_early(true);
      }
    }
  }
  request_.time = t;
  return Ogre::Vector3(std::min(COURT_REACH_X, std::max(-COURT_REACH_X, p.x)), 1.6f,
                       std::min(COURT_REACH_Z, std::max(-COURT_REACH_Z, p.z)));
}

Ogre::Vector2 Pass::get_target_direction() {
  if (!params_.receiver) return Ogre::Vector2::ZERO;
  PlayerModel& owner = *get_owner();
  Ogre::Vector2 to = params_.receiver->get_position_2d() - owner.get_position_2d();
  // The body turns to where the receiver will be when the ball leaves the
  // hand: he runs on during the clip's wind-up, and a receiver close by
  // crosses a wide angle meanwhile.
  if (const movement::MotionController* controller = motion_controller(*params_.receiver))
    to += controller->get_mover().get_velocity() * wind_up(owner);
  return to;
}

float Pass::release_off(PlayerModel& owner, float dt) const {
  if (!params_.receiver) return 0.0f;
  const qomgal::tTransform body = body_transform(owner);
  // Where the receiver stands once this tick's step is done.
  Ogre::Vector2 receiver = params_.receiver->get_position_2d();
  if (const movement::MotionController* controller = motion_controller(*params_.receiver))
    receiver += controller->get_mover().get_velocity() * dt;
  const Ogre::Vector2 to = receiver - Ogre::Vector2(body.position.x, body.position.z);
  if (to.squaredLength() < 1e-6f) return 0.0f;
  float leaves = movement::heading_of_orientation(body.orientation);
  // A catch clip passes in its own direction from the facing it caught with.
  const auto* taking = dynamic_cast<const Catch*>(owner.get_action(AT_CATCH));
  if (immediate_ && taking && taking->is_motion_started()) {
    const Ogre::Vector2 d = Catch::pass_direction(*taking->get_chosen().leaf, body.orientation);
    if (!d.isZeroLength()) leaves = movement::degrees_of_direction(d);
  }
  return std::fabs(movement::wrap_degrees(movement::degrees_of_direction(to) - leaves));
}

float Pass::wind_up(const PlayerModel& owner) {
  const movement::tMovementParametrics* data = motion_data(owner);
  return data && data->throwing ? data->throwing->get_mean_pass_release() : 0.0f;
}

void Pass::on_oriented() {
  PlayerModel& owner = *get_owner();
  request_.target = predict_target();
  const movement::tMovementParametrics* data = motion_data(owner);
  // A body without clips releases on the THROW_BALL event alone.
  if (immediate_ || !data || !data->throwing) {
    timeout_ = 3.0f;
    return;
  }
  const movement::PhysicalMover& mover = motion_controller(owner)->get_mover();
  BallModel* ball = owner.get_ball();
  const Ogre::Vector3 from = ball ? ball->get_position() : owner.get_position();
  const Ogre::Vector2 wanted(request_.target.x - from.x, request_.target.z - from.z);
  // The clip plays in the body's frame: its throw is rated against the
  // facing, which the turn has brought onto the receiver, at the body's speed.
  const Ogre::Vector2 facing = movement::direction_of_degrees(mover.get_heading());
  const Ogre::Vector2 motion =
      params_.first ? Ogre::Vector2::ZERO : facing * mover.get_velocity().length();
  const movement::ThrowingMotionSpace::AnimationSample* sample = find_throwing_clip(
      *data->throwing, movement::DefaultAnimationEvaluators::SimplePassingAnimationEvaluator{
                           movement::ThrowingMotionSpace::make_wish(facing, wanted, motion)});
  if (!sample || !play_clip(owner, sample->resource.get())) {
    stop(true);
    return;
  }
  clip_ = sample;
  timeout_ = clip_length(sample->resource.get()) + 2.0f;
}

void Pass::update(float dt) {
  update_orientation(dt);
  if (is_finished()) return;
  if (oriented_) {
    timeout_ -= dt;
    if (timeout_ <= 0.0f) {
      stop(true);
      return;
    }
  }
  PlayerModel& owner = *get_owner();
  if (!owner.holds_ball()) {
    stop(true);
    return;
  }
  if (!clip_event(owner, movement::THROW_BALL) || !oriented_) return;
  // In open play; a set piece's taker passes from his spot as he stands.
  const ITeamMatch* match = owner.get_match();
  const bool open_play = !match || match->get_current_state_id() == MS_PLAYING;
  if (open_play && release_off(owner, dt) > RELEASE_TOLERANCE) {
    // A catch clip carrying the pass cannot turn again: the pass is given up.
    if (immediate_ || ++reaims_ > MAX_REAIMS) {
      stop(true);
      return;
    }
    oriented_ = false;
    clip_ = nullptr;
    return;
  }
  request_.target = predict_target();
  if (!params_.quick) {
    const float r = unit_draw(owner);
    if (r > owner.get_entry().get_pass_quality(params_.kind == 1)) {
      // A miss goes beside or short of him, never beyond him, over his head
      // nor into the floor: it stays at a height his hands reach, and on
      // the court. (One beyond him flew on untouched over the side line.)
      BallModel* ball = owner.get_ball();
      const Ogre::Vector3 from = ball ? ball->get_position() : owner.get_position();
      Ogre::Vector2 along(request_.target.x - from.x, request_.target.z - from.z);
      if (along.squaredLength() > 1e-6f) along.normalise();
      const float aside = owner.random_range(-MISS_ASIDE, MISS_ASIDE);
      request_.target.y += owner.random_range(-MISS_HEIGHT, MISS_HEIGHT);
      const float shorter = owner.random_range(0.0f, MISS_SHORT);
      request_.target.x += -along.y * aside - along.x * shorter;
      request_.target.z += along.x * aside - along.y * shorter;
      request_.target.x = std::min(COURT_REACH_X, std::max(-COURT_REACH_X, request_.target.x));
      request_.target.z = std::min(COURT_REACH_Z, std::max(-COURT_REACH_Z, request_.target.z));
    }
  }
  request_.velocity = 0.0f;
  request_.thrower = &owner;
  request_.further2 = 14.0f;
  if (BallModel* ball = owner.get_ball()) ball->throw_to(request_, false);
  owner.consume_stamina(1.0f);
  finish();
}

bool Pass::stop(bool force) {
  bool stopped = false;
  if (!is_busy() || force) {
    finish();
    stopped = true;
  }
  PlayerModel* receiver = params_.receiver;
  if (stopped && receiver && receiver->get_current_action_id() == AT_CATCH)
    receiver->get_action(AT_CATCH)->stop(false);
  return stopped;
}

void Pass::on_interrupt(int reason) {
  if (reason == IR_BALL_LOST) {
    stop(false);
  } else if (reason == IR_STATE_CHANGE) {
    // A whistle stops play: the ball stays in the hand instead of flying on.
    ITeamMatch* match = get_owner()->get_match();
    if (!match || match->get_current_state_id() != MS_PLAYING) stop(true);
  }
}

void Pass::on_finished() {
  PlayerModel& owner = *get_owner();
  owner.set_action_lock(false);
  immediate_ = false;
  if (params_.reenable) owner.set_in_separation(true);
  owner.set_agent_enabled(true);
  LookatInterestManager& look_at = owner.get_look_at();
  release_look_lock(look_at, LOCK_ORIENTED);
  if (!look_at.is_locked()) {
    look_at.set_kind(LookatInterestManager::LK_MOVEMENT);
    look_at.update();
  }
}

void Pass::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  Action::serialize(archive);
  archive.write<std::uint8_t>(oriented_ ? 1 : 0);
  params_.serialize(archive);
  request_.serialize(archive, nullptr);
  archive.write<float>(static_cast<float>(reaims_));
  movement::write_vector2(archive, target_direction_);
  archive.write<float>(tolerance_);
  archive.write<float>(timer_);
  archive.write<float>(timeout_);
  archive.write<std::uint8_t>(immediate_ ? 1 : 0);
  archive.write<std::uint8_t>(is_busy() ? 1 : 0);
  write_model_id(archive, target_player_);
  pass_parameters_.serialize(archive);
}

void Pass::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  Action::deserialize(archive, game);
  oriented_ = archive.read<std::uint8_t>() != 0;
  params_.deserialize(archive, game);
  request_.serialize(archive, game);
  reaims_ = static_cast<int>(archive.read<float>());
  target_direction_ = movement::read_vector2(archive);
  tolerance_ = archive.read<float>();
  timer_ = archive.read<float>();
  timeout_ = archive.read<float>();
  immediate_ = archive.read<std::uint8_t>() != 0;
  set_busy(archive.read<std::uint8_t>() != 0);
  target_player_ = find_player(game, archive.read<std::int32_t>());
  pass_parameters_.deserialize(archive, game);
}

}  // namespace action
}  // namespace ov
