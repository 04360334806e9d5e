/*
 * Sets up what the sound tests share and tears it down again. The environment object is registered
 * while globals are initialised, so googletest runs its SetUp before the first test and its
 * TearDown after the last one. The folder helpers serve both that setup and the tests, which keeps
 * the resource groups and the tests' own paths pointing at the same places.
 */
#include "SoundTestSupport.h"
#include "TestPaths.h"

#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>
#include <qapf/LogStream.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace vtest {
using namespace ov;

namespace {

// One headless OGRE root for the whole run, with the sound groups at the
// staged folders; "TempSounds" points at a scratch folder.
class OgreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Also creates the parent folder, which has to exist before the log file is opened in it.
    std::filesystem::create_directories(temp_sounds());
    // OGRE's log goes to a file only, not to the test output.
    logs_ = std::make_unique<Ogre::LogManager>();
    logs_->createLog((temp_sounds().parent_path() / "ogre.log").string(), true, false, false);
    // Root makes its own log manager if none exists, so ours must come first. The empty names
    // leave it no plugin, config or log file.
    root_ = std::make_unique<Ogre::Root>("", "", "");
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    const std::pair<const char*, std::filesystem::path> locations[] = {
        {"SoundFiles", staged_sfx()},
        {"MenuSound", staged_sfx() / "menu"},
        {"GameSound", staged_sfx() / "game"},
        {"TempSounds", temp_sounds()},
    };
    for (const auto& [group, folder] : locations)
      groups.addResourceLocation(folder.string(), "FileSystem", group);
  }
  void TearDown() override {
    // Reverse order of SetUp: Root still logs while it shuts down, and the folder goes last
    // because it holds the log.
    root_.reset();
    logs_.reset();
    std::filesystem::remove_all(temp_sounds().parent_path());
  }

 private:
  std::unique_ptr<Ogre::LogManager> logs_;
  std::unique_ptr<Ogre::Root> root_;
};

// Googletest takes ownership and deletes the environment.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new OgreEnvironment);

}  // namespace

std::filesystem::path staged_sfx() {
  return vtest::stage_dir() / "media" / "sfx";
}

std::filesystem::path temp_sounds() {
  // Worked out once per process; the process id keeps parallel runs apart, as in
  // /tmp/...-4242/temp.
  static const std::filesystem::path folder = [] {
    const char* base = std::getenv("TMPDIR");
    auto root = std::filesystem::path(base ? base : "/tmp") /
                ("velmora-sound-tests-" + std::to_string(::getpid()));
    return root / "temp";
  }();
  return folder;
}

void write_tone(const std::filesystem::path& path, float seconds, float frequency, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // A failed assertion leaves only this function, so the calling test carries on without the file.
  ASSERT_NE(file, nullptr) << path;
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.5f * std::sin(2.0f * 3.14159265f * frequency * i / rate);
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
}

}  // namespace vtest
