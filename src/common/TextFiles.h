#pragma once
// Whole small text files: read with a size limit, and written so that a
// crash or a full disk never leaves a half-written file behind (a temporary
// file beside the target, flushed, then renamed over it).
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace ov {

// What stands at the path when it is something other than a regular file
// ("a folder", "a named pipe", "a device", "a socket"); empty for a regular
// file or nothing. Such a path is neither read (a pipe would hold the
// reader for good) nor written over.
inline std::string unusual_file_kind(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::string();
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "not a regular file";
}

// False when the file cannot be opened, is no regular file or is larger
// than `max_bytes`.
inline bool read_text_file(const std::string& path, std::string& text,
                           std::size_t max_bytes = 1024 * 1024) {
  if (!unusual_file_kind(path).empty()) return false;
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
  const std::string kind = unusual_file_kind(path);
  if (!kind.empty()) {
    reason = path + " is " + kind + ", not a file";
    return false;
  }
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
