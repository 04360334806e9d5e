// The build's sound files: every file of the table under its exact name,
// in the folder of the group it plays in, and not silent.

#include "SoundTestSupport.h"
#include "sound/SoundTable.h"

#include <OgreConfigFile.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

namespace ov {
namespace {

// Measures the built sound files against the sound table. For each entry the id picks the folder
// and the expected kind, and the file is decoded from start to end into the figures held here. A
// file that cannot be opened leaves them all at zero, so it shows up as silent in the table test.
// Ids from MUSIC_MENU up must be long stereo Ogg files, lower ids short mono WAV files.
struct tFileFacts {
  int channels = 0;
  int rate = 0;
  int format = 0;
  double seconds = 0.0;
  double rms = 0.0;
};

tFileFacts read_facts(const std::filesystem::path& path) {
  tFileFacts facts;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return facts;
  facts.channels = info.channels;
  facts.rate = info.samplerate;
  // The format word also holds the sample encoding and byte order; the mask keeps just the
  // container type that the table test compares.
  facts.format = info.format & SF_FORMAT_TYPEMASK;
  facts.seconds = static_cast<double>(info.frames) / info.samplerate;
  std::vector<float> block(4096 * info.channels);
  double sum = 0.0;
  sf_count_t total = 0;
  // The last read may return fewer than 4096 frames, so just the first got * channels values of
  // the block are fresh.
  for (sf_count_t got; (got = sf_readf_float(file, block.data(), 4096)) > 0; total += got)
    for (sf_count_t i = 0; i < got * info.channels; ++i) sum += block[i] * block[i];
  sf_close(file);
  // The sum covers all channels, hence frames times channels; a file without frames would divide
  // by zero.
  facts.rms = total ? std::sqrt(sum / (total * info.channels)) : 0.0;
  return facts;
}

TEST(SoundContent, EveryTableFileIsBuiltInItsGroupFolder) {
  const tSoundTable table = make_sound_table();
  for (const auto& [id, name] : table.files) {
    const bool music = id >= MUSIC_MENU;
    const auto path = vtest::staged_sfx() / (music ? "menu" : "game") / name;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const tFileFacts facts = read_facts(path);
    EXPECT_GT(facts.rms, 0.01) << name << " is silent";
    if (music) {
      EXPECT_EQ(facts.format, SF_FORMAT_OGG) << name;
      EXPECT_EQ(facts.channels, 2) << name;
      EXPECT_GT(facts.seconds, 120.0) << name;
      EXPECT_LT(facts.seconds, 240.0) << name;
    } else {
      EXPECT_EQ(facts.format, SF_FORMAT_WAV) << name;
      EXPECT_EQ(facts.channels, 1) << name << " must be mono to be placed in 3-D";
      EXPECT_EQ(facts.rate, 22050) << name;
      EXPECT_GT(facts.seconds, 0.05) << name;
      EXPECT_LT(facts.seconds, 15.0) << name;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(vtest::staged_sfx() / "temp"));
}

TEST(SoundContent, RefereeWhistlesGetLongerFromShortToLong) {
  const tSoundTable table = make_sound_table();
  auto length = [&](int id) {
    return read_facts(vtest::staged_sfx() / "game" / table.files.at(id)).seconds;
  };
  for (int shortId = 66; shortId <= 69; ++shortId) {
    EXPECT_LT(length(shortId), 0.35) << shortId;
    // Every short whistle is held against every normal one, so even the longest short must stay
    // below the shortest normal.
    for (int normal = 76; normal <= 78; ++normal) EXPECT_LT(length(shortId), length(normal));
  }
  for (int normal = 76; normal <= 78; ++normal)
    for (int longId = 70; longId <= 75; ++longId) EXPECT_LT(length(normal), length(longId));
}

TEST(SoundContent, StreamingSettingsMarkTheMusicOnly) {
  Ogre::ConfigFile settings;
  settings.load((vtest::staged_sfx() / "streaming.ini").string(), "\t:=", true);
  const tSoundTable table = make_sound_table();
  for (const auto& [id, name] : table.files)
    EXPECT_EQ(settings.getSetting(name) == "yes", id >= MUSIC_MENU) << name;
}

}  // namespace
}  // namespace ov
