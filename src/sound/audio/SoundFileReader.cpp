#include "sound/audio/SoundFileReader.h"

#include "sound/audio/AudioLog.h"

#include <sndfile.h>

#include <algorithm>

namespace ov::audio {

SoundFileReader::~SoundFileReader() {
  close();
}

bool SoundFileReader::open(const std::string& path) {
  close();
  SF_INFO info{};
  file_ = sf_open(path.c_str(), SFM_READ, &info);
  if (!file_) {
    log_sound(LL_WARNING, "cannot open " + path + ": " + sf_strerror(nullptr));
    return false;
  }
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames <= 0) {
    log_sound(LL_WARNING, "unsupported audio layout in " + path);
    close();
    return false;
  }
  path_ = path;
  channels_ = info.channels;
  sample_rate_ = info.samplerate;
  frames_ = info.frames;
  return true;
}

void SoundFileReader::close() {
  if (file_) {
    sf_close(file_);
    file_ = nullptr;
  }
  channels_ = 0;
  sample_rate_ = 0;
  frames_ = 0;
}

long SoundFileReader::read(std::int16_t* out, long frame_count) {
  if (!file_) return -1;
  const sf_count_t got = sf_readf_short(file_, out, frame_count);
  if (got < frame_count && sf_error(file_) != SF_ERR_NO_ERROR) {
    log_sound(LL_WARNING, "decoding error in " + path_ + ": " + sf_strerror(file_));
    return -1;
  }
  return static_cast<long>(got);
}

bool SoundFileReader::rewind() {
  return file_ && sf_seek(file_, 0, SEEK_SET) == 0;
}

bool SoundFileReader::decode_file(const std::string& path, std::vector<std::int16_t>& samples,
                                  int& channels, int& sample_rate) {
  SoundFileReader reader;
  if (!reader.open(path)) return false;
  channels = reader.get_channels();
  sample_rate = reader.get_sample_rate();
  // The header's length is not trusted with the allocation: a damaged
  // file may claim any length. Decode in blocks up to a fixed limit.
  if (reader.get_frames() > MAX_DECODED_SAMPLES / channels) {
    log_sound(LL_WARNING, path + " is too long to be decoded in advance");
    return false;
  }
  constexpr long BLOCK_FRAMES = 16384;
  samples.clear();
  samples.reserve(static_cast<std::size_t>(std::min<std::int64_t>(reader.get_frames(), 1 << 20)) *
                  channels);
  std::int64_t total = 0;
  for (;;) {
    samples.resize(static_cast<std::size_t>(total + BLOCK_FRAMES) * channels);
    const long got = reader.read(samples.data() + total * channels, BLOCK_FRAMES);
    if (got < 0) return false;
    total += got;
    if (got == 0 || total * channels > MAX_DECODED_SAMPLES) break;
  }
  samples.resize(static_cast<std::size_t>(total) * channels);
  if (total == 0) {
    log_sound(LL_WARNING, "no samples in " + path);
    return false;
  }
  if (total * channels > MAX_DECODED_SAMPLES) {
    log_sound(LL_WARNING, path + " is too long to be decoded in advance");
    return false;
  }
  return true;
}

}  // namespace ov::audio
