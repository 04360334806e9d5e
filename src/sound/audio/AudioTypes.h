#pragma once
// Plain types shared by the audio layer's interfaces.

namespace ov::audio {

// How a sound source holds its samples.
enum eStreamMode {
  SM_PRELOADED = 0,  // decoded completely into one buffer when the source is added
  SM_STREAMED = 1,   // decoded piecewise while it plays (music)
};

// Why a sound is no longer playing.
enum eStopCause {
  SC_PLAYING = 0,   // not stopped yet
  SC_FINISHED = 1,  // played to its end
  SC_STOPPED = 2,   // stopped by stop() or the engine's stop-all
};

struct tPlayOptions {
  bool looped = false;
  bool paused = false;          // start paused (set volume and distances, then unpause)
  bool enable_effects = false;  // give the sound an effect control
};

// Effect parameters, in the units of the classic DirectSound effect set the
// game's tables use (percent, milliseconds, decibels, millibels). The
// engine maps them onto its own effect model.
struct tChorusParameters {
  float wet_dry_mix = 50.0f;  // percent
  float depth = 10.0f;        // percent
  float feedback = 25.0f;     // percent, -99..99
  float frequency = 1.1f;     // Hz
  bool sine_wave = true;      // else triangle
  float delay = 16.0f;        // ms
  int phase = 90;             // degrees
};

struct tCompressorParameters {
  float gain = 0.0f;         // dB
  float attack = 10.0f;      // ms
  float release = 200.0f;    // ms
  float threshold = -20.0f;  // dB
  float ratio = 3.0f;
  float pre_delay = 4.0f;  // ms
};

struct tDistortionParameters {
  float gain = -18.0f;                       // dB
  float edge = 15.0f;                        // percent
  float post_eq_center_frequency = 2400.0f;  // Hz
  float post_eq_bandwidth = 2400.0f;         // Hz
  float pre_lowpass_cutoff = 8000.0f;        // Hz
};

struct tEchoParameters {
  float wet_dry_mix = 50.0f;   // percent
  float feedback = 50.0f;      // percent
  float left_delay = 500.0f;   // ms
  float right_delay = 500.0f;  // ms
  int pan_delay = 0;           // 0 or 1: swap left and right on each echo
};

struct tFlangerParameters {
  float wet_dry_mix = 50.0f;  // percent
  float depth = 100.0f;       // percent
  float feedback = -50.0f;    // percent
  float frequency = 0.25f;    // Hz
  bool triangle_wave = true;  // else sine
  float delay = 2.0f;         // ms
  int phase = 0;              // degrees
};

struct tGargleParameters {
  int rate = 20;          // Hz
  bool sine_wave = true;  // else square
};

struct tI3DL2ReverbParameters {
  int room = -1000;    // mB
  int room_hf = -100;  // mB
  float room_rolloff_factor = 0.0f;
  float decay_time = 1.49f;  // s
  float decay_hf_ratio = 0.83f;
  int reflections = -2602;           // mB
  float reflections_delay = 0.007f;  // s
  int reverb = 200;                  // mB
  float reverb_delay = 0.011f;       // s
  float diffusion = 100.0f;          // percent
  float density = 100.0f;            // percent
  float hf_reference = 5000.0f;      // Hz
};

struct tParamEqParameters {
  float center = 8000.0f;   // Hz
  float bandwidth = 12.0f;  // semitones
  float gain = 0.0f;        // dB
};

struct tWavesReverbParameters {
  float in_gain = 0.0f;         // dB
  float reverb_mix = 0.0f;      // dB
  float reverb_time = 1000.0f;  // ms
  float high_freq_rt_ratio = 0.001f;
};

}  // namespace ov::audio
