#pragma once
// Per-user files: written whole to a temporary file beside the target and
// renamed over it, so a crash never leaves half a file; failures are
// logged. And the lock that keeps a second instance of the game away.

#include <string>

namespace ov {

// Writes the text to "<path>.tmp<pid>" and renames it to the path. False
// (and a logged error naming the file) when anything fails; the old file
// then stays as it was. A folder, named pipe or device at the path is
// left alone.
bool write_file_atomically(const std::string& path, const std::string& text);
// The whole file; false when it cannot be read. A folder, named pipe or
// device at the path is not read (a log line names it).
bool read_whole_file(const std::string& path, std::string& text);
// Removes what saves cut short left in the folder and in its folders one
// level down: files named "<name>.tmp", or "<name>.tmp<pid>" of a process
// that is gone. For the instance that holds the per-user folder's lock.
// Returns how many went.
int remove_stale_temporary_files(const std::string& folder);

// An exclusive lock on a file (flock), held until destruction. The lock
// goes with the process, also when it crashes.
class SingleInstanceLock {
 public:
  enum eResult { ACQUIRED, HELD_ELSEWHERE, FAILED };
  explicit SingleInstanceLock(const std::string& path);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  eResult get_result() const { return result_; }
  // The reason of a failure (errno text).
  const std::string& get_error() const { return error_; }

  // "$XDG_RUNTIME_DIR/velmora.lock", else the per-user folder's.
  static std::string default_path();

 private:
  int fd_ = -1;
  eResult result_ = FAILED;
  std::string error_;
};

}  // namespace ov
