/*
 * Moves a ball state tick by tick and predicts its flight lazily: recompute only stores the start
 * state, and the first read or set fills the entries.
 */
#include "engine/BallTrajectory.h"

#include "engine/CourtGeometry.h"

#include <cmath>

namespace ov {

void ball_flight_step(tBallState& s) {
  if (s.velocity.squaredLength() >= BALL_ZERO_SQUARED) s.position += s.velocity * BALL_TICK;
  if (s.position.y > court::BALL_RADIUS) {
    s.velocity.y -= BALL_GRAVITY_PER_TICK;
  } else {
    s.position.y = court::BALL_RADIUS;
    // The bounce tick adds no gravity: falling at -3 gives 1.5 back, while -0.5 gives 0.25, which
    // the last line zeroes.
    s.velocity.y = -0.5f * s.velocity.y;
    s.velocity.x *= 0.8f;
    s.velocity.z *= 0.8f;
    if (std::fabs(s.velocity.y) <= 0.25f) s.velocity.y = 0.0f;
  }
}

tBallTrajectory::tBallTrajectory(BallModel* ball) : states_(COUNT), ball_(ball) {}

void tBallTrajectory::recompute(const Ogre::Vector3& position, const Ogre::Vector3& velocity) {
  start_.position = position;
  start_.velocity = velocity;
  pending_ = true;
}

void tBallTrajectory::work_out() const {
  states_[0] = start_;
  for (std::size_t i = 1; i < states_.size(); ++i) {
    states_[i] = states_[i - 1];
    ball_flight_step(states_[i]);
  }
  pending_ = false;
}

void tBallTrajectory::advance() {
  // Not worked out yet: the entries from the next state are the same.
  if (pending_) {
    ball_flight_step(start_);
    return;
  }
  for (int i = 0; i + 1 < COUNT; ++i) states_[i] = states_[i + 1];
  // After the shift, COUNT - 2 holds the former last state, so one step extends the prediction.
  states_[COUNT - 1] = states_[COUNT - 2];
  ball_flight_step(states_[COUNT - 1]);
}

}  // namespace ov
