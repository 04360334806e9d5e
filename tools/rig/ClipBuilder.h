#pragma once

#include "ClipDescription.h"

#include <qomgal/AnimationTrack.h>

#include <memory>

namespace rig {

// Samples the description's channels at every frame into a track of poses
// (changes against the binding pose) with the events as annotations.
std::unique_ptr<qomgal::AnimationTrack> build_clip(const tClipDescription& clip);

}  // namespace rig
