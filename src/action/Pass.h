#pragma once
// A pass to a team-mate: turns towards where the receiver will be when the
// clip releases the ball (his run over the clips' mean wind-up), plays a
// pass clip from the throwing motion space, predicts where the receiver will
// be when the ball arrives and releases the ball on the clip's THROW_BALL
// event, unless in open play the receiver is then more than 25 degrees off
// the direction the pass would leave in: the passer turns to him again and
// plays another clip (twice at most, then the pass is given up; a pass a
// catch clip carries is given up at once).

#include "action/OrientedAction.h"
#include "ball/ThrowToParameter.h"
#include "movement/MovementListener.h"
#include "movement/ThrowingMotionSpace.h"

namespace ov {
namespace action {

class Pass : public OrientedAction, public MovementListener {
  QAPF_TYPE_RECORD(Pass, OrientedAction)
 public:
  explicit Pass(PlayerModel* owner);

  // Checks the order and copies it. Raises InvalidStateException (place
  // "Pass::set_params()") when giver and receiver are the same, when there
  // is no receiver, or when the giver is not this action's owner.
  void set_params(const tPassParameter& parameters);
  void order_pass(const tPassParameter& parameters) override { set_params(parameters); }
  const tPassParameter& get_params() const { return params_; }
  // Set by the receiver's own catch whose clip already contains the pass.
  void set_immediate(bool immediate) { immediate_ = immediate; }

  void start() override;
  void update(float dt) override;
  // As the base; a stopped pass also stops the receiver's catch (unless
  // that is busy).
  bool stop(bool force) override;
  void on_interrupt(int reason) override;
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive, qapf::Environment* game) override;
  void on_finished() override;
  Ogre::Vector2 get_target_direction() override;
  void on_oriented() override;

  // Where the ball should meet the receiver and the flight time to get
  // there (into the throw request); sets the receiver catch's early flag
  // when he reaches his move target before the ball.
  Ogre::Vector3 predict_target();

  // Mean seconds from the start of a pass clip to its release; 0 without
  // pass clips.
  static float wind_up(const PlayerModel& owner);
  // Degrees between the direction the pass would leave the owner in now
  // (his facing, or a catch clip's own pass direction when that clip carries
  // it) and the line to the receiver where his run takes him in `dt`
  // seconds; 0 without a receiver.
  float release_off(PlayerModel& owner, float dt) const;

  const tThrowToParameter& get_request() const { return request_; }
  // The pass clip of this run; none before it is chosen (or without clips).
  const movement::ThrowingMotionSpace::AnimationSample* get_clip() const { return clip_; }
  float get_timeout() const { return timeout_; }
  bool is_immediate() const { return immediate_; }

 private:
  tPassParameter params_;
  tThrowToParameter request_;
  int reaims_ = 0;        // releases held back so far: the body was off the receiver
  float timeout_ = 0.0f;  // seconds
  bool immediate_ = false;
  const movement::ThrowingMotionSpace::AnimationSample* clip_ = nullptr;
};

}  // namespace action
}  // namespace ov
