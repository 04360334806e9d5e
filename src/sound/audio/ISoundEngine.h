#pragma once
// The audio output: sources, playing sounds, the 3-D listener and the
// overall volume. Called from the main thread only; mixing happens on the
// output's own thread.

#include "sound/audio/ISound.h"
#include "sound/audio/ISoundSource.h"

#include <OgreVector.h>

#include <functional>
#include <future>
#include <memory>
#include <string>

namespace ov::audio {

class ISoundEngine {
 public:
  virtual ~ISoundEngine() = default;

  // Name of the output ("OpenAL Soft: <device>", "null").
  virtual std::string get_driver_name() const = 0;

  // Adds (or returns the already added) source of a file; null when the
  // file cannot be opened or decoded. The engine owns the source.
  virtual ISoundSource* add_sound_source_from_file(const std::string& path, eStreamMode mode) = 0;
  virtual ISoundSource* get_sound_source(const std::string& path) const = 0;
  // Stops the source's sounds and forgets it.
  virtual void remove_sound_source(const std::string& path) = 0;

  // Start a sound; null when the output has no voice left.
  virtual SoundPtr play_2d(ISoundSource* source, const tPlayOptions& options) = 0;
  virtual SoundPtr play_3d(ISoundSource* source, const Ogre::Vector3& position,
                           const tPlayOptions& options) = 0;

  virtual void stop_all_sounds() = 0;
  virtual void set_all_sounds_paused(bool paused) = 0;
  // Number of sounds that are started and not finished.
  virtual int get_playing_sound_count() const = 0;

  virtual void set_listener_position(const Ogre::Vector3& position,
                                     const Ogre::Vector3& look_direction,
                                     const Ogre::Vector3& velocity, const Ogre::Vector3& up) = 0;
  virtual void set_sound_volume(float volume) = 0;  // overall volume, 0..1
  virtual float get_sound_volume() const = 0;

  // Once per update: refills streams and notes sounds that have finished.
  virtual void update() = 0;
};

// An output whose time its owner drives: it plays only as far as render()
// says, however fast or slow the machine runs (tests).
class IDrivenSoundEngine : public ISoundEngine {
 public:
  // Plays the next seconds of every sound.
  virtual void render(double seconds) = 0;
};

// Seconds of a clock that only goes forward.
using tSoundClock = std::function<double()>;

// The OpenAL Soft output on the default device, or the null output when no
// device opens (the choice is logged).
std::unique_ptr<ISoundEngine> create_sound_engine();
// The null output; its sounds run on the clock given, by default the
// steady wall clock.
std::unique_ptr<ISoundEngine> create_null_sound_engine(tSoundClock clock = {});
// The OpenAL Soft output on a loopback device that mixes only in render();
// null when the library has no loopback device.
std::unique_ptr<IDrivenSoundEngine> create_driven_sound_engine();
// The null output on a clock that render() moves on.
std::unique_ptr<IDrivenSoundEngine> create_driven_null_sound_engine();

// Opens the output as create_sound_engine does, but on a thread of its own
// while the caller goes on with its start (opening the device takes a
// while); take() waits for it and logs the choice on the caller's thread.
class SoundEngineOpening {
 public:
  SoundEngineOpening();
  ~SoundEngineOpening();
  SoundEngineOpening(const SoundEngineOpening&) = delete;
  SoundEngineOpening& operator=(const SoundEngineOpening&) = delete;

  // The output, once; null when taken before.
  std::unique_ptr<ISoundEngine> take();

 private:
  std::future<std::unique_ptr<ISoundEngine>> opening_;
};

}  // namespace ov::audio
