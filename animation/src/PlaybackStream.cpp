/*
 * Reads and writes the small pieces from which playback streams are built, and raises a
 * runtime_error when the input does not fit. Markers show a reader that it has lost its place, and
 * DepthGuard bounds the recursion of nested playbacks.
 */
#include "PlaybackStream.h"

#include <stdexcept>

namespace qomgal {
namespace stream {

namespace {
// Per thread, so that reads running side by side do not add to each other's depth.
thread_local int g_depth = 0;
}

void fail(const std::string& reason) {
  throw std::runtime_error("Qomgal: Cant de-serialize Playback: " + reason);
}

void write_marker(qapf::tArchive& archive) {
  archive.write<std::uint32_t>(0x51475042);
}

void read_marker(qapf::tArchive& archive) {
  if (archive.read<std::uint32_t>() != 0x51475042) fail("Stream off-sync");
}

void write_transform(qapf::tArchive& archive, const tTransform& t) {
  archive.write<float>(t.position.x);
  archive.write<float>(t.position.y);
  archive.write<float>(t.position.z);
  archive.write<float>(t.orientation.w);
  archive.write<float>(t.orientation.x);
  archive.write<float>(t.orientation.y);
  archive.write<float>(t.orientation.z);
}

tTransform read_transform(qapf::tArchive& archive) {
  tTransform t;
  t.position.x = archive.read<float>();
  t.position.y = archive.read<float>();
  t.position.z = archive.read<float>();
  t.orientation.w = archive.read<float>();
  t.orientation.x = archive.read<float>();
  t.orientation.y = archive.read<float>();
  t.orientation.z = archive.read<float>();
  return t;
}

void write_name(qapf::tArchive& archive, const std::string& name) {
  archive.write_string(name);
}

std::string read_name(qapf::tArchive& archive) {
  const std::int32_t length = archive.read<std::int32_t>();
  // Checked before the string is allocated; a damaged length such as 0xFFFFFFFF arrives here as
  // -1.
  if (length < 0 || length > MAX_NAME_LENGTH)
    fail("name length " + std::to_string(length) + " out of range");
  std::string name(static_cast<std::size_t>(length), '\0');
  if (length > 0) archive.get(&name[0], name.size());
  return name;
}

DepthGuard::DepthGuard() {
  // Raises before counting: a constructor that throws gets no destructor call, so an earlier
  // increment would never be undone.
  if (g_depth >= MAX_DEPTH) fail("playbacks nested too deeply");
  ++g_depth;
}

DepthGuard::~DepthGuard() {
  --g_depth;
}

}  // namespace stream
}  // namespace qomgal
