#pragma once
// Values that are not numbers on the simulation path: the fault is logged as
// an error and the caller keeps its last finite value. Nothing blocks, so a
// headless run goes on.

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstdint>

namespace ov {
namespace movement {

bool is_finite(const Ogre::Vector2& v);
bool is_finite(const Ogre::Vector3& v);
bool is_finite(const Ogre::Quaternion& q);

// Logs "NAN in SekeltonAnimatedModel" with the place of the fault: the first
// fault of a reporter and then every 1000th, each time with the count, so a
// value that stays broken cannot flood the log.
class NanReporter {
 public:
  void report(const char* where);
  std::int64_t get_count() const { return count_; }

 private:
  std::int64_t count_ = 0;
};

}  // namespace movement
}  // namespace ov
