#pragma once
// Effects of one OpenAL voice, mapped onto the effect extension's kinds
// (gargle becomes a ring modulator, both reverbs the standard reverb).

#include "sound/audio/ISoundEffectControl.h"
#include "sound/audio/OpenAlEfx.h"

#include <array>

namespace ov::audio {

class OpenAlEffectControl final : public ISoundEffectControl {
 public:
  OpenAlEffectControl(OpenAlEfx& efx, ALuint source) : efx_(efx), source_(source) {}

  void disable_all_effects() override;
  bool enable_chorus_effect(const tChorusParameters& p) override;
  bool enable_compressor_effect(const tCompressorParameters& p) override;
  bool enable_distortion_effect(const tDistortionParameters& p) override;
  bool enable_echo_effect(const tEchoParameters& p) override;
  bool enable_flanger_effect(const tFlangerParameters& p) override;
  bool enable_gargle_effect(const tGargleParameters& p) override;
  bool enable_i3dl2_reverb_effect(const tI3DL2ReverbParameters& p) override;
  bool enable_param_eq_effect(const tParamEqParameters& p) override;
  bool enable_waves_reverb_effect(const tWavesReverbParameters& p) override;
  bool is_effect_enabled() const override;

 private:
  // Connects the kind's slot through a free send (or the kind's own).
  bool attach(eEffectKind kind, ALuint slot);

  OpenAlEfx& efx_;
  ALuint source_;
  std::array<eEffectKind, 8> sends_{};  // kind per used send
  int send_count_ = 0;
};

}  // namespace ov::audio
