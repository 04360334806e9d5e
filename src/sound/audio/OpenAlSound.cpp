#include "sound/audio/OpenAlSound.h"

#include "sound/audio/AudioLog.h"

#include <algorithm>
#include <vector>

namespace ov::audio {

OpenAlSound::OpenAlSound(OpenAlSource* source, ALuint voice, bool is_3d,
                         const Ogre::Vector3& position, const tPlayOptions& options, OpenAlEfx& efx)
    : my_source(source),
      my_voice(voice),
      my_is_3d(is_3d),
      my_looped(options.looped),
      my_paused(options.paused),
      my_position(is_3d ? position : Ogre::Vector3::ZERO) {
  if (options.enable_effects) my_effects = std::make_unique<OpenAlEffectControl>(efx, voice);
}

OpenAlSound::~OpenAlSound() {
  release_voice();
}

void OpenAlSound::release_voice() {
  if (!my_voice) return;
  if (my_cause == SC_PLAYING) my_cause = SC_STOPPED;
  if (my_effects) my_effects->disable_all_effects();
  alSourceStop(my_voice);
  alSourcei(my_voice, AL_BUFFER, 0);
  alDeleteSources(1, &my_voice);
  my_voice = 0;
  if (my_streaming) {
    alDeleteBuffers(STREAM_BUFFERS, my_stream_buffers.data());
    my_stream_buffers.fill(0);
    my_reader.close();
    my_stream_samples = {};
  }
  my_effects.reset();
}

bool OpenAlSound::start() {
  alSourcef(my_voice, AL_GAIN, my_volume);
  alSourcef(my_voice, AL_PITCH, my_speed);
  if (my_is_3d) {
    alSourcei(my_voice, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(my_voice, AL_ROLLOFF_FACTOR, 1.0f);
    alSource3f(my_voice, AL_POSITION, my_position.x, my_position.y, my_position.z);
    apply_distances();
  } else {
    alSourcei(my_voice, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(my_voice, AL_ROLLOFF_FACTOR, 0.0f);
    alSource3f(my_voice, AL_POSITION, 0.0f, 0.0f, 0.0f);
  }
  alSource3f(my_voice, AL_VELOCITY, 0.0f, 0.0f, 0.0f);

  if (my_source->get_stream_mode() == SM_PRELOADED && my_source->get_buffer()) {
    alSourcei(my_voice, AL_LOOPING, my_looped ? AL_TRUE : AL_FALSE);
    alSourcei(my_voice, AL_BUFFER, static_cast<ALint>(my_source->get_buffer()));
  } else {
    my_streaming = true;
    alSourcei(my_voice, AL_LOOPING, AL_FALSE);  // looping is done by rewinding the file
    if (!my_reader.open(my_source->get_name())) return false;
    // One piece of samples, reused by every refill.
    my_stream_samples.assign(static_cast<std::size_t>(STREAM_FRAMES) * my_reader.get_channels(), 0);
    alGetError();
    alGenBuffers(STREAM_BUFFERS, my_stream_buffers.data());
    if (alGetError() != AL_NO_ERROR) {
      my_stream_buffers.fill(0);
      return false;
    }
    for (ALuint buffer : my_stream_buffers) {
      if (!fill_stream_buffer(buffer)) break;
      alSourceQueueBuffers(my_voice, 1, &buffer);
    }
  }
  if (!my_paused) {
    alSourcePlay(my_voice);
    my_played = true;
  }
  return alGetError() == AL_NO_ERROR;
}

bool OpenAlSound::fill_stream_buffer(ALuint buffer) {
  if (my_stream_done) return false;
  const int channels = my_reader.get_channels();
  long filled = 0;
  bool rewound = false;  // a rewind that yields nothing ends the stream (damaged file)
  while (filled < STREAM_FRAMES) {
    const long got =
        my_reader.read(my_stream_samples.data() + filled * channels, STREAM_FRAMES - filled);
    if (got > 0) {
      filled += got;
      rewound = false;
      continue;
    }
    if (got == 0 && my_looped && !rewound && my_reader.rewind()) {
      rewound = true;
      continue;
    }
    my_stream_done = true;  // end of file, or a decoding error
    break;
  }
  if (filled == 0) return false;
  alBufferData(buffer, my_source->get_format(), my_stream_samples.data(),
               static_cast<ALsizei>(filled * channels * sizeof(std::int16_t)),
               my_reader.get_sample_rate());
  return true;
}

void OpenAlSound::update() {
  if (!my_voice || my_cause != SC_PLAYING) return;
  if (my_streaming) {
    ALint processed = 0;
    alGetSourcei(my_voice, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(my_voice, 1, &buffer);
      if (fill_stream_buffer(buffer)) alSourceQueueBuffers(my_voice, 1, &buffer);
    }
    ALint state = 0;
    alGetSourcei(my_voice, AL_SOURCE_STATE, &state);
    ALint queued = 0;
    alGetSourcei(my_voice, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && my_played && !my_paused && queued > 0 && !my_stream_done)
      alSourcePlay(my_voice);  // ran dry between two updates: go on
  }
  poll_state();
}

void OpenAlSound::poll_state() const {
  if (!my_voice || my_cause != SC_PLAYING || !my_played || my_paused) return;
  ALint state = 0;
  alGetSourcei(my_voice, AL_SOURCE_STATE, &state);
  if (state != AL_STOPPED) return;
  if (my_streaming) {
    ALint queued = 0;
    ALint processed = 0;
    alGetSourcei(my_voice, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(my_voice, AL_BUFFERS_PROCESSED, &processed);
    if (!my_stream_done || processed < queued) return;
  }
  my_cause = SC_FINISHED;
}

void OpenAlSound::set_is_paused(bool paused) {
  if (!my_voice || my_cause != SC_PLAYING || paused == my_paused) return;
  my_paused = paused;
  if (paused) {
    alSourcePause(my_voice);
  } else {
    alSourcePlay(my_voice);
    my_played = true;
  }
}

void OpenAlSound::stop() {
  if (my_cause != SC_PLAYING) return;
  my_cause = SC_STOPPED;
  if (my_voice) alSourceStop(my_voice);
}

bool OpenAlSound::is_finished() const {
  poll_state();
  return my_cause != SC_PLAYING;
}

eStopCause OpenAlSound::get_stop_cause() const {
  poll_state();
  return my_cause;
}

void OpenAlSound::set_volume(float volume) {
  my_volume = std::max(0.0f, volume);
  if (my_voice) alSourcef(my_voice, AL_GAIN, my_volume);
}

bool OpenAlSound::set_playback_speed(float speed) {
  if (!(speed > 0.0f) || !my_voice) return false;
  alGetError();
  alSourcef(my_voice, AL_PITCH, speed);
  if (alGetError() != AL_NO_ERROR) return false;
  my_speed = speed;
  return true;
}

void OpenAlSound::set_position(const Ogre::Vector3& position) {
  if (!my_is_3d) return;
  my_position = position;
  if (my_voice) alSource3f(my_voice, AL_POSITION, position.x, position.y, position.z);
}

void OpenAlSound::set_min_distance(float distance) {
  my_min_distance = std::max(0.0f, distance);
  apply_distances();
}

void OpenAlSound::set_max_distance(float distance) {
  my_max_distance = std::max(0.0f, distance);
  apply_distances();
}

void OpenAlSound::apply_distances() {
  if (!my_voice || !my_is_3d) return;
  // Inverse distance, clamped: full volume within the minimum distance;
  // a maximum below the minimum means no further attenuation at all.
  alSourcef(my_voice, AL_REFERENCE_DISTANCE, my_min_distance);
  alSourcef(my_voice, AL_MAX_DISTANCE, std::max(my_min_distance, my_max_distance));
}

}  // namespace ov::audio
