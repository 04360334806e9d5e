#pragma once
// What a headless match needs to be watched as a rendered frame would show
// it: the ball's view between its last two tick states, and an application
// that gives the match its cameras.

#include "ball/BallModel.h"
#include "ball/BallParties.h"
#include "match/MatchPresentation.h"
#include "scripting/BallView.h"

#include <map>
#include <memory>
#include <string>

namespace camfig {

// The ball's view as a rendered frame would show it: between the ball's
// last two tick states.
class FrameBallView : public ov::IBallView {
 public:
  void take_tick(ov::BallModel& ball) {
    ball_ = &ball;
    previous_ = current_;
    current_.position = ball.get_position();
    current_.orientation = ball.get_orientation();
    const ov::IBallTeam* owner = ball.get_ball_owner();
    current_.ball_ownership_side = !owner ? 0.0f : owner->get_side() == ov::FS_LEFT ? -1.0f : 1.0f;
  }
  void start(ov::BallModel& ball) {
    take_tick(ball);
    previous_ = current_;
    frame_ = current_;
  }
  void set_alpha(float alpha) {
    frame_ = current_;
    frame_.position = previous_.position * (1.0f - alpha) + current_.position * alpha;
  }
  const ov::tBallViewState& get_interpolated_state() const override { return frame_; }
  bool is_widescreen() const override { return true; }
  ov::BallModel* get_ball_model() const override { return ball_; }

 private:
  ov::BallModel* ball_ = nullptr;
  ov::tBallViewState previous_;
  ov::tBallViewState current_;
  ov::tBallViewState frame_;
};

}  // namespace camfig
