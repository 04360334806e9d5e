#include "shell/UserFiles.h"

#include <qapf/LogStream.h>
#include <qapf/Paths.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ov {

bool write_file_atomically(const std::string& path, const std::string& text) {
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  const auto fail = [&](const char* step) {
    const std::string reason = std::strerror(errno);
    ov::g_log << "Cannot write \"" << path << "\" (" << step << ": " << reason << ")"
              << qapf::logging::error;
    std::remove(temp.c_str());
    return false;
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open");
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("write");
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("sync");
  }
  if (::close(fd) != 0) return fail("close");
  if (std::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");
  return true;
}

bool read_whole_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  text = buffer.str();
  return true;
}

SingleInstanceLock::SingleInstanceLock(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error_ = path + ": " + std::strerror(errno);
    result_ = FAILED;
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    result_ = ACQUIRED;
    return;
  }
  const int err = errno;
  error_ = path + ": " + std::strerror(err);
  result_ = err == EWOULDBLOCK ? HELD_ELSEWHERE : FAILED;
  ::close(fd_);
  fd_ = -1;
}

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

std::string SingleInstanceLock::default_path() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && ::access(runtime, W_OK) == 0)
    return std::string(runtime) + "/velmora.lock";
  return qapf::get_app_data_path() + "velmora.lock";
}

}  // namespace ov
