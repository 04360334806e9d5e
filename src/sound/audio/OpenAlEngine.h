#pragma once
// The audio output over OpenAL Soft: one device and context, sources by
// path, and every sound that has been started and not yet finished.

#include "sound/audio/ISoundEngine.h"
#include "sound/audio/OpenAlEfx.h"
#include "sound/audio/OpenAlSound.h"
#include "sound/audio/OpenAlSource.h"
#include "sound/audio/PlayingSounds.h"

#include <AL/alc.h>

#include <map>
#include <memory>
#include <vector>

namespace ov::audio {

class OpenAlEngine final : public IDrivenSoundEngine {
 public:
  OpenAlEngine() = default;
  ~OpenAlEngine() override;

  // Opens the default device; false when there is none. Logs nothing.
  bool open();
  // Opens a loopback device (stereo, 16 bits, 44.1 kHz) that mixes only
  // in render(); false when the library has none.
  bool open_loopback();
  // Whether the device took the effect extension.
  bool has_effects() const { return efx_.is_available(); }

  std::string get_driver_name() const override { return driver_; }
  ISoundSource* add_sound_source_from_file(const std::string& path, eStreamMode mode) override;
  ISoundSource* get_sound_source(const std::string& path) const override;
  void remove_sound_source(const std::string& path) override;
  SoundPtr play_2d(ISoundSource* source, const tPlayOptions& options) override;
  SoundPtr play_3d(ISoundSource* source, const Ogre::Vector3& position,
                   const tPlayOptions& options) override;
  void stop_all_sounds() override;
  void set_all_sounds_paused(bool paused) override;
  int get_playing_sound_count() const override;
  void set_listener_position(const Ogre::Vector3& position, const Ogre::Vector3& look_direction,
                             const Ogre::Vector3& velocity, const Ogre::Vector3& up) override;
  void set_sound_volume(float volume) override;
  float get_sound_volume() const override { return volume_; }
  void update() override;
  // Mixes the next seconds on a loopback device; a real device mixes by
  // itself and ignores it.
  void render(double seconds) override;

 private:
  // Creates the context on the opened device; false (device closed) when
  // that fails.
  bool make_context(const ALCint* attributes);

  SoundPtr play(ISoundSource* source, bool is_3d, const Ogre::Vector3& position,
                const tPlayOptions& options);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  void (*render_samples_)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;  // loopback only
  std::vector<ALshort> rendered_;                                     // render()'s scratch
  std::string driver_;
  float volume_ = 1.0f;
  OpenAlEfx efx_;
  SourceTable<OpenAlSource> sources_;
  // Started and not finished, in start order; the engine keeps them alive
  // until they finish even when nobody else holds them.
  PlayingSounds<OpenAlSound> sounds_;
  // Every sound not yet destroyed, so that closing the output frees voices.
  std::vector<std::weak_ptr<OpenAlSound>> all_sounds_;
};

}  // namespace ov::audio
