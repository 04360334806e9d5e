#include "sound/audio/NullEngine.h"

#include "sound/audio/AudioLog.h"
#include "sound/audio/SoundFileReader.h"

#include <algorithm>

namespace ov::audio {

namespace {

class NullSource final : public ISoundSource {
 public:
  NullSource(std::string name, eStreamMode mode, int channels, int rate, std::int64_t frames)
      : my_name(std::move(name)),
        my_mode(mode),
        my_channels(channels),
        my_rate(rate),
        my_frames(frames) {}
  const std::string& get_name() const override { return my_name; }
  eStreamMode get_stream_mode() const override { return my_mode; }
  bool set_stream_mode(eStreamMode mode) override {
    my_mode = mode;
    return true;
  }
  double get_play_length() const override { return static_cast<double>(my_frames) / my_rate; }
  int get_channel_count() const override { return my_channels; }
  int get_sample_rate() const override { return my_rate; }

 private:
  std::string my_name;
  eStreamMode my_mode;
  int my_channels;
  int my_rate;
  std::int64_t my_frames;
};

}  // namespace

class NullSound final : public ISound {
 public:
  NullSound(ISoundSource* source, bool is_3d, const Ogre::Vector3& position,
            const tPlayOptions& options)
      : my_source(source),
        my_is_3d(is_3d),
        my_looped(options.looped),
        my_paused(options.paused),
        my_position(is_3d ? position : Ogre::Vector3::ZERO) {}

  // Advances the play position by dt seconds of wall-clock time.
  void advance(double dt) {
    if (my_cause != SC_PLAYING || my_paused || !my_source) return;
    my_played += dt * my_speed;
    if (!my_looped && my_played >= my_source->get_play_length()) my_cause = SC_FINISHED;
  }
  // The source is going away: stop and forget it.
  void release_source() {
    stop();
    my_source = nullptr;
  }

  ISoundSource* get_sound_source() const override { return my_source; }
  void set_is_paused(bool paused) override {
    if (my_cause == SC_PLAYING) my_paused = paused;
  }
  bool get_is_paused() const override { return my_paused; }
  void stop() override {
    if (my_cause == SC_PLAYING) my_cause = SC_STOPPED;
  }
  bool is_finished() const override { return my_cause != SC_PLAYING; }
  eStopCause get_stop_cause() const override { return my_cause; }
  void set_volume(float volume) override { my_volume = std::max(0.0f, volume); }
  float get_volume() const override { return my_volume; }
  bool set_playback_speed(float speed) override {
    if (!(speed > 0.0f)) return false;
    my_speed = speed;
    return true;
  }
  float get_playback_speed() const override { return my_speed; }
  void set_position(const Ogre::Vector3& position) override {
    if (my_is_3d) my_position = position;
  }
  Ogre::Vector3 get_position() const override { return my_position; }
  void set_min_distance(float distance) override { my_min = std::max(0.0f, distance); }
  float get_min_distance() const override { return my_min; }
  void set_max_distance(float distance) override { my_max = std::max(0.0f, distance); }
  float get_max_distance() const override { return my_max; }
  bool is_3d() const override { return my_is_3d; }
  bool is_looped() const override { return my_looped; }
  // The null output has no effects.
  ISoundEffectControl* get_sound_effect_control() override { return nullptr; }

 private:
  ISoundSource* my_source;
  bool my_is_3d;
  bool my_looped;
  bool my_paused;
  eStopCause my_cause = SC_PLAYING;
  double my_played = 0.0;  // seconds of the source played
  float my_volume = 1.0f;
  float my_speed = 1.0f;
  float my_min = 1.0f;
  float my_max = 1000000000.0f;
  Ogre::Vector3 my_position;
};

NullEngine::NullEngine() : my_last_update(std::chrono::steady_clock::now()) {}

NullEngine::~NullEngine() = default;

ISoundSource* NullEngine::add_sound_source_from_file(const std::string& path, eStreamMode mode) {
  if (auto found = my_sources.find(path); found != my_sources.end()) return found->second.get();
  SoundFileReader reader;
  if (!reader.open(path)) return nullptr;
  auto source = std::make_unique<NullSource>(path, mode, reader.get_channels(),
                                             reader.get_sample_rate(), reader.get_frames());
  return my_sources.emplace(path, std::move(source)).first->second.get();
}

ISoundSource* NullEngine::get_sound_source(const std::string& path) const {
  auto found = my_sources.find(path);
  return found == my_sources.end() ? nullptr : found->second.get();
}

void NullEngine::remove_sound_source(const std::string& path) {
  auto found = my_sources.find(path);
  if (found == my_sources.end()) return;
  for (auto& sound : my_sounds)
    if (sound->get_sound_source() == found->second.get()) sound->release_source();
  my_sources.erase(found);
}

SoundPtr NullEngine::play_2d(ISoundSource* source, const tPlayOptions& options) {
  return play(source, false, Ogre::Vector3::ZERO, options);
}

SoundPtr NullEngine::play_3d(ISoundSource* source, const Ogre::Vector3& position,
                             const tPlayOptions& options) {
  return play(source, true, position, options);
}

SoundPtr NullEngine::play(ISoundSource* source, bool is_3d, const Ogre::Vector3& position,
                          const tPlayOptions& options) {
  if (!source) return nullptr;
  auto sound = std::make_shared<NullSound>(source, is_3d, position, options);
  my_sounds.push_back(sound);
  return sound;
}

void NullEngine::stop_all_sounds() {
  for (auto& sound : my_sounds) sound->stop();
}

void NullEngine::set_all_sounds_paused(bool paused) {
  for (auto& sound : my_sounds) sound->set_is_paused(paused);
}

int NullEngine::get_playing_sound_count() const {
  return static_cast<int>(std::count_if(my_sounds.begin(), my_sounds.end(),
                                        [](const auto& sound) { return !sound->is_finished(); }));
}

void NullEngine::set_sound_volume(float volume) {
  my_volume = std::max(0.0f, std::min(1.0f, volume));
}

void NullEngine::update() {
  const auto now = std::chrono::steady_clock::now();
  const double dt = std::chrono::duration<double>(now - my_last_update).count();
  my_last_update = now;
  for (auto& sound : my_sounds) sound->advance(dt);
  my_sounds.erase(std::remove_if(my_sounds.begin(), my_sounds.end(),
                                 [](const auto& sound) { return sound->is_finished(); }),
                  my_sounds.end());
}

std::unique_ptr<ISoundEngine> create_null_sound_engine() {
  return std::make_unique<NullEngine>();
}

}  // namespace ov::audio
