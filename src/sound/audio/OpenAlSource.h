#pragma once
// A sound file added to the OpenAL output: one buffer with all samples
// when preloaded; streamed sources decode while each of their sounds plays.

#include "sound/audio/ISoundSource.h"

#include <AL/al.h>

#include <cstdint>

namespace ov::audio {

class OpenAlSource final : public ISoundSource {
 public:
  // Reads the file's header; decodes it when mode is SM_PRELOADED.
  // is_valid() tells whether that worked.
  OpenAlSource(const std::string& path, eStreamMode mode);
  ~OpenAlSource() override;

  bool is_valid() const { return my_valid; }

  const std::string& get_name() const override { return my_name; }
  eStreamMode get_stream_mode() const override { return my_mode; }
  bool set_stream_mode(eStreamMode mode) override;
  double get_play_length() const override;
  int get_channel_count() const override { return my_channels; }
  int get_sample_rate() const override { return my_sample_rate; }

  // The buffer with all samples, 0 while the source streams.
  ALuint get_buffer() const { return my_buffer; }
  ALenum get_format() const;

 private:
  bool load_buffer();

  std::string my_name;
  eStreamMode my_mode;
  bool my_valid = false;
  int my_channels = 0;
  int my_sample_rate = 0;
  std::int64_t my_frames = 0;
  ALuint my_buffer = 0;
};

}  // namespace ov::audio
