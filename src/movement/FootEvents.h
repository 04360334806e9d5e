#pragma once
// Whether a locomotion clip's foot event happened during one update of the
// mover: the event must lie in the clip-time interval the phase crossed, not
// in a fixed window before the current phase (at running speed the phase
// moves further than such a window in one tick, and events fall between).

namespace qomgal {
class AnimationTrack;
}

namespace ov {
namespace movement {

// True when an annotation of `type` starts in (L * previous, L * current]
// of the track (L its length), taken as (L * previous, L] and [0, L * current]
// when the phase wrapped past 1 (current < previous). Equal phases cross
// nothing.
bool event_between_phases(const qomgal::AnimationTrack& track, int type, float previous,
                          float current);

}  // namespace movement
}  // namespace ov
