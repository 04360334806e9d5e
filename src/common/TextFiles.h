#pragma once
// Whole small text files: read with a size limit, and written so that a
// crash or a full disk never leaves a half-written file behind (a temporary
// file beside the target, flushed, then renamed over it).
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace ov {

// False when the file cannot be opened or is larger than `max_bytes`.
inline bool read_text_file(const std::string& path, std::string& text,
                           std::size_t max_bytes = 1024 * 1024) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.clear();
  char buffer[4096];
  while (in) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > max_bytes) return false;
  }
  return !in.bad();
}

// False with the reason when the file could not be written; an older file
// at `path` then stays as it was.
inline bool write_text_file_atomically(const std::string& path, const std::string& text,
                                       std::string& reason) {
  const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(::getpid()));
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    reason = temp + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() &&
                       std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
  const int write_error = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    reason = temp + ": " + std::strerror(written ? errno : write_error);
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    reason = path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace ov
