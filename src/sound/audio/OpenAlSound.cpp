/*
 * Plays one OpenAL voice from start to release. start() sends the stored settings to the voice,
 * then attaches the source's whole buffer or queues small ones decoded from the file; update()
 * refills the small ones as they are used up. cause_ leaves SC_PLAYING once and never goes back,
 * and stop() keeps the voice, which release_voice() deletes. A voice_ of 0 marks a released sound,
 * on which the setters no longer touch OpenAL.
 */
#include "sound/audio/OpenAlSound.h"

#include "sound/audio/AudioLog.h"

#include <algorithm>
#include <vector>

namespace ov::audio {

OpenAlSound::OpenAlSound(OpenAlSource* source, ALuint voice, bool is_3d,
                         const Ogre::Vector3& position, const tPlayOptions& options, OpenAlEfx& efx)
    : source_(source),
      voice_(voice),
      is_3d_(is_3d),
      looped_(options.looped),
      paused_(options.paused),
      position_(is_3d ? position : Ogre::Vector3::ZERO) {
  if (options.enable_effects) effects_ = std::make_unique<OpenAlEffectControl>(efx, voice);
}

OpenAlSound::~OpenAlSound() {
  release_voice();
}

void OpenAlSound::release_voice() {
  if (!voice_) return;
  // A sound that already finished keeps SC_FINISHED; only one still playing becomes stopped.
  if (cause_ == SC_PLAYING) cause_ = SC_STOPPED;
  if (effects_) effects_->disable_all_effects();
  alSourceStop(voice_);
  // OpenAL refuses to delete a buffer that is attached to a source, so the voice lets go of its
  // buffers before the stream buffers, or the source's own, are deleted.
  alSourcei(voice_, AL_BUFFER, 0);
  alDeleteSources(1, &voice_);
  voice_ = 0;
  if (streaming_) {
    alDeleteBuffers(STREAM_BUFFERS, stream_buffers_.data());
    stream_buffers_.fill(0);
    reader_.close();
    stream_samples_ = {};
  }
  effects_.reset();
}

bool OpenAlSound::start() {
  alSourcef(voice_, AL_GAIN, volume_);
  alSourcef(voice_, AL_PITCH, speed_);
  if (is_3d_) {
    alSourcei(voice_, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(voice_, AL_ROLLOFF_FACTOR, 1.0f);
    alSource3f(voice_, AL_POSITION, position_.x, position_.y, position_.z);
    apply_distances();
  } else {
    // A 2D sound sits at the listener's own origin without rolloff, so moving the listener changes
    // nothing.
    alSourcei(voice_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(voice_, AL_ROLLOFF_FACTOR, 0.0f);
    alSource3f(voice_, AL_POSITION, 0.0f, 0.0f, 0.0f);
  }
  alSource3f(voice_, AL_VELOCITY, 0.0f, 0.0f, 0.0f);

  // A preloaded source without a buffer is streamed too. The choice is made once per sound: a
  // later set_stream_mode() on the source does not change a started sound.
  if (source_->get_stream_mode() == SM_PRELOADED && source_->get_buffer()) {
    alSourcei(voice_, AL_LOOPING, looped_ ? AL_TRUE : AL_FALSE);
    alSourcei(voice_, AL_BUFFER, static_cast<ALint>(source_->get_buffer()));
  } else {
    streaming_ = true;
    alSourcei(voice_, AL_LOOPING, AL_FALSE);  // looping is done by rewinding the file
    if (!reader_.open(source_->get_name())) return false;
    // One piece of samples, reused by every refill.
    stream_samples_.assign(static_cast<std::size_t>(STREAM_FRAMES) * reader_.get_channels(), 0);
    // Clears older errors, so that the check below sees only what alGenBuffers did.
    alGetError();
    alGenBuffers(STREAM_BUFFERS, stream_buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
      // Zero names are ignored by alDeleteBuffers, so release_voice() can still run after this
      // failure.
      stream_buffers_.fill(0);
      return false;
    }
    // A short file needs fewer buffers: 20000 frames without looping give 8192, 8192 and 3616, and
    // the fourth fill returns false.
    for (ALuint buffer : stream_buffers_) {
      if (!fill_stream_buffer(buffer)) break;
      alSourceQueueBuffers(voice_, 1, &buffer);
    }
  }
  if (!paused_) {
    alSourcePlay(voice_);
    played_ = true;
  }
  return alGetError() == AL_NO_ERROR;
}

// Fills one buffer across the loop point, so a loop leaves no gap. A looped file of 5000 frames
// gives 5000, then a read of 0, a rewind and 3192 more, which makes 8192.
bool OpenAlSound::fill_stream_buffer(ALuint buffer) {
  if (stream_done_) return false;
  const int channels = reader_.get_channels();
  long filled = 0;
  bool rewound = false;  // a rewind that yields nothing ends the stream (damaged file)
  while (filled < STREAM_FRAMES) {
    const long got =
        reader_.read(stream_samples_.data() + filled * channels, STREAM_FRAMES - filled);
    if (got > 0) {
      filled += got;
      rewound = false;
      continue;
    }
    if (got == 0 && looped_ && !rewound && reader_.rewind()) {
      rewound = true;
      continue;
    }
    stream_done_ = true;  // end of file, or a decoding error
    break;
  }
  // A partly filled last buffer still counts; false means there was nothing to queue.
  if (filled == 0) return false;
  alBufferData(buffer, source_->get_format(), stream_samples_.data(),
               static_cast<ALsizei>(filled * channels * sizeof(std::int16_t)),
               reader_.get_sample_rate());
  return true;
}

void OpenAlSound::update() {
  if (!voice_ || cause_ != SC_PLAYING) return;
  if (streaming_) {
    ALint processed = 0;
    alGetSourcei(voice_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(voice_, 1, &buffer);
      // A buffer that gets no samples stays out of the queue, which so drains at the end; its name
      // remains in stream_buffers_ for release_voice().
      if (fill_stream_buffer(buffer)) alSourceQueueBuffers(voice_, 1, &buffer);
    }
    ALint state = 0;
    alGetSourcei(voice_, AL_SOURCE_STATE, &state);
    ALint queued = 0;
    alGetSourcei(voice_, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && played_ && !paused_ && queued > 0 && !stream_done_)
      alSourcePlay(voice_);  // ran dry between two updates: go on
  }
  poll_state();
}

// Const because the getters call it too, so the end is noticed even between updates; hence cause_
// is mutable. A paused or never played voice is not taken as finished.
void OpenAlSound::poll_state() const {
  if (!voice_ || cause_ != SC_PLAYING || !played_ || paused_) return;
  ALint state = 0;
  alGetSourcei(voice_, AL_SOURCE_STATE, &state);
  if (state != AL_STOPPED) return;
  if (streaming_) {
    ALint queued = 0;
    ALint processed = 0;
    alGetSourcei(voice_, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(voice_, AL_BUFFERS_PROCESSED, &processed);
    // A stopped stream may only have run dry. It is finished when the file is used up and all
    // queued buffers have been played.
    if (!stream_done_ || processed < queued) return;
  }
  cause_ = SC_FINISHED;
}

void OpenAlSound::set_is_paused(bool paused) {
  // An unchanged value must return here, because alSourcePlay on a playing voice starts it again
  // from the beginning.
  if (!voice_ || cause_ != SC_PLAYING || paused == paused_) return;
  paused_ = paused;
  if (paused) {
    alSourcePause(voice_);
  } else {
    alSourcePlay(voice_);
    played_ = true;
  }
}

void OpenAlSound::stop() {
  if (cause_ != SC_PLAYING) return;
  cause_ = SC_STOPPED;
  if (voice_) alSourceStop(voice_);
}

bool OpenAlSound::is_finished() const {
  poll_state();
  return cause_ != SC_PLAYING;
}

eStopCause OpenAlSound::get_stop_cause() const {
  poll_state();
  return cause_;
}

void OpenAlSound::set_volume(float volume) {
  volume_ = std::max(0.0f, volume);
  if (voice_) alSourcef(voice_, AL_GAIN, volume_);
}

bool OpenAlSound::set_playback_speed(float speed) {
  // Written as a negation so that NaN is refused as well as zero and negative speeds.
  if (!(speed > 0.0f) || !voice_) return false;
  alGetError();
  alSourcef(voice_, AL_PITCH, speed);
  if (alGetError() != AL_NO_ERROR) return false;
  // Stored only once OpenAL has taken it, so the getter reports the speed in use.
  speed_ = speed;
  return true;
}

void OpenAlSound::set_position(const Ogre::Vector3& position) {
  if (!is_3d_) return;
  position_ = position;
  if (voice_) alSource3f(voice_, AL_POSITION, position.x, position.y, position.z);
}

void OpenAlSound::set_min_distance(float distance) {
  min_distance_ = std::max(0.0f, distance);
  apply_distances();
}

void OpenAlSound::set_max_distance(float distance) {
  max_distance_ = std::max(0.0f, distance);
  apply_distances();
}

void OpenAlSound::apply_distances() {
  if (!voice_ || !is_3d_) return;
  // Inverse distance, clamped: full volume within the minimum distance;
  // a maximum below the minimum means no further attenuation at all.
  alSourcef(voice_, AL_REFERENCE_DISTANCE, min_distance_);
  // max_distance_ itself is not raised: with minimum 50 and maximum 10 the voice gets 50, and
  // lowering the minimum to 5 brings the 10 back.
  alSourcef(voice_, AL_MAX_DISTANCE, std::max(min_distance_, max_distance_));
}

}  // namespace ov::audio
