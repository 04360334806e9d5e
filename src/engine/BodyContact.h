#pragma once
// The bodies' contact after the tick's moves: two bodies on court never end
// a tick with their centres closer than CONTACT_DISTANCE across the floor,
// and a body whose way in the tick ran through another's is stopped where
// they met instead of coming out on the far side. The one who ran into the
// other gives way: each body's share of the overlap is its speed towards
// the partner in the tick, so a body holding its ground stops the runner,
// two bodies running into each other stop both, and a body the separation
// fixes or leaves out (a keeper, a seven-metre thrower walking to his line)
// gives nothing to one it does not. What is left of a run along the other's body stays:
// bodies that meet at an angle slide round each other.

#include <OgreVector.h>

#include <vector>

namespace ov {

class Separable;

class BodyContact {
 public:
  // Centres this far apart across the floor: a body's width and the room
  // of arms and a lean (where a runner's mover stops him short of another).
  static constexpr float CONTACT_DISTANCE = 0.6f;
  // A step longer than this in one tick is a placement, not a way run.
  static constexpr float PLACEMENT_STEP = 1.0f;
  static constexpr int PASSES = 2;  // bodies pressed into a third meet again

  // The separables in model order (null for models without a body).
  void resolve(const std::vector<Separable*>& separables);

 private:
  struct tBody {
    Separable* body;
    Ogre::Vector2 from, at;
    float height;
    bool fixed, moved;
  };
  // Whether the two met (and were moved apart).
  bool meet(tBody& a, tBody& b);
  std::vector<tBody> bodies_;  // kept between ticks: no allocation per tick
};

}  // namespace ov
