#include "sound/audio/OpenAlEfx.h"

#include "sound/audio/AudioLog.h"

namespace ov::audio {

namespace {
template <typename F>
void load_proc(F& target, const char* name) {
  target = reinterpret_cast<F>(alGetProcAddress(name));
}
}  // namespace

OpenAlEfx::~OpenAlEfx() = default;

bool OpenAlEfx::init(ALCdevice* device) {
  my_available = false;
  if (!alcIsExtensionPresent(device, "ALC_EXT_EFX")) return false;
  load_proc(my_gen_effects, "alGenEffects");
  load_proc(my_delete_effects, "alDeleteEffects");
  load_proc(my_effecti, "alEffecti");
  load_proc(my_effectf, "alEffectf");
  load_proc(my_gen_slots, "alGenAuxiliaryEffectSlots");
  load_proc(my_delete_slots, "alDeleteAuxiliaryEffectSlots");
  load_proc(my_sloti, "alAuxiliaryEffectSloti");
  load_proc(my_slotf, "alAuxiliaryEffectSlotf");
  if (!my_gen_effects || !my_delete_effects || !my_effecti || !my_effectf || !my_gen_slots ||
      !my_delete_slots || !my_sloti || !my_slotf)
    return false;
  ALCint sends = 0;
  alcGetIntegerv(device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
  my_send_count = sends;
  my_available = sends > 0;
  return my_available;
}

void OpenAlEfx::shutdown() {
  if (!my_available) return;
  for (int k = 0; k < EK_COUNT; ++k) {
    if (my_slots[k]) my_delete_slots(1, &my_slots[k]);
    if (my_effects[k]) my_delete_effects(1, &my_effects[k]);
    my_slots[k] = my_effects[k] = 0;
  }
  my_available = false;
}

ALuint OpenAlEfx::configure(eEffectKind kind, ALenum effect_type, float gain,
                            const std::function<void(ALuint effect)>& setter) {
  if (!my_available) return 0;
  alGetError();
  if (!my_effects[kind]) {
    my_gen_effects(1, &my_effects[kind]);
    my_gen_slots(1, &my_slots[kind]);
    if (alGetError() != AL_NO_ERROR) {
      log_sound(LL_WARNING, "no effect slot for effect kind " + std::to_string(kind));
      my_effects[kind] = my_slots[kind] = 0;
      return 0;
    }
    my_effecti(my_effects[kind], AL_EFFECT_TYPE, effect_type);
    if (alGetError() != AL_NO_ERROR) {
      log_sound(LL_WARNING, "effect kind " + std::to_string(kind) + " not supported by the output");
      my_delete_slots(1, &my_slots[kind]);
      my_delete_effects(1, &my_effects[kind]);
      my_effects[kind] = my_slots[kind] = 0;
      return 0;
    }
  }
  setter(my_effects[kind]);
  alGetError();  // out-of-range values are clamped by the setters; ignore leftovers
  my_sloti(my_slots[kind], AL_EFFECTSLOT_EFFECT, static_cast<ALint>(my_effects[kind]));
  my_slotf(my_slots[kind], AL_EFFECTSLOT_GAIN, gain);
  return alGetError() == AL_NO_ERROR ? my_slots[kind] : 0;
}

void OpenAlEfx::set_send(ALuint source, int send, ALuint slot) {
  if (!my_available || send >= my_send_count) return;
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, slot ? static_cast<ALint>(slot) : AL_EFFECTSLOT_NULL,
             send, AL_FILTER_NULL);
}

void OpenAlEfx::effect_i(ALuint effect, ALenum param, ALint value) const {
  my_effecti(effect, param, value);
}

void OpenAlEfx::effect_f(ALuint effect, ALenum param, ALfloat value) const {
  my_effectf(effect, param, value);
}

}  // namespace ov::audio
