// Replay files: saved into the per-user folder through a temporary file that
// is renamed, read back equal; a failed save leaves the old file in place; a
// large file is read a window at a time, never held whole.

#include "AllocationCounter.h"
#include "ReplayTestSupport.h"

#include "engine/ReplayFiles.h"

#include <OgreException.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace vtest;
namespace fs = std::filesystem;

namespace {

// Reads in binary, so the bytes come back untranslated. A file that can't be opened gives an empty
// string, not an error.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ReplayFiles, SavedIntoThePerUserFolderAndReadBackEqual) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // Stops the test here when the variable is unset; building a std::string from a null pointer
  // below would be undefined.
  ASSERT_NE(data_home, nullptr) << "run through tools/run-test.sh";
  const std::string path = ov::get_replay_path("cup final");
  // With a start position of 0, rfind can match at the very beginning and nowhere else, so this
  // tests the path's prefix.
  EXPECT_EQ(path.rfind(std::string(data_home) + "/", 0), 0u) << path;
  EXPECT_NE(path.find("/replays/cup final.rsrs"), std::string::npos) << path;

  const tLiveRecording live = record_scene(2, 5, 40, 2);
  ov::save_replay(*live.replay, path);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_EQ(file_bytes(path), live.replay->write_bytes());
  EXPECT_EQ(ov::load_replay(path)->write_bytes(), live.replay->write_bytes());
  fs::remove(path);
}

TEST(ReplayFiles, AFailedSaveLeavesTheOldFileAndNoPart) {
  // Its class is not in the registry, so writing a replay that holds it throws; this is how the
  // save is made to fail over its contents.
  struct Unregistered : ov::GameCommand {
    void Dispatch(ov::Model*) override {}
  };
  const std::string path = ov::get_replay_path("kept");
  const tLiveRecording live = record_scene(2, 5, 40, 2);
  ov::save_replay(*live.replay, path);
  const std::string old = file_bytes(path);

  ov::StoredReplay unwritable;
  qapf::SmartPtr<ov::GameCommand> command(new Unregistered());
  command->tick = 3;
  unwritable.add_command(command);
  EXPECT_THROW(ov::save_replay(unwritable, path), Ogre::Exception);
  EXPECT_EQ(file_bytes(path), old);
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  // The second way to fail: the folders don't exist, so the file can't be created.
  const std::string nowhere = ov::get_replay_folder() + "missing/folder/x.rsrs";
  try {
    ov::save_replay(*live.replay, nowhere);
    FAIL() << "saved";
  } catch (const Ogre::IOException& e) {
    EXPECT_EQ(e.getDescription().rfind("Cannot save replay " + nowhere, 0), 0u);
  }
  EXPECT_FALSE(fs::exists(nowhere));
  fs::remove(path);
}

// A full match's file is hundreds of megabytes: reading it holds a window
// of the file and the packed snapshots, not the file's bytes beside them.
TEST(ReplayFiles, ALargeFileIsReadAWindowAtATime) {
  const tLiveRecording live = record_scene(2, 5, 40, 2);
  std::uint32_t first = 0;
  const std::string base = *live.replay->find_snapshot(0xFFFFFFFFu, &first);
  ov::StoredReplay large;
  std::size_t bytes = 0;
  for (std::uint32_t tick = 0; bytes < 6u * 1024u * 1024u; tick += 30) {
    std::string snapshot = base;
    // Puts the copy's own tick into bytes 16 to 19, lowest byte first, to match the tick given to
    // add_snapshot: 300 is 0x12C and gives 2C 01 00 00.
    for (int i = 0; i < 4; ++i) snapshot[16 + i] = static_cast<char>((tick >> (8 * i)) & 0xFFu);
    // Has to be added before the move on the next line, which leaves the string's size
    // unspecified.
    bytes += snapshot.size();
    large.add_snapshot(std::move(snapshot), tick);
  }
  const std::string path = ov::get_replay_path("long match");
  ov::save_replay(large, path);
  const std::size_t file_size = fs::file_size(path);
  ASSERT_GT(file_size, bytes);

  qapf::SmartPtr<ov::StoredReplay> read;
  // Counts during the load alone. The limit is a quarter of a file of over 6 MiB, and write_bytes
  // below builds the whole content as one string, which would exceed it.
  start_counting_allocations();
  read = ov::load_replay(path);
  stop_counting_allocations();
  EXPECT_LT(largest_counted_allocation(), file_size / 4);
  EXPECT_EQ(read->write_bytes(), large.write_bytes());

  // A file cut short is refused as its bytes were.
  fs::resize_file(path, file_size - 3);
  try {
    ov::load_replay(path);
    FAIL() << "a cut file was read";
  } catch (const Ogre::Exception& e) {
    EXPECT_NE(e.getDescription().find("cut off"), std::string::npos) << e.getDescription();
  }
  fs::remove(path);
}

TEST(ReplayFiles, NamesThatLeaveTheFolderAndMissingFilesAreRefused) {
  // The backslash is refused as well, although Linux would take it as part of a file name.
  for (const char* name : {"", "a/b", "..", "x\\y", "../up"})
    EXPECT_THROW(ov::get_replay_path(name), Ogre::InvalidParametersException) << name;
  const std::string missing = ov::get_replay_folder() + "never-saved.rsrs";
  try {
    ov::load_replay(missing);
    FAIL() << "loaded";
  } catch (const Ogre::FileNotFoundException& e) {
    EXPECT_EQ(e.getDescription(), "The replay " + missing + " was not found on disk");
  }
}
