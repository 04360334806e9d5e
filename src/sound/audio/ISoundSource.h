#pragma once
// A sound file known to the engine: its samples (preloaded) or a way to
// decode them while playing (streamed). Owned by the engine.

#include "sound/audio/AudioTypes.h"

#include <string>

namespace ov::audio {

class ISoundSource {
 public:
  virtual ~ISoundSource() = default;

  // The path the source was added from.
  virtual const std::string& get_name() const = 0;
  virtual eStreamMode get_stream_mode() const = 0;
  // Switching to SM_PRELOADED decodes the file now; false when that fails.
  virtual bool set_stream_mode(eStreamMode mode) = 0;
  // Length in seconds at playback speed 1.
  virtual double get_play_length() const = 0;
  virtual int get_channel_count() const = 0;
  virtual int get_sample_rate() const = 0;  // Hz
};

}  // namespace ov::audio
