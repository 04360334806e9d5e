// The audio layer: the OpenAL Soft output (on its null backend in tests)
// and the null output behave alike for everything the manager relies on.

#include "SoundTestSupport.h"
#include "sound/audio/ISoundEffectControl.h"
#include "sound/audio/ISoundEngine.h"
#include "sound/audio/SoundFileReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace ov::audio {
namespace {

using namespace std::chrono_literals;

// The parameter of the suite: each TEST_P case below runs once per value, and
// OutputMatchesTheRequest is the one that expects something different of each.
enum eOutput { OUTPUT_OPENAL, OUTPUT_NULL };

// Each output on a clock the test drives: OpenAL Soft on a loopback device,
// the null output on its own clock. Sounds play only as far as the test
// renders, so a loaded machine makes a test slower, never different.
class AudioEngineTest : public ::testing::TestWithParam<eOutput> {
 protected:
  // Builds a new engine and writes both tones anew for each case, so no source or sound carries
  // over from the case before.
  void SetUp() override {
    engine_ = GetParam() == OUTPUT_OPENAL ? create_driven_sound_engine()
                                          : create_driven_null_sound_engine();
    // A fatal failure in SetUp keeps the case's body from running, which is why the cases use
    // engine_ without checking it.
    ASSERT_NE(engine_, nullptr) << "no loopback device";
    short_tone_ = (vtest::temp_sounds() / "engine_short.wav").string();
    long_tone_ = (vtest::temp_sounds() / "engine_long.wav").string();
    vtest::write_tone(short_tone_, 0.2f);
    vtest::write_tone(long_tone_, 5.0f);
  }

  // Plays on in steps of 10 ms of sound, updating the engine after each,
  // until done() or limit of sound has played; false then.
  bool update_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 10000ms) {
    // done() is asked after each step, never before the first, so at least 10 ms are played. A
    // limit of 150 ms gives 15 steps.
    for (auto played = 0ms; played < limit; played += 10ms) {
      engine_->render(0.01);
      engine_->update();
      if (done()) return true;
    }
    return false;
  }

  std::unique_ptr<IDrivenSoundEngine> engine_;
  std::string short_tone_;
  std::string long_tone_;
};

// rfind with position 0 matches only at the start of the name, so the OpenAL driver name may go on
// after the prefix, while the null output's must match in full.
TEST_P(AudioEngineTest, OutputMatchesTheRequest) {
  if (GetParam() == OUTPUT_OPENAL)
    EXPECT_EQ(engine_->get_driver_name().rfind("OpenAL Soft", 0), 0u) << engine_->get_driver_name();
  else
    EXPECT_EQ(engine_->get_driver_name(), "null");
}

// A file name stands for one source: adding it again, or looking it up, gives the same pointer. A
// file that can't be loaded gives null instead of a source, so callers have to check.
TEST_P(AudioEngineTest, SourcesAreAddedOnceAndMissingOrDamagedFilesGiveNone) {
  ISoundSource* source = engine_->add_sound_source_from_file(short_tone_, SM_PRELOADED);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(engine_->add_sound_source_from_file(short_tone_, SM_PRELOADED), source);
  EXPECT_EQ(engine_->get_sound_source(short_tone_), source);
  EXPECT_NEAR(source->get_play_length(), 0.2, 0.001);
  EXPECT_EQ(source->get_channel_count(), 1);

  EXPECT_EQ(engine_->add_sound_source_from_file((vtest::temp_sounds() / "absent.wav").string(),
                                                SM_PRELOADED),
            nullptr);
  const auto damaged = vtest::temp_sounds() / "engine_damaged.wav";
  std::ofstream(damaged) << "RIFF\x10\0\0\0WAVEfmt this is not audio";
  EXPECT_EQ(engine_->add_sound_source_from_file(damaged.string(), SM_PRELOADED), nullptr);
}

TEST_P(AudioEngineTest, CutFileGivesWhatIsThere) {
  // A one-second tone cut after a quarter of its samples: the header
  // still claims one second.
  const auto cut = vtest::temp_sounds() / "engine_cut.wav";
  vtest::write_tone(cut, 1.0f);
  // Keeps the 44 header bytes and 22050 / 4 = 5512 samples (integer division) of 2 bytes each,
  // 11068 bytes in all.
  std::filesystem::resize_file(cut, 44 + 22050 / 4 * 2);
  std::vector<std::int16_t> samples;
  int channels = 0, rate = 0;
  ASSERT_TRUE(SoundFileReader::decode_file(cut.string(), samples, channels, rate));
  // Decoding a cut file succeeds with the samples that are present; the length in the header is
  // not filled up with silence.
  EXPECT_EQ(samples.size(), 22050u / 4);
  ISoundSource* source = engine_->add_sound_source_from_file(cut.string(), SM_PRELOADED);
  ASSERT_NE(source, nullptr);
  // The length follows the decoded samples, 5512 / 22050 = 0.24998 s, and not the second the
  // header claims.
  EXPECT_NEAR(source->get_play_length(), 0.25, 0.001);
}

TEST_P(AudioEngineTest, ASoundFinishesByItselfAfterItsLength) {
  ISoundSource* source = engine_->add_sound_source_from_file(short_tone_, SM_PRELOADED);
  ASSERT_NE(source, nullptr);
  // Moves the engine's clock past the tone's whole length first. An output that measured from the
  // engine's start instead of the sound's would end the sound at once.
  engine_->render(0.3);  // time before a sound starts is not its time
  SoundPtr sound = engine_->play_3d(source, Ogre::Vector3(1, 2, 3), {});
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->get_position(), Ogre::Vector3(1, 2, 3));
  EXPECT_FALSE(sound->is_finished());
  // The two waits add up: 150 ms must pass without an end, then the end must come within 100 ms
  // more. The 0.2 s tone is thus held to a window from 0.15 s to 0.25 s.
  EXPECT_FALSE(update_until([&] { return sound->is_finished(); }, 150ms))
      << "a 0.2 s sound ended before 0.15 s of it had played";
  ASSERT_TRUE(update_until([&] { return sound->is_finished(); }, 100ms))
      << "a 0.2 s sound still played after 0.25 s";
  EXPECT_EQ(sound->get_stop_cause(), SC_FINISHED);
  EXPECT_EQ(engine_->get_playing_sound_count(), 0);
}

// One source plays twice here, once paused and once running, so stopping the second must leave the
// first untouched.
TEST_P(AudioEngineTest, PausedSoundsWaitAndStoppedSoundsEndWithStopCause) {
  ISoundSource* source = engine_->add_sound_source_from_file(short_tone_, SM_PRELOADED);
  tPlayOptions paused;
  paused.paused = true;
  SoundPtr waiting = engine_->play_2d(source, paused);
  SoundPtr stopped = engine_->play_2d(source, {});
  ASSERT_TRUE(waiting && stopped);
  EXPECT_EQ(waiting->get_position(), Ogre::Vector3::ZERO);
  // stop() takes effect at once: the checks below run with no render or update between.
  stopped->stop();
  EXPECT_TRUE(stopped->is_finished());
  EXPECT_EQ(stopped->get_stop_cause(), SC_STOPPED);
  // 400 ms is twice the tone's length, so a paused sound whose time still ran would have finished
  // by now.
  EXPECT_FALSE(update_until([&] { return waiting->is_finished(); }, 400ms));
  waiting->set_is_paused(false);
  // The limit is left at its default of 10 s, as only the end and its cause matter here, not the
  // moment.
  EXPECT_TRUE(update_until([&] { return waiting->is_finished(); }));
  EXPECT_EQ(waiting->get_stop_cause(), SC_FINISHED);
}

TEST_P(AudioEngineTest, PauseAllHoldsSoundsPastTheirLength) {
  // The pause menu pauses every sound; one shorter than the pause must
  // not count as finished, or the music would move on while paused.
  SoundPtr sound =
      engine_->play_2d(engine_->add_sound_source_from_file(short_tone_, SM_PRELOADED), {});
  ASSERT_NE(sound, nullptr);
  engine_->set_all_sounds_paused(true);
  // The pause lasts 500 ms against a tone of 200 ms, long enough for a sound timed by the engine's
  // clock alone to be taken for finished.
  EXPECT_FALSE(update_until([&] { return sound->is_finished(); }, 500ms));
  // A paused sound still counts as playing, so a count of zero means that nothing is left to
  // resume.
  EXPECT_EQ(engine_->get_playing_sound_count(), 1);
  engine_->set_all_sounds_paused(false);
  EXPECT_TRUE(update_until([&] { return sound->is_finished(); }));
  EXPECT_EQ(sound->get_stop_cause(), SC_FINISHED);
}

// Uses the 5 s tone so that neither sound can end by itself, which would give SC_FINISHED in place
// of SC_STOPPED. One 2D and one 3D sound show that the calls reach both kinds.
TEST_P(AudioEngineTest, StopAllAndPauseAllReachEverySound) {
  ISoundSource* source = engine_->add_sound_source_from_file(long_tone_, SM_PRELOADED);
  SoundPtr a = engine_->play_2d(source, {});
  SoundPtr b = engine_->play_3d(source, Ogre::Vector3::ZERO, {});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(engine_->get_playing_sound_count(), 2);
  engine_->set_all_sounds_paused(true);
  EXPECT_TRUE(a->get_is_paused() && b->get_is_paused());
  engine_->set_all_sounds_paused(false);
  EXPECT_FALSE(a->get_is_paused() || b->get_is_paused());
  engine_->stop_all_sounds();
  // An update follows the stop before the count of playing sounds is read.
  engine_->update();
  EXPECT_EQ(a->get_stop_cause(), SC_STOPPED);
  EXPECT_EQ(b->get_stop_cause(), SC_STOPPED);
  EXPECT_EQ(engine_->get_playing_sound_count(), 0);
}

TEST_P(AudioEngineTest, StreamedMusicPlaysOnAcrossUpdatesAndLoops) {
  const auto music = (vtest::staged_sfx() / "menu" / "buy_my_heart_tessa_audio.OGG").string();
  ISoundSource* source = engine_->add_sound_source_from_file(music, SM_STREAMED);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->get_stream_mode(), SM_STREAMED);
  // With more than two minutes of music, the 1.2 s played below come nowhere near its end, so a
  // finish there could only mean that the stream ran dry between updates.
  EXPECT_GT(source->get_play_length(), 120.0);
  SoundPtr sound = engine_->play_2d(source, {});
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(update_until([&] { return sound->is_finished(); }, 1200ms));

  tPlayOptions looped;
  looped.looped = true;
  // The short tone is streamed as well, so looping has to work by rewinding the file and not by
  // repeating one loaded buffer.
  SoundPtr loop =
      engine_->play_2d(engine_->add_sound_source_from_file(short_tone_, SM_STREAMED), looped);
  ASSERT_NE(loop, nullptr);
  // 600 ms are three lengths of the tone. The music plays on beside it, as render() moves every
  // sound forward.
  EXPECT_FALSE(update_until([&] { return loop->is_finished(); }, 600ms))
      << "a looped 0.2 s sound ended";
  loop->stop();
  sound->stop();
  // SC_STOPPED also shows that the music had not ended by itself during the 1.8 s played in both
  // waits.
  EXPECT_EQ(sound->get_stop_cause(), SC_STOPPED);
}

TEST_P(AudioEngineTest, VolumeSpeedAndDistancesAreKept) {
  SoundPtr sound = engine_->play_3d(engine_->add_sound_source_from_file(long_tone_, SM_PRELOADED),
                                    Ogre::Vector3::ZERO, {});
  ASSERT_NE(sound, nullptr);
  sound->set_volume(0.25f);
  EXPECT_FLOAT_EQ(sound->get_volume(), 0.25f);
  EXPECT_TRUE(sound->set_playback_speed(1.5f));
  // A speed of zero or below is refused with false and the former value stays, hence the 1.5
  // expected afterwards.
  EXPECT_FALSE(sound->set_playback_speed(0.0f));
  EXPECT_FALSE(sound->set_playback_speed(-1.0f));
  EXPECT_FLOAT_EQ(sound->get_playback_speed(), 1.5f);
  sound->set_min_distance(20.0f);
  // The maximum is set below the minimum on purpose: both values are kept as given, and neither
  // setter adjusts the other.
  sound->set_max_distance(3.0f);
  EXPECT_FLOAT_EQ(sound->get_min_distance(), 20.0f);
  EXPECT_FLOAT_EQ(sound->get_max_distance(), 3.0f);
  engine_->set_sound_volume(0.5f);
  EXPECT_FLOAT_EQ(engine_->get_sound_volume(), 0.5f);
  sound->stop();
}

// A SoundPtr may outlive its source. Removing the source stops the sound and clears its source
// pointer, so a holder finds null there and not a dangling pointer.
TEST_P(AudioEngineTest, RemovingASourceStopsItsSounds) {
  ISoundSource* source = engine_->add_sound_source_from_file(long_tone_, SM_PRELOADED);
  SoundPtr sound = engine_->play_2d(source, {});
  ASSERT_NE(sound, nullptr);
  engine_->remove_sound_source(long_tone_);
  EXPECT_EQ(engine_->get_sound_source(long_tone_), nullptr);
  // The cause is already set before the next update(), so the removal itself stops the sound.
  EXPECT_EQ(sound->get_stop_cause(), SC_STOPPED);
  EXPECT_EQ(sound->get_sound_source(), nullptr);
  engine_->update();
  EXPECT_EQ(engine_->get_playing_sound_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioEngineTest, ::testing::Values(OUTPUT_OPENAL, OUTPUT_NULL),
                         [](const auto& info) {
                           // The returned text becomes the last part of the test's name, where
                           // GoogleTest accepts only letters, digits and underscores.
                           return info.param == OUTPUT_OPENAL ? "OpenAl" : "Null";
                         });

TEST(SoundEngineOpening, OpensTheOutputOnItsOwnThreadAndLogsOnTheOneThatTakesIt) {
  // Records the thread of every log record.
  struct ThreadLog : vtest::LogCapture {
    // Passes the record on to the base first, so that contains() below still finds it, then notes
    // the thread that is writing.
    void write(const qapf::logging::tLogRecord& record) override {
      LogCapture::write(record);
      on.push_back(std::this_thread::get_id());
    }
    std::vector<std::thread::id> on;
  } log;
  // Declared after log, so that the capture exists before the opening begins and outlives it.
  SoundEngineOpening opening;
  std::unique_ptr<ISoundEngine> engine = opening.take();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->get_driver_name().rfind("OpenAL Soft", 0), 0u) << engine->get_driver_name();
  EXPECT_TRUE(log.contains("output OpenAL Soft"));
  // The loop below would pass on an empty list, so at least one record is required first.
  ASSERT_FALSE(log.on.empty());
  for (const std::thread::id& id : log.on) EXPECT_EQ(id, std::this_thread::get_id());
  // The output plays like one opened on the caller's thread.
  const auto tone = (vtest::temp_sounds() / "opening.wav").string();
  vtest::write_tone(tone, 0.2f);
  EXPECT_NE(engine->play_2d(engine->add_sound_source_from_file(tone, SM_PRELOADED), {}), nullptr);
  // take() hands the engine over to the caller, so a second call has nothing left to give and
  // returns null.
  EXPECT_EQ(opening.take(), nullptr) << "taken once";
}

TEST(OpenAlStreams, LoopedStreamEndsWhenItsFileLosesItsSamples) {
  // The file is cut to its header while a looped stream plays from it:
  // the stream runs out instead of rewinding forever.
  auto engine = create_driven_sound_engine();
  ASSERT_NE(engine, nullptr);
  const auto tone = vtest::temp_sounds() / "stream_cut.wav";
  vtest::write_tone(tone, 0.2f);
  tPlayOptions looped;
  looped.looped = true;
  SoundPtr sound =
      engine->play_2d(engine->add_sound_source_from_file(tone.string(), SM_STREAMED), looped);
  ASSERT_NE(sound, nullptr);
  // Leaves the 44 header bytes and no samples, so a rewind succeeds but reads nothing.
  std::filesystem::resize_file(tone, 44);
  // The bound is fifty lengths of the tone; a stream that kept rewinding fails the check below
  // instead of hanging the test.
  for (int step = 0; step < 1000 && !sound->is_finished(); ++step) {  // 10 s of sound
    engine->render(0.01);
    engine->update();
  }
  EXPECT_TRUE(sound->is_finished());
  // Running dry counts as an end of its own, not as a stop, even for a looped sound.
  EXPECT_EQ(sound->get_stop_cause(), SC_FINISHED);
}

// Uses the ordinary engine and not a driven one: nothing is rendered here, only the return values
// of the effect control are checked.
TEST(OpenAlEffects, EveryEffectKindCanBeEnabled) {
  auto engine = create_sound_engine();
  const auto tone = (vtest::temp_sounds() / "effects.wav").string();
  vtest::write_tone(tone, 1.0f);
  tPlayOptions options;
  // Effects are asked for when the sound is started, and the control fetched from it below is
  // expected to exist.
  options.enable_effects = true;
  SoundPtr sound = engine->play_2d(engine->add_sound_source_from_file(tone, SM_PRELOADED), options);
  ASSERT_NE(sound, nullptr);
  ISoundEffectControl* effects = sound->get_sound_effect_control();
  ASSERT_NE(effects, nullptr);
  EXPECT_FALSE(effects->is_effect_enabled());
  EXPECT_TRUE(effects->enable_chorus_effect({}));
  // A second kind is added while the first is on; one disable_all_effects() must then clear both.
  EXPECT_TRUE(effects->enable_echo_effect({}));
  EXPECT_TRUE(effects->is_effect_enabled());
  effects->disable_all_effects();
  EXPECT_FALSE(effects->is_effect_enabled());
  // Each kind on its own: the output offers each of them.
  EXPECT_TRUE(effects->enable_compressor_effect({}));
  // Switching off between the kinds keeps each result independent of the effects enabled before
  // it.
  effects->disable_all_effects();
  EXPECT_TRUE(effects->enable_distortion_effect({}));
  effects->disable_all_effects();
  EXPECT_TRUE(effects->enable_flanger_effect({}));
  effects->disable_all_effects();
  EXPECT_TRUE(effects->enable_gargle_effect({}));
  effects->disable_all_effects();
  EXPECT_TRUE(effects->enable_i3dl2_reverb_effect({}));
  effects->disable_all_effects();
  EXPECT_TRUE(effects->enable_param_eq_effect({}));
  effects->disable_all_effects();
  EXPECT_TRUE(effects->enable_waves_reverb_effect({}));
  sound->stop();
}

}  // namespace
}  // namespace ov::audio
