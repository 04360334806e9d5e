#pragma once
// Reads a WAV or Ogg Vorbis file as interleaved signed 16-bit samples.

#include <cstdint>
#include <string>
#include <vector>

struct sf_private_tag;  // libsndfile's SNDFILE
struct SF_INFO;

namespace ov::audio {

class SoundFileReader {
 public:
  SoundFileReader() = default;
  ~SoundFileReader();
  SoundFileReader(const SoundFileReader&) = delete;
  SoundFileReader& operator=(const SoundFileReader&) = delete;

  // False (and a logged reason) when the file is missing or not audio.
  bool open(const std::string& path);
  // The same over a whole file already in memory (bytes must outlive the
  // reader); path only names it in log lines.
  bool open_memory(const std::vector<char>& bytes, const std::string& path);
  void close();
  bool is_open() const { return file_ != nullptr; }

  int get_channels() const { return channels_; }
  int get_sample_rate() const { return sample_rate_; }  // Hz
  std::int64_t get_frames() const { return frames_; }   // samples per channel

  // Reads up to frame_count frames into out (channels x frames samples);
  // returns the frames read, 0 at the end, -1 on a decoding error.
  long read(std::int16_t* out, long frame_count);
  bool rewind();

  // Most samples decode_file takes (256 MiB of 16-bit samples, about 25
  // minutes of 44.1 kHz stereo); longer files must be streamed.
  static constexpr std::int64_t MAX_DECODED_SAMPLES = std::int64_t{128} << 20;

  // The whole file, read from disk at once and decoded in memory; false
  // when it cannot be decoded completely or is longer than
  // MAX_DECODED_SAMPLES.
  static bool decode_file(const std::string& path, std::vector<std::int16_t>& samples,
                          int& channels, int& sample_rate);

 private:
  bool take(sf_private_tag* file, const SF_INFO& info, const std::string& path);

  struct tMemory {
    const std::vector<char>* bytes = nullptr;
    std::int64_t at = 0;
  };

  sf_private_tag* file_ = nullptr;
  tMemory memory_;
  std::string path_;
  int channels_ = 0;
  int sample_rate_ = 0;
  std::int64_t frames_ = 0;
};

}  // namespace ov::audio
