#pragma once
// The ball's predicted flight: 60 states one tick apart (two seconds), entry 0
// the current state. The flight step is the ball's own free flight without
// collisions or walls.

#include <OgreVector.h>

#include <vector>

namespace ov {

class BallModel;

// One tick in seconds, as the ball's prediction uses it.
constexpr float BALL_TICK = 0.033333335f;
// Gravity over one tick (9.81 / 30), metres per second.
constexpr float BALL_GRAVITY_PER_TICK = 0.327f;

struct tBallState {
  Ogre::Vector3 position = Ogre::Vector3::ZERO;  // metres
  Ogre::Vector3 velocity = Ogre::Vector3::ZERO;  // metres per second
};

// A vector counts as zero below this squared length.
constexpr float BALL_ZERO_SQUARED = 1e-12f;

// One tick of undisturbed flight: move, then gravity above the floor or a
// bounce (half the vertical speed back, four fifths across; a vertical speed
// of 0.25 or less stops, the ball rolls).
void ball_flight_step(tBallState& state);

class tBallTrajectory {
 public:
  static constexpr int COUNT = 60;

  explicit tBallTrajectory(BallModel* ball = nullptr);

  // Entry 0 := the state; entry i := flight step of entry i-1.
  void recompute(const Ogre::Vector3& position, const Ogre::Vector3& velocity);
  // Every entry moves one place to the front; the last is stepped anew.
  void advance();

  const tBallState& operator[](int i) const {
    if (pending_) work_out();
    return states_[static_cast<std::size_t>(i)];
  }
  // Entry i := state (a restored replay).
  void set(int i, const tBallState& state) {
    if (pending_) work_out();
    states_[static_cast<std::size_t>(i)] = state;
  }
  int size() const { return COUNT; }
  BallModel* get_ball() const { return ball_; }

 private:
  // The entries from entry 0 (start_), done when first read: a prediction
  // made anew every tick is often read by nobody.
  void work_out() const;

  mutable std::vector<tBallState> states_;  // allocated once, COUNT entries
  mutable bool pending_ = false;
  tBallState start_;
  BallModel* ball_;
};

}  // namespace ov
