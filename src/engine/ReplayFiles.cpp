/*
 * Turns replay names into file paths and moves StoredReplay streams between memory and disk. A
 * save runs in a fixed order: create the temporary file, write, flush, close, rename; a system
 * call that fails in it ends in the local fail, which throws. A load parses the opened file
 * through an archive into a new StoredReplay.
 */
#include "engine/ReplayFiles.h"

#include "common/Exceptions.h"

#include <OgreException.h>
#include <qapf/Archive.h>
#include <qapf/Paths.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace ov {

std::string get_replay_folder() {
  return qapf::get_app_data_path("replays");
}

std::string get_replay_path(const std::string& name) {
  // The ".." test looks anywhere in the name, so "a..b" is refused although it holds no separator,
  // while "run1" gives "run1.rsrs".
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos)
    raise_invalid_parameters(__LINE__, __FILE__, "Not a replay name: \"" + name + "\"",
                             "Replay-System");
  return get_replay_folder() + name + ".rsrs";
}

void save_replay(const StoredReplay& replay, const std::string& path) {
  // The replay streams into a temporary file, renamed over the old one only
  // once complete: a replay that cannot be written leaves the old file.
  const std::string temporary = path + ".tmp";
  // Never returns, because raise_io throws; the steps below rely on that to stop. The errno text
  // is copied first since std::remove may overwrite errno.
  auto fail = [&](const char* step) {
    const std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    raise_io(__LINE__, __FILE__,
             "Cannot save replay " + path + ": " + step + " failed (" + reason + ")",
             "Replay-System");
  };
  const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) fail("creating the temporary file");
  try {
    replay.write_to([&](const char* data, std::size_t size) {
      std::size_t written = 0;
      // write may accept only part of a block: if 4096 of 10000 bytes go out, the next call offers
      // the remaining 5904. An interrupted call is repeated, and a result of 0 counts as failure
      // so the loop cannot spin.
      while (written < size) {
        const ssize_t n = ::write(file, data + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          ::close(file);
          fail("writing");
        }
        written += static_cast<std::size_t>(n);
      }
    });
  } catch (const Ogre::IOException&) {
    throw;  // closed and removed by fail
  } catch (...) {
    ::close(file);
    std::remove(temporary.c_str());
    throw;
  }
  // Must come before the rename, or a crash could leave the new name on disk with its data still
  // unwritten.
  if (::fsync(file) != 0) {
    ::close(file);
    fail("flushing to the disk");
  }
  // close can report a delayed write error, so its result is checked while the old file is still
  // untouched.
  if (::close(file) != 0) fail("closing");
  if (std::rename(temporary.c_str(), path.c_str()) != 0) fail("renaming");
}

qapf::SmartPtr<StoredReplay> load_replay(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    raise_file_not_found(__LINE__, __FILE__, "The replay " + path + " was not found on disk",
                         "Replay-System");
  qapf::SmartPtr<StoredReplay> replay(new StoredReplay());
  qapf::tArchive archive(in);
  replay->serialize(archive);
  return replay;
}

}  // namespace ov
