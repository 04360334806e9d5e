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

  bool is_valid() const { return valid_; }

  const std::string& get_name() const override { return name_; }
  eStreamMode get_stream_mode() const override { return mode_; }
  bool set_stream_mode(eStreamMode mode) override;
  double get_play_length() const override;
  int get_channel_count() const override { return channels_; }
  int get_sample_rate() const override { return sample_rate_; }

  // The buffer with all samples, 0 while the source streams.
  ALuint get_buffer() const { return buffer_; }
  ALenum get_format() const;

 private:
  bool load_buffer();

  std::string name_;
  eStreamMode mode_;
  bool valid_ = false;
  int channels_ = 0;
  int sample_rate_ = 0;
  std::int64_t frames_ = 0;
  ALuint buffer_ = 0;
};

}  // namespace ov::audio
