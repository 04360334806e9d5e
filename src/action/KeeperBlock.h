#pragma once
// The keeper's save: the keeper-block motion space's clip for the direction
// his rating-based block target gives for where the ball is expected to
// cross the goal plane. Ends with its clip.

#include "player/Action.h"

#include <OgreVector.h>

namespace ov {
namespace action {

class KeeperBlock : public Action {
  QAPF_TYPE_RECORD(KeeperBlock, Action)
 public:
  // Ball targets nearer the goal's centre than this (sector units) get the
  // centre save.
  static constexpr float CENTRE = 0.2f;

  explicit KeeperBlock(PlayerModel* owner);

  // Where the ball is expected in the goal plane (the executor's keeper-block
  // request): x across the goal towards the keeper's left, y up, sector
  // centres at -1, 0 and 1 (1 m across, 0.67 m up, around the goal's centre
  // 1 m above the floor).
  const Ogre::Vector2& get_ball_target() const { return ball_target_; }

  // Takes the executor's ball target.
  void start() override;
  void update(float dt) override;
  // Refused while busy unless forced; clears the owner's action lock.
  bool stop(bool force) override;
  // Reason 0 stops (not forced) unless the match is playing.
  void on_interrupt(int reason) override;
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive, qapf::Environment* game) override;

  float get_clip_timer() const { return clip_timer_; }
  // The direction the save was chosen for (unit or zero).
  const Ogre::Vector2& get_direction() const { return direction_; }

 private:
  Ogre::Vector2 ball_target_ = Ogre::Vector2::ZERO;
  float clip_timer_ = 0.0f;  // seconds
  Ogre::Vector2 direction_ = Ogre::Vector2::ZERO;
};

}  // namespace action
}  // namespace ov
