#pragma once
// Minimal PNG writer: 8-bit RGB, one zlib stream.

#include <cstdint>
#include <string>
#include <vector>

namespace preview {

// rgb holds width * height * 3 bytes, rows top to bottom. Raises
// std::runtime_error when the file cannot be written.
void write_png(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& rgb);

}  // namespace preview
