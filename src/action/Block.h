#pragma once
// A field player's attempt to block a shot: against the ball's predicted
// path once it flies (a defensive blocking clip whose hands meet it, the
// body sliding at most as far as the player's block rating allows), or,
// while a thrower of the other team announces his throw, by raising the
// arms in the line between that thrower and the own goal. Each attempt
// waits a random delay of up to 0.3 s before its clip starts; a clip against
// the flying ball is chosen so that it meets the ball after that delay. A block
// counts when the ball touches the blocker's body while his clip plays.
// The block never ends by itself.

#include "ball/BallListener.h"
#include "movement/SpecialAnimationRequest.h"
#include "movement/TrajectoryDependantMotionSpace.h"
#include "player/Action.h"

#include <qapf/SmartPtr.h>

#include <vector>

namespace ov {

class BallModel;
class TeamModel;

namespace action {

class Block : public Action, public BallListener {
  QAPF_TYPE_RECORD(Block, Action)
 public:
  // The kind mask of the defensive blocking leaves.
  static constexpr int MASK_BLOCK = 2;
  // The fastest the body slides to meet the ball, metres per second (a
  // lunge, not a teleport).
  static constexpr float SLIDE_SPEED = 6.0f;

  explicit Block(PlayerModel* owner);
  ~Block() override;

  void start() override;
  void update(float dt) override;
  // Refused while busy unless forced; clears the owner's action lock.
  bool stop(bool force) override;
  // Either reason: a stop that is not forced.
  void on_interrupt(int reason) override;
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive, qapf::Environment* game) override;
  void on_finished() override;
  // The ball touched the blocker's body (BE_PLAYER) while his clip plays.
  void on_ball_event(std::int32_t kind, BallCollector* collector) override;

  float get_clip_timer() const { return clip_timer_; }
  float get_delay_timer() const { return delay_timer_; }
  bool is_counted() const { return counted_; }
  bool has_pending_request() const { return delay_timer_ >= 0.0f; }
  const movement::tSpecialAnimationRequest& get_request() const { return request_; }
  TeamModel* get_opposing_team() const { return opposing_; }

 private:
  // Prepares an attempt when no clip plays and none is pending.
  void decide(float dt);
  bool decide_on_path();
  bool decide_before_throw();
  // The random wait of an attempt, seconds in [0, 0.3).
  float draw_delay();
  void leave_ball();

  std::uint8_t reserved_ = 0;
  float clip_timer_ = -1.0f;  // seconds
  TeamModel* opposing_ = nullptr;
  float delay_timer_ = -1.0f;  // seconds; below 0: no attempt pending
  movement::tSpecialAnimationRequest request_;
  bool counted_ = false;
  // The ball this block listens to, kept alive until the block lets go.
  qapf::SmartPtr<BallModel> listened_;
  std::vector<movement::tMotionCandidate> candidates_;  // scratch, capacity kept
};

}  // namespace action
}  // namespace ov
