/*
 * Drives a player's actions through two slots, the running action and the next one. Requests
 * merely fill the next slot; update_executor starts it once nothing runs and the pause is over,
 * updates it, and frees the slot when it reports finished. The same tick then polls the body's
 * animation events and turns each new foot contact into a step, which is where the goal-area rules
 * can ask the match for a goal throw, seven-metre throw or free throw. Two pairs of archive
 * methods save and restore this state in a fixed order.
 */
#include "player/ActionExecutor.h"

#include "engine/ReplayRecord.h"

#include "common/Exceptions.h"
#include "engine/Field.h"
#include "engine/SoundGroupNotify.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include <qapf/Environment.h>

#include <OgreAxisAlignedBox.h>

#include <cmath>

namespace ov {

using action::Action;
using action::eActionType;

namespace {

// The order in which the executor creates its actions.
constexpr eActionType CREATION_ORDER[action::ACTION_TYPE_COUNT] = {
    action::AT_BLOCK, action::AT_KEEPER_BLOCK, action::AT_GRAB, action::AT_DROP,   action::AT_THROW,
    action::AT_PASS,  action::AT_CATCH,        action::AT_HOLD, action::AT_BEHOLD, action::AT_DEKE};

// Id 0 is AT_NONE: its slot in actions_ stays empty and must not be dereferenced.
bool valid_id(int id) {
  return id >= 1 && id <= action::ACTION_TYPE_COUNT;
}

}  // namespace

// The executor is a base of the player model, so the owner is still under construction here; an
// action's constructor may keep the pointer but must not call into the player.
ActionExecutor::ActionExecutor(PlayerModel* owner) : owner_(owner) {
  for (eActionType id : CREATION_ORDER) actions_[id] = action::create_action(id, owner);
}

ActionExecutor::~ActionExecutor() = default;

Action* ActionExecutor::get_action(eActionType id) const {
  return valid_id(id) ? actions_[id].get() : nullptr;
}

void ActionExecutor::set_action(std::unique_ptr<Action> action) {
  if (!action || !valid_id(action->get_id()) || action->get_id() == current_) return;
  // The old action is destroyed here, so pointers to it from get_action or request_action become
  // invalid.
  actions_[action->get_id()] = std::move(action);
}

Action* ActionExecutor::get_current_action() const {
  return current_ != action::AT_NONE ? actions_[current_].get() : nullptr;
}

Action* ActionExecutor::request_action(eActionType id) {
  if (!valid_id(id) || current_ == id) return nullptr;
  // The last request wins: a catch asked for after a throw, before either starts, replaces the
  // throw. The running action is not stopped; the new one waits for it to finish.
  next_ = id;
  return actions_[id].get();
}

void ActionExecutor::start_keeper_block(const Ogre::Vector2& target) {
  // The target changes only with an accepted request, so a keeper block already running keeps the
  // one it has.
  if (request_action(action::AT_KEEPER_BLOCK)) keeper_block_target_ = target;
}

bool ActionExecutor::start_hold(const tHoldParameter& hold) {
  if (!request_action(action::AT_HOLD)) return false;
  hold_ = hold;
  return true;
}

void ActionExecutor::set_blocking(bool on) {
  if (on) {
    if (current_ == action::AT_NONE) next_ = action::AT_BLOCK;
  } else if (current_ == action::AT_BLOCK) {
    // This only marks Block as finished. current_ stays AT_BLOCK until the next update_executor,
    // which clears it and takes over its pause.
    actions_[action::AT_BLOCK]->stop(true);
  }
}

void ActionExecutor::stop_current() {
  if (current_ != action::AT_NONE) {
    const bool stopped = actions_[current_]->stop(false);
    // Cleared after stop, so a request made from the action's on_finished is dropped too, and even
    // when a busy action refuses to stop. No pause is taken over on this path.
    next_ = action::AT_NONE;
    if (stopped) current_ = action::AT_NONE;
  } else {
    next_ = action::AT_NONE;
  }
}

void ActionExecutor::on_animation_event(const std::string& name) {
  if (name == "CATCH_BALL") {
    catch_ball_ = true;
  } else if (name == "THROW_BALL") {
    throw_ball_ = true;
  } else if (name == "DROP_BALL") {
    drop_ball_ = true;
  } else if (name == "KEEPER_BLOCK_BALL") {
    keeper_block_ball_ = true;
  } else if (name == "LEFT_FOOT") {
    // Setting the flag before the step keeps the next poll from seeing the same contact as a new
    // one and counting it twice.
    left_foot_ = true;
    on_step(FOOT_LEFT);
  } else if (name == "RIGHT_FOOT") {
    right_foot_ = true;
    on_step(FOOT_RIGHT);
  }
  // "DETACH_BALL" and every other name are ignored.
}

void ActionExecutor::update_executor(float dt) {
  // The pause runs just past zero and then rests. With 0.03 s left and ticks of 0.02 s, the first
  // tick leaves 0.01 and the next action waits; the second leaves -0.01 and it starts.
  if (pause_ >= 0.0f) pause_ -= dt;

  if (next_ != action::AT_NONE && current_ == action::AT_NONE && pause_ <= 0.0f) {
    current_ = next_;
    next_ = action::AT_NONE;
    // The new action also gets its first update in this same tick, below.
    actions_[current_]->start();
  }

  if (current_ != action::AT_NONE) {
    Action& running = *actions_[current_];
    if (!running.is_finished()) running.update(dt);
    // Checked again after the update, and also reached by an action that was stopped from outside.
    // As the start check lies above, a waiting action begins on the next tick at the earliest,
    // even with no pause.
    if (running.is_finished()) {
      pause_ = running.get_pause();
      current_ = action::AT_NONE;
    }
  }

  // Events of the body's current animation (and of the previous one while
  // the two blend).
  const IPlayerMotion& motion = owner_->get_motion();
  // Polled after the action's update, so an action reading these flags there sees the previous
  // tick's values or those set since by on_animation_event. The poll overwrites both.
  throw_ball_ = motion.has_event(movement::THROW_BALL);
  catch_ball_ = motion.has_event(movement::CATCH_BALL);
  keeper_block_ball_ = motion.has_event(movement::KEEPER_BLOCK_BALL);
  drop_ball_ = motion.has_event(movement::DROP_BALL);
  groan_ = motion.has_event(movement::GROAN);
  land_on_feet_ = motion.has_event(movement::LAND_ON_FEET);
  announce_throw_ = motion.has_event(movement::ANNOUNCE_THROW);
  // Held in locals because left_foot_ and right_foot_ still carry the last tick's state for the
  // comparison below. A contact lasting three ticks therefore makes one step.
  const bool l = motion.has_event(movement::LEFT_FOOT);
  const bool r = motion.has_event(movement::RIGHT_FOOT);

  // A foot fires once per touch-down (its rising edge).
  if (!left_foot_ && l) on_step(FOOT_LEFT);
  if (right_foot_) {
    right_foot_ = r;
    left_foot_ = l;
  } else {
    if (r) on_step(FOOT_RIGHT);
    right_foot_ = r;
    left_foot_ = l;
  }
}

void ActionExecutor::on_step(int foot) {
  ++step_count_;
  play_step_sound();
  apply_goal_area_rules(foot);
}

void ActionExecutor::play_step_sound() {
  PlayerModel& owner = *owner_;
  // A human's steps all sound; for the others a draw of 50 or more keeps the step silent. The
  // human case skips this draw altogether, so it uses up one random number less.
  if (!owner.is_human_controlled() && owner.random_range(0.0f, 100.0f) >= 50.0f) return;
  tSoundGroupNotifyParameter sound;
  sound.position = owner.get_position();
  sound.parameter = 20.0f;
  if (owner.random_range(1.0f, 100.0f) <= 75.0f) {
    sound.sound_group = SR_STEPS;
    sound.volume = owner.random_range(0.3f, 0.5f);
  } else {
    sound.sound_group = SR_SQUEAKS;
    sound.volume = owner.random_range(0.1f, 0.3f);
    sound.effects[1] = 1;
  }
  owner.notify_views(&sound);
}

void ActionExecutor::apply_goal_area_rules(int foot) {
  PlayerModel& owner = *owner_;
  TeamModel* team = owner.get_team();
  ITeamMatch* match = owner.get_match();
  if (!match || !team) return;
  if (foot != FOOT_LEFT && foot != FOOT_RIGHT)
    raise_invalid_parameters(__LINE__, __FILE__, "Foot must be left foot or right foot",
                             "on_step()");
  // Half 1 is z >= 0, the centre line included. A player of side 0 at z = 5 is thus in the
  // opponents' half.
  const int half = owner.get_position().z >= 0.0f ? 1 : 0;
  const int side = team->get_side();
  const bool playing = match->get_current_state_id() == MS_PLAYING;
  TeamModel* opponents = team->get_enemy_team();

  if (half != side) {
    // The opponents' half: the goal area of the attacked goal.
    Field* field = match->get_field();
    if (!field) return;
    // The foot's bones are placed only here, where they count.
    const Ogre::AxisAlignedBox box =
        foot == FOOT_LEFT ? owner.get_left_foot_box() : owner.get_right_foot_box();
    // Negating both coordinates turns the court by half a turn, so one zone test serves either
    // goal: with the play direction set, a corner at (2, -15) is tested as (-2, 15).
    const float sign = team->get_play_direction() ? -1.0f : 1.0f;
    const Ogre::Vector3& lo = box.getMinimum();
    const Ogre::Vector3& hi = box.getMaximum();
    const Ogre::Vector2 corners[4] = {{lo.x, lo.z}, {lo.x, hi.z}, {hi.x, lo.z}, {hi.x, hi.z}};
    bool inside = false;
    // One corner of the foot's box inside the zone is enough.
    for (const Ogre::Vector2& c : corners) inside = inside || field->is_in_zone(0, c * sign);
    if (!inside) return;
    // With the ball the opponents get a goal throw, but only during play; without it the player is
    // merely highlighted, whatever the match state.
    if (owner.holds_ball()) {
      if (playing) {
        match->set_standard_situation_team(opponents);
        match->request_state(MS_GOALTHROW);
      }
    } else {
      owner.set_highlight(true, 1.5f);
    }
    return;
  }

  // From here on the player is in his own half. A field player who steps into his own goal area
  // with the ball gives away a seven-metre throw.
  if (!owner.is_keeper()) {
    if (owner.holds_ball() && playing && owner.is_in_goal_area(side)) {
      match->set_standard_situation_team(opponents);
      match->request_state(MS_7MTHROW);
    }
    return;
  }

  // Leaving here keeps the stored in-area flag as it was at the keeper's last step during play in
  // his own half.
  if (!playing) return;
  const bool in_area = owner.is_in_goal_area(side);
  // A difference from the stored flag means the keeper has crossed the area's line, in either
  // direction. If he was inside and now steps out with the ball at y = 12, the opponents get a
  // free throw where he stands.
  if (in_area != owner.get_in_goal_area() && owner.holds_ball() &&
      std::fabs(owner.get_position_2d().y) < 19.9f) {
    match->set_standard_situation_team(opponents);
    match->set_free_throw(owner.get_position_2d(), true);
    match->request_state(MS_FREETHROW);
  }
  // Stored last, since the test above needs the value from the step before.
  owner.set_in_goal_area(in_area);
}

void ActionExecutor::serialize_executor(qapf::tArchive& archive) {
  if (!archive.out) return;
  archive.write<std::int32_t>(owner_ ? owner_->get_instance_id() : -1);
  for (bool flag :
       {throw_ball_, catch_ball_, keeper_block_ball_, drop_ball_, left_foot_, right_foot_})
    archive.write<std::uint8_t>(flag ? 1 : 0);
  archive.write<std::int32_t>(step_count_);
  archive.write<float>(pause_);
  // The records follow each other with no id or length written between them here, so
  // deserialize_executor must read them in this same order and each action must read exactly what
  // it wrote.
  for (int id = 1; id <= action::ACTION_TYPE_COUNT; ++id) actions_[id]->serialize(archive);
}

void ActionExecutor::deserialize_executor(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  const std::int32_t owner_id = archive.read<std::int32_t>();
  for (bool* flag :
       {&throw_ball_, &catch_ball_, &keeper_block_ball_, &drop_ball_, &left_foot_, &right_foot_})
    *flag = archive.read<std::uint8_t>() != 0;
  step_count_ = archive.read<std::int32_t>();
  pause_ = archive.read<float>();
  for (int id = 1; id <= action::ACTION_TYPE_COUNT; ++id) actions_[id]->deserialize(archive, game);
  // The executor of a player is that player's; an id of another model
  // leaves the owner as it is.
  if (owner_id >= 0 && game)
    if (PlayerModel* player = dynamic_cast<PlayerModel*>(game->get_model(owner_id)))
      owner_ = player;
}

void ActionExecutor::serialize_run_state(qapf::tArchive& archive) const {
  archive.write<std::int32_t>(current_);
  archive.write<std::int32_t>(next_);
  archive.write<float>(keeper_block_target_.x);
  archive.write<float>(keeper_block_target_.y);
  archive.write_string(hold_.name);
  // The opponent goes out as a model id, since a pointer would mean nothing when read back.
  archive.write<std::int32_t>(replay::id_of(hold_.opponent));
  for (bool flag : {groan_, land_on_feet_, announce_throw_}) replay::write_flag(archive, flag);
}

void ActionExecutor::deserialize_run_state(qapf::tArchive& archive, qapf::Environment* game) {
  // Everything is read into locals first, so a damaged value that raises leaves this executor's
  // run state unchanged. The range check also keeps both ids valid as indexes into actions_.
  const std::int32_t current =
      replay::read_range(archive, action::AT_NONE, action::ACTION_TYPE_COUNT, "the running action");
  const std::int32_t next =
      replay::read_range(archive, action::AT_NONE, action::ACTION_TYPE_COUNT, "the next action");
  const float x = replay::read_finite(archive, "the keeper-block target");
  const float y = replay::read_finite(archive, "the keeper-block target");
  tHoldParameter hold;
  hold.name = archive.read_string();
  hold.opponent = replay::read_model<PlayerModel>(archive, game, true, "the held opponent");
  bool flags[3];
  for (bool& flag : flags) flag = replay::read_flag(archive, "an executor flag");
  // Set directly, without calling start, which would clear the finished and busy flags of the
  // action.
  current_ = static_cast<action::eActionType>(current);
  next_ = static_cast<action::eActionType>(next);
  keeper_block_target_ = Ogre::Vector2(x, y);
  hold_ = hold;
  groan_ = flags[0];
  land_on_feet_ = flags[1];
  announce_throw_ = flags[2];
}

}  // namespace ov
