/*
 * Releases the held ball in two steps: start() only checks possession and marks the action busy,
 * and the next update() detaches the ball and stops.
 */
#include "action/Drop.h"

#include "action/ActionSupport.h"
#include "ball/BallModel.h"
#include "player/PlayerModel.h"

namespace ov {
namespace action {

void Drop::start() {
  Action::start();
  PlayerModel& owner = *get_owner();
  log_action(owner, " drops ball.");
  if (!owner.holds_ball()) {
    stop(true);
    return;
  }
  set_busy(true);
  notify_action_started();
}

void Drop::update(float dt) {
  Action::update(dt);
  PlayerModel& owner = *get_owner();
  // If the ball is already gone by this tick, it is left untouched and the action just stops.
  if (owner.holds_ball()) {
    BallModel& ball = *owner.get_ball();
    // The ball and the hand position are fetched while the owner still holds the ball, before the
    // release below changes that.
    const Ogre::Vector3 hand = owner.get_ball_hand_position();
    ball.set_ball_holder(nullptr);  // tells the holder he lost it
    ball.set_velocity(Ogre::Vector3::ZERO);
    ball.set_ball_owner(nullptr);
    ball.set_position(hand);
  }
  stop(true);
}

void Drop::on_interrupt(int reason) {
  if (reason == IR_BALL_LOST) stop(false);
}

void Drop::serialize(qapf::tArchive& archive) {
  if (!archive.out) return;
  Action::serialize(archive);
  archive.write<std::uint8_t>(is_busy() ? 1 : 0);
}

void Drop::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  if (!archive.in) return;
  Action::deserialize(archive, game);
  set_busy(archive.read<std::uint8_t>() != 0);
}

}  // namespace action
}  // namespace ov
