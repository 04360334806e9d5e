/*
 * Implements the filters, random drift, voice source and buffer passes from which the crowd and
 * effect sounds are built. A Voice feeds a falling ramp mixed with noise through a OnePole and
 * three parallel band-passes, one sample per call, and needs set_vowel before process to sound
 * like a vowel. Wander and Voice draw from the caller's Rng, so the order of calls decides which
 * random values each one gets. The buffer functions work in place on interleaved frames of a
 * finished sound.
 */
#include "Dsp.h"

#include <algorithm>

namespace soundgen {

// Replaces only the coefficients and keeps the delay state z1_ and z2_, so a running filter can be
// retuned. gain_db affects PEAK alone.
void Biquad::set(eType type, float frequency, float q, float rate, float gain_db) {
  // Above half the rate sin(w) turns negative and the filter would become unstable, so the
  // frequency stops at 0.45 of the rate, 9922.5 Hz at 22050.
  frequency = std::min(frequency, rate * 0.45f);
  const float w = 2.0f * PI * frequency / rate;
  const float cw = std::cos(w);
  const float alpha = std::sin(w) / (2.0f * q);
  float nb0 = 1, nb1 = 0, nb2 = 0, na0 = 1, na1 = 0, na2 = 0;
  switch (type) {
    case LOWPASS:
      nb0 = (1 - cw) / 2;
      nb1 = 1 - cw;
      nb2 = (1 - cw) / 2;
      na0 = 1 + alpha;
      na1 = -2 * cw;
      na2 = 1 - alpha;
      break;
    case HIGHPASS:
      nb0 = (1 + cw) / 2;
      nb1 = -(1 + cw);
      nb2 = (1 + cw) / 2;
      na0 = 1 + alpha;
      na1 = -2 * cw;
      na2 = 1 - alpha;
      break;
    case BANDPASS:
      nb0 = alpha;
      nb1 = 0;
      nb2 = -alpha;
      na0 = 1 + alpha;
      na1 = -2 * cw;
      na2 = 1 - alpha;
      break;
    case PEAK: {
      // Dividing by 40 gives the square root of the linear gain, because a acts in both numerator
      // and denominator: 9 dB gives a = 1.68 and a centre gain of 2.82.
      const float a = std::pow(10.0f, gain_db / 40.0f);
      nb0 = 1 + alpha * a;
      nb1 = -2 * cw;
      nb2 = 1 - alpha * a;
      na0 = 1 + alpha / a;
      na1 = -2 * cw;
      na2 = 1 - alpha / a;
      break;
    }
  }
  b0_ = nb0 / na0;
  b1_ = nb1 / na0;
  b2_ = nb2 / na0;
  a1_ = na1 / na0;
  a2_ = na2 / na0;
}

Wander::Wander(Rng& rng, float lo, float hi, float period, float rate)
    : my_rng_(rng),
      my_lo_(lo),
      my_hi_(hi),
      my_steps_(std::max(1, static_cast<int>(period * rate))),
      my_value_(rng.uniform(lo, hi)),
      my_target_(my_value_) {}

float Wander::next() {
  // The count starts at 0, so the first call picks a target. Each slope starts from the current
  // value, which avoids jumps.
  if (my_count_-- <= 0) {
    my_count_ = my_steps_;
    my_target_ = my_rng_.uniform(my_lo_, my_hi_);
    my_step_ = (my_target_ - my_value_) / my_steps_;
  }
  my_value_ += my_step_;
  return my_value_;
}

void Voice::set_vowel(float f1, float f2, float f3) {
  my_formants_[0].set(Biquad::BANDPASS, f1, 5.0f, my_rate_);
  my_formants_[1].set(Biquad::BANDPASS, f2, 7.0f, my_rate_);
  my_formants_[2].set(Biquad::BANDPASS, f3, 9.0f, my_rate_);
  // The tilt's initial setting assumes a rate of 22050, so it is set again here for the voice's
  // real rate.
  my_tilt_.set(2500.0f, my_rate_);
}

float Voice::process(float f0, float breath, Rng& rng) {
  my_phase_ += f0 / my_rate_;
  if (my_phase_ >= 1.0f) my_phase_ -= 1.0f;
  // Glottal-like pulse: a falling ramp with a sharp reset, tilted down.
  const float buzz = 1.0f - 2.0f * my_phase_;
  const float source = my_tilt_.process((1.0f - breath) * buzz + breath * rng.noise());
  return my_formants_[0].process(source) + 0.6f * my_formants_[1].process(source) +
         0.3f * my_formants_[2].process(source);
}

float envelope_ad(float t, float attack, float decay) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

float clamp01(float x) {
  return std::min(1.0f, std::max(0.0f, x));
}

void normalise(std::vector<float>& samples, float peak) {
  float max = 0.0f;
  for (float s : samples) max = std::max(max, std::fabs(s));
  if (max <= 0.0f) return;
  const float gain = peak / max;
  for (float& s : samples) s *= gain;
}

void make_loop(std::vector<float>& samples, int channels, float fade, float rate) {
  const std::size_t n = static_cast<std::size_t>(fade * rate) * channels;
  // A sound no longer than two fades is returned unchanged, still at full length.
  if (samples.size() <= 2 * n) return;
  const std::size_t tail = samples.size() - n;
  for (std::size_t i = 0; i < n; ++i) {
    const float w = static_cast<float>(i / channels) / (n / channels);
    // At i = 0 the weight is 0, so the loop restarts on the sample that originally followed the
    // new last one.
    samples[i] = samples[i] * w + samples[tail + i] * (1.0f - w);
  }
  samples.resize(tail);
}

void fade_edges(std::vector<float>& samples, int channels, float fade_in, float fade_out,
                float rate) {
  const std::size_t frames = samples.size() / channels;
  const std::size_t in = std::min(frames, static_cast<std::size_t>(fade_in * rate));
  const std::size_t out = std::min(frames, static_cast<std::size_t>(fade_out * rate));
  for (std::size_t f = 0; f < in; ++f)
    for (int c = 0; c < channels; ++c) samples[f * channels + c] *= static_cast<float>(f) / in;
  for (std::size_t f = 0; f < out; ++f)
    for (int c = 0; c < channels; ++c)
      samples[(frames - 1 - f) * channels + c] *= static_cast<float>(f) / out;
}

void fade_tail(std::vector<float>& samples, int channels, float seconds, float rate) {
  const std::size_t frames = samples.size() / channels;
  const std::size_t count = std::min(frames, static_cast<std::size_t>(seconds * rate));
  for (std::size_t f = 0; f < count; ++f) {
    // f frames before the end: gain 0 on the last frame, rising to 1.
    const float gain = 0.5f - 0.5f * std::cos(PI * static_cast<float>(f) / count);
    for (int c = 0; c < channels; ++c) samples[(frames - 1 - f) * channels + c] *= gain;
  }
}

}  // namespace soundgen
