// The ends of the staged effect files: a post hit rings out to silence,
// and no one-shot effect stops on an audible sample (a click).

#include "SoundTestSupport.h"
#include "sound/SoundTable.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace ov {
namespace {

struct tMono {
  std::vector<float> samples;
  int rate = 0;
};

tMono read_mono(const std::filesystem::path& path) {
  tMono sound;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return sound;
  if (info.channels == 1) {
    sound.samples.resize(static_cast<std::size_t>(info.frames));
    sound.samples.resize(
        static_cast<std::size_t>(sf_readf_float(file, sound.samples.data(), info.frames)));
    sound.rate = info.samplerate;
  }
  sf_close(file);
  return sound;
}

float peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float p = 0.0f;
  for (std::size_t i = from; i < to; ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

float rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? static_cast<float>(std::sqrt(sum / (to - from))) : 0.0f;
}

std::size_t frames(const tMono& sound, float seconds) {
  return static_cast<std::size_t>(seconds * sound.rate);
}

TEST(SoundTails, PostHitsRingOutToSilence) {
  const tSoundTable table = make_sound_table();
  ASSERT_EQ(table.rows[SR_BALL_POST].ids.size(), 3u);
  for (int id : table.rows[SR_BALL_POST].ids) {
    const std::string name = table.files.at(id);
    const tMono sound = read_mono(vtest::staged_sfx() / "game" / name);
    ASSERT_GT(sound.samples.size(), frames(sound, 0.6f)) << name;
    const auto& s = sound.samples;
    const std::size_t n = s.size();
    const float top = peak(s, 0, n);
    ASSERT_GT(top, 0.1f) << name;
    // The last 5 ms are silent (below -60 dB of the peak).
    EXPECT_LE(peak(s, n - frames(sound, 0.005f), n), 0.001f * top) << name;
    // The ring has died away on its own before that: the last 100 ms are
    // below -40 dB, and the level falls window by window over the last half
    // second instead of dropping at the end.
    EXPECT_LE(rms(s, n - frames(sound, 0.1f), n), 0.01f * top) << name;
    const std::size_t window = frames(sound, 0.05f);
    float previous = rms(s, n - 10 * window, n - 9 * window);
    for (std::size_t w = 9; w >= 1; --w) {
      const float level = rms(s, n - w * window, n - (w - 1) * window);
      EXPECT_LE(level, previous * 1.1f) << name << " window " << w;
      previous = level;
    }
  }
}

TEST(SoundTails, OneShotEffectsEndWithoutAClick) {
  const tSoundTable table = make_sound_table();
  const auto& loops = table.rows[SR_CROWD_AMBIENCE].ids;
  int checked = 0;
  for (const auto& [id, name] : table.files) {
    if (id >= MUSIC_MENU || std::find(loops.begin(), loops.end(), id) != loops.end()) continue;
    const tMono sound = read_mono(vtest::staged_sfx() / "game" / name);
    ASSERT_GT(sound.samples.size(), frames(sound, 0.01f)) << name;
    const auto& s = sound.samples;
    const float top = peak(s, 0, s.size());
    // The final millisecond stays below -50 dB of the peak.
    EXPECT_LE(peak(s, s.size() - frames(sound, 0.001f), s.size()), 0.003f * top) << name;
    ++checked;
  }
  EXPECT_GE(checked, 70);
}

}  // namespace
}  // namespace ov
