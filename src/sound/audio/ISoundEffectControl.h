#pragma once
// The effects of one playing sound. At most one effect of each kind; an
// enable call replaces the kind's parameters. Each returns false when the
// output has no such effect.

#include "sound/audio/AudioTypes.h"

namespace ov::audio {

class ISoundEffectControl {
 public:
  virtual ~ISoundEffectControl() = default;

  virtual void disable_all_effects() = 0;
  virtual bool enable_chorus_effect(const tChorusParameters& p) = 0;
  virtual bool enable_compressor_effect(const tCompressorParameters& p) = 0;
  virtual bool enable_distortion_effect(const tDistortionParameters& p) = 0;
  virtual bool enable_echo_effect(const tEchoParameters& p) = 0;
  virtual bool enable_flanger_effect(const tFlangerParameters& p) = 0;
  virtual bool enable_gargle_effect(const tGargleParameters& p) = 0;
  virtual bool enable_i3dl2_reverb_effect(const tI3DL2ReverbParameters& p) = 0;
  virtual bool enable_param_eq_effect(const tParamEqParameters& p) = 0;
  virtual bool enable_waves_reverb_effect(const tWavesReverbParameters& p) = 0;
  virtual bool is_effect_enabled() const = 0;
};

}  // namespace ov::audio
