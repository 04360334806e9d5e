#pragma once
// OpenAL's effect extension: one shared effect slot per effect kind; a
// sound sends to a slot through one of its auxiliary sends.

#include "sound/audio/AudioTypes.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <array>
#include <functional>

namespace ov::audio {

enum eEffectKind {
  EK_CHORUS,
  EK_COMPRESSOR,
  EK_DISTORTION,
  EK_ECHO,
  EK_FLANGER,
  EK_GARGLE,
  EK_I3DL2_REVERB,
  EK_PARAM_EQ,
  EK_WAVES_REVERB,
  EK_COUNT
};

class OpenAlEfx {
 public:
  OpenAlEfx() = default;
  ~OpenAlEfx();
  OpenAlEfx(const OpenAlEfx&) = delete;
  OpenAlEfx& operator=(const OpenAlEfx&) = delete;

  // Loads the extension's entry points; false when the device has none.
  bool init(ALCdevice* device);
  // Frees the slots and effects; call while the context is current.
  void shutdown();
  bool is_available() const { return available_; }
  int get_send_count() const { return send_count_; }

  // Sets the kind's parameters (the setter writes them into an effect
  // object) and returns its slot, 0 when that fails. Gain is the slot's
  // wet level 0..1.
  ALuint configure(eEffectKind kind, ALenum effect_type, float gain,
                   const std::function<void(ALuint effect)>& setter);
  // Connects (slot != 0) or clears (slot == 0) a source's send.
  void set_send(ALuint source, int send, ALuint slot);

  // Effect parameter setters, for the configure callback.
  void effect_i(ALuint effect, ALenum param, ALint value) const;
  void effect_f(ALuint effect, ALenum param, ALfloat value) const;

 private:
  bool available_ = false;
  int send_count_ = 0;
  std::array<ALuint, EK_COUNT> slots_{};
  std::array<ALuint, EK_COUNT> effects_{};

  LPALGENEFFECTS gen_effects_ = nullptr;
  LPALDELETEEFFECTS delete_effects_ = nullptr;
  LPALEFFECTI effecti_ = nullptr;
  LPALEFFECTF effectf_ = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS gen_slots_ = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS delete_slots_ = nullptr;
  LPALAUXILIARYEFFECTSLOTI sloti_ = nullptr;
  LPALAUXILIARYEFFECTSLOTF slotf_ = nullptr;
};

}  // namespace ov::audio
