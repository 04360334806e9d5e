/*
 * Turns effect parameters given in percent, decibels, millibels and milliseconds into the
 * fractions, linear gains and seconds that OpenAL's effect extension takes. Each enable call has
 * OpenAlEfx write the values into the effect of that kind and gets back its slot, which attach()
 * then connects to this voice through an auxiliary send. Slots are shared by kind across voices,
 * so new parameters are heard on each sound that already sends to that slot. What belongs to this
 * voice alone is the record of which kind uses which send.
 */
#include "sound/audio/OpenAlEffectControl.h"

#include <algorithm>
#include <cmath>

namespace ov::audio {

namespace {
// A NaN comes out as lo, because std::max keeps its first argument when the comparison is false.
float clampf(float v, float lo, float hi) {
  return std::min(hi, std::max(lo, v));
}
// Amplitude ratio, hence the 20: 0 dB gives 1, -20 dB gives 0.1.
float db_to_gain(float db) {
  return std::pow(10.0f, db / 20.0f);
}
// A millibel is a hundredth of a decibel, so the divisor is 2000: -1000 mB is -10 dB, a gain of
// about 0.316.
float mb_to_gain(float mb) {
  return std::pow(10.0f, mb / 2000.0f);
}
}  // namespace

// Only disconnects this voice. The slots live on in OpenAlEfx for other sounds, and the entries
// left in sends_ are not read once the count is 0.
void OpenAlEffectControl::disable_all_effects() {
  for (int s = 0; s < send_count_; ++s) efx_.set_send(source_, s, 0);
  send_count_ = 0;
}

bool OpenAlEffectControl::is_effect_enabled() const {
  return send_count_ > 0;
}

// Sends fill from index 0 without gaps, so sends_[s] names the kind on send s for s below
// send_count_. With two sends, a third kind is refused until disable_all_effects() frees them.
bool OpenAlEffectControl::attach(eEffectKind kind, ALuint slot) {
  if (!slot) return false;
  for (int s = 0; s < send_count_; ++s)
    if (sends_[s] == kind) return true;  // the shared slot already carries the new parameters
  if (send_count_ >= std::min<int>(efx_.get_send_count(), static_cast<int>(sends_.size())))
    return false;
  efx_.set_send(source_, send_count_, slot);
  sends_[send_count_++] = kind;
  return true;
}

bool OpenAlEffectControl::enable_chorus_effect(const tChorusParameters& p) {
  // The wet share becomes the slot's gain, so a mix of 50 gives 0.5; the voice's direct sound is
  // not turned down. The clamps matter because configure() discards errors from the setter: OpenAL
  // would reject an out-of-range value and keep the previous one.
  const ALuint slot = efx_.configure(
      EK_CHORUS, AL_EFFECT_CHORUS, clampf(p.wet_dry_mix / 100.0f, 0, 1), [&](ALuint e) {
        efx_.effect_i(e, AL_CHORUS_WAVEFORM,
                      p.sine_wave ? AL_CHORUS_WAVEFORM_SINUSOID : AL_CHORUS_WAVEFORM_TRIANGLE);
        efx_.effect_i(e, AL_CHORUS_PHASE, std::clamp(p.phase, -180, 180));
        efx_.effect_f(e, AL_CHORUS_RATE, clampf(p.frequency, 0, 10));
        efx_.effect_f(e, AL_CHORUS_DEPTH, clampf(p.depth / 100.0f, 0, 1));
        efx_.effect_f(e, AL_CHORUS_FEEDBACK, clampf(p.feedback / 100.0f, -1, 1));
        // Milliseconds to seconds: a delay of 10 becomes 0.01.
        efx_.effect_f(e, AL_CHORUS_DELAY, clampf(p.delay / 1000.0f, 0, AL_CHORUS_MAX_DELAY));
      });
  return attach(EK_CHORUS, slot);
}

bool OpenAlEffectControl::enable_compressor_effect(const tCompressorParameters&) {
  // The output's compressor has a single on/off switch.
  const ALuint slot = efx_.configure(EK_COMPRESSOR, AL_EFFECT_COMPRESSOR, 1.0f,
                                     [&](ALuint e) { efx_.effect_i(e, AL_COMPRESSOR_ONOFF, 1); });
  return attach(EK_COMPRESSOR, slot);
}

bool OpenAlEffectControl::enable_distortion_effect(const tDistortionParameters& p) {
  const ALuint slot = efx_.configure(EK_DISTORTION, AL_EFFECT_DISTORTION, 1.0f, [&](ALuint e) {
    efx_.effect_f(e, AL_DISTORTION_EDGE, clampf(p.edge / 100.0f, 0, 1));
    // The lower limit of 0.01 equals -40 dB; gains above 0 dB are cut to 1.
    efx_.effect_f(e, AL_DISTORTION_GAIN, clampf(db_to_gain(p.gain), 0.01f, 1));
    efx_.effect_f(e, AL_DISTORTION_LOWPASS_CUTOFF, clampf(p.pre_lowpass_cutoff, 80, 24000));
    efx_.effect_f(e, AL_DISTORTION_EQCENTER, clampf(p.post_eq_center_frequency, 80, 24000));
    efx_.effect_f(e, AL_DISTORTION_EQBANDWIDTH, clampf(p.post_eq_bandwidth, 80, 24000));
  });
  return attach(EK_DISTORTION, slot);
}

bool OpenAlEffectControl::enable_echo_effect(const tEchoParameters& p) {
  const float left = p.left_delay / 1000.0f;
  const float right = p.right_delay / 1000.0f;
  const ALuint slot =
      efx_.configure(EK_ECHO, AL_EFFECT_ECHO, clampf(p.wet_dry_mix / 100.0f, 0, 1), [&](ALuint e) {
        // OpenAL takes the first echo's delay and the further gap to the second, not one delay per
        // side: 100 ms left and 150 ms right become 0.1 s and 0.05 s.
        efx_.effect_f(e, AL_ECHO_DELAY, clampf(std::min(left, right), 0, AL_ECHO_MAX_DELAY));
        efx_.effect_f(e, AL_ECHO_LRDELAY, clampf(std::fabs(right - left), 0, AL_ECHO_MAX_LRDELAY));
        efx_.effect_f(e, AL_ECHO_FEEDBACK, clampf(p.feedback / 100.0f, 0, 1));
        efx_.effect_f(e, AL_ECHO_SPREAD, p.pan_delay ? -1.0f : 0.0f);
      });
  return attach(EK_ECHO, slot);
}

bool OpenAlEffectControl::enable_flanger_effect(const tFlangerParameters& p) {
  const ALuint slot = efx_.configure(
      EK_FLANGER, AL_EFFECT_FLANGER, clampf(p.wet_dry_mix / 100.0f, 0, 1), [&](ALuint e) {
        // The flag here asks for the triangle, while the chorus flag asks for the sine, so the two
        // choices are written the other way round.
        efx_.effect_i(
            e, AL_FLANGER_WAVEFORM,
            p.triangle_wave ? AL_FLANGER_WAVEFORM_TRIANGLE : AL_FLANGER_WAVEFORM_SINUSOID);
        efx_.effect_i(e, AL_FLANGER_PHASE, std::clamp(p.phase, -180, 180));
        efx_.effect_f(e, AL_FLANGER_RATE, clampf(p.frequency, 0, 10));
        efx_.effect_f(e, AL_FLANGER_DEPTH, clampf(p.depth / 100.0f, 0, 1));
        efx_.effect_f(e, AL_FLANGER_FEEDBACK, clampf(p.feedback / 100.0f, -1, 1));
        efx_.effect_f(e, AL_FLANGER_DELAY, clampf(p.delay / 1000.0f, 0, AL_FLANGER_MAX_DELAY));
      });
  return attach(EK_FLANGER, slot);
}

bool OpenAlEffectControl::enable_gargle_effect(const tGargleParameters& p) {
  const ALuint slot = efx_.configure(EK_GARGLE, AL_EFFECT_RING_MODULATOR, 1.0f, [&](ALuint e) {
    efx_.effect_f(e, AL_RING_MODULATOR_FREQUENCY, clampf(static_cast<float>(p.rate), 0, 8000));
    efx_.effect_i(e, AL_RING_MODULATOR_WAVEFORM, p.sine_wave ? 0 : 2);
  });
  return attach(EK_GARGLE, slot);
}

bool OpenAlEffectControl::enable_i3dl2_reverb_effect(const tI3DL2ReverbParameters& p) {
  // Slot gain stays at 1 because the overall level is already carried by the room value. This kind
  // and the waves reverb use the same OpenAL effect type but separate slots, so one sound can have
  // both at the cost of two sends.
  const ALuint slot = efx_.configure(EK_I3DL2_REVERB, AL_EFFECT_REVERB, 1.0f, [&](ALuint e) {
    efx_.effect_f(e, AL_REVERB_GAIN, clampf(mb_to_gain(static_cast<float>(p.room)), 0, 1));
    efx_.effect_f(e, AL_REVERB_GAINHF, clampf(mb_to_gain(static_cast<float>(p.room_hf)), 0, 1));
    efx_.effect_f(e, AL_REVERB_ROOM_ROLLOFF_FACTOR, clampf(p.room_rolloff_factor, 0, 10));
    efx_.effect_f(e, AL_REVERB_DECAY_TIME, clampf(p.decay_time, 0.1f, 20));
    efx_.effect_f(e, AL_REVERB_DECAY_HFRATIO, clampf(p.decay_hf_ratio, 0.1f, 2));
    // Early reflections may be louder than the input: 1000 mB is a gain of 3.162, cut to 3.16.
    efx_.effect_f(e, AL_REVERB_REFLECTIONS_GAIN,
                  clampf(mb_to_gain(static_cast<float>(p.reflections)), 0, 3.16f));
    efx_.effect_f(e, AL_REVERB_REFLECTIONS_DELAY, clampf(p.reflections_delay, 0, 0.3f));
    efx_.effect_f(e, AL_REVERB_LATE_REVERB_GAIN,
                  clampf(mb_to_gain(static_cast<float>(p.reverb)), 0, 10));
    efx_.effect_f(e, AL_REVERB_LATE_REVERB_DELAY, clampf(p.reverb_delay, 0, 0.1f));
    efx_.effect_f(e, AL_REVERB_DIFFUSION, clampf(p.diffusion / 100.0f, 0, 1));
    efx_.effect_f(e, AL_REVERB_DENSITY, clampf(p.density / 100.0f, 0, 1));
  });
  return attach(EK_I3DL2_REVERB, slot);
}

bool OpenAlEffectControl::enable_param_eq_effect(const tParamEqParameters& p) {
  // One peaking band: the equaliser's upper middle band covers 1..8 kHz.
  const ALuint slot = efx_.configure(EK_PARAM_EQ, AL_EFFECT_EQUALIZER, 1.0f, [&](ALuint e) {
    // A centre outside the band moves to its nearest edge, so 500 Hz acts at 1000 Hz.
    efx_.effect_f(e, AL_EQUALIZER_MID2_CENTER, clampf(p.center, 1000, 8000));
    // Semitones to octaves: a bandwidth of 6 gives 0.5, and anything from 12 up gives 1.
    efx_.effect_f(e, AL_EQUALIZER_MID2_WIDTH, clampf(p.bandwidth / 12.0f, 0.01f, 1));
    // The limits are the gains of -18 dB and +18 dB.
    efx_.effect_f(e, AL_EQUALIZER_MID2_GAIN, clampf(db_to_gain(p.gain), 0.126f, 7.943f));
  });
  return attach(EK_PARAM_EQ, slot);
}

bool OpenAlEffectControl::enable_waves_reverb_effect(const tWavesReverbParameters& p) {
  // The mix in decibels sets the slot's wet level, while the input gain goes into the reverb
  // itself. A mix of -20 dB gives 0.1.
  const ALuint slot = efx_.configure(
      EK_WAVES_REVERB, AL_EFFECT_REVERB, clampf(db_to_gain(p.reverb_mix), 0, 1), [&](ALuint e) {
        efx_.effect_f(e, AL_REVERB_GAIN, clampf(db_to_gain(p.in_gain), 0, 1));
        efx_.effect_f(e, AL_REVERB_DECAY_TIME, clampf(p.reverb_time / 1000.0f, 0.1f, 20));
        efx_.effect_f(e, AL_REVERB_DECAY_HFRATIO, clampf(p.high_freq_rt_ratio, 0.1f, 2));
      });
  return attach(EK_WAVES_REVERB, slot);
}

}  // namespace ov::audio
