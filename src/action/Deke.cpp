/*
 * Plays a feint clip while the player keeps the ball. start() opens a one-second window, in which
 * update() waits for the body to become interruptible and then has begin() find and play the clip.
 * The countdown timer_left_ serves both phases, first the wait and then the clip's remaining time,
 * and started_ tells which one is running.
 */
#include "action/Deke.h"

#include "action/ActionSupport.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"

namespace ov {
namespace action {

const char* Deke::clip_name(std::int32_t direction) {
  switch (direction) {
    case LEFT_TO_RIGHT:
      return "deke_left_to_right";
    case RIGHT_TO_LEFT:
      return "deke_right_to_left";
    default:
      return nullptr;
  }
}

void Deke::start() {
  Action::start();
  started_ = false;
  timer_left_ = 1.0f;
  if (get_owner()->holds_ball())
    notify_action_started();
  else
    stop(true);
}

void Deke::update(float dt) {
  Action::update(dt);
  timer_left_ -= dt;
  PlayerModel& owner = *get_owner();
  if (!owner.holds_ball()) {
    stop(true);
    return;
  }
  // With 0.02 s left, a tick of 0.05 s gives -0.03 and falls through to the ending below.
  if (timer_left_ >= 0.0f) {
    if (!started_ && is_body_interruptible(owner)) begin();
    return;
  }
  // A clip that has run its length finishes normally; a wait in which the body never came free
  // ends in a forced stop.
  if (started_)
    finish();
  else
    stop(true);
}

void Deke::begin() {
  PlayerModel& owner = *get_owner();
  const movement::tMovementParametrics* data = motion_data(owner);
  const char* name = clip_name(direction_);
  // Missing motion data or a direction without a clip name leaves the sample null, which stops the
  // action below.
  const movement::StringSelectionMotionSpace::AnimationSample* sample =
      data && data->string_selection && name ? data->string_selection->find_sample(name) : nullptr;
  if (!sample || !play_clip(owner, sample->resource.get())) {
    stop(true);
    return;
  }
  started_ = true;
  timer_left_ = clip_length(sample->resource.get());
  owner.set_separation_fixed(true);
}

void Deke::on_interrupt(int reason) {
  if (reason == IR_BALL_LOST) {
    stop(false);
  } else if (reason == IR_STATE_CHANGE) {
    ITeamMatch* match = get_owner()->get_match();
    // Having no match counts as not playing.
    if (!match || match->get_current_state_id() != MS_PLAYING) stop(false);
  }
}

void Deke::on_finished() {
  get_owner()->set_separation_fixed(false);
}

void Deke::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  Action::serialize(archive);
  // deserialize() reads these fields in the same order, so change both together.
  archive.write<std::int32_t>(direction_);
  archive.write<float>(timer_left_);
  archive.write<std::uint8_t>(started_ ? 1 : 0);
  archive.write<float>(timer_);
}

void Deke::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  Action::deserialize(archive, game);
  direction_ = archive.read<std::int32_t>();
  timer_left_ = archive.read<float>();
  started_ = archive.read<std::uint8_t>() != 0;
  timer_ = archive.read<float>();
}

}  // namespace action
}  // namespace ov
