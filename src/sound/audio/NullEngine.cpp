/*
 * Stands in for an audio device by counting time: a sound's progress is just the seconds of its
 * source added up in NullSound, and nothing is mixed. The engine and its sounds share one clock
 * through a shared pointer. Each update() reads that clock, moves the listed sounds on to it and
 * then drops the finished ones, so a sound reaches its end only inside update() or a pause change.
 * Sounds hold a plain pointer to their source, so removing a source makes the listed sounds let go
 * of it first.
 */
#include "sound/audio/NullEngine.h"

#include "sound/audio/AudioLog.h"
#include "sound/audio/SoundFileReader.h"

#include <algorithm>

namespace ov::audio {

namespace {

// Keeps only what the file's header tells. The mode is stored and reported but changes nothing
// else here, so switching it cannot fail.
class NullSource final : public ISoundSource {
 public:
  NullSource(std::string name, eStreamMode mode, int channels, int rate, std::int64_t frames)
      : name_(std::move(name)), mode_(mode), channels_(channels), rate_(rate), frames_(frames) {}
  const std::string& get_name() const override { return name_; }
  eStreamMode get_stream_mode() const override { return mode_; }
  bool set_stream_mode(eStreamMode mode) override {
    mode_ = mode;
    return true;
  }
  // The cast keeps the fraction: 66150 frames at 44100 Hz give 1.5 s, where integer division would
  // give 1.
  double get_play_length() const override { return static_cast<double>(frames_) / rate_; }
  int get_channel_count() const override { return channels_; }
  int get_sample_rate() const override { return rate_; }

 private:
  std::string name_;
  eStreamMode mode_;
  int channels_;
  int rate_;
  std::int64_t frames_;
};

}  // namespace

// Stays outside the unnamed namespace because NullEngine.h declares this class for its
// PlayingSounds member.
class NullSound final : public ISound {
 public:
  // clock_ is declared before clock_at_ and members are initialised in that order, so the clock
  // can already be read here to mark the start. Neither the pointer nor the function in it may be
  // empty.
  NullSound(ISoundSource* source, bool is_3d, const Ogre::Vector3& position,
            const tPlayOptions& options, std::shared_ptr<const tSoundClock> clock)
      : clock_(std::move(clock)),
        clock_at_((*clock_)()),
        source_(source),
        is_3d_(is_3d),
        looped_(options.looped),
        paused_(options.paused),
        position_(is_3d ? position : Ogre::Vector3::ZERO) {}

  // Plays on up to the clock's time now: the time since the last call (or
  // since the sound started) counts while the sound is not paused.
  void advance(double now) {
    // At speed 2, a call 0.5 s after the last one adds 1.0 s of source time. A clock that steps
    // back counts as no time.
    const double dt = std::max(0.0, now - clock_at_);
    // Moved on before the early return, so that time spent paused is skipped and not added after
    // resuming.
    clock_at_ = now;
    if (cause_ != SC_PLAYING || paused_ || !source_) return;
    played_ += dt * speed_;
    if (!looped_ && played_ >= source_->get_play_length()) cause_ = SC_FINISHED;
  }
  // The source is going away: stop and forget it.
  void release_source() {
    // Stopping sets SC_STOPPED only if the sound was still playing; an earlier cause is kept.
    stop();
    source_ = nullptr;
  }

  ISoundSource* get_sound_source() const override { return source_; }
  // Takes effect from the clock's time now.
  void set_is_paused(bool paused) override {
    if (cause_ != SC_PLAYING || paused == paused_) return;
    // Settles the time under the old state before the flag changes: pausing 0.2 s after the last
    // update still counts that 0.2 s, while resuming discards the paused stretch.
    advance((*clock_)());
    paused_ = paused;
  }

  bool get_is_paused() const override { return paused_; }
  void stop() override {
    if (cause_ == SC_PLAYING) cause_ = SC_STOPPED;
  }
  bool is_finished() const override { return cause_ != SC_PLAYING; }
  eStopCause get_stop_cause() const override { return cause_; }
  void set_volume(float volume) override { volume_ = std::max(0.0f, volume); }
  float get_volume() const override { return volume_; }
  bool set_playback_speed(float speed) override {
    // Written as a negation so that NaN is refused along with zero and negative speeds.
    if (!(speed > 0.0f)) return false;
    speed_ = speed;
    return true;
  }
  float get_playback_speed() const override { return speed_; }
  void set_position(const Ogre::Vector3& position) override {
    if (is_3d_) position_ = position;
  }
  Ogre::Vector3 get_position() const override { return position_; }
  void set_min_distance(float distance) override { min_ = std::max(0.0f, distance); }
  float get_min_distance() const override { return min_; }
  void set_max_distance(float distance) override { max_ = std::max(0.0f, distance); }
  float get_max_distance() const override { return max_; }
  bool is_3d() const override { return is_3d_; }
  bool is_looped() const override { return looped_; }
  // The null output has no effects.
  ISoundEffectControl* get_sound_effect_control() override { return nullptr; }

 private:
  std::shared_ptr<const tSoundClock> clock_;
  double clock_at_;  // the clock's time up to which the sound has played
  ISoundSource* source_;
  bool is_3d_;
  bool looped_;
  bool paused_;
  eStopCause cause_ = SC_PLAYING;
  double played_ = 0.0;  // seconds of the source played
  float volume_ = 1.0f;
  float speed_ = 1.0f;
  float min_ = 1.0f;
  float max_ = 1000000000.0f;
  Ogre::Vector3 position_;
};

NullEngine::NullEngine(tSoundClock clock) {
  if (!clock) {
    const auto start = std::chrono::steady_clock::now();
    clock = [start] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
  }
  clock_ = std::make_shared<const tSoundClock>(std::move(clock));
}

NullEngine::NullEngine(tRenderClock) {
  // The lambda holds its own reference to the counter, so a sound left over after the engine is
  // gone can still read the time.
  clock_ = std::make_shared<const tSoundClock>([seconds = driven_seconds_] { return *seconds; });
}

NullEngine::~NullEngine() = default;

ISoundSource* NullEngine::add_sound_source_from_file(const std::string& path, eStreamMode mode) {
  // A path added before keeps its first mode; the mode passed now is ignored.
  if (ISoundSource* found = sources_.find(path)) return found;
  SoundFileReader reader;
  if (!reader.open(path)) return nullptr;
  return sources_.add(path,
                      std::make_unique<NullSource>(path, mode, reader.get_channels(),
                                                   reader.get_sample_rate(), reader.get_frames()));
}

ISoundSource* NullEngine::get_sound_source(const std::string& path) const {
  return sources_.find(path);
}

void NullEngine::remove_sound_source(const std::string& path) {
  // Owns the source until the function returns, so the pointer compared below stays valid while
  // the sounds let go of it.
  const std::unique_ptr<ISoundSource> source = sources_.take(path);
  if (!source) return;
  sounds_.for_each([&](NullSound& sound) {
    if (sound.get_sound_source() == source.get()) sound.release_source();
  });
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
  auto sound = std::make_shared<NullSound>(source, is_3d, position, options, clock_);
  sounds_.add(sound);
  return sound;
}

void NullEngine::stop_all_sounds() {
  sounds_.stop_all();
}

void NullEngine::set_all_sounds_paused(bool paused) {
  sounds_.set_all_paused(paused);
}

int NullEngine::get_playing_sound_count() const {
  return sounds_.count_playing();
}

void NullEngine::set_sound_volume(float volume) {
  volume_ = std::max(0.0f, std::min(1.0f, volume));
}

void NullEngine::update() {
  // Read once, so that the sounds advance to the same moment.
  const double now = (*clock_)();
  sounds_.for_each([now](NullSound& sound) { sound.advance(now); });
  sounds_.drop_finished();
}

std::unique_ptr<ISoundEngine> create_null_sound_engine(tSoundClock clock) {
  return std::make_unique<NullEngine>(std::move(clock));
}

std::unique_ptr<IDrivenSoundEngine> create_driven_null_sound_engine() {
  return std::make_unique<NullEngine>(NullEngine::tRenderClock{});
}

}  // namespace ov::audio
