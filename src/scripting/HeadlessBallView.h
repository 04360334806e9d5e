#pragma once
// A ball view without pictures: takes the ball's state after each tick, as
// the rendered view would draw it, for camera scripts in tests, tools and
// headless matches.

#include "scripting/BallView.h"

namespace ov {

class BallModel;

class HeadlessBallView : public IBallView {
 public:
  explicit HeadlessBallView(const BallModel& ball, bool widescreen = true);

  // Takes the ball's position, orientation and owner side.
  void update();

  const tBallViewState& get_interpolated_state() const override { return state_; }
  bool is_widescreen() const override { return widescreen_; }
  void set_widescreen(bool widescreen) { widescreen_ = widescreen; }
  // Scripts only read the ball.
  BallModel* get_ball_model() const override { return const_cast<BallModel*>(&ball_); }

 private:
  const BallModel& ball_;
  tBallViewState state_;
  bool widescreen_;
};

}  // namespace ov
