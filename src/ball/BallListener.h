#pragma once
// Listener of the ball's events: goals while in play, and contacts.

#include <cstdint>

namespace ov {

class BallModel;
class BallCollector;
class Goal;

// Ball events; the goal-part codes equal the collision groups.
enum eBallEvent : std::int32_t {
  BE_POLE = 4,      // a post or the crossbar
  BE_PLAYER = 8,    // a player's body touched the free ball
  BE_FLOOR = 1024,  // a floor bounce faster than 0.5 m/s
  BE_WALL = 2048,   // a boundary wall
  BE_NET = 8192,    // a net
};

class BallListener {
 public:
  virtual ~BallListener() = default;
  // The ball entered a goal while in play.
  virtual void on_goal(BallModel*, Goal*) {}
  // Something happened to the ball; collector only for BE_PLAYER.
  virtual void on_ball_event(std::int32_t, BallCollector*) {}
};

}  // namespace ov
