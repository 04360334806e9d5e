/*
 * Loads the effect extension's functions at run time and keeps one effect object and one slot for
 * each kind, created when that kind is first configured. init() must succeed before the rest has
 * any effect: until then configure() returns 0 and set_send() does nothing. Callers configure a
 * kind first and then pass the slot they get to set_send().
 */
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
  available_ = false;
  if (!alcIsExtensionPresent(device, "ALC_EXT_EFX")) return false;
  load_proc(gen_effects_, "alGenEffects");
  load_proc(delete_effects_, "alDeleteEffects");
  load_proc(effecti_, "alEffecti");
  load_proc(effectf_, "alEffectf");
  load_proc(gen_slots_, "alGenAuxiliaryEffectSlots");
  load_proc(delete_slots_, "alDeleteAuxiliaryEffectSlots");
  load_proc(sloti_, "alAuxiliaryEffectSloti");
  load_proc(slotf_, "alAuxiliaryEffectSlotf");
  // All or nothing, so that the other methods need to test only available_ and not each pointer.
  if (!gen_effects_ || !delete_effects_ || !effecti_ || !effectf_ || !gen_slots_ ||
      !delete_slots_ || !sloti_ || !slotf_)
    return false;
  ALCint sends = 0;
  alcGetIntegerv(device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
  send_count_ = sends;
  available_ = sends > 0;
  return available_;
}

void OpenAlEfx::shutdown() {
  if (!available_) return;
  for (int k = 0; k < EK_COUNT; ++k) {
    // The slot goes before the effect it was loaded with. A slot that a source still sends to
    // cannot be deleted, so voices must be released earlier.
    if (slots_[k]) delete_slots_(1, &slots_[k]);
    if (effects_[k]) delete_effects_(1, &effects_[k]);
    slots_[k] = effects_[k] = 0;
  }
  available_ = false;
}

ALuint OpenAlEfx::configure(eEffectKind kind, ALenum effect_type, float gain,
                            const std::function<void(ALuint effect)>& setter) {
  if (!available_) return 0;
  // Clears any older error, so that the check after creation sees only these calls.
  alGetError();
  if (!effects_[kind]) {
    gen_effects_(1, &effects_[kind]);
    gen_slots_(1, &slots_[kind]);
    if (alGetError() != AL_NO_ERROR) {
      log_sound(LL_WARNING, "no effect slot for effect kind " + std::to_string(kind));
      effects_[kind] = slots_[kind] = 0;
      return 0;
    }
    // An output may lack an effect type and reports that here; undoing the pair lets a later call
    // try again.
    effecti_(effects_[kind], AL_EFFECT_TYPE, effect_type);
    if (alGetError() != AL_NO_ERROR) {
      log_sound(LL_WARNING, "effect kind " + std::to_string(kind) + " not supported by the output");
      delete_slots_(1, &slots_[kind]);
      delete_effects_(1, &effects_[kind]);
      effects_[kind] = slots_[kind] = 0;
      return 0;
    }
  }
  setter(effects_[kind]);
  alGetError();  // out-of-range values are clamped by the setters; ignore leftovers
  // A slot copies the effect's parameters when it is loaded, so it must be loaded again after each
  // change or the new values would not be heard.
  sloti_(slots_[kind], AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effects_[kind]));
  slotf_(slots_[kind], AL_EFFECTSLOT_GAIN, gain);
  return alGetError() == AL_NO_ERROR ? slots_[kind] : 0;
}

void OpenAlEfx::set_send(ALuint source, int send, ALuint slot) {
  if (!available_ || send >= send_count_) return;
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, slot ? static_cast<ALint>(slot) : AL_EFFECTSLOT_NULL,
             send, AL_FILTER_NULL);
}

void OpenAlEfx::effect_i(ALuint effect, ALenum param, ALint value) const {
  effecti_(effect, param, value);
}

void OpenAlEfx::effect_f(ALuint effect, ALenum param, ALfloat value) const {
  effectf_(effect, param, value);
}

}  // namespace ov::audio
