#pragma once
// Instruments of the music tracks. Each call renders one note or one drum
// hit into a stereo mix at MUSIC_RATE; everything is deterministic (noise
// comes from the caller's Rng).

#include "Synth.h"

#include <cstddef>
#include <vector>

namespace soundgen {

// Interleaved stereo buffer with equal-power panning.
class StereoMix {
 public:
  explicit StereoMix(std::vector<float>& out) : out_(out) {}
  std::size_t frame_of(float seconds) const;
  // Adds a value with the channel gains of its pan; beyond the end it is lost.
  void add(std::size_t frame, float value, float left, float right) {
    if (2 * frame + 1 >= out_.size()) return;
    out_[2 * frame] += value * left;
    out_[2 * frame + 1] += value * right;
  }
  // Equal-power gains for pan -1 (left) .. 1 (right).
  static float left_gain(float pan);
  static float right_gain(float pan);

 private:
  std::vector<float>& out_;
};

float midi_to_hz(float note);

// One note: start and length in seconds, pitch as a MIDI note number.
struct tNote {
  float start = 0.0f;
  float length = 0.25f;
  float pitch = 60.0f;
  float gain = 0.1f;
  float pan = 0.0f;
};

enum eWave { SAW, SQUARE, PULSE, TRIANGLE, SINE };

// A subtractive synth voice: unison oscillators through a low-pass filter
// whose cutoff opens by filter_amount at the start and closes with
// filter_decay; ADSR amplitude envelope, optional vibrato and drive.
struct tVoice {
  eWave wave = SAW;
  int unison = 1;
  float detune = 0.0f;  // relative spread of the unison voices
  float cutoff = 2000.0f;
  float resonance = 0.7f;
  float filter_amount = 0.0f;  // Hz added at the note's start
  float filter_decay = 0.1f;   // s
  float attack = 0.005f;
  float decay = 0.2f;
  float sustain = 1.0f;
  float release = 0.1f;
  float vibrato = 0.0f;  // depth in semitones, at 5.5 Hz after 0.25 s
  float drive = 0.0f;    // tanh saturation before the filter, 0 = clean
};
void play_synth(StereoMix& mix, const tNote& note, const tVoice& voice);

// Two-operator FM: ratio of modulator to carrier, modulation index falling
// from index with index_decay, amplitude decaying with decay.
void play_fm(StereoMix& mix, const tNote& note, float ratio, float index, float index_decay,
             float decay);

// Plucked string (Karplus-Strong); damping 0..1 shortens the ring.
void play_pluck(StereoMix& mix, const tNote& note, Rng& rng, float damping);

// Drawbar organ with a rotating-speaker wobble.
void play_organ(StereoMix& mix, const tNote& note);

// Distorted power chord (root, fifth, octave); muted shortens and darkens it.
void play_power_chord(StereoMix& mix, const tNote& note, bool muted);

// Drums.
void play_kick(StereoMix& mix, float start, float gain, float low_hz, float sweep_hz, float decay);
void play_snare(StereoMix& mix, Rng& rng, float start, float gain, float body_hz, float decay,
                float pan);
void play_clap(StereoMix& mix, Rng& rng, float start, float gain, float pan);
void play_hat(StereoMix& mix, Rng& rng, float start, float gain, float decay, float pan);
void play_shaker(StereoMix& mix, Rng& rng, float start, float gain, float pan);
void play_crash(StereoMix& mix, Rng& rng, float start, float gain, float pan);
void play_tom(StereoMix& mix, float start, float gain, float hz, float pan);
void play_rim(StereoMix& mix, float start, float gain, float pan);

}  // namespace soundgen
