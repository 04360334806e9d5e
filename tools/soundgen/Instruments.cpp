/*
 * Renders pitched notes and drum hits sample by sample and adds them into a shared stereo buffer,
 * so overlapping sounds simply sum. A call turns its start time into a first frame, sets up its
 * own phases and filters, then loops over oscillator or noise, filter and envelope before handing
 * the value to the mix with two pan gains. Pitched notes run six release constants past their
 * length and fade through release_gain; drum hits have a fixed or decay-based length closed by
 * end_taper. Only the mix and the caller's Rng carry over between calls, so reordering calls that
 * share an Rng changes their noise.
 */
#include "Instruments.h"

#include <algorithm>
#include <array>

namespace soundgen {

namespace {

constexpr float RATE = static_cast<float>(MUSIC_RATE);

// Negative times count as zero, since converting a negative float to an unsigned size is
// undefined; fractions of a sample are dropped.
std::size_t samples_for(float seconds) {
  return static_cast<std::size_t>(std::max(0.0f, seconds) * RATE);
}

// Band-limited step correction for the saw and square oscillators.
float poly_blep(float t, float dt) {
  // t is the phase in 0..1 and dt its step per sample. Just after the wrap the correction climbs
  // from -1 to 0, just before it from 0 to 1. With dt = 0.01 and t = 0.005, t becomes 0.5 and the
  // result is 1 - 0.25 - 1 = -0.25, so a square reads 0.75 instead of 1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

float oscillator(eWave wave, float phase, float dt) {
  switch (wave) {
    case SAW:
      // The saw drops at the wrap while the square rises there, hence the opposite sign of the
      // correction.
      return 2.0f * phase - 1.0f - poly_blep(phase, dt);
    case SQUARE: {
      float x = phase < 0.5f ? 1.0f : -1.0f;
      // Moves the falling edge at phase 0.5 to the wrap point, so the same correction can be
      // subtracted there.
      float shifted = phase + 0.5f;
      shifted -= std::floor(shifted);
      return x + poly_blep(phase, dt) - poly_blep(shifted, dt);
    }
    case PULSE: {  // 25 % duty
      float x = phase < 0.25f ? 1.0f : -1.0f;
      float shifted = phase + 0.75f;
      shifted -= std::floor(shifted);
      // A 25 % pulse averages 0.25 - 0.75 = -0.5; adding 0.5 removes that offset, so the output
      // spans -0.5 to 1.5.
      return x + poly_blep(phase, dt) - poly_blep(shifted, dt) + 0.5f;
    }
    case TRIANGLE:
      // Starts at 1, reaches -1 at phase 0.5 and has no jump, so it needs no step correction.
      return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case SINE:
      return std::sin(2.0f * PI * phase);
  }
  return 0.0f;
}

// Keeping the phase within one cycle preserves float precision over long notes and meets the range
// poly_blep expects.
void advance(float& phase, float step) {
  phase += step;
  phase -= std::floor(phase);
}

// Gain after the note's end: exponential release that reaches zero at six
// time constants, so no note stops on an audible sample.
float release_gain(float since_end, float release) {
  // Callers pass t - note.length, which is negative while the note is held; the exponential would
  // then exceed 1.
  if (since_end <= 0.0f) return 1.0f;
  return std::exp(-since_end / release) * clamp01(1.0f - since_end / (6.0f * release));
}

// Gain of the last 4 ms of a drum hit's buffer, falling to zero at its end.
float end_taper(std::size_t i, std::size_t count) {
  // The subtraction is unsigned, so i must not exceed count; the render loops keep i below it.
  // Hits shorter than 4 ms are tapered from their first sample.
  return clamp01(static_cast<float>(count - i) / (0.004f * RATE));
}

struct tPanGains {
  float left, right;
};

tPanGains pan_gains(float pan) {
  return {StereoMix::left_gain(pan), StereoMix::right_gain(pan)};
}

}  // namespace

std::size_t StereoMix::frame_of(float seconds) const {
  return samples_for(seconds);
}

float StereoMix::left_gain(float pan) {
  // The squares of both gains add up to 1 at any pan: 0.5 gives 0.5 left and 0.866 right. The
  // clamp keeps the root's argument from going negative, which matters for play_organ, whose
  // moving pan can pass 1.
  return std::sqrt(0.5f * (1.0f - std::clamp(pan, -1.0f, 1.0f)));
}

float StereoMix::right_gain(float pan) {
  return std::sqrt(0.5f * (1.0f + std::clamp(pan, -1.0f, 1.0f)));
}

float midi_to_hz(float note) {
  // Note 69 is 440 Hz and 12 semitones double the frequency, so 57 gives 220 Hz. Fractional notes
  // work too.
  return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

void play_synth(StereoMix& mix, const tNote& note, const tVoice& v) {
  const float f0 = midi_to_hz(note.pitch);
  const std::size_t first = mix.frame_of(note.start);
  const std::size_t count = samples_for(note.length + 6.0f * v.release);
  const tPanGains pan = pan_gains(note.pan);
  const int unison = std::max(1, v.unison);
  std::vector<float> phases(static_cast<std::size_t>(unison));
  std::vector<float> ratios(static_cast<std::size_t>(unison));
  for (int k = 0; k < unison; ++k) {
    // Spreads the voices evenly from -1 to 1: three voices with detune 0.006 get ratios 0.994, 1
    // and 1.006. A single voice is handled apart because unison - 1 would be a zero divisor.
    const float spread = unison == 1 ? 0.0f : (2.0f * k / (unison - 1) - 1.0f);
    ratios[static_cast<std::size_t>(k)] = 1.0f + v.detune * spread;
    // Staggered start phases (0, 0.37, 0.74, 0.11, ...) keep the voices from all jumping together
    // at the onset, and being fixed they keep the result repeatable.
    phases[static_cast<std::size_t>(k)] = 0.37f * k - std::floor(0.37f * k);
  }
  Biquad filter(Biquad::LOWPASS, v.cutoff + v.filter_amount, v.resonance, RATE);
  // Scales the saturated signal so that an input of 1 still comes out as 1, whatever the drive.
  const float drive_norm = v.drive > 0.0f ? 1.0f / std::tanh(v.drive) : 1.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    // The cutoff sweep moves in steps of 32 samples; with no filter_amount the filter keeps its
    // constructed cutoff.
    if (v.filter_amount > 0.0f && i % 32 == 0)
      filter.set(Biquad::LOWPASS, v.cutoff + v.filter_amount * std::exp(-t / v.filter_decay),
                 v.resonance, RATE);
    float f = f0;
    // The depth ramps from zero at 0.25 s to full at 0.55 s. Dividing by 12 turns semitones into
    // octaves: a depth of 0.25 moves 440 Hz up to about 446.4 Hz at the peak.
    if (v.vibrato > 0.0f)
      f *= std::pow(
          2.0f, v.vibrato * clamp01((t - 0.25f) / 0.3f) * std::sin(2.0f * PI * 5.5f * t) / 12.0f);
    float x = 0.0f;
    for (int k = 0; k < unison; ++k) {
      const float dt = f * ratios[static_cast<std::size_t>(k)] / RATE;
      x += oscillator(v.wave, phases[static_cast<std::size_t>(k)], dt);
      advance(phases[static_cast<std::size_t>(k)], dt);
    }
    // Detuned voices drift in and out of phase, so their power adds rather than their amplitude;
    // the square root keeps loudness roughly independent of the voice count.
    x /= std::sqrt(static_cast<float>(unison));
    if (v.drive > 0.0f) x = std::tanh(v.drive * x) * drive_norm;
    const float level = v.sustain + (1.0f - v.sustain) * std::exp(-t / v.decay);
    // Attack and decay must be above zero, as both divide t, which is 0 on the first sample.
    // Because the stages are multiplied, a note that ends during its attack releases without a
    // jump.
    const float env = clamp01(t / v.attack) * level * release_gain(t - note.length, v.release);
    // The envelope scales the filter's output, so filter ringing fades out with the note too.
    const float y = note.gain * env * filter.process(x);
    mix.add(first + i, y, pan.left, pan.right);
  }
}

void play_fm(StereoMix& mix, const tNote& note, float ratio, float index, float index_decay,
             float decay) {
  const float f = midi_to_hz(note.pitch);
  const std::size_t first = mix.frame_of(note.start);
  const float release = 0.12f;
  const std::size_t count = samples_for(note.length + 6.0f * release);
  const tPanGains pan = pan_gains(note.pan);
  float carrier = 0.0f, modulator = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    // The modulator shifts the carrier's phase by up to index radians, and the shrinking shift
    // makes the tone purer as it rings: 1.8 with a decay of 0.25 s is down to 0.66 after 0.25 s.
    const float mod = index * std::exp(-t / index_decay) * std::sin(2.0f * PI * modulator);
    const float x = std::sin(2.0f * PI * carrier + mod);
    advance(carrier, f / RATE);
    advance(modulator, f * ratio / RATE);
    const float env =
        clamp01(t / 0.003f) * std::exp(-t / decay) * release_gain(t - note.length, release);
    mix.add(first + i, note.gain * env * x, pan.left, pan.right);
  }
}

void play_pluck(StereoMix& mix, const tNote& note, Rng& rng, float damping) {
  // Averaging two neighbouring samples in the loop adds half a sample of delay, which is taken off
  // here to keep the string in tune.
  const float period = RATE / midi_to_hz(note.pitch) - 0.5f;
  // The line must be longer than the period, so that the samples read back have not yet been
  // overwritten.
  const std::size_t size = static_cast<std::size_t>(period) + 4;
  std::vector<float> line(size, 0.0f);
  OnePole excite(3000.0f + 4000.0f * (1.0f - damping), RATE);
  // Takes one noise value per slot, so a note's pitch decides how far it advances the shared Rng
  // for later sounds.
  for (std::size_t i = 0; i < size; ++i) line[i] = excite.process(rng.noise());
  const std::size_t first = mix.frame_of(note.start);
  const float release = 0.08f;
  const std::size_t count = samples_for(note.length + 6.0f * release);
  const tPanGains pan = pan_gains(note.pan);
  // Applied once per trip round the line, so high notes die away sooner. Damping 0.4 gives 0.9942.
  const float loss = 0.999f - 0.012f * damping;
  float previous = 0.0f;
  std::size_t write = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Read period samples back with linear interpolation.
    float back = static_cast<float>(write) - period;
    while (back < 0.0f) back += static_cast<float>(size);
    // The modulo is needed even after the wrap above: a tiny negative value plus size can round to
    // size itself, one past the end.
    const std::size_t a = static_cast<std::size_t>(back) % size;
    const std::size_t b = (a + 1) % size;
    const float frac = back - std::floor(back);
    const float delayed = line[a] * (1.0f - frac) + line[b] * frac;
    // The two-point average removes high frequencies a little more on each trip, so the tone
    // mellows as it fades.
    const float y = loss * 0.5f * (delayed + previous);
    previous = delayed;
    line[write] = y;
    write = (write + 1) % size;
    const float t = static_cast<float>(i) / RATE;
    // Gain and release touch only the output; the line keeps the unfaded string.
    mix.add(first + i, note.gain * y * release_gain(t - note.length, release), pan.left, pan.right);
  }
}

void play_organ(StereoMix& mix, const tNote& note) {
  static const std::array<float, 6> harmonic{0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f};
  static const std::array<float, 6> drawbar{0.45f, 1.0f, 0.7f, 0.45f, 0.35f, 0.15f};
  const float f = midi_to_hz(note.pitch);
  const std::size_t first = mix.frame_of(note.start);
  const float release = 0.05f;
  const std::size_t count = samples_for(note.length + 6.0f * release);
  std::array<float, 6> phase{};
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    // One slow sine drives pitch, loudness and pan together. It starts from zero with each note,
    // so the notes of a chord that begin together wobble in step.
    const float rotor = std::sin(2.0f * PI * 6.2f * t);
    float x = 0.0f;
    for (std::size_t h = 0; h < harmonic.size(); ++h) {
      x += drawbar[h] * std::sin(2.0f * PI * phase[h]);
      advance(phase[h], f * harmonic[h] * (1.0f + 0.0015f * rotor) / RATE);
    }
    const float env = clamp01(t / 0.008f) * release_gain(t - note.length, release);
    // Loudness swings between 0.7 and 1. The drawbars sum to 3.1, so 0.4 limits the peak to 1.24
    // before gain.
    const float y = note.gain * env * (0.85f + 0.15f * rotor) * x * 0.4f;
    // The pan moves with every frame, so the gains can't be computed once before the loop as
    // elsewhere.
    const float pan = note.pan + 0.35f * rotor;
    mix.add(first + i, y, StereoMix::left_gain(pan), StereoMix::right_gain(pan));
  }
}

void play_power_chord(StereoMix& mix, const tNote& note, bool muted) {
  const float f = midi_to_hz(note.pitch);
  // 1.4983 is the equal-tempered fifth, seven semitones. The slightly mistuned partner of each
  // tone makes the pair beat slowly.
  const std::array<float, 6> ratio{1.0f,   1.003f, 1.4983f,
                                   1.495f, 2.0f,   2.006f};  // root, fifth, octave; doubled
  std::array<float, 6> phase{0.0f, 0.31f, 0.57f, 0.12f, 0.83f, 0.44f};
  const std::size_t first = mix.frame_of(note.start);
  const float release = muted ? 0.02f : 0.07f;
  const std::size_t count = samples_for(note.length + 6.0f * release);
  const tPanGains pan = pan_gains(note.pan);
  Biquad low_cut(Biquad::HIGHPASS, 90.0f, 0.7f, RATE);
  Biquad cabinet(Biquad::LOWPASS, muted ? 1100.0f : 3200.0f, 0.9f, RATE);
  Biquad presence(Biquad::PEAK, 1500.0f, 1.0f, RATE, muted ? 0.0f : 4.0f);
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    float x = 0.0f;
    for (std::size_t k = 0; k < ratio.size(); ++k) {
      const float dt = f * ratio[k] / RATE;
      x += oscillator(SAW, phase[k], dt);
      advance(phase[k], dt);
    }
    // Saturating the sum rather than each saw makes the tones interact as in an overdriven
    // amplifier, and bounds the result to 1 without scaling by the oscillator count. Lows are cut
    // first so they don't dominate the distortion.
    x = std::tanh(2.5f * low_cut.process(x));
    // Muted notes die away completely; open ones settle at 0.55 until the release.
    const float body = muted ? std::exp(-t / 0.07f) : 0.55f + 0.45f * std::exp(-t / 0.6f);
    const float env = clamp01(t / 0.003f) * body * release_gain(t - note.length, release);
    mix.add(first + i, note.gain * env * presence.process(cabinet.process(x)), pan.left, pan.right);
  }
}

void play_kick(StereoMix& mix, float start, float gain, float low_hz, float sweep_hz, float decay) {
  const std::size_t first = mix.frame_of(start);
  // After seven decay constants the level is below 0.1 %, leaving end_taper little to remove.
  const std::size_t count = samples_for(decay * 7.0f);
  float phase = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    // The falling frequency is accumulated into a phase; a sine of frequency times t would bend
    // the pitch wrongly. With 50 and 110 Hz it starts at 160 and is near 90 after 30 ms.
    advance(phase, (low_hz + sweep_hz * std::exp(-t / 0.03f)) / RATE);
    const float env = clamp01(t / 0.001f) * std::exp(-t / decay) * end_taper(i, count);
    const float y = gain * env * std::tanh(1.5f * std::sin(2.0f * PI * phase));
    mix.add(first + i, y, 0.7071f, 0.7071f);
  }
}

void play_snare(StereoMix& mix, Rng& rng, float start, float gain, float body_hz, float decay,
                float pan) {
  const std::size_t first = mix.frame_of(start);
  const std::size_t count = samples_for(decay * 7.0f);
  const tPanGains p = pan_gains(pan);
  Biquad wires(Biquad::HIGHPASS, 1800.0f, 0.7f, RATE);
  Biquad crack(Biquad::PEAK, 4500.0f, 1.0f, RATE, 5.0f);
  float phase = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    advance(phase, body_hz * (1.0f + 0.4f * std::exp(-t / 0.01f)) / RATE);
    const float body = 0.8f * std::sin(2.0f * PI * phase) * std::exp(-t / 0.06f);
    // Draws noise for every frame, even those the mix drops past its end, so the hit's length
    // alone sets how far the Rng advances.
    const float noise = crack.process(wires.process(rng.noise())) * std::exp(-t / decay);
    const float env = clamp01(t / 0.0008f) * end_taper(i, count);
    mix.add(first + i, gain * env * (body + 0.7f * noise), p.left, p.right);
  }
}

void play_clap(StereoMix& mix, Rng& rng, float start, float gain, float pan) {
  const std::size_t first = mix.frame_of(start);
  const std::size_t count = samples_for(0.35f);
  const tPanGains p = pan_gains(pan);
  Biquad band(Biquad::BANDPASS, 1300.0f, 1.2f, RATE);
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    // Three quick slaps, then the room's tail.
    float env = 0.0f;
    // Taking the maximum instead of the sum brings each slap back to a peak of 1, however much of
    // the previous one remains.
    for (float hit : {0.0f, 0.011f, 0.022f})
      if (t >= hit) env = std::max(env, std::exp(-(t - hit) / 0.005f));
    // The tail enters at 0.6 when the third slap has fallen to about 0.2, so it takes over at
    // once.
    if (t >= 0.03f) env = std::max(env, 0.6f * std::exp(-(t - 0.03f) / 0.09f));
    env *= clamp01(t / 0.0005f) * end_taper(i, count);
    mix.add(first + i, gain * env * band.process(rng.noise()) * 3.0f, p.left, p.right);
  }
}

void play_hat(StereoMix& mix, Rng& rng, float start, float gain, float decay, float pan) {
  static const std::array<float, 6> metal{3140.0f, 4410.0f, 5230.0f, 6380.0f, 7590.0f, 8310.0f};
  const std::size_t first = mix.frame_of(start);
  const std::size_t count = samples_for(decay * 7.0f);
  const tPanGains p = pan_gains(pan);
  Biquad high(Biquad::HIGHPASS, 7000.0f, 0.7f, RATE);
  std::array<float, 6> phase{};
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    float ring = 0.0f;
    for (std::size_t k = 0; k < metal.size(); ++k) {
      // Plain squares at unrelated frequencies give the metallic ring. Their phases start at zero,
      // so hits differ only in their noise.
      ring += phase[k] < 0.5f ? 1.0f : -1.0f;
      advance(phase[k], metal[k] / RATE);
    }
    const float x = high.process(0.6f * rng.noise() + 0.12f * ring);
    const float env = clamp01(t / 0.0005f) * std::exp(-t / decay) * end_taper(i, count);
    mix.add(first + i, gain * env * x, p.left, p.right);
  }
}

void play_shaker(StereoMix& mix, Rng& rng, float start, float gain, float pan) {
  const std::size_t first = mix.frame_of(start);
  const std::size_t count = samples_for(0.2f);
  const tPanGains p = pan_gains(pan);
  Biquad band(Biquad::BANDPASS, 5500.0f, 1.0f, RATE);
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    // The 12 ms attack makes a soft swish instead of a click; the envelope peaks near 0.71, as the
    // decay already runs meanwhile.
    const float env = clamp01(t / 0.012f) * std::exp(-t / 0.035f) * end_taper(i, count);
    mix.add(first + i, gain * env * band.process(rng.noise()) * 2.0f, p.left, p.right);
  }
}

void play_crash(StereoMix& mix, Rng& rng, float start, float gain, float pan) {
  const std::size_t first = mix.frame_of(start);
  const float decay = 0.9f;
  // Lasts 5.4 s, so a crash close to the end of the buffer is cut off by the mix.
  const std::size_t count = samples_for(decay * 6.0f);
  const tPanGains p = pan_gains(pan);
  Biquad high(Biquad::HIGHPASS, 4200.0f, 0.6f, RATE);
  Biquad shimmer(Biquad::PEAK, 9000.0f, 0.8f, RATE, 6.0f);
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    const float env = clamp01(t / 0.002f) * std::exp(-t / decay) * end_taper(i, count);
    mix.add(first + i, gain * env * shimmer.process(high.process(rng.noise())), p.left, p.right);
  }
}

void play_tom(StereoMix& mix, float start, float gain, float hz, float pan) {
  const std::size_t first = mix.frame_of(start);
  const std::size_t count = samples_for(0.5f);
  const tPanGains p = pan_gains(pan);
  float phase = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    advance(phase, hz * (1.0f + 0.5f * std::exp(-t / 0.04f)) / RATE);
    // About 4 % of the level is left after 0.5 s, so without the taper the tom would end in a
    // click.
    const float env = clamp01(t / 0.001f) * std::exp(-t / 0.16f) * end_taper(i, count);
    mix.add(first + i, gain * env * std::sin(2.0f * PI * phase), p.left, p.right);
  }
}

void play_rim(StereoMix& mix, float start, float gain, float pan) {
  const std::size_t first = mix.frame_of(start);
  const std::size_t count = samples_for(0.06f);
  const tPanGains p = pan_gains(pan);
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / RATE;
    // Both frequencies are constant, so the sines can be taken straight from t without a phase
    // accumulator.
    const float x = std::sin(2.0f * PI * 1720.0f * t) + 0.6f * std::sin(2.0f * PI * 830.0f * t);
    const float env = clamp01(t / 0.0004f) * std::exp(-t / 0.008f) * end_taper(i, count);
    mix.add(first + i, gain * env * x, p.left, p.right);
  }
}

}  // namespace soundgen
