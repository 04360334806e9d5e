/*
 * Scales both phases to clip time and looks for an annotation of the type in the interval between
 * them.
 */
#include "movement/FootEvents.h"

#include <qomgal/AnimationTrack.h>

namespace ov {
namespace movement {

bool event_between_phases(const qomgal::AnimationTrack& track, int type, float previous,
                          float current) {
  // Without this, equal phases would take the wrapped branch below, which then accepts every
  // start.
  if (previous == current) return false;
  const float from = track.length * previous, to = track.length * current;
  for (const qomgal::tAnnotation& a : track.annotations) {
    if (a.type != type) continue;
    const bool inside =
        current > previous ? a.start > from && a.start <= to : a.start > from || a.start <= to;
    if (inside) return true;
  }
  return false;
}

}  // namespace movement
}  // namespace ov
