#include "sound/audio/OpenAlEngine.h"

#include "sound/audio/AudioLog.h"

#include <AL/al.h>

#include <algorithm>

namespace ov::audio {

OpenAlEngine::~OpenAlEngine() {
  if (!my_context) return;
  for (auto& weak : my_all_sounds)
    if (auto sound = weak.lock()) sound->release_voice();
  my_sounds.clear();
  my_sources.clear();
  my_efx.shutdown();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(my_context);
  alcCloseDevice(my_device);
}

bool OpenAlEngine::open() {
  my_device = alcOpenDevice(nullptr);
  if (!my_device) return false;
  // Ask for the effect sends; the output may give fewer.
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 2, 0};
  my_context = alcCreateContext(my_device, attributes);
  if (!my_context || !alcMakeContextCurrent(my_context)) {
    if (my_context) alcDestroyContext(my_context);
    my_context = nullptr;
    alcCloseDevice(my_device);
    my_device = nullptr;
    return false;
  }
  const ALCchar* name = alcGetString(my_device, ALC_DEVICE_SPECIFIER);
  my_driver = std::string("OpenAL Soft: ") + (name ? name : "default");
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alListenerf(AL_GAIN, my_volume);
  if (!my_efx.init(my_device)) log_sound(LL_WARNING, "the output has no effects");
  return true;
}

ISoundSource* OpenAlEngine::add_sound_source_from_file(const std::string& path, eStreamMode mode) {
  if (auto found = my_sources.find(path); found != my_sources.end()) return found->second.get();
  auto source = std::make_unique<OpenAlSource>(path, mode);
  if (!source->is_valid()) return nullptr;
  return my_sources.emplace(path, std::move(source)).first->second.get();
}

ISoundSource* OpenAlEngine::get_sound_source(const std::string& path) const {
  auto found = my_sources.find(path);
  return found == my_sources.end() ? nullptr : found->second.get();
}

void OpenAlEngine::remove_sound_source(const std::string& path) {
  auto found = my_sources.find(path);
  if (found == my_sources.end()) return;
  for (auto& weak : my_all_sounds)
    if (auto sound = weak.lock(); sound && sound->get_sound_source() == found->second.get())
      sound->detach_source();
  my_sources.erase(found);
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
  auto* al_source = dynamic_cast<OpenAlSource*>(source);
  if (!al_source) return nullptr;
  alGetError();
  ALuint voice = 0;
  alGenSources(1, &voice);
  if (alGetError() != AL_NO_ERROR) {
    log_sound(LL_WARNING, "no voice left for " + source->get_name());
    return nullptr;
  }
  auto sound = std::make_shared<OpenAlSound>(al_source, voice, is_3d, position, options, my_efx);
  if (!sound->start()) {
    log_sound(LL_WARNING, "cannot start " + source->get_name());
    return nullptr;
  }
  my_sounds.push_back(sound);
  my_all_sounds.push_back(sound);
  return sound;
}

void OpenAlEngine::stop_all_sounds() {
  for (auto& sound : my_sounds) sound->stop();
}

void OpenAlEngine::set_all_sounds_paused(bool paused) {
  for (auto& sound : my_sounds) sound->set_is_paused(paused);
}

int OpenAlEngine::get_playing_sound_count() const {
  return static_cast<int>(std::count_if(my_sounds.begin(), my_sounds.end(),
                                        [](const auto& sound) { return !sound->is_finished(); }));
}

void OpenAlEngine::set_listener_position(const Ogre::Vector3& position,
                                         const Ogre::Vector3& look_direction,
                                         const Ogre::Vector3& velocity, const Ogre::Vector3& up) {
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
  const ALfloat orientation[] = {
      look_direction.x, look_direction.y, look_direction.z, up.x, up.y, up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlEngine::set_sound_volume(float volume) {
  my_volume = std::max(0.0f, std::min(1.0f, volume));
  alListenerf(AL_GAIN, my_volume);
}

void OpenAlEngine::update() {
  for (auto& sound : my_sounds) sound->update();
  my_sounds.erase(std::remove_if(my_sounds.begin(), my_sounds.end(),
                                 [](const auto& sound) { return sound->is_finished(); }),
                  my_sounds.end());
  my_all_sounds.erase(std::remove_if(my_all_sounds.begin(), my_all_sounds.end(),
                                     [](const auto& weak) { return weak.expired(); }),
                      my_all_sounds.end());
}

}  // namespace ov::audio
