// Court, ball and referee sounds: impacts as damped resonators over noise
// bursts, whistles and horns as shaped tones.

#include "Synth.h"

#include <algorithm>

namespace soundgen {

namespace {

std::vector<float> buffer(const tRecipe& r, float fallback_length) {
  return std::vector<float>(
      static_cast<std::size_t>(r.num("length", fallback_length) * EFFECT_RATE), 0.0f);
}

// A bank of exponentially decaying sines: (frequency Hz, amplitude, decay s).
struct tMode {
  float frequency, amplitude, decay;
};

void add_modes(std::vector<float>& out, const std::vector<tMode>& modes, float start) {
  const std::size_t first = static_cast<std::size_t>(start * EFFECT_RATE);
  for (const tMode& m : modes)
    for (std::size_t i = first; i < out.size(); ++i) {
      const float t = static_cast<float>(i - first) / EFFECT_RATE;
      out[i] += m.amplitude * std::exp(-t / m.decay) * std::sin(2.0f * PI * m.frequency * t);
    }
}

// Filtered noise burst with an attack/decay envelope.
void add_burst(std::vector<float>& out, Rng& rng, Biquad filter, float start, float attack,
               float decay, float gain) {
  const std::size_t first = static_cast<std::size_t>(start * EFFECT_RATE);
  for (std::size_t i = first; i < out.size(); ++i) {
    const float t = static_cast<float>(i - first) / EFFECT_RATE;
    out[i] += gain * envelope_ad(t, attack, decay) * filter.process(rng.noise());
  }
}

}  // namespace

std::vector<float> synth_step(const tRecipe& r) {
  // Sole on a sprung hall floor: a low knock and a short scuff.
  Rng rng = r.rng();
  auto out = buffer(r, 0.22f);
  const float pitch = r.num("pitch", 1.0f);
  add_modes(out, {{95 * pitch, 0.9f, 0.035f}, {180 * pitch, 0.4f, 0.02f}}, 0.0f);
  add_burst(out, rng, Biquad(Biquad::BANDPASS, 900 * pitch, 0.8f, EFFECT_RATE), 0.0f, 0.002f,
            0.012f, 1.2f);
  add_burst(out, rng, Biquad(Biquad::BANDPASS, 2500 * pitch, 1.0f, EFFECT_RATE), 0.015f, 0.01f,
            0.03f, 0.35f);
  return out;
}

std::vector<float> synth_squeak(const tRecipe& r) {
  // Rubber sole squeak: a rough, gliding tone with harmonics.
  Rng rng = r.rng();
  auto out = buffer(r, 0.18f);
  const float f_start = r.num("from", 1800.0f);
  const float f_end = r.num("to", 2600.0f);
  float phase = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float u = static_cast<float>(i) / out.size();
    const float f = f_start + (f_end - f_start) * std::sin(u * PI * 0.5f) + 60.0f * rng.noise();
    phase += f / EFFECT_RATE;
    const float tone = std::sin(2 * PI * phase) + 0.5f * std::sin(4 * PI * phase) +
                       0.25f * std::sin(6 * PI * phase);
    const float env = std::sin(PI * u) * (0.7f + 0.3f * std::sin(2 * PI * 37.0f * u));
    out[i] = env * tone;
  }
  return out;
}

std::vector<float> synth_land(const tRecipe& r) {
  // Both feet landing: a heavy thump with a board rattle and a scuff.
  Rng rng = r.rng();
  auto out = buffer(r, 0.4f);
  const float pitch = r.num("pitch", 1.0f);
  add_modes(out,
            {{62 * pitch, 1.0f, 0.08f}, {130 * pitch, 0.5f, 0.05f}, {260 * pitch, 0.2f, 0.03f}},
            0.0f);
  add_burst(out, rng, Biquad(Biquad::LOWPASS, 700, 0.7f, EFFECT_RATE), 0.0f, 0.003f, 0.05f, 1.2f);
  add_modes(out, {{70 * pitch, 0.5f, 0.06f}}, r.num("second", 0.03f));
  add_burst(out, rng, Biquad(Biquad::BANDPASS, 3000, 1.2f, EFFECT_RATE), 0.02f, 0.01f, 0.06f,
            0.25f);
  return out;
}

std::vector<float> synth_post(const tRecipe& r) {
  // Ball on an aluminium post: a dull hit and an inharmonic metal ring that
  // dies away to silence (about -60 dB) before the sound ends.
  Rng rng = r.rng();
  auto out = buffer(r, 2.2f);
  const float pitch = r.num("pitch", 1.0f);
  add_modes(out,
            {{520 * pitch, 0.5f, 0.4f},
             {1390 * pitch, 0.4f, 0.28f},
             {2610 * pitch, 0.25f, 0.18f},
             {4150 * pitch, 0.12f, 0.1f},
             {180 * pitch, 0.6f, 0.05f}},
            0.0f);
  add_burst(out, rng, Biquad(Biquad::LOWPASS, 1500, 0.7f, EFFECT_RATE), 0.0f, 0.001f, 0.015f, 1.5f);
  fade_tail(out, 1, 0.4f, EFFECT_RATE);
  return out;
}

std::vector<float> synth_boards(const tRecipe& r) {
  // Ball on the wooden advertising boards: hollow knock with a short rattle.
  Rng rng = r.rng();
  auto out = buffer(r, 0.35f);
  const float pitch = r.num("pitch", 1.0f);
  add_modes(out,
            {{170 * pitch, 0.9f, 0.06f}, {410 * pitch, 0.5f, 0.04f}, {880 * pitch, 0.25f, 0.025f}},
            0.0f);
  add_burst(out, rng, Biquad(Biquad::BANDPASS, 1200 * pitch, 0.7f, EFFECT_RATE), 0.0f, 0.001f,
            0.02f, 1.0f);
  add_burst(out, rng, Biquad(Biquad::BANDPASS, 3500, 2.0f, EFFECT_RATE), 0.01f, 0.02f, 0.05f,
            0.12f);
  return out;
}

std::vector<float> synth_thud(const tRecipe& r) {
  // Ball on a leg or the body: soft, damped and low.
  Rng rng = r.rng();
  auto out = buffer(r, 0.2f);
  const float pitch = r.num("pitch", 1.0f);
  add_modes(out, {{120 * pitch, 0.8f, 0.03f}, {240 * pitch, 0.3f, 0.02f}}, 0.0f);
  add_burst(out, rng, Biquad(Biquad::LOWPASS, 900 * pitch, 0.7f, EFFECT_RATE), 0.0f, 0.002f, 0.025f,
            1.4f);
  return out;
}

std::vector<float> synth_floor(const tRecipe& r) {
  // Ball bounce on the hall floor: slap plus the ball's air cavity "pong".
  Rng rng = r.rng();
  auto out = buffer(r, 0.3f);
  const float pitch = r.num("pitch", 1.0f);
  add_modes(out,
            {{310 * pitch, 0.7f, 0.06f}, {140 * pitch, 0.8f, 0.04f}, {720 * pitch, 0.2f, 0.03f}},
            0.0f);
  add_burst(out, rng, Biquad(Biquad::BANDPASS, 1800, 0.7f, EFFECT_RATE), 0.0f, 0.001f, 0.008f,
            1.5f);
  return out;
}

std::vector<float> synth_catch(const tRecipe& r) {
  // Both hands take the ball: a double slap with a leather thud.
  Rng rng = r.rng();
  auto out = buffer(r, 0.25f);
  add_burst(out, rng, Biquad(Biquad::BANDPASS, 2200, 0.8f, EFFECT_RATE), 0.0f, 0.001f, 0.012f,
            1.5f);
  add_burst(out, rng, Biquad(Biquad::BANDPASS, 1800, 0.8f, EFFECT_RATE), r.num("gap", 0.012f),
            0.001f, 0.015f, 1.0f);
  add_modes(out, {{210, 0.6f, 0.035f}, {450, 0.2f, 0.02f}}, 0.0f);
  return out;
}

std::vector<float> synth_slap(const tRecipe& r) {
  // One hand on the ball: a bright, short slap.
  Rng rng = r.rng();
  auto out = buffer(r, 0.15f);
  const float pitch = r.num("pitch", 1.0f);
  add_burst(out, rng, Biquad(Biquad::BANDPASS, 2600 * pitch, 0.7f, EFFECT_RATE), 0.0f, 0.0008f,
            0.01f, 1.8f);
  add_modes(out, {{260 * pitch, 0.4f, 0.025f}}, 0.0f);
  return out;
}

std::vector<float> synth_net(const tRecipe& r) {
  // Ball into the net: a swish with the net's rattle against the frame.
  Rng rng = r.rng();
  auto out = buffer(r, 0.7f);
  Biquad swish(Biquad::BANDPASS, r.num("tone", 3500), 0.6f, EFFECT_RATE);
  Biquad rattle(Biquad::BANDPASS, 700, 1.5f, EFFECT_RATE);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / EFFECT_RATE;
    const float env = envelope_ad(t, 0.04f, 0.15f);
    const float flutter = 0.6f + 0.4f * std::sin(2 * PI * 23.0f * t);
    out[i] = env * (swish.process(rng.noise()) + 0.6f * flutter * rattle.process(rng.noise()));
  }
  add_modes(out, {{150, 0.3f, 0.05f}}, 0.0f);
  return out;
}

std::vector<float> synth_whistle(const tRecipe& r) {
  // Referee's pea whistle: ~3 kHz with the pea's fast warble and breath.
  Rng rng = r.rng();
  auto out = buffer(r, 0.5f);
  const float f0 = r.num("pitch", 3100.0f);
  const float warble = r.num("warble", 32.0f);  // Hz
  const int blasts = static_cast<int>(r.num("blasts", 1));
  const float length = static_cast<float>(out.size()) / EFFECT_RATE;
  Biquad breath(Biquad::BANDPASS, f0, 2.0f, EFFECT_RATE);
  float phase = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / EFFECT_RATE;
    const float slot = length / blasts;
    const float local = std::fmod(t, slot);
    const float on = clamp01(local / 0.015f) * clamp01((slot * 0.85f - local) / 0.03f);
    const float f = f0 * (1.0f + 0.035f * std::sin(2 * PI * warble * t)) *
                    (1.0f + 0.01f * std::sin(2 * PI * 3.0f * t));
    phase += f / EFFECT_RATE;
    const float am = 0.75f + 0.25f * std::sin(2 * PI * warble * t + 1.0f);
    const float tone = std::sin(2 * PI * phase) + 0.15f * std::sin(4 * PI * phase);
    out[i] = on * (am * tone + 0.25f * breath.process(rng.noise()));
  }
  return out;
}

std::vector<float> synth_groan(const tRecipe& r) {
  // A player's throwing effort: a short voiced "hngh" falling in pitch.
  Rng rng = r.rng();
  auto out = buffer(r, 0.45f);
  Voice voice(EFFECT_RATE);
  voice.set_vowel(r.num("f1", 550), r.num("f2", 1000), 2400);
  const float f_start = r.num("pitch", 150.0f);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float u = static_cast<float>(i) / out.size();
    const float f = f_start * (1.0f - 0.25f * u) * (1.0f + 0.02f * rng.noise());
    const float env = clamp01(u / 0.08f) * std::pow(1.0f - u, 1.5f);
    out[i] = env * voice.process(f, 0.35f, rng);
  }
  return out;
}

std::vector<float> synth_horn(const tRecipe& r) {
  // Fans' plastic horns: several nasal buzzing tones starting at random.
  Rng rng = r.rng();
  auto out = buffer(r, 1.0f);
  const int horns = static_cast<int>(r.num("horns", 4));
  const float length = static_cast<float>(out.size()) / EFFECT_RATE;
  for (int h = 0; h < horns; ++h) {
    const float f = r.num("pitch", 330.0f) * rng.uniform(0.92f, 1.1f);
    const float start = rng.uniform(0.0f, length * 0.25f);
    const float stop = length - rng.uniform(0.02f, length * 0.2f);
    Biquad nasal(Biquad::PEAK, 1500, 1.5f, EFFECT_RATE, 9.0f);
    Biquad soften(Biquad::LOWPASS, 4000, 0.7f, EFFECT_RATE);
    float phase = rng.uniform();
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / EFFECT_RATE;
      const float on = clamp01((t - start) / 0.04f) * clamp01((stop - t) / 0.06f);
      phase += f * (1.0f + 0.01f * std::sin(2 * PI * 5.0f * t)) / EFFECT_RATE;
      phase -= std::floor(phase);
      const float saw = 2.0f * phase - 1.0f;
      out[i] += on * soften.process(nasal.process(saw)) / horns;
    }
  }
  return out;
}

std::vector<float> synth_siren(const tRecipe& r) {
  // The hall's end-of-period horn: a loud, harsh two-tone hooter.
  auto out = buffer(r, 2.6f);
  const float f1 = r.num("pitch", 233.0f);
  const float f2 = f1 * 1.26f;
  const float length = static_cast<float>(out.size()) / EFFECT_RATE;
  Biquad body(Biquad::LOWPASS, 3000, 0.7f, EFFECT_RATE);
  float p1 = 0.0f, p2 = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / EFFECT_RATE;
    const float on = clamp01(t / 0.05f) * clamp01((length - t) / 0.25f);
    p1 += f1 / EFFECT_RATE;
    p2 += f2 / EFFECT_RATE;
    p1 -= std::floor(p1);
    p2 -= std::floor(p2);
    const float x = (2 * p1 - 1) + (2 * p2 - 1);
    out[i] = on * body.process(std::tanh(1.8f * x));
  }
  return out;
}

}  // namespace soundgen
