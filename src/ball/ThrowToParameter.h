#pragma once
// A throw request: exactly one of flight time and speed is given.

#include <OgreVector.h>

namespace qapf {
class Environment;
struct tArchive;
}  // namespace qapf

namespace ov {

class BallCollector;

class tThrowToParameter {
 public:
  virtual ~tThrowToParameter() = default;

  // Target, second vector, time, velocity, the two further floats (floats,
  // little-endian), thrower's instance id (-1 for none). Reading resolves
  // the thrower through the game and accepts only a ball collector.
  void serialize(qapf::tArchive& archive, qapf::Environment* game);

  Ogre::Vector3 target = Ogre::Vector3::ZERO;  // metres
  Ogre::Vector3 second = Ogre::Vector3::ZERO;  // not used by the ball
  float time = 0.0f;                           // flight time, seconds
  float velocity = 0.0f;                       // speed, metres per second
  float further1 = 10000.0f;                   // not used by the ball
  float further2 = 10000.0f;                   // not used by the ball
  BallCollector* thrower = nullptr;
};

}  // namespace ov
