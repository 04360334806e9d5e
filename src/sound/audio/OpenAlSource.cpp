#include "sound/audio/OpenAlSource.h"

#include "sound/audio/AudioLog.h"
#include "sound/audio/SoundFileReader.h"

#include <vector>

namespace ov::audio {

OpenAlSource::OpenAlSource(const std::string& path, eStreamMode mode)
    : my_name(path), my_mode(mode) {
  SoundFileReader reader;
  if (!reader.open(path)) return;
  my_channels = reader.get_channels();
  my_sample_rate = reader.get_sample_rate();
  my_frames = reader.get_frames();
  reader.close();
  my_valid = mode == SM_STREAMED || load_buffer();
}

OpenAlSource::~OpenAlSource() {
  if (my_buffer) alDeleteBuffers(1, &my_buffer);
}

ALenum OpenAlSource::get_format() const {
  return my_channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

double OpenAlSource::get_play_length() const {
  return my_sample_rate > 0 ? static_cast<double>(my_frames) / my_sample_rate : 0.0;
}

bool OpenAlSource::set_stream_mode(eStreamMode mode) {
  if (mode == SM_PRELOADED && !my_buffer && !load_buffer()) return false;
  my_mode = mode;
  return true;
}

bool OpenAlSource::load_buffer() {
  std::vector<std::int16_t> samples;
  int channels = 0;
  int rate = 0;
  if (!SoundFileReader::decode_file(my_name, samples, channels, rate)) return false;
  alGetError();
  alGenBuffers(1, &my_buffer);
  if (alGetError() != AL_NO_ERROR) {
    my_buffer = 0;
    log_sound(LL_ERROR, "no buffer for " + my_name);
    return false;
  }
  my_frames = static_cast<std::int64_t>(samples.size()) / channels;
  alBufferData(my_buffer, get_format(), samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), rate);
  if (alGetError() != AL_NO_ERROR) {
    log_sound(LL_ERROR, "cannot fill the buffer of " + my_name);
    alDeleteBuffers(1, &my_buffer);
    my_buffer = 0;
    return false;
  }
  return true;
}

}  // namespace ov::audio
