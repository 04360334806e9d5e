#include "scripting/HeadlessBallView.h"

#include "ball/BallModel.h"

namespace ov {

HeadlessBallView::HeadlessBallView(const BallModel& ball, bool widescreen)
    : ball_(ball), widescreen_(widescreen) {
  update();
}

void HeadlessBallView::update() {
  // The model's getters are not const; reading them changes nothing.
  BallModel& ball = const_cast<BallModel&>(ball_);
  state_.position = ball.get_position();
  state_.orientation = ball.get_orientation();
  const IBallTeam* owner = ball.get_ball_owner();
  state_.ball_ownership_side = !owner ? 0.0f : owner->get_side() == FS_LEFT ? -1.0f : 1.0f;
}

}  // namespace ov
