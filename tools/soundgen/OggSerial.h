#pragma once
// libsndfile gives every Ogg stream a random serial number, so the same
// music would differ byte for byte between builds. These rewrite it.

#include <cstdint>
#include <filesystem>
#include <string>

namespace soundgen {

// A serial number that depends only on the text (FNV-1a).
std::uint32_t ogg_serial_for(const std::string& text);

// Sets the serial number of every page of a single-stream Ogg file and
// recomputes the page checksums; throws std::runtime_error when the file
// cannot be read or written or is not a sequence of Ogg pages.
void set_ogg_serial(const std::filesystem::path& path, std::uint32_t serial);

}  // namespace soundgen
