#pragma once
// Told by the sound manager when one of its sounds stops.

#include <OgreVector.h>

#include <cstdint>
#include <string>

namespace ov {

// Why a sound stopped, as reported to listeners.
enum eSoundStopCause {
  SSC_UNKNOWN = -1,
  SSC_FINISHED = 0,  // played to its end by itself
  SSC_STOPPED = 1,   // stopped by the game: end of a fade-out, or the output's stop-all
  SSC_OTHER = 2,     // passed on unchanged when handed to the manager
};

struct tSoundEvent {
  std::int32_t sound_id = -1;                    // -1 when the sound's file is not in the table
  std::int32_t sound_group = 0;                  // first row holding the id, else 0
  Ogre::Vector3 position = Ogre::Vector3::ZERO;  // where it played
  std::int32_t cause = SSC_FINISHED;             // eSoundStopCause
  std::string tag;                               // empty when the sound had none
};

class SoundListener {
 public:
  virtual ~SoundListener() = default;
  virtual void on_sound_stopped(const tSoundEvent& event) = 0;
};

}  // namespace ov
