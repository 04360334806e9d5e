/*
 * Saves and reads whole files, clears away temporary files whose writer is dead, and holds a lock
 * on a file for the life of an object. The writer and the cleaner share one naming rule: the
 * writer puts its process id into the temporary name, and the cleaner reads it back to ask whether
 * that process still runs. Failures come back as return values or a stored result, not as
 * exceptions of their own.
 */
#include "shell/UserFiles.h"

#include "common/TextFiles.h"

#include <qapf/LogStream.h>
#include <qapf/Paths.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ov {

bool write_file_atomically(const std::string& path, const std::string& text) {
  // Asked before anything is created, because the rename at the end would replace a pipe or device
  // at the path with a plain file.
  const std::string kind = unusual_file_kind(path);
  if (!kind.empty()) {
    ov::g_log << "Cannot write \"" << path << "\": it is " << kind << ", left as it is"
              << qapf::logging::error;
    return false;
  }
  // Being in the target's folder keeps both names on one file system, which rename() requires. The
  // process id keeps two processes from writing into the same temporary file.
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  const auto fail = [&](const char* step) {
    // Turned into text first, as the logging and the remove below may change errno.
    const std::string reason = std::strerror(errno);
    ov::g_log << "Cannot write \"" << path << "\" (" << step << ": " << reason << ")"
              << qapf::logging::error;
    std::remove(temp.c_str());
    return false;
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open");
  std::size_t written = 0;
  // write() may take fewer bytes than offered: if 4096 of 10000 go, the next turn offers the
  // remaining 5904 from offset 4096. A call interrupted by a signal is simply repeated. An empty
  // text skips the loop and gives an empty file.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("write");
    }
    written += static_cast<std::size_t>(n);
  }
  // The data must be on the disk before the rename; otherwise a power cut could leave the final
  // name on a file without its content.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("sync");
  }
  // close() can still report a delayed write error, so the old file is not replaced until it has
  // succeeded.
  if (::close(fd) != 0) return fail("close");
  if (std::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");
  return true;
}

bool read_whole_file(const std::string& path, std::string& text) {
  const std::string kind = unusual_file_kind(path);
  if (!kind.empty()) {
    ov::g_log << "\"" << path << "\" is " << kind << ", not a file: not read"
              << qapf::logging::warn;
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  // For an empty file this sets the fail bit of `buffer`, not of `in`, so the result is an empty
  // text and true. `text` is assigned only on success.
  buffer << in.rdbuf();
  if (in.bad()) return false;
  text = buffer.str();
  return true;
}

namespace {
// "<name>.tmp" or "<name>.tmp<pid>" of a process that is gone.
bool is_stale_temporary_name(const std::string& name) {
  // The last ".tmp" counts: "a.tmp.tmp42" gives the digits "42". A name with nothing before the
  // suffix is not taken for a leftover.
  const std::size_t at = name.rfind(".tmp");
  if (at == std::string::npos || at == 0) return false;
  const std::string digits = name.substr(at + 4);
  if (digits.empty()) return true;
  // At most nine digits, so the largest number is 999999999, which fits a 32-bit pid_t and cannot
  // make stol throw.
  if (digits.size() > 9) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  const pid_t pid = static_cast<pid_t>(std::stol(digits));
  // Signal 0 delivers nothing and only tests whether the process exists. ESRCH alone means it is
  // gone; EPERM means it lives under another user, and its file stays.
  return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}
}  // namespace

int remove_stale_temporary_files(const std::string& folder) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code error;
  // A lambda cannot name itself in its own initialiser, so it is passed in as `self`. The nested
  // call passes false for `deeper`, which ends the descent after one level.
  const auto sweep = [&removed, &error](const fs::path& dir, bool deeper,
                                        const auto& self) -> void {
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
      const fs::path path = it->path();
      if (it->is_directory(error)) {
        // A linked folder is not entered, so the sweep does not follow it to files elsewhere.
        if (deeper && !it->is_symlink(error)) self(path, false, self);
      } else if (it->is_regular_file(error) && is_stale_temporary_name(path.filename().string())) {
        if (fs::remove(path, error)) {
          ++removed;
          ov::g_log << "Removed \"" << path.string() << "\", left by a save cut short"
                    << qapf::logging::info;
        }
      }
      // The loop condition tests the same `error`; without the reset one unreadable entry would
      // end the sweep.
      error.clear();
    }
    error.clear();
  };
  sweep(fs::path(folder), true, sweep);
  return removed;
}

SingleInstanceLock::SingleInstanceLock(const std::string& path) {
  // The lock lies on the open file, not on its existence, so a lock file left on the disk blocks
  // nobody. O_CLOEXEC keeps a program started by exec from inheriting the descriptor and holding
  // the lock on.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error_ = path + ": " + std::strerror(errno);
    result_ = FAILED;
    return;
  }
  // LOCK_NB makes flock() return at once with EWOULDBLOCK instead of waiting for the other holder.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    result_ = ACQUIRED;
    return;
  }
  const int err = errno;
  error_ = path + ": " + std::strerror(err);
  result_ = err == EWOULDBLOCK ? HELD_ELSEWHERE : FAILED;
  ::close(fd_);
  // Tells the destructor that there is nothing to close; the number may belong to another file by
  // then.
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
