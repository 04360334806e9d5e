/*
 * Plays sounds through OpenAL Soft, either on the default device or on a loopback device that
 * mixes only when render() is called. One of the two open calls must succeed before anything is
 * played, since both go through make_context() to get a current context. Sounds are tracked twice:
 * sounds_ is the list that is updated, paused and counted, while all_sounds_ holds weak references
 * that also reach sounds dropped from that list but still held by a caller. The second list is
 * what lets sources and voices be taken away safely from such sounds.
 */
#include "sound/audio/OpenAlEngine.h"

#include "sound/audio/AudioLog.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>

namespace ov::audio {

OpenAlEngine::~OpenAlEngine() {
  // No context means that opening failed or was not tried, and make_context() has then already
  // closed the device.
  if (!context_) return;
  // Callers may keep a sound longer than the engine, so voices are released while the context
  // still exists. Sources and effect slots follow, and the context must be destroyed before its
  // device is closed.
  for (auto& weak : all_sounds_)
    if (auto sound = weak.lock()) sound->release_voice();
  sounds_.clear();
  sources_.clear();
  efx_.shutdown();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

namespace {
constexpr ALCint LOOPBACK_RATE = 44100;
}  // namespace

bool OpenAlEngine::open() {
  device_ = alcOpenDevice(nullptr);
  if (!device_) return false;
  // Ask for the effect sends; the output may give fewer.
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 2, 0};
  return make_context(attributes);
}

bool OpenAlEngine::open_loopback() {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto open_device = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  render_samples_ =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  // Both functions are needed: one to open the device, the other to mix in render().
  if (!open_device || !render_samples_) return false;
  device_ = open_device(nullptr);
  if (!device_) return false;
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_SHORT_SOFT,
                               ALC_FREQUENCY,
                               LOOPBACK_RATE,
                               ALC_MAX_AUXILIARY_SENDS,
                               2,
                               0};
  if (!make_context(attributes)) return false;
  driver_ = "OpenAL Soft: loopback";
  return true;
}

bool OpenAlEngine::make_context(const ALCint* attributes) {
  context_ = alcCreateContext(device_, attributes);
  // On failure both handles are reset to null, so that the destructor does not free them again.
  if (!context_ || !alcMakeContextCurrent(context_)) {
    if (context_) alcDestroyContext(context_);
    context_ = nullptr;
    alcCloseDevice(device_);
    device_ = nullptr;
    return false;
  }
  const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
  driver_ = std::string("OpenAL Soft: ") + (name ? name : "default");
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Applies the stored volume to the new context, so a volume set earlier is not lost.
  alListenerf(AL_GAIN, volume_);
  efx_.init(device_);  // without effects sounds play dry
  return true;
}

void OpenAlEngine::render(double seconds) {
  // render_samples_ is set only by open_loopback(), so this does nothing on a real device. The
  // negated test also refuses NaN.
  if (!render_samples_ || !device_ || !(seconds > 0.0)) return;
  // Rounds to the nearest frame: 0.05 s is 2205 frames, mixed below as 1024, 1024 and 157.
  auto frames = static_cast<long>(seconds * LOOPBACK_RATE + 0.5);
  constexpr long PIECE = 1024;
  // Two samples per frame for stereo. Each piece overwrites the last, as only the passing of time
  // is wanted.
  rendered_.resize(static_cast<std::size_t>(PIECE) * 2);
  while (frames > 0) {
    const long piece = std::min(frames, PIECE);
    render_samples_(device_, rendered_.data(), static_cast<ALCsizei>(piece));
    frames -= piece;
  }
}

ISoundSource* OpenAlEngine::add_sound_source_from_file(const std::string& path, eStreamMode mode) {
  if (OpenAlSource* found = sources_.find(path)) return found;
  auto source = std::make_unique<OpenAlSource>(path, mode);
  if (!source->is_valid()) return nullptr;
  return sources_.add(path, std::move(source));
}

ISoundSource* OpenAlEngine::get_sound_source(const std::string& path) const {
  return sources_.find(path);
}

void OpenAlEngine::remove_sound_source(const std::string& path) {
  // Keeps the source alive until the sounds using it have been detached.
  const std::unique_ptr<OpenAlSource> source = sources_.take(path);
  if (!source) return;
  for (auto& weak : all_sounds_)
    if (auto sound = weak.lock(); sound && sound->get_sound_source() == source.get())
      sound->detach_source();
}

SoundPtr OpenAlEngine::play_2d(ISoundSource* source, const tPlayOptions& options) {
  return play(source, false, Ogre::Vector3::ZERO, options);
}

SoundPtr OpenAlEngine::play_3d(ISoundSource* source, const Ogre::Vector3& position,
                               const tPlayOptions& options) {
  return play(source, true, position, options);
}

SoundPtr OpenAlEngine::play(ISoundSource* source, bool is_3d, const Ogre::Vector3& position,
                            const tPlayOptions& options) {
  // Gives null for a null source and for one made by another kind of engine, so neither reaches
  // OpenAlSound.
  auto* al_source = dynamic_cast<OpenAlSource*>(source);
  if (!al_source) return nullptr;
  // Clears older errors, so that a failure seen below comes from alGenSources, which fails when
  // the voices run out.
  alGetError();
  ALuint voice = 0;
  alGenSources(1, &voice);
  if (alGetError() != AL_NO_ERROR) {
    log_sound(LL_WARNING, "no voice left for " + source->get_name());
    return nullptr;
  }
  auto sound = std::make_shared<OpenAlSound>(al_source, voice, is_3d, position, options, efx_);
  if (!sound->start()) {
    log_sound(LL_WARNING, "cannot start " + source->get_name());
    return nullptr;
  }
  // Listed only after a successful start, so a sound that failed never shows up in updates or
  // counts.
  sounds_.add(sound);
  all_sounds_.push_back(sound);
  return sound;
}

void OpenAlEngine::stop_all_sounds() {
  sounds_.stop_all();
}

void OpenAlEngine::set_all_sounds_paused(bool paused) {
  sounds_.set_all_paused(paused);
}

int OpenAlEngine::get_playing_sound_count() const {
  return sounds_.count_playing();
}

void OpenAlEngine::set_listener_position(const Ogre::Vector3& position,
                                         const Ogre::Vector3& look_direction,
                                         const Ogre::Vector3& velocity, const Ogre::Vector3& up) {
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
  // OpenAL expects six numbers in one array, the look direction first and then the up vector.
  const ALfloat orientation[] = {
      look_direction.x, look_direction.y, look_direction.z, up.x, up.y, up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlEngine::set_sound_volume(float volume) {
  volume_ = std::max(0.0f, std::min(1.0f, volume));
  alListenerf(AL_GAIN, volume_);
}

void OpenAlEngine::update() {
  sounds_.for_each([](OpenAlSound& sound) { sound.update(); });
  sounds_.drop_finished();
  // Comes after drop_finished(), which may give up a sound's last reference, so that its expired
  // entry goes in the same update.
  all_sounds_.erase(std::remove_if(all_sounds_.begin(), all_sounds_.end(),
                                   [](const auto& weak) { return weak.expired(); }),
                    all_sounds_.end());
}

}  // namespace ov::audio
