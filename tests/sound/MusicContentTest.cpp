// The three staged music tracks must not sound alike: their beats run at
// different tempi and their harmony sits on different pitch classes.

#include "SoundTestSupport.h"
#include "sound/SoundTable.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cmath>
#include <numeric>

namespace ov {
namespace {

constexpr int DECIMATE = 4;  // 44.1 kHz -> 11.025 kHz mono

struct tTrack {
  std::string name;
  std::vector<float> mono;  // decimated
  float rate = 0.0f;
};

tTrack read_track(int id) {
  tTrack track;
  track.name = make_sound_table().files.at(id);
  SF_INFO info{};
  SNDFILE* file = sf_open((vtest::staged_sfx() / "menu" / track.name).c_str(), SFM_READ, &info);
  if (!file) return track;
  std::vector<float> block(static_cast<std::size_t>(4096 * info.channels));
  double sum = 0.0;
  int count = 0;
  for (sf_count_t got; (got = sf_readf_float(file, block.data(), 4096)) > 0;) {
    for (sf_count_t f = 0; f < got; ++f) {
      for (int c = 0; c < info.channels; ++c)
        sum += block[static_cast<std::size_t>(f * info.channels + c)];
      if (++count == DECIMATE) {
        track.mono.push_back(static_cast<float>(sum / (DECIMATE * info.channels)));
        sum = 0.0;
        count = 0;
      }
    }
  }
  sf_close(file);
  track.rate = static_cast<float>(info.samplerate) / DECIMATE;
  return track;
}

// Tempo in beats per minute, folded into 70..140: the lag of the strongest
// autocorrelation of the rises in short-time log energy, summed over a low
// band (kick, bass) and the rest.
float tempo(const tTrack& track) {
  const std::size_t hop = 128;
  const float frame_rate = track.rate / hop;
  const float a = std::exp(-2.0f * static_cast<float>(M_PI) * 150.0f / track.rate);
  float low = 0.0f;
  std::array<float, 2> previous{};
  std::vector<float> onset;
  for (std::size_t p = 0; p + hop <= track.mono.size(); p += hop) {
    std::array<double, 2> energy{};
    for (std::size_t i = p; i < p + hop; ++i) {
      low = (1.0f - a) * track.mono[i] + a * low;
      const float high = track.mono[i] - low;
      energy[0] += double(low) * low;
      energy[1] += double(high) * high;
    }
    float rise = 0.0f;
    for (std::size_t band = 0; band < 2; ++band) {
      const float level = std::log(1e-6f + static_cast<float>(energy[band]));
      rise += std::max(0.0f, level - previous[band]);
      previous[band] = level;
    }
    onset.push_back(rise);
  }
  const float mean = std::accumulate(onset.begin(), onset.end(), 0.0f) / onset.size();
  for (float& o : onset) o -= mean;
  float best = 0.0f, best_bpm = 0.0f;
  for (float bpm = 70.0f; bpm < 140.0f; bpm += 0.25f) {
    const float lag = 60.0f / bpm * frame_rate;
    const std::size_t whole = static_cast<std::size_t>(lag);
    const float frac = lag - whole;
    double sum = 0.0;
    for (std::size_t i = 0; i + whole + 1 < onset.size(); ++i)
      sum += onset[i] * ((1.0f - frac) * onset[i + whole] + frac * onset[i + whole + 1]);
    if (sum > best) {
      best = static_cast<float>(sum);
      best_bpm = bpm;
    }
  }
  return best_bpm;
}

// Share of each pitch class (C = 0) in the notes from C3 to B5, measured
// with Goertzel filters over blocks of the track.
std::array<double, 12> pitch_classes(const tTrack& track) {
  std::array<double, 12> share{};
  const std::size_t block = 4096;
  for (int midi = 48; midi < 84; ++midi) {
    const double f = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * f / track.rate);
    for (std::size_t p = 0; p + block <= track.mono.size(); p += block) {
      double s1 = 0.0, s2 = 0.0;
      for (std::size_t i = p; i < p + block; ++i) {
        const double s0 = track.mono[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      share[static_cast<std::size_t>(midi % 12)] +=
          std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2));
    }
  }
  const double total = std::accumulate(share.begin(), share.end(), 0.0);
  for (double& s : share) s /= total;
  return share;
}

template <typename Values>
double correlation(const Values& a, const Values& b) {
  const double ma = std::accumulate(a.begin(), a.end(), 0.0) / a.size();
  const double mb = std::accumulate(b.begin(), b.end(), 0.0) / b.size();
  double sxy = 0.0, sxx = 0.0, syy = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double x = a[i] - ma, y = b[i] - mb;
    sxy += x * y;
    sxx += x * x;
    syy += y * y;
  }
  return sxy / std::sqrt(sxx * syy);
}

TEST(MusicContent, TracksDifferInTempoAndHarmony) {
  std::vector<tTrack> tracks;
  for (int id : {MUSIC_MENU, MUSIC_SECOND, MUSIC_MATCH}) tracks.push_back(read_track(id));
  std::vector<float> tempi;
  std::vector<std::array<double, 12>> harmony;
  for (const tTrack& t : tracks) {
    ASSERT_GT(t.mono.size(), static_cast<std::size_t>(60 * t.rate)) << t.name;
    tempi.push_back(tempo(t));
    harmony.push_back(pitch_classes(t));
  }
  for (std::size_t a = 0; a < tracks.size(); ++a)
    for (std::size_t b = a + 1; b < tracks.size(); ++b) {
      // Beats at least 5 bpm apart, pitch-class profiles far from alike
      // (tracks in one key or its relative correlate above 0.9).
      EXPECT_GE(std::fabs(tempi[a] - tempi[b]), 5.0f)
          << tracks[a].name << " at " << tempi[a] << " bpm, " << tracks[b].name << " at "
          << tempi[b] << " bpm";
      EXPECT_LT(correlation(harmony[a], harmony[b]), 0.6)
          << tracks[a].name << " and " << tracks[b].name;
    }
}

}  // namespace
}  // namespace ov
