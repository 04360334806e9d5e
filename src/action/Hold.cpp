#include "action/Hold.h"

#include "action/ActionMatch.h"
#include "action/ActionMath.h"
#include "action/ActionSupport.h"
#include "engine/Goal.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "movement/HoldMotionSpace.h"
#include "movement/StreamFields.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ov {
namespace action {

namespace {

// A held body is pulled into place as by a walking step (m/s).
constexpr float PULL_STEP_SPEED = 1.5f;
// A holder reaches a step further than a clip's own distance: the clip is
// chosen for where the held player stands after that step (metres), and
// the pull brings him in.
constexpr float HOLD_STEP = 0.4f;

bool is_playing(const PlayerModel& player) {
  const ITeamMatch* match = player.get_match();
  return !match || match->get_current_state_id() == MS_PLAYING;
}

const movement::HoldMotionSpace::AnimationSample* hold_sample(const PlayerModel& player,
                                                              std::int32_t index) {
  const movement::tMovementParametrics* data = motion_data(player);
  if (!data || !data->holding || index < 0) return nullptr;
  const auto& samples = data->holding->samples();
  return static_cast<std::size_t>(index) < samples.size()
             ? samples[static_cast<std::size_t>(index)].get()
             : nullptr;
}

// The goal the player's team attacks: its override, else the goal by side.
Goal* attacked_goal(const PlayerModel& player) {
  return player.get_enemy_goal();
}

// A held player this near the goal he attacks has broken into the
// free-throw zone, past the defenders at the line: stopping him there is
// dangerous. With the ball and no other defender in his way the hold
// destroys a clear chance when the holder could no longer stop him fairly:
// he got past the holder within the free-throw line, or he broke into the
// zone and still goes at the goal faster than a walk: the defender before
// him did not stand his ground.
constexpr float DEEP_DISTANCE = 8.5f;          // metres to the goal's centre
constexpr float CLEAR_CHANCE_DISTANCE = 9.0f;  // metres to the goal's centre
constexpr float BREAKTHROUGH_SPEED = 1.5f;     // m/s towards the goal
constexpr float BODY_RADIUS = 0.5f;            // a defender's body across the way, m
constexpr float GOAL_HALF_WIDTH = 1.5f;        // the way widens to the posts

// Chances that a hold is the punishable variant, by the play it stops: a
// clear chance, an attacker held after he got past the holder, one held
// face to face deep in the zone or at the free-throw line.
constexpr float SERIOUS_CLEAR_CHANCE = 0.9f;
constexpr float SERIOUS_GOT_PAST = 0.55f;
constexpr float SERIOUS_DEEP = 0.55f;
constexpr float SERIOUS_AT_LINE = 0.3f;

}  // namespace

// --- Hold ------------------------------------------------------------------------

namespace {

// Whether a defender `along` metres before a player `distance` metres from
// the goal's centre and `across` metres off his line to it stands in his way.
bool stands_in_way(float along, float across, float distance) {
  if (along <= 0.0f || along >= distance) return false;
  return std::fabs(across) < BODY_RADIUS + GOAL_HALF_WIDTH * along / distance;
}

}  // namespace

bool Hold::is_past_holder(const tHoldPlay& play) {
  return !stands_in_way(play.holder_ahead, play.holder_aside, play.goal_distance);
}

bool Hold::is_clear_chance(const tHoldPlay& play) {
  if (!play.has_ball || !play.way_free) return false;
  if (is_past_holder(play)) return play.goal_distance < CLEAR_CHANCE_DISTANCE;
  return play.goal_distance < DEEP_DISTANCE && play.speed_at_goal > BREAKTHROUGH_SPEED;
}

tHoldCall Hold::judge(const tHoldPlay& play, float u) {
  tHoldCall call;
  call.seven_meter = is_clear_chance(play);
  const float serious = call.seven_meter                     ? SERIOUS_CLEAR_CHANCE
                        : is_past_holder(play)               ? SERIOUS_GOT_PAST
                        : play.goal_distance < DEEP_DISTANCE ? SERIOUS_DEEP
                                                             : SERIOUS_AT_LINE;
  call.variant = u < serious ? 2 : 0;
  return call;
}

tHoldPlay Hold::read_play(PlayerModel& owner, PlayerModel& held) {
  tHoldPlay play;
  play.has_ball = held.holds_ball();
  const Goal* goal = attacked_goal(held);
  if (!goal) return play;
  const Ogre::Vector2 at = held.get_position_2d();
  const Ogre::Vector2 way = goal->get_position_2d() - at;
  play.goal_distance = way.length();
  play.way_free = true;
  if (play.goal_distance <= 0.0f) return play;
  const Ogre::Vector2 along_way = way / play.goal_distance;
  play.speed_at_goal = held.get_motion().get_floor_velocity().dotProduct(along_way);
  const Ogre::Vector2 to_holder = owner.get_position_2d() - at;
  play.holder_ahead = to_holder.dotProduct(along_way);
  play.holder_aside = std::fabs(to_holder.crossProduct(along_way));
  const TeamModel* team = owner.get_team();
  if (!team) return play;
  for (PlayerModel* mate : team->get_field_players()) {
    if (mate == &owner) continue;
    const Ogre::Vector2 d = mate->get_position_2d() - at;
    if (stands_in_way(d.dotProduct(along_way), d.crossProduct(along_way), play.goal_distance)) {
      play.way_free = false;
      break;
    }
  }
  return play;
}

void Hold::start() {
  Action::start();
  PlayerModel& owner = *get_owner();
  owner.set_separation_fixed(true);
  const tHoldParameter& order = owner.get_hold_parameter();
  name_ = order.name;
  held_ = order.opponent;
  sample_ = -1;
  variant_ = 0;
  if (!held_ || held_ == &owner || !is_playing(owner)) {
    stop(true);
    return;
  }
  held_had_ball_ = held_->holds_ball();
  foul_ = false;
  phase_ = PHASE_WAITING;
  hold_timer_ = 1.0f;
  set_busy(true);
  notify_action_started();
  owner.set_agent_enabled(false);
}

void Hold::update(float dt) {
  Action::update(dt);
  PlayerModel& owner = *get_owner();
  hold_timer_ -= dt;
  if (phase_ == PHASE_HOLDING) {
    if (foul_ || (owner.get_team() && owner.is_in_goal_area(owner.get_team()->get_side()))) {
      foul_ = true;
      if (held_->get_current_action_id() == AT_BEHOLD)
        static_cast<BeHold*>(held_->get_action(AT_BEHOLD))->set_foul(true);
    }
    if (hold_timer_ <= 0.0f) finish();
    return;
  }
  if (hold_timer_ < 0.0f || !is_playing(owner) || (held_had_ball_ && !held_->holds_ball())) {
    stop(true);
    return;
  }
  if (!is_body_interruptible(*held_) || !is_body_interruptible(owner) ||
      held_->get_current_action_id() != AT_NONE || held_->get_next_action_id() != AT_NONE)
    return;
  begin_hold();
}

void Hold::begin_hold() {
  PlayerModel& owner = *get_owner();
  const tHoldPlay play = read_play(owner, *held_);
  const tHoldCall call = judge(play, unit_draw(owner));
  foul_ = call.seven_meter;
  variant_ = call.variant;
  const movement::tMovementParametrics* data = motion_data(owner);
  if (!data || !data->holding) {
    stop(true);
    return;
  }
  const qomgal::tTransform self = body_transform(owner);
  const qomgal::tTransform other = body_transform(*held_);
  const Ogre::Vector3 relative = self.orientation.Inverse() * (other.position - self.position);
  Ogre::Vector2 reached(relative.x, relative.z);
  const float apart = reached.length();
  if (apart > HOLD_STEP) reached *= (apart - HOLD_STEP) / apart;
  const movement::DefaultAnimationEvaluators::FindHoldMotion evaluator{
      movement::HoldMotionSpace::make_wish(
          angle_difference(yaw_of(self.orientation), yaw_of(other.orientation)), reached,
          variant_)};
  // By reference: the evaluator is too large for the function's own storage.
  const movement::HoldMotionSpace::AnimationSample* sample =
      data->holding->find_best_sample(std::cref(evaluator));
  if (!sample || !play_clip(owner, sample->holder_resource.get())) {
    stop(true);
    return;
  }
  const auto& samples = data->holding->samples();
  sample_ = static_cast<std::int32_t>(
      std::find_if(samples.begin(), samples.end(),
                   [sample](const auto& s) { return s.get() == sample; }) -
      samples.begin());
  tBeHoldParameter request;
  request.holder = &owner;
  request.hold_time = clip_length(sample->holder_resource.get());
  request.variant = variant_;
  request.sample = sample_;
  start_behold(*held_, request);
  hold_timer_ = request.hold_time;
  phase_ = PHASE_HOLDING;
  owner.consume_stamina(2.0f);
}

void Hold::on_finished() {
  PlayerModel& owner = *get_owner();
  owner.set_agent_enabled(true);
  owner.set_separation_fixed(false);
}

void Hold::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  Action::serialize(archive);
  archive.write_string(name_);
  write_model_id(archive, held_);
  archive.write<std::int32_t>(phase_);
  archive.write<float>(hold_timer_);
  archive.write<std::uint8_t>(foul_ ? 1 : 0);
  archive.write<std::uint8_t>(held_had_ball_ ? 1 : 0);
  archive.write<std::int32_t>(variant_);
  archive.write<std::int32_t>(sample_);
  archive.write<float>(timer_);
  archive.write<std::uint8_t>(is_busy() ? 1 : 0);
}

void Hold::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  Action::deserialize(archive, game);
  name_ = archive.read_string();
  held_ = find_player(game, archive.read<std::int32_t>());
  phase_ = archive.read<std::int32_t>();
  hold_timer_ = archive.read<float>();
  foul_ = archive.read<std::uint8_t>() != 0;
  held_had_ball_ = archive.read<std::uint8_t>() != 0;
  variant_ = archive.read<std::int32_t>();
  sample_ = archive.read<std::int32_t>();
  timer_ = archive.read<float>();
  set_busy(archive.read<std::uint8_t>() != 0);
}

// --- BeHold ----------------------------------------------------------------------

void BeHold::start() {
  Action::start();
  PlayerModel& owner = *get_owner();
  foul_ = false;
  owner.set_separation_fixed(true);
  owner.set_agent_enabled(false);
  start_ = body_transform(owner);
  pull_rate_ = 5.0f;
  pull_weight_ = 1.0f;
  first_tick_ = true;
  const movement::HoldMotionSpace::AnimationSample* sample = hold_sample(owner, params_.sample);
  if (!params_.holder) {
    stop(true);
    return;
  }
  float length = params_.hold_time;
  if (sample && play_clip(owner, sample->held_resource.get()))
    length = std::min(clip_length(sample->held_resource.get()), params_.hold_time);
  timer_left_ = std::max(length - 0.2f, 0.0f);
  set_busy(true);
  notify_action_started();
}

void BeHold::update(float dt) {
  Action::update(dt);
  PlayerModel& owner = *get_owner();
  timer_left_ -= dt;
  owner.set_separation_fixed(true);
  if (timer_left_ <= 0.0f) {
    // A throw ordered while held (a human's order) starts now that he is
    // free, unless the referee whistled meanwhile; any other next action
    // goes (only the next one: this one is busy).
    const bool keep_throw =
        owner.get_next_action_id() == AT_THROW && is_playing(owner) && owner.holds_ball();
    if (!keep_throw) owner.stop_current();
    finish();
    return;
  }
  if (!first_tick_) {
    pull_weight_ = std::max(pull_weight_ - dt * pull_rate_, 0.0f);
    PlayerModel& holder = *params_.holder;
    qomgal::tTransform wanted;
    wanted.position = holder.get_bone_position(holder.find_bone_handle("OpponentMover"));
    wanted.position.y = 0.0f;
    wanted.orientation = body_transform(holder).orientation *
                         Ogre::Quaternion(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Y);
    const float t = 1.0f - pull_weight_;
    // The pull is a step: from where the body stands it goes towards the
    // grip no faster than a walking step carries it.
    const Ogre::Vector3 here = body_transform(owner).position;
    Ogre::Vector3 step = wanted.position - here;
    const float most = PULL_STEP_SPEED * dt;
    if (step.squaredLength() > most * most) step *= most / step.length();
    qomgal::tTransform placed;
    placed.position = here + step;
    placed.orientation = Ogre::Quaternion::nlerp(t, start_.orientation, wanted.orientation, true);
    if (movement::MotionController* controller = motion_controller(owner))
      controller->set_transform(placed);
  }
  first_tick_ = false;
}

void BeHold::on_interrupt(int reason) {
  // The hold plays on through a whistle; a throw ordered during it is dropped.
  PlayerModel& owner = *get_owner();
  if (reason == IR_STATE_CHANGE && !is_playing(owner) && owner.get_next_action_id() == AT_THROW)
    owner.stop_current();
}

void BeHold::on_finished() {
  PlayerModel& owner = *get_owner();
  owner.set_agent_enabled(true);
  owner.set_separation_fixed(false);
  tFoulParams foul;
  foul.seven_meter = foul_;
  foul.kind = params_.variant;
  if (params_.variant == 0 || params_.variant == 2) {
    foul.offender = params_.holder;
    foul.fouled = &owner;
  } else if (params_.variant == 1) {
    foul.offender = &owner;
    foul.fouled = params_.holder;
  }
  judge_foul_later(owner, foul, 0.15f);
}

void BeHold::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  Action::serialize(archive);
  archive.write<std::uint8_t>(foul_ ? 1 : 0);
  write_model_id(archive, params_.holder);
  archive.write<float>(params_.hold_time);
  archive.write<std::int32_t>(params_.variant);
  archive.write<std::int32_t>(params_.sample);
  archive.write<float>(timer_left_);
  movement::write_transform(archive, start_);
  archive.write<float>(pull_weight_);
  archive.write<float>(pull_rate_);
  archive.write<std::uint8_t>(first_tick_ ? 1 : 0);
  archive.write<float>(timer_);
  archive.write<std::uint8_t>(is_busy() ? 1 : 0);
}

void BeHold::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  Action::deserialize(archive, game);
  foul_ = archive.read<std::uint8_t>() != 0;
  params_.holder = find_player(game, archive.read<std::int32_t>());
  params_.hold_time = archive.read<float>();
  params_.variant = archive.read<std::int32_t>();
  params_.sample = archive.read<std::int32_t>();
  timer_left_ = archive.read<float>();
  start_ = movement::read_transform(archive);
  pull_weight_ = archive.read<float>();
  pull_rate_ = archive.read<float>();
  first_tick_ = archive.read<std::uint8_t>() != 0;
  timer_ = archive.read<float>();
  set_busy(archive.read<std::uint8_t>() != 0);
}

}  // namespace action
}  // namespace ov
