#pragma once
// The silent output used when no audio device opens: sources are checked
// (header only) and sounds run for their length on a clock (the steady wall
// clock, or one the owner drives), so everything above behaves as with a
// real device.

#include "sound/audio/ISoundEngine.h"
#include "sound/audio/PlayingSounds.h"

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace ov::audio {

class NullSound;

class NullEngine final : public IDrivenSoundEngine {
 public:
  // clock: seconds; empty for the steady wall clock.
  explicit NullEngine(tSoundClock clock = {});
  // Sounds run on a clock of the engine's own that only render() moves on.
  struct tRenderClock {};
  explicit NullEngine(tRenderClock);
  ~NullEngine() override;

  std::string get_driver_name() const override { return "null"; }
  ISoundSource* add_sound_source_from_file(const std::string& path, eStreamMode mode) override;
  ISoundSource* get_sound_source(const std::string& path) const override;
  void remove_sound_source(const std::string& path) override;
  SoundPtr play_2d(ISoundSource* source, const tPlayOptions& options) override;
  SoundPtr play_3d(ISoundSource* source, const Ogre::Vector3& position,
                   const tPlayOptions& options) override;
  void stop_all_sounds() override;
  void set_all_sounds_paused(bool paused) override;
  int get_playing_sound_count() const override;
  void set_listener_position(const Ogre::Vector3&, const Ogre::Vector3&, const Ogre::Vector3&,
                             const Ogre::Vector3&) override {}
  void set_sound_volume(float volume) override;
  float get_sound_volume() const override { return volume_; }
  void update() override;
  // Moves the engine's own clock on, when it was made without one.
  void render(double seconds) override { *driven_seconds_ += seconds; }

 private:
  SoundPtr play(ISoundSource* source, bool is_3d, const Ogre::Vector3& position,
                const tPlayOptions& options);

  // Shared with the sounds, which may outlive the engine.
  std::shared_ptr<const tSoundClock> clock_;
  std::shared_ptr<double> driven_seconds_ = std::make_shared<double>(0.0);  // moved on by render()
  float volume_ = 1.0f;
  SourceTable<ISoundSource> sources_;
  PlayingSounds<NullSound> sounds_;
};

}  // namespace ov::audio
