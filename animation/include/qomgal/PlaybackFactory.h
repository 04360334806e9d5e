#pragma once

#include "qomgal/Playback.h"

#include <memory>

namespace qomgal {

// An empty playback of a stream type: 1 composite, 2 animation playback and
// 5 auto animation playback without resource, 4 slide controller without
// wrapped playback; none for any other type.
std::unique_ptr<Playback> create_playback(std::uint32_t stream_type);

}  // namespace qomgal
