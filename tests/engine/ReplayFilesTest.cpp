// Replay files: saved into the per-user folder through a temporary file that
// is renamed, read back equal; a failed save leaves the old file in place.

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

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ReplayFiles, SavedIntoThePerUserFolderAndReadBackEqual) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data_home, nullptr) << "run through tools/run-test.sh";
  const std::string path = ov::get_replay_path("cup final");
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

TEST(ReplayFiles, NamesThatLeaveTheFolderAndMissingFilesAreRefused) {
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
