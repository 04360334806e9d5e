// Music tracks: a chord progression played by pad, bass, drums and a
// generated lead melody, in intro / verse / chorus / outro sections.

#include "Synth.h"

#include <algorithm>
#include <sstream>

namespace soundgen {

namespace {

constexpr float RATE = static_cast<float>(MUSIC_RATE);

float midi_to_hz(float note) {
  return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

struct tStereo {
  std::vector<float>& out;                             // interleaved L R
  void add(std::size_t frame, float value, float pan)  // pan -1 left .. 1 right
  {
    if (2 * frame + 1 >= out.size()) return;
    out[2 * frame] += value * std::sqrt(0.5f * (1.0f - pan));
    out[2 * frame + 1] += value * std::sqrt(0.5f * (1.0f + pan));
  }
};

enum eWave { SAW, SQUARE, SINE };

// One note of a simple subtractive synth voice.
void render_note(tStereo& mix, float start, float length, float frequency, eWave wave, float cutoff,
                 float gain, float pan, float attack, float release, float detune = 0.0f) {
  const std::size_t first = static_cast<std::size_t>(start * RATE);
  const std::size_t count = static_cast<std::size_t>((length + release) * RATE);
  Biquad filter(Biquad::LOWPASS, cutoff, 0.8f, RATE);
  float p1 = 0.0f, p2 = 0.25f;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float env =
        clamp01(t / attack) * (t < length ? 1.0f : std::exp(-(t - length) / (release * 0.3f)));
    p1 += frequency * (1.0f + detune) / RATE;
    p2 += frequency * (1.0f - detune) / RATE;
    p1 -= std::floor(p1);
    p2 -= std::floor(p2);
    float x = 0.0f;
    switch (wave) {
      case SAW:
        x = (2 * p1 - 1) + (2 * p2 - 1);
        break;
      case SQUARE:
        x = (p1 < 0.5f ? 1.0f : -1.0f) + 0.5f * (p2 < 0.5f ? 1.0f : -1.0f);
        break;
      case SINE:
        x = std::sin(2 * PI * p1) + std::sin(2 * PI * p2);
        break;
    }
    mix.add(first + i, gain * env * filter.process(x), pan);
  }
}

void render_kick(tStereo& mix, float start, float gain) {
  const std::size_t first = static_cast<std::size_t>(start * RATE);
  float phase = 0.0f;
  for (std::size_t i = 0; i < static_cast<std::size_t>(0.35f * RATE); ++i) {
    const float t = static_cast<float>(i) / RATE;
    phase += (50.0f + 90.0f * std::exp(-t / 0.025f)) / RATE;
    mix.add(first + i, gain * std::exp(-t / 0.12f) * std::sin(2 * PI * phase), 0.0f);
  }
}

void render_noise_hit(tStereo& mix, Rng& rng, float start, Biquad filter, float decay, float gain,
                      float pan, float tone = 0.0f) {
  const std::size_t first = static_cast<std::size_t>(start * RATE);
  for (std::size_t i = 0; i < static_cast<std::size_t>(decay * 6.0f * RATE); ++i) {
    const float t = static_cast<float>(i) / RATE;
    float x = filter.process(rng.noise());
    if (tone > 0.0f) x += 0.6f * std::sin(2 * PI * tone * t) * std::exp(-t / 0.05f);
    mix.add(first + i, gain * std::exp(-t / decay) * x, pan);
  }
}

}  // namespace

std::vector<float> synth_music(const tRecipe& r) {
  Rng rng = r.rng();
  const float tempo = r.num("tempo", 120.0f);
  const float beat = 60.0f / tempo;
  const float bar = 4.0f * beat;
  const int bars = std::max(8, static_cast<int>(r.num("length", 150.0f) / bar));
  const float root = r.num("root", 57.0f);  // MIDI note of the key
  const bool minor = r.text("mode", "major") == "minor";
  static const int major_scale[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int minor_scale[7] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = minor ? minor_scale : major_scale;
  auto scale_note = [&](int degree) {  // 0-based degree, any octave
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return root + scale[degree - octave * 7] + 12.0f * octave;
  };
  std::vector<int> progression;
  std::istringstream words(r.text("progression", "1 5 6 4"));
  for (int d; words >> d;) progression.push_back(d - 1);

  std::vector<float> out(static_cast<std::size_t>((bars * bar + 2.0f) * RATE) * 2, 0.0f);
  tStereo mix{out};
  const int intro = 4, outro = 4;
  for (int b = 0; b < bars; ++b) {
    const float t0 = b * bar;
    const int degree = progression[b % progression.size()];
    const bool in_intro = b < intro, in_outro = b >= bars - outro;
    const bool chorus = !in_intro && !in_outro && ((b - intro) / 8) % 2 == 1;
    const float section_gain = in_intro   ? clamp01((b + 1.0f) / intro)
                               : in_outro ? clamp01((bars - b) / (outro + 1.0f))
                                          : 1.0f;

    // Pad: the chord's three notes, spread across the stereo field.
    for (int k = 0; k < 3; ++k)
      render_note(mix, t0, bar * 0.98f, midi_to_hz(scale_note(degree + 2 * k)), SAW,
                  chorus ? 2200.0f : 1500.0f, 0.05f * section_gain, -0.5f + 0.5f * k, 0.3f, 0.4f,
                  0.004f);
    if (in_intro && b < 2) continue;
    // Bass in eighths on the chord's root.
    for (int e = 0; e < 8; ++e)
      render_note(mix, t0 + e * beat / 2, beat * 0.4f, midi_to_hz(scale_note(degree) - 24.0f), SAW,
                  450.0f, 0.18f * section_gain, 0.0f, 0.005f, 0.08f);
    // Drums: kick on every beat in the chorus, on 1 and 3 otherwise.
    for (int q = 0; q < 4; ++q) {
      if (chorus || q % 2 == 0) render_kick(mix, t0 + q * beat, 0.7f * section_gain);
      if (q % 2 == 1 && !in_intro)
        render_noise_hit(mix, rng, t0 + q * beat, Biquad(Biquad::BANDPASS, 1900, 0.7f, RATE), 0.06f,
                         0.45f * section_gain, 0.1f, 190.0f);
    }
    for (int e = 0; e < 8; ++e)
      render_noise_hit(mix, rng, t0 + e * beat / 2, Biquad(Biquad::HIGHPASS, 7000, 0.7f, RATE),
                       0.02f, (e % 2 ? 0.12f : 0.2f) * section_gain, 0.4f);
    // Lead melody in the chorus: chord tones and neighbours, one per beat
    // or two per beat, with a light echo on the other side.
    if (chorus) {
      int note = degree + 7;
      for (int q = 0; q < 8; ++q) {
        if (rng.uniform() < 0.2f) continue;
        const int move = rng.below(5) - 2;
        note = std::clamp(note + move, degree + 4, degree + 12);
        const float start = t0 + q * beat / 2;
        const float f = midi_to_hz(scale_note(note));
        render_note(mix, start, beat * 0.45f, f, SQUARE, 3000.0f, 0.07f, -0.3f, 0.01f, 0.15f,
                    0.002f);
        render_note(mix, start + beat * 0.75f, beat * 0.45f, f, SQUARE, 2000.0f, 0.025f, 0.6f,
                    0.01f, 0.15f, 0.002f);
      }
    }
  }
  for (float& s : out) s = std::tanh(1.2f * s);
  fade_edges(out, 2, 0.05f, 2.0f, RATE);
  return out;
}

}  // namespace soundgen
