/*
 * Runs a goalkeeper's save as a single clip. start() turns the expected ball point into a
 * direction, plays the clip that suits it best and takes the owner's action lock. update() counts
 * the clip down, and stop() finishes the action and gives the lock back. The busy flag guards a
 * running save against unforced stops.
 */
#include "action/KeeperBlock.h"

#include "action/ActionSupport.h"
#include "data/PlayerEntry.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "movement/StreamFields.h"
#include "player/PlayerModel.h"
#include "player/TeamMatch.h"

namespace ov {
namespace action {

KeeperBlock::KeeperBlock(PlayerModel* owner) : Action(AT_KEEPER_BLOCK, owner) {}

void KeeperBlock::start() {
  Action::start();
  PlayerModel& owner = *get_owner();
  ball_target_ = owner.get_keeper_block_target();
  log_action(owner, " blocks ball.");
  if (owner.holds_ball()) {
    stop(true);
    return;
  }
  // The length is compared squared: (0.1, 0.1) gives 0.02, under 0.04, and becomes zero, while
  // (0.3, 0.4) gives 0.25 and becomes (0.6, 0.8).
  direction_ = owner.get_entry().get_block_target(ball_target_, owner.get_random_generator());
  // A ball at the centre (within a fifth of a sector) is the centre save's;
  // its tiny direction would otherwise normalise to any side.
  if (direction_.squaredLength() < CENTRE * CENTRE)
    direction_ = Ogre::Vector2::ZERO;
  else
    direction_.normalise();
  const movement::tMovementParametrics* data = motion_data(owner);
  const movement::DefaultAnimationEvaluators::SimpleKeeperHoldAnimationEvaluator evaluator{
      direction_};
  const movement::KeeperBlockSpace::AnimationSample* sample =
      data && data->keeper_block ? data->keeper_block->find_best_sample(evaluator) : nullptr;
  // Without motion data, a sample or a playable clip the action ends here, before stamina is spent
  // or the lock taken.
  if (!sample || !play_clip(owner, sample->resource.get())) {
    stop(true);
    return;
  }
  clip_timer_ = clip_length(sample->resource.get());
  owner.consume_stamina(4.0f);
  owner.set_action_lock(true);
  set_busy(true);
  notify_action_started();
}

void KeeperBlock::update(float dt) {
  Action::update(dt);
  clip_timer_ -= dt;
  // Forced, because the busy flag set in start() would make a plain stop refuse.
  if (clip_timer_ <= 0.0f) stop(true);
}

bool KeeperBlock::stop(bool force) {
  if (is_busy() && !force) return false;
  finish();
  get_owner()->set_action_lock(false);
  return true;
}

void KeeperBlock::on_interrupt(int reason) {
  if (reason != IR_STATE_CHANGE) return;
  ITeamMatch* match = get_owner()->get_match();
  // Unforced, so a save whose clip is still running plays on through the state change.
  if (!match || match->get_current_state_id() != MS_PLAYING) stop(false);
}

void KeeperBlock::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  Action::serialize(archive);
  // deserialize() reads these fields in the same order; change both together.
  movement::write_vector2(archive, ball_target_);
  archive.write<float>(clip_timer_);
  movement::write_vector2(archive, direction_);
  archive.write<float>(timer_);
  archive.write<std::uint8_t>(is_busy() ? 1 : 0);
}

void KeeperBlock::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  Action::deserialize(archive, game);
  ball_target_ = movement::read_vector2(archive);
  clip_timer_ = archive.read<float>();
  direction_ = movement::read_vector2(archive);
  timer_ = archive.read<float>();
  set_busy(archive.read<std::uint8_t>() != 0);
}

}  // namespace action
}  // namespace ov
