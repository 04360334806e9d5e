#pragma once
// Building blocks of the playback stream format: marker, transforms (position x y z,
// then orientation w x y z) and names (int32 length + bytes, bounded).

#include "qomgal/Transform.h"

#include <qapf/Archive.h>

#include <cstdint>
#include <string>

namespace qomgal {
namespace stream {

// Longest track or bone name a stream may carry, in bytes.
constexpr std::int32_t MAX_NAME_LENGTH = 1024;
// Deepest nesting of playbacks a stream may carry.
constexpr int MAX_DEPTH = 32;

[[noreturn]] void fail(const std::string& reason);

void write_marker(qapf::tArchive& archive);
// Raises "Qomgal: Cant de-serialize Playback: Stream off-sync" on a mismatch.
void read_marker(qapf::tArchive& archive);

void write_transform(qapf::tArchive& archive, const tTransform& t);
tTransform read_transform(qapf::tArchive& archive);

void write_name(qapf::tArchive& archive, const std::string& name);
std::string read_name(qapf::tArchive& archive);

// Counts the nesting of playback reads on this thread; raises beyond MAX_DEPTH.
class DepthGuard {
 public:
  DepthGuard();
  ~DepthGuard();
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

}  // namespace stream
}  // namespace qomgal
