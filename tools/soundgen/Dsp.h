#pragma once
// Small signal-processing helpers for the sound generator. Everything is
// deterministic: the random source is MT19937 raw words, no library
// distributions (their results differ between standard libraries).

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace soundgen {

constexpr float PI = 3.14159265358979f;

class Rng {
 public:
  explicit Rng(std::uint32_t seed) : my_engine_(seed) {}
  float uniform() {
    return static_cast<float>(my_engine_() >> 8) * (1.0f / 16777216.0f);
  }  // [0, 1)
  float uniform(float a, float b) { return a + (b - a) * uniform(); }
  float noise() { return uniform() * 2.0f - 1.0f; }  // white, [-1, 1)
  int below(int n) { return static_cast<int>(uniform() * n) % n; }

 private:
  std::mt19937 my_engine_;
};

// RBJ biquad filter.
class Biquad {
 public:
  enum eType { LOWPASS, HIGHPASS, BANDPASS, PEAK };
  Biquad() = default;
  Biquad(eType type, float frequency, float q, float rate, float gain_db = 0.0f) {
    set(type, frequency, q, rate, gain_db);
  }
  void set(eType type, float frequency, float q, float rate, float gain_db = 0.0f);
  float process(float x) {
    const float y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float z1_ = 0, z2_ = 0;
};

// One-pole low-pass, for smoothing and cheap tone shaping.
class OnePole {
 public:
  OnePole() = default;
  OnePole(float frequency, float rate) { set(frequency, rate); }
  void set(float frequency, float rate) { my_a_ = std::exp(-2.0f * PI * frequency / rate); }
  float process(float x) { return my_y_ = (1.0f - my_a_) * x + my_a_ * my_y_; }

 private:
  float my_a_ = 0.0f;
  float my_y_ = 0.0f;
};

// A slowly wandering value in [lo, hi] (new random target every period s).
class Wander {
 public:
  Wander(Rng& rng, float lo, float hi, float period, float rate);
  float next();

 private:
  Rng& my_rng_;
  float my_lo_, my_hi_;
  int my_steps_;
  int my_count_ = 0;
  float my_value_, my_target_, my_step_ = 0.0f;
};

// A voice for crowd and groan sounds: a buzzing source through three
// vowel formants.
class Voice {
 public:
  Voice(float rate) : my_rate_(rate) {}
  void set_vowel(float f1, float f2, float f3);
  // f0 in Hz; breath 0..1 mixes noise into the source.
  float process(float f0, float breath, Rng& rng);

 private:
  float my_rate_;
  float my_phase_ = 0.0f;
  OnePole my_tilt_{2500.0f, 22050.0f};
  Biquad my_formants_[3];
};

// Vowel formant sets (Hz).
struct tVowel {
  float f1, f2, f3;
};
constexpr tVowel VOWEL_A{800, 1200, 2500};
constexpr tVowel VOWEL_E{450, 1900, 2600};
constexpr tVowel VOWEL_O{500, 900, 2400};
constexpr tVowel VOWEL_U{350, 750, 2300};
constexpr tVowel VOWEL_EY{650, 1700, 2600};

float envelope_ad(float t, float attack,
                  float decay);  // rise in attack s, then exp decay (time constant decay s)
float clamp01(float x);
void normalise(std::vector<float>& samples, float peak);
// Crossfades the last fade seconds into the start and cuts them, so the
// sound loops without a click.
void make_loop(std::vector<float>& samples, int channels, float fade, float rate);
// Short gains in and out against clicks.
void fade_edges(std::vector<float>& samples, int channels, float fade_in, float fade_out,
                float rate);
// Raised-cosine fade of the last seconds that ends on an exact zero, so a
// one-shot sound never stops on an audible sample.
void fade_tail(std::vector<float>& samples, int channels, float seconds, float rate);

}  // namespace soundgen
