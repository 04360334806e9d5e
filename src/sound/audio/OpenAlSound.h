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
    my_source = nullptr;
  }

  ISoundSource* get_sound_source() const override { return my_source; }
  void set_is_paused(bool paused) override;
  bool get_is_paused() const override { return my_paused; }
  void stop() override;
  bool is_finished() const override;
  eStopCause get_stop_cause() const override;
  void set_volume(float volume) override;
  float get_volume() const override { return my_volume; }
  bool set_playback_speed(float speed) override;
  float get_playback_speed() const override { return my_speed; }
  void set_position(const Ogre::Vector3& position) override;
  Ogre::Vector3 get_position() const override { return my_position; }
  void set_min_distance(float distance) override;
  float get_min_distance() const override { return my_min_distance; }
  void set_max_distance(float distance) override;
  float get_max_distance() const override { return my_max_distance; }
  bool is_3d() const override { return my_is_3d; }
  bool is_looped() const override { return my_looped; }
  ISoundEffectControl* get_sound_effect_control() override { return my_effects.get(); }

 private:
  static constexpr int STREAM_BUFFERS = 4;
  static constexpr long STREAM_FRAMES = 8192;  // per buffer: 0.19 s at 44.1 kHz

  // Decodes the next piece into buffer; false at the end of the file.
  bool fill_stream_buffer(ALuint buffer);
  void apply_distances();
  void poll_state() const;

  OpenAlSource* my_source;
  ALuint my_voice;
  bool my_is_3d;
  bool my_looped;
  bool my_paused;
  bool my_played = false;  // the voice has been told to play at least once
  mutable eStopCause my_cause = SC_PLAYING;
  float my_volume = 1.0f;
  float my_speed = 1.0f;
  float my_min_distance = 1.0f;
  float my_max_distance = 1000000000.0f;
  Ogre::Vector3 my_position;
  std::unique_ptr<OpenAlEffectControl> my_effects;

  bool my_streaming = false;
  bool my_stream_done = false;  // the whole file has been queued
  SoundFileReader my_reader;
  std::array<ALuint, STREAM_BUFFERS> my_stream_buffers{};
  std::vector<std::int16_t> my_stream_samples;  // STREAM_FRAMES x channels
};

}  // namespace ov::audio
