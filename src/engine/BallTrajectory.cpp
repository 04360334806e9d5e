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
    s.velocity.y = -0.5f * s.velocity.y;
    s.velocity.x *= 0.8f;
    s.velocity.z *= 0.8f;
    if (std::fabs(s.velocity.y) <= 0.25f) s.velocity.y = 0.0f;
  }
}

tBallTrajectory::tBallTrajectory(BallModel* ball) : states_(COUNT), ball_(ball) {}

void tBallTrajectory::recompute(const Ogre::Vector3& position, const Ogre::Vector3& velocity) {
  states_[0].position = position;
  states_[0].velocity = velocity;
  for (int i = 1; i < COUNT; ++i) {
    states_[i] = states_[i - 1];
    ball_flight_step(states_[i]);
  }
}

void tBallTrajectory::advance() {
  for (int i = 0; i + 1 < COUNT; ++i) states_[i] = states_[i + 1];
  states_[COUNT - 1] = states_[COUNT - 2];
  ball_flight_step(states_[COUNT - 1]);
}

}  // namespace ov
