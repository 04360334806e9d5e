#pragma once
// One OpenAL voice playing a source: the whole buffer of a preloaded
// source, or a queue of small buffers refilled from the file while it
// streams.

#include "sound/audio/ISound.h"
#include "sound/audio/OpenAlEffectControl.h"
#include "sound/audio/OpenAlSource.h"
#include "sound/audio/SoundFileReader.h"

#include <AL/al.h>

#include <array>
#include <memory>
#include <vector>

namespace ov::audio {

class OpenAlSound final : public ISound {
 public:
  // voice: a generated OpenAL source the sound takes over.
  OpenAlSound(OpenAlSource* source, ALuint voice, bool is_3d, const Ogre::Vector3& position,
              const tPlayOptions& options, OpenAlEfx& efx);
  ~OpenAlSound() override;

  // Queues the first samples and plays unless started paused; false when
  // the source cannot be read.
  bool start();
  // Refills the stream and notes the end; once per engine update.
  void update();
  // Stops and gives the voice back (the output is closing or the source
  // is removed); the sound is then stopped for good.
  void release_voice();
  // Like release_voice, and forgets the source, which is going away.
  void detach_source() {
    release_voice();
    source_ = nullptr;
  }

  ISoundSource* get_sound_source() const override { return source_; }
  void set_is_paused(bool paused) override;
  bool get_is_paused() const override { return paused_; }
  void stop() override;
  bool is_finished() const override;
  eStopCause get_stop_cause() const override;
  void set_volume(float volume) override;
  float get_volume() const override { return volume_; }
  bool set_playback_speed(float speed) override;
  float get_playback_speed() const override { return speed_; }
  void set_position(const Ogre::Vector3& position) override;
  Ogre::Vector3 get_position() const override { return position_; }
  void set_min_distance(float distance) override;
  float get_min_distance() const override { return min_distance_; }
  void set_max_distance(float distance) override;
  float get_max_distance() const override { return max_distance_; }
  bool is_3d() const override { return is_3d_; }
  bool is_looped() const override { return looped_; }
  ISoundEffectControl* get_sound_effect_control() override { return effects_.get(); }

 private:
  static constexpr int STREAM_BUFFERS = 4;
  static constexpr long STREAM_FRAMES = 8192;  // per buffer: 0.19 s at 44.1 kHz

  // Decodes the next piece into buffer; false at the end of the file.
  bool fill_stream_buffer(ALuint buffer);
  void apply_distances();
  void poll_state() const;

  OpenAlSource* source_;
  ALuint voice_;
  bool is_3d_;
  bool looped_;
  bool paused_;
  bool played_ = false;  // the voice has been told to play at least once
  mutable eStopCause cause_ = SC_PLAYING;
  float volume_ = 1.0f;
  float speed_ = 1.0f;
  float min_distance_ = 1.0f;
  float max_distance_ = 1000000000.0f;
  Ogre::Vector3 position_;
  std::unique_ptr<OpenAlEffectControl> effects_;

  bool streaming_ = false;
  bool stream_done_ = false;  // the whole file has been queued
  SoundFileReader reader_;
  std::array<ALuint, STREAM_BUFFERS> stream_buffers_{};
  std::vector<std::int16_t> stream_samples_;  // STREAM_FRAMES x channels
};

}  // namespace ov::audio
