#pragma once
// One playing (or paused, or stopped) sound. Shared between the engine and
// whoever asked for it; releasing the last reference frees its output voice.

#include "sound/audio/AudioTypes.h"

#include <OgreVector.h>

#include <memory>

namespace ov::audio {

class ISoundEffectControl;
class ISoundSource;

class ISound {
 public:
  virtual ~ISound() = default;

  virtual ISoundSource* get_sound_source() const = 0;

  virtual void set_is_paused(bool paused) = 0;
  virtual bool get_is_paused() const = 0;
  // Stops for good; the sound is finished with cause SC_STOPPED.
  virtual void stop() = 0;
  virtual bool is_finished() const = 0;
  virtual eStopCause get_stop_cause() const = 0;

  virtual void set_volume(float volume) = 0;  // 0..1
  virtual float get_volume() const = 0;
  // Speed factor (1 = normal, also shifts pitch); false when refused.
  virtual bool set_playback_speed(float speed) = 0;
  virtual float get_playback_speed() const = 0;

  virtual void set_position(const Ogre::Vector3& position) = 0;
  // Where the sound plays; (0, 0, 0) for 2-D sounds.
  virtual Ogre::Vector3 get_position() const = 0;
  // Full volume up to the minimum distance, quieter beyond it (metres).
  virtual void set_min_distance(float distance) = 0;
  virtual float get_min_distance() const = 0;
  virtual void set_max_distance(float distance) = 0;
  virtual float get_max_distance() const = 0;
  virtual bool is_3d() const = 0;
  virtual bool is_looped() const = 0;

  // Null when the sound was started without effects.
  virtual ISoundEffectControl* get_sound_effect_control() = 0;
};

using SoundPtr = std::shared_ptr<ISound>;

}  // namespace ov::audio
