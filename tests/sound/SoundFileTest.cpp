// Sound files as OGRE resources and the streaming settings.

#include "SoundTestSupport.h"
#include "sound/SoundFileManager.h"

#include <OgreException.h>
#include <gtest/gtest.h>

#include <fstream>

namespace ov {
namespace {

// Exercises sound files as OGRE resources: the manager loads a file by name from the scratch
// group, asks the settings file whether it is streamed, and gets its source from the engine. Each
// test starts with a new null engine, a rewritten settings file, four short tones and a new
// manager. The cases cover the choice of stream mode, sharing of a loaded resource, unloading, and
// failed loads that must leave no entry behind.
class SoundFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = audio::create_null_sound_engine();
    settings_ = vtest::temp_sounds().parent_path() / "streaming_test.ini";
    // Three entries for four tones, one each with an equals sign, a tab and a colon as separator.
    // The tab entry has a capital Y and file_plain.wav has no entry, so neither of these two may
    // stream.
    std::ofstream(settings_) << "# test settings\n"
                             << "file_exact.wav = yes\n"
                             << "file_upper.wav\t Yes\n"
                             << "file_colon.wav:yes\n";
    for (const char* name :
         {"file_exact.wav", "file_upper.wav", "file_colon.wav", "file_plain.wav"})
      vtest::write_tone(vtest::temp_sounds() / name, 0.1f);
    manager_ = std::make_unique<SoundFileManager>("TempSounds", *engine_, settings_.string());
  }
  void TearDown() override {
    // The manager was built with a reference to the engine, so it has to go first.
    manager_.reset();
    engine_.reset();
  }

  std::unique_ptr<audio::ISoundEngine> engine_;
  std::filesystem::path settings_;
  std::unique_ptr<SoundFileManager> manager_;
};

TEST_F(SoundFileTest, StreamedOnlyWhenTheSettingIsExactlyYes) {
  const std::pair<const char*, audio::eStreamMode> cases[] = {
      {"file_exact.wav", audio::SM_STREAMED},
      {"file_colon.wav", audio::SM_STREAMED},
      {"file_upper.wav", audio::SM_PRELOADED},
      {"file_plain.wav", audio::SM_PRELOADED},
  };
  for (const auto& [name, mode] : cases) {
    SoundFilePtr file = manager_->load(name, "TempSounds");
    ASSERT_TRUE(file && file->get_sound_source()) << name;
    EXPECT_EQ(file->get_sound_source()->get_stream_mode(), mode) << name;
  }
}

TEST_F(SoundFileTest, SettingsAreReadOnceForEveryFileOfTheManager) {
  // The first load reads the settings; later loads ask what was read, even
  // once the file has gone.
  EXPECT_EQ(manager_->load("file_plain.wav", "TempSounds")->get_sound_source()->get_stream_mode(),
            audio::SM_PRELOADED);
  std::filesystem::remove(settings_);
  EXPECT_EQ(manager_->load("file_exact.wav", "TempSounds")->get_sound_source()->get_stream_mode(),
            audio::SM_STREAMED);
  EXPECT_EQ(manager_->load("file_upper.wav", "TempSounds")->get_sound_source()->get_stream_mode(),
            audio::SM_PRELOADED);
}

TEST_F(SoundFileTest, WithoutSettingsFileNothingStreams) {
  // Without this reset the assignment would free the old manager only after the new one was built,
  // and two would exist for the same resource type.
  manager_.reset();
  manager_ = std::make_unique<SoundFileManager>("TempSounds", *engine_, "no/such/streaming.ini");
  EXPECT_EQ(manager_->load("file_exact.wav", "TempSounds")->get_sound_source()->get_stream_mode(),
            audio::SM_PRELOADED);
}

TEST_F(SoundFileTest, SecondRequestReturnsTheSameResource) {
  SoundFilePtr first = manager_->load("file_plain.wav", "TempSounds");
  SoundFilePtr second = manager_->load("file_plain.wav", "TempSounds");
  EXPECT_EQ(first, second);
  int count = 0;
  // Walks over all resources of the manager: two loads of one name must leave a single entry.
  for (auto it = manager_->getResourceIterator(); it.hasMoreElements(); it.moveNext()) ++count;
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(first->isLoaded());
  EXPECT_EQ(first->getSize(), 10u);
  EXPECT_EQ(manager_->getResourceType(), "TempSounds");
  EXPECT_FLOAT_EQ(manager_->getLoadingOrder(), 30.0f);
}

TEST_F(SoundFileTest, UnloadingLeavesTheSourceInPlace) {
  SoundFilePtr file = manager_->load("file_plain.wav", "TempSounds");
  audio::ISoundSource* source = file->get_sound_source();
  const std::string path = source->get_name();
  file->unload();
  // The same pointer under the same path shows that unloading neither removed the engine's source
  // nor replaced it.
  EXPECT_EQ(engine_->get_sound_source(path), source);
  EXPECT_EQ(path, (vtest::temp_sounds() / "file_plain.wav").string());
}

TEST_F(SoundFileTest, MissingOrDamagedFileRaisesAndKeepsNothing) {
  // Caught by hand because the text of the exception is compared as well as its type.
  try {
    manager_->load("nowhere.wav", "TempSounds");
    FAIL() << "no exception";
  } catch (const Ogre::IOException& e) {
    EXPECT_EQ(e.getDescription(), "file nowhere.wav not found");
  }
  // An entry left behind would be found by the next request for that name, which the last step
  // here needs to load anew.
  EXPECT_FALSE(manager_->getResourceByName("nowhere.wav", "TempSounds"));

  std::ofstream(vtest::temp_sounds() / "file_damaged.wav") << "not a sound at all";
  EXPECT_THROW(manager_->load("file_damaged.wav", "TempSounds"), Ogre::IOException);
  EXPECT_FALSE(manager_->getResourceByName("file_damaged.wav", "TempSounds"));

  // Once the file is there, the next request finds it.
  vtest::write_tone(vtest::temp_sounds() / "nowhere.wav", 0.1f);
  EXPECT_NE(manager_->load("nowhere.wav", "TempSounds")->get_sound_source(), nullptr);
}

}  // namespace
}  // namespace ov
