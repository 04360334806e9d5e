/*
 * Holds what the sounds of one file share: its layout, its length and, when preloaded, the buffer
 * with its samples. Both the constructor and set_stream_mode() get that buffer through
 * load_buffer(), while a streamed source reads just the header here.
 */
#include "sound/audio/OpenAlSource.h"

#include "sound/audio/AudioLog.h"
#include "sound/audio/SoundFileReader.h"

#include <vector>

namespace ov::audio {

OpenAlSource::OpenAlSource(const std::string& path, eStreamMode mode) : name_(path), mode_(mode) {
  if (mode == SM_PRELOADED) {
    valid_ = load_buffer();  // the header comes with the samples
    return;
  }
  SoundFileReader reader;
  if (!reader.open(path)) return;
  channels_ = reader.get_channels();
  sample_rate_ = reader.get_sample_rate();
  frames_ = reader.get_frames();
  valid_ = true;
}

OpenAlSource::~OpenAlSource() {
  // Voices must have let go of the buffer by now, or OpenAL refuses to delete it.
  if (buffer_) alDeleteBuffers(1, &buffer_);
}

ALenum OpenAlSource::get_format() const {
  return channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

double OpenAlSource::get_play_length() const {
  return sample_rate_ > 0 ? static_cast<double>(frames_) / sample_rate_ : 0.0;
}

// A failed load leaves the old mode in place. Going back to streaming keeps the buffer, so a later
// return to SM_PRELOADED decodes nothing.
bool OpenAlSource::set_stream_mode(eStreamMode mode) {
  if (mode == SM_PRELOADED && !buffer_ && !load_buffer()) return false;
  mode_ = mode;
  return true;
}

bool OpenAlSource::load_buffer() {
  std::vector<std::int16_t> samples;
  int channels = 0;
  int rate = 0;
  if (!SoundFileReader::decode_file(name_, samples, channels, rate)) return false;
  if (channels_ == 0) {
    channels_ = channels;
    sample_rate_ = rate;
  }
  alGetError();
  alGenBuffers(1, &buffer_);
  if (alGetError() != AL_NO_ERROR) {
    buffer_ = 0;
    log_sound(LL_ERROR, "no buffer for " + name_);
    return false;
  }
  // Counts the decoded samples instead of using the header: 88200 stereo samples are 44100 frames.
  frames_ = static_cast<std::int64_t>(samples.size()) / channels;
  alBufferData(buffer_, get_format(), samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), rate);
  if (alGetError() != AL_NO_ERROR) {
    log_sound(LL_ERROR, "cannot fill the buffer of " + name_);
    alDeleteBuffers(1, &buffer_);
    buffer_ = 0;
    return false;
  }
  return true;
}

}  // namespace ov::audio
