/*
 * Tests vectors and quaternions component by component, so a single NaN or infinity fails the
 * whole value, and counts the faults that callers report.
 */
#include "movement/NanGuard.h"

#include <qapf/LogStream.h>

#include <cmath>

namespace ov {
namespace movement {

bool is_finite(const Ogre::Vector2& v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

bool is_finite(const Ogre::Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool is_finite(const Ogre::Quaternion& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

void NanReporter::report(const char* where) {
  ++count_;
  // The count has already risen here, so faults 1, 1000 and 2000 are logged while 2 to 999 only
  // raise it.
  if (count_ != 1 && count_ % 1000 != 0) return;
  g_log << "NAN in SekeltonAnimatedModel: " << where << " (" << count_
        << (count_ == 1 ? " time)" : " times)") << qapf::logging::error;
}

}  // namespace movement
}  // namespace ov
