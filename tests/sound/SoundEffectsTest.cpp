// Effects of new 3-D sounds: of the flags set, the first in the manager's
// order wins, with its fixed parameters.

#include "SoundTestSupport.h"
#include "sound/SoundManager.h"
#include "sound/audio/ISoundEffectControl.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ov {
namespace {

// Writes each enabled effect as "<kind> <parameters...>".
class RecordingEffects : public audio::ISoundEffectControl {
 public:
  // Empties the record, so is_effect_enabled() is false again until the next enable call.
  void disable_all_effects() override { enabled.clear(); }
  bool enable_chorus_effect(const audio::tChorusParameters& p) override {
    // The order of this list fixes the text the test compares: "chorus 50 10 25 1.1 1 16 90" is
    // mix 50, depth 10, feedback 25, frequency 1.1, sine wave on, delay 16 and phase 90.
    return add("chorus", {p.wet_dry_mix, p.depth, p.feedback, p.frequency, float(p.sine_wave),
                          p.delay, float(p.phase)});
  }
  bool enable_compressor_effect(const audio::tCompressorParameters& p) override {
    return add("compressor", {p.gain, p.attack, p.release, p.threshold, p.ratio, p.pre_delay});
  }
  bool enable_distortion_effect(const audio::tDistortionParameters& p) override {
    // Five values, as in "distortion -18 15 2400 2400 8000": gain, edge, centre frequency,
    // bandwidth and low-pass cutoff.
    return add("distortion", {p.gain, p.edge, p.post_eq_center_frequency, p.post_eq_bandwidth,
                              p.pre_lowpass_cutoff});
  }
  bool enable_echo_effect(const audio::tEchoParameters& p) override {
    return add("echo",
               {p.wet_dry_mix, p.feedback, p.left_delay, p.right_delay, float(p.pan_delay)});
  }
  bool enable_flanger_effect(const audio::tFlangerParameters& p) override {
    return add("flanger", {p.wet_dry_mix, p.depth, p.feedback, p.frequency, float(p.triangle_wave),
                           p.delay, float(p.phase)});
  }
  bool enable_gargle_effect(const audio::tGargleParameters& p) override {
    // The casts are needed because a braced list of float refuses narrowing from integer or bool
    // variables.
    return add("gargle", {float(p.rate), float(p.sine_wave)});
  }
  bool enable_i3dl2_reverb_effect(const audio::tI3DL2ReverbParameters& p) override {
    return add("i3dl2", {float(p.room), float(p.room_hf), p.room_rolloff_factor, p.decay_time,
                         p.decay_hf_ratio, float(p.reflections), p.reflections_delay,
                         float(p.reverb), p.reverb_delay, p.diffusion, p.density, p.hf_reference});
  }
  bool enable_param_eq_effect(const audio::tParamEqParameters& p) override {
    return add("parameq", {p.center, p.bandwidth, p.gain});
  }
  bool enable_waves_reverb_effect(const audio::tWavesReverbParameters& p) override {
    return add("waves", {p.in_gain, p.reverb_mix, p.reverb_time, p.high_freq_rt_ratio});
  }
  bool is_effect_enabled() const override { return !enabled.empty(); }

  // One entry for each enable call since the last clear. A second effect enabled on top of the
  // first would make two entries, which the size check in the test catches.
  std::vector<std::string> enabled;

 private:
  // Formats with the stream's default six significant digits and no trailing zeros, so 50.0f
  // becomes "50" and 0.007f becomes "0.007". Changing the precision would break the expected
  // texts. The true result tells the caller that the effect was accepted.
  bool add(const char* kind, std::initializer_list<float> values) {
    std::ostringstream text;
    text << kind;
    for (float v : values) text << ' ' << v;
    enabled.push_back(text.str());
    return true;
  }
};

// A sound that never ends by itself and records its effects.
class EffectSound : public audio::ISound {
 public:
  audio::ISoundSource* get_sound_source() const override { return nullptr; }
  void set_is_paused(bool paused) override { paused_ = paused; }
  bool get_is_paused() const override { return paused_; }
  void stop() override { stopped_ = true; }
  // Nothing but stop() ends this sound, so those played for earlier cases do not run out during
  // the test.
  bool is_finished() const override { return stopped_; }
  audio::eStopCause get_stop_cause() const override {
    return stopped_ ? audio::SC_STOPPED : audio::SC_PLAYING;
  }
  void set_volume(float volume) override { volume_ = volume; }
  float get_volume() const override { return volume_; }
  bool set_playback_speed(float) override { return true; }
  float get_playback_speed() const override { return 1.0f; }
  void set_position(const Ogre::Vector3&) override {}
  Ogre::Vector3 get_position() const override { return Ogre::Vector3::ZERO; }
  void set_min_distance(float) override {}
  float get_min_distance() const override { return 0.0f; }
  void set_max_distance(float) override {}
  float get_max_distance() const override { return 0.0f; }
  bool is_3d() const override { return true; }
  bool is_looped() const override { return false; }
  // Points into the sound itself: the caller gets no ownership, and the pointer is good as long as
  // the sound lives.
  audio::ISoundEffectControl* get_sound_effect_control() override { return &effects; }

  RecordingEffects effects;

 private:
  bool paused_ = false;
  bool stopped_ = false;
  float volume_ = 1.0f;
};

// Real sources from the null output; every sound played is an EffectSound.
class EffectEngine : public audio::ISoundEngine {
 public:
  std::string get_driver_name() const override { return "effects"; }
  audio::ISoundSource* add_sound_source_from_file(const std::string& path,
                                                  audio::eStreamMode mode) override {
    // Files are really loaded, by the null output, so the manager gets a true source to play
    // although playing it is faked.
    return sources_->add_sound_source_from_file(path, mode);
  }
  audio::ISoundSource* get_sound_source(const std::string& path) const override {
    return sources_->get_sound_source(path);
  }
  void remove_sound_source(const std::string& path) override {
    sources_->remove_sound_source(path);
  }
  // Source and options are ignored: 2-D and 3-D calls both end in add(), and what matters is the
  // sound handed out.
  audio::SoundPtr play_2d(audio::ISoundSource*, const audio::tPlayOptions&) override {
    return add();
  }
  audio::SoundPtr play_3d(audio::ISoundSource*, const Ogre::Vector3&,
                          const audio::tPlayOptions&) override {
    return add();
  }
  void stop_all_sounds() override {
    for (auto& sound : played) sound->stop();
  }
  void set_all_sounds_paused(bool) override {}
  int get_playing_sound_count() const override { return 0; }
  void set_listener_position(const Ogre::Vector3&, const Ogre::Vector3&, const Ogre::Vector3&,
                             const Ogre::Vector3&) override {}
  void set_sound_volume(float) override {}
  float get_sound_volume() const override { return 1.0f; }
  void update() override {}

  // Shares ownership with the manager, so the effects of a sound can still be read after the
  // manager has let it go.
  std::vector<std::shared_ptr<EffectSound>> played;

 private:
  audio::SoundPtr add() {
    // The list keeps the concrete type, through which the test reaches the effects member; the
    // caller sees just the interface.
    played.push_back(std::make_shared<EffectSound>());
    return played.back();
  }
  std::unique_ptr<audio::ISoundEngine> sources_ = audio::create_null_sound_engine();
};

// One row of the table: the flags to set, in any order, and the complete text of the one effect
// that must result.
struct tEffectCase {
  std::vector<Sound::eSoundEffect> flags;
  const char* expected;  // "" for none
};

TEST(SoundEffects, FirstFlagInOrderWinsWithItsParameters) {
  auto owned = std::make_unique<EffectEngine>();
  // Taken before the move: moving the unique_ptr hands on the pointer and leaves the object where
  // it is, so the reference holds as long as sound owns the engine.
  EffectEngine& engine = *owned;
  Sound sound(std::move(owned));
  using S = Sound;
  const tEffectCase cases[] = {
      {{}, ""},
      {{S::SE_CHORUS}, "chorus 50 10 25 1.1 1 16 90"},
      {{S::SE_COMPRESSOR}, "compressor 0 10 200 -20 3 4"},
      {{S::SE_DISTORTION}, "distortion -18 15 2400 2400 8000"},
      {{S::SE_ECHO}, "echo 50 50 500 500 0"},
      {{S::SE_FLANGER}, "flanger 50 100 -50 0.25 1 2 0"},
      {{S::SE_GARGLE}, "gargle 20 1"},
      {{S::SE_I3DL2_REVERB}, "i3dl2 -1000 -100 0 1.49 0.83 -2602 0.007 200 0.011 100 100 5000"},
      {{S::SE_PARAM_EQ}, "parameq 8000 12 0"},
      {{S::SE_WAVES_REVERB}, "waves 0 0 1000 0.001"},
      // Order: chorus, compressor, distortion, echo, flanger, gargle,
      // I3DL2 reverb, parametric equaliser, waves reverb.
      {{S::SE_ECHO, S::SE_CHORUS}, "chorus 50 10 25 1.1 1 16 90"},
      {{S::SE_ECHO, S::SE_DISTORTION}, "distortion -18 15 2400 2400 8000"},
      {{S::SE_WAVES_REVERB, S::SE_FLANGER, S::SE_GARGLE}, "flanger 50 100 -50 0.25 1 2 0"},
      {{S::SE_WAVES_REVERB, S::SE_PARAM_EQ}, "parameq 8000 12 0"},
  };
  for (const tEffectCase& c : cases) {
    // Starts all false for each case, so no flag leaks in from the case before; the enum value is
    // the index.
    Sound::tEffectFlags flags{};
    for (Sound::eSoundEffect flag : c.flags) flags[flag] = true;
    // Each case plays one new sound, so the back of the engine's list is the sound under test.
    sound.play_sound(Ogre::Vector3::ZERO, 16, 20.0f, 1.0f, SRG_GAME, "", flags);
    ASSERT_FALSE(engine.played.empty());
    const std::vector<std::string>& enabled = engine.played.back()->effects.enabled;
    if (*c.expected == '\0') {
      EXPECT_TRUE(enabled.empty());
    } else {
      ASSERT_EQ(enabled.size(), 1u) << c.expected;
      EXPECT_EQ(enabled[0], c.expected);
    }
    // Whatever happens while effects are set, the sound must be running once play_sound() has
    // returned.
    EXPECT_FALSE(engine.played.back()->get_is_paused());
  }
}

}  // namespace
}  // namespace ov
