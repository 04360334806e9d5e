// Crowd sounds: many formant voices, noise roar, claps, whistles and drums.

#include "Synth.h"

#include <algorithm>
#include <array>

namespace soundgen {

namespace {

// Turns the recipe's length in seconds into a sample count, truncating any fraction. The zeros
// matter because the layers are mixed in with +=.
std::vector<float> buffer(const tRecipe& r, float fallback_length) {
  return std::vector<float>(
      static_cast<std::size_t>(r.num("length", fallback_length) * EFFECT_RATE), 0.0f);
}

const std::array<tVowel, 5> VOWELS{VOWEL_A, VOWEL_E, VOWEL_O, VOWEL_U, VOWEL_EY};

// Broadband roar of a hall full of people; gain follows env(u), u = 0..1.
template <typename Env>
void add_roar(std::vector<float>& out, Rng& rng, float low, float high, float gain, Env env) {
  Biquad hp(Biquad::HIGHPASS, low, 0.7f, EFFECT_RATE);
  Biquad lp(Biquad::LOWPASS, high, 0.7f, EFFECT_RATE);
  // The swell draws its targets from the same rng as the noise, so changing either one alters the
  // random values that later layers receive.
  Wander swell(rng, 0.7f, 1.0f, 0.4f, EFFECT_RATE);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float u = static_cast<float>(i) / out.size();
    out[i] += gain * env(u) * swell.next() * lp.process(hp.process(rng.noise()));
  }
}

// Finger whistles from the stands.
void add_whistles(std::vector<float>& out, Rng& rng, int count, float gain) {
  const float length = static_cast<float>(out.size()) / EFFECT_RATE;
  for (int w = 0; w < count; ++w) {
    const float start = rng.uniform(0.0f, length * 0.8f);
    const float dur = rng.uniform(0.3f, 1.1f);
    const float f0 = rng.uniform(2000.0f, 3400.0f);
    const float glide = rng.uniform(-0.15f, 0.2f);
    float phase = 0.0f;
    const std::size_t first = static_cast<std::size_t>(start * EFFECT_RATE);
    // A whistle that would run past the buffer is cut short: in a 4 s sound, a start at 3.2 s with
    // 1.1 s duration ends at 4 s. Since u spans the clipped range, the sine envelope still closes
    // near zero.
    const std::size_t last =
        std::min(out.size(), first + static_cast<std::size_t>(dur * EFFECT_RATE));
    for (std::size_t i = first; i < last; ++i) {
      const float u = static_cast<float>(i - first) / (last - first);
      // The pitch bends by glide towards the middle and returns, so 3000 Hz with glide 0.2 peaks
      // near 3600 Hz. A 1% vibrato rides on top.
      const float f = f0 * (1.0f + glide * std::sin(PI * u)) *
                      (1.0f + 0.01f * std::sin(2 * PI * 6.0f * u * dur));
      // Phase is accumulated in cycles rather than computed from f times time, which would make
      // the waveform jump as f changes.
      phase += f / EFFECT_RATE;
      out[i] += gain * std::sin(PI * u) * (0.8f + 0.2f * rng.noise()) * std::sin(2 * PI * phase);
    }
  }
}

}  // namespace

std::vector<float> synth_crowd_ambience(const tRecipe& r) {
  // Spectators talking and calling during play; loops seamlessly.
  Rng rng = r.rng();
  const float loop_fade = 1.5f;
  // Synthesises loop_fade seconds more than requested, because make_loop folds that tail into the
  // start and removes it: 13.5 s become 12 s by default.
  std::vector<float> out(
      static_cast<std::size_t>((r.num("length", 12.0f) + loop_fade) * EFFECT_RATE), 0.0f);
  const int voices = static_cast<int>(r.num("voices", 30));
  for (int v = 0; v < voices; ++v) {
    Voice voice(EFFECT_RATE);
    const float base = rng.uniform(95.0f, 250.0f);
    const float gain = rng.uniform(0.3f, 1.0f);
    Biquad distance(Biquad::LOWPASS, rng.uniform(1200.0f, 3500.0f), 0.7f, EFFECT_RATE);
    // With syllable_left at 0 the first sample already starts a syllable, so a vowel is set before
    // the voice is first processed. The random phrase_left keeps speakers from switching in step.
    float syllable_left = 0.0f, phrase_left = rng.uniform(0.0f, 2.0f), syllable_len = 0.2f;
    bool talking = rng.uniform() < 0.5f;
    float level = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float dt = 1.0f / EFFECT_RATE;
      phrase_left -= dt;
      if (phrase_left <= 0.0f) {
        talking = !talking;
        phrase_left = talking ? rng.uniform(0.8f, 3.0f) : rng.uniform(0.5f, 2.5f);
      }
      syllable_left -= dt;
      if (syllable_left <= 0.0f) {
        syllable_len = rng.uniform(0.12f, 0.3f);
        syllable_left = syllable_len;
        const tVowel& vw = VOWELS[rng.below(static_cast<int>(VOWELS.size()))];
        voice.set_vowel(vw.f1, vw.f2, vw.f3);
      }
      const float s = 1.0f - syllable_left / syllable_len;
      const float target = talking ? std::sin(PI * s) : 0.0f;
      // Talking can toggle in mid-syllable, which makes target jump. This smoothing covers about
      // 63% of a jump in 100 samples, so the voice swells and dies without a click.
      level += (target - level) * 0.01f;
      const float f = base * (1.0f + 0.12f * std::sin(PI * s));
      out[i] += gain * level * distance.process(voice.process(f, 0.3f, rng));
    }
  }
  // The bed grows with the number of voices: 0.6 * 30 * 0.04 = 0.72 by default. Its envelope is
  // flat, since a rise or fall would be heard at every repeat of the loop.
  add_roar(out, rng, 250.0f, 2200.0f, r.num("bed", 0.6f) * voices * 0.04f,
           [](float) { return 1.0f; });
  make_loop(out, 1, loop_fade, EFFECT_RATE);
  return out;
}

std::vector<float> synth_crowd_voices(const tRecipe& r) {
  // The crowd's reaction: "cheer" (rising roar), "disappointed" (a long
  // falling "oh"), "angry" (booing).
  Rng rng = r.rng();
  auto out = buffer(r, 3.0f);
  const std::string mood = r.text("mood", "cheer");
  const int voices = static_cast<int>(r.num("voices", 40));
  const float length = static_cast<float>(out.size()) / EFFECT_RATE;
  // Only the exact mood "angry" gets the slower default attack, while the voice settings below
  // treat every mood other than "cheer" and "disappointed" as booing.
  const float attack = r.num("attack", mood == "angry" ? 0.5f : 0.3f);

  // Shared by the single voices and the roar so that both swell together. It takes the relative
  // position u but measures the attack in seconds.
  auto envelope = [&](float u) {
    const float t = u * length;
    const float rise = clamp01(t / attack);
    // The sigh decays with a time constant of 35% of the length, 1.05 s for a 3 s sound. Other
    // moods hold full level until u = 0.65 and then fall linearly to zero.
    if (mood == "disappointed")
      return rise * std::exp(-std::max(0.0f, t - attack) / (length * 0.35f));
    return rise * clamp01((1.0f - u) / 0.35f);
  };

  for (int v = 0; v < voices; ++v) {
    Voice voice(EFFECT_RATE);
    float base = 0.0f, breath = 0.3f;
    tVowel vowel = VOWEL_A;
    if (mood == "cheer") {
      base = rng.uniform(190.0f, 420.0f);
      vowel = rng.uniform() < 0.5f ? VOWEL_A : VOWEL_EY;
      breath = 0.45f;
    } else if (mood == "disappointed") {
      base = rng.uniform(150.0f, 300.0f);
      vowel = VOWEL_O;
    } else {
      base = rng.uniform(95.0f, 170.0f);
      vowel = VOWEL_U;
      breath = 0.25f;
    }
    // Shifting the two lower formants by up to 10% gives each voice its own throat, so the crowd
    // does not sound like one singer copied many times.
    voice.set_vowel(vowel.f1 * rng.uniform(0.9f, 1.1f), vowel.f2 * rng.uniform(0.9f, 1.1f),
                    vowel.f3);
    const float gain = rng.uniform(0.4f, 1.0f);
    // Voices enter during the first 80% of the attack and drop out over the last quarter of the
    // sound, so the crowd neither starts nor stops as one.
    const float onset = rng.uniform(0.0f, attack * 0.8f);
    const float end = length - rng.uniform(0.0f, length * 0.25f);
    Wander drift(rng, 0.97f, 1.03f, 0.3f, EFFECT_RATE);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / EFFECT_RATE;
      const float u = t / length;
      // Skipped samples draw no random numbers and leave the drift and the voice untouched, so
      // both begin at the onset.
      if (t < onset || t > end) continue;
      float f = base * drift.next();
      // A sigh falls by 40% over the sound, 200 Hz to 120 Hz, and a cheer climbs 15% during the
      // attack. Booing wavers at 0.7 Hz, with v as a phase offset so the voices waver out of step.
      if (mood == "disappointed")
        f *= 1.0f - 0.4f * u;
      else if (mood == "cheer")
        f *= 1.0f + 0.15f * clamp01(t / attack);
      else
        f *= 1.0f + 0.05f * std::sin(2 * PI * 0.7f * t + v);
      const float edge = clamp01((t - onset) / 0.08f) * clamp01((end - t) / 0.2f);
      out[i] += gain * edge * envelope(u) * voice.process(f, breath, rng);
    }
  }
  const float roar = r.num("roar", mood == "cheer" ? 1.2f : 0.5f) * voices * 0.05f;
  if (mood == "cheer")
    add_roar(out, rng, 400.0f, 4000.0f, roar, envelope);
  else
    add_roar(out, rng, 150.0f, 1500.0f, roar, envelope);
  add_whistles(out, rng, static_cast<int>(r.num("whistles", 0)), r.num("whistle_gain", 0.4f));
  fade_edges(out, 1, 0.01f, 0.2f, EFFECT_RATE);
  return out;
}

std::vector<float> synth_clapping(const tRecipe& r) {
  // Many pairs of hands: in time ("rhythm", clap per beat) or free applause.
  Rng rng = r.rng();
  auto out = buffer(r, 6.0f);
  const bool rhythm = r.text("mode", "free") == "rhythm";
  const int clappers = static_cast<int>(r.num("clappers", 60));
  const float beat = 60.0f / r.num("tempo", 132.0f);
  const float length = static_cast<float>(out.size()) / EFFECT_RATE;
  for (int c = 0; c < clappers; ++c) {
    const float tone = rng.uniform(900.0f, 2600.0f);
    const float gain = rng.uniform(0.3f, 1.0f);
    Biquad hands(Biquad::BANDPASS, tone, 1.2f, EFFECT_RATE);
    float t = rng.uniform(0.0f, rhythm ? 0.03f : 0.4f);
    // Despite its name this is the time between claps in seconds, about 3 to 4 claps per second,
    // and only free applause uses it.
    const float rate = rng.uniform(0.23f, 0.33f);
    // Stopping 0.05 s before the end leaves room for a whole clap. With the 8 ms decay a clap has
    // dropped to about 0.2% by then, so cutting it there is inaudible.
    while (t < length - 0.05f) {
      const std::size_t first = static_cast<std::size_t>(t * EFFECT_RATE);
      const std::size_t last =
          std::min(out.size(), first + static_cast<std::size_t>(0.05f * EFFECT_RATE));
      for (std::size_t i = first; i < last; ++i) {
        const float local = static_cast<float>(i - first) / EFFECT_RATE;
        out[i] += gain * std::exp(-local / 0.008f) * hands.process(rng.noise());
      }
      // The jitter is added to a running time, so in rhythm mode a clapper's deviations accumulate
      // instead of returning to an exact beat.
      t += rhythm ? beat + rng.uniform(-0.02f, 0.02f) : rate * rng.uniform(0.85f, 1.15f);
    }
  }
  add_roar(out, rng, 300.0f, 1800.0f, clappers * 0.006f, [](float) { return 1.0f; });
  fade_edges(out, 1, 0.05f, 0.3f, EFFECT_RATE);
  return out;
}

std::vector<float> synth_whistling(const tRecipe& r) {
  // Restrained disapproval: scattered finger whistles over murmuring.
  Rng rng = r.rng();
  auto out = buffer(r, 4.0f);
  add_roar(out, rng, 200.0f, 1500.0f, 0.4f,
           [](float u) { return clamp01(u / 0.1f) * clamp01((1 - u) / 0.2f); });
  add_whistles(out, rng, static_cast<int>(r.num("whistles", 14)), 1.0f);
  fade_edges(out, 1, 0.05f, 0.3f, EFFECT_RATE);
  return out;
}

std::vector<float> synth_drums(const tRecipe& r) {
  // Fans' big drums with a chanted tune. drum: 16 steps per bar, X loud,
  // x soft, . rest. chant: one step each, 1..8 a scale degree sung, - holds,
  // . rest; it repeats like the drum pattern.
  Rng rng = r.rng();
  auto out = buffer(r, 8.0f);
  // One step is a sixteenth note: at tempo 120 it lasts 0.125 s, so the default 8 s hold 64 steps,
  // or four bars.
  const float step = 60.0f / r.num("tempo", 120.0f) / 4.0f;
  const std::string drum = r.text("drum", "X...x...X...x...");
  const std::string chant = r.text("chant", "");
  const int steps = static_cast<int>(out.size() / (step * EFFECT_RATE));
  for (int s = 0; s < steps; ++s) {
    // The pattern wraps at its own length, so one that is not 16 characters long shifts against
    // the bar.
    const char hit = drum[s % drum.size()];
    if (hit != 'X' && hit != 'x') continue;
    const float gain = hit == 'X' ? 1.0f : 0.55f;
    const std::size_t first =
        static_cast<std::size_t>((s * step + rng.uniform(0.0f, 0.01f)) * EFFECT_RATE);
    float phase = 0.0f;
    Biquad skin(Biquad::LOWPASS, 1200, 0.7f, EFFECT_RATE);
    // A hit rings for up to 0.5 s and overlaps the following ones. The min also yields an empty
    // loop if the random delay puts first beyond the buffer.
    for (std::size_t i = first;
         i < std::min(out.size(), first + static_cast<std::size_t>(0.5f * EFFECT_RATE)); ++i) {
      const float t = static_cast<float>(i - first) / EFFECT_RATE;
      // The pitch drops from 118 Hz to 48 Hz with a 30 ms time constant, which gives the drum its
      // thump.
      const float f = 48.0f + 70.0f * std::exp(-t / 0.03f);
      phase += f / EFFECT_RATE;
      out[i] += gain * (std::exp(-t / 0.22f) * std::sin(2 * PI * phase) +
                        0.4f * std::exp(-t / 0.01f) * skin.process(rng.noise()));
    }
  }
  if (!chant.empty()) {
    // Semitones of the major scale above root, with index 0 as padding because degrees count from
    // 1. With root 196, '5' is 7 semitones up, about 294 Hz.
    static const int degrees[9] = {0, 0, 2, 4, 5, 7, 9, 11, 12};
    const float root = r.num("root", 196.0f);
    const int voices = static_cast<int>(r.num("voices", 24));
    for (int v = 0; v < voices; ++v) {
      Voice voice(EFFECT_RATE);
      voice.set_vowel(VOWEL_A.f1 * rng.uniform(0.9f, 1.1f), VOWEL_A.f2 * rng.uniform(0.9f, 1.1f),
                      VOWEL_A.f3);
      // About 30% of the voices sing an octave lower, and all are detuned by up to 3%.
      const float detune = rng.uniform(0.97f, 1.03f) * (rng.uniform() < 0.3f ? 0.5f : 1.0f);
      const float lag = rng.uniform(0.0f, 0.04f);
      const float gain = rng.uniform(0.4f, 1.0f) * 0.25f;
      for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / EFFECT_RATE - lag;
        if (t < 0.0f) continue;
        int s = static_cast<int>(t / step);
        char c = chant[s % chant.size()];
        if (c == '.') continue;
        // Walks back over holds to the step where the note began: in "5--." step 2 leads back to
        // the '5' at step 0. Step numbers are absolute, so a hold can continue a note across the
        // pattern's repeat. Holds with no note before them end as '-' or '.' and stay silent.
        int start = s;
        while (c == '-' && start > 0) c = chant[--start % chant.size()];
        if (c < '1' || c > '8') continue;
        const float since = t - start * step;
        const float attack = clamp01(since / 0.03f);
        // Finds the step where the note ends. This must follow the digit check: a digit proves the
        // chant has a character other than '-', without which the search would never stop.
        int end = s + 1;
        while (chant[end % chant.size()] == '-') ++end;
        const float until = end * step - t;
        const float release = clamp01(until / 0.04f);
        const float f = root * std::pow(2.0f, degrees[c - '0'] / 12.0f) * detune;
        out[i] += gain * attack * release * voice.process(f, 0.35f, rng);
      }
    }
  }
  add_roar(out, rng, 300.0f, 2000.0f, 0.5f, [](float) { return 1.0f; });
  fade_edges(out, 1, 0.01f, 0.3f, EFFECT_RATE);
  return out;
}

}  // namespace soundgen
