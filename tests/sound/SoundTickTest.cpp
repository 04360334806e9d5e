// What the match tick relies on: the group notification record the models
// send, and a manager update that allocates nothing while sounds play,
// fade and stream.

#include "AllocationCounter.h"
#include "SoundTestSupport.h"
#include "engine/SoundGroupNotify.h"
#include "sound/SoundManager.h"
#include "sound/SoundTags.h"

#include <gtest/gtest.h>

#include <memory>

namespace ov {
namespace {

TEST(SoundGroupNotification, DefaultsAndEffectFlags) {
  Sound::tSoundGroupNotifyParameter record;
  EXPECT_EQ(record.sound_group, -1);
  EXPECT_FLOAT_EQ(record.parameter, 20.0f);
  EXPECT_FLOAT_EQ(record.volume, 1.0f);
  EXPECT_EQ(record.position, Ogre::Vector3::ZERO);
  EXPECT_EQ(record.effect_flags(), Sound::tEffectFlags{});

  // effects is indexed like the flags: a nonzero entry at 1 has to come out as SE_CHORUS alone,
  // with the other flags still off.
  record.effects[1] = 1;
  Sound::tEffectFlags chorus{};
  chorus[Sound::SE_CHORUS] = true;
  EXPECT_EQ(record.effect_flags(), chorus);

  // Views tell the records apart by their dynamic type.
  std::unique_ptr<qapf::tNotifyViewParameter> base =
      std::make_unique<Sound::tSoundGroupNotifyParameter>(record);
  // The cast works on the object's real type, so it succeeds only if the copy behind the base
  // pointer is still a full sound record.
  auto* back = dynamic_cast<Sound::tSoundGroupNotifyParameter*>(base.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->effects[1], 1);
}

TEST(SoundGroupNotification, PlaysThroughTheManagerLikeTheSoundView) {
  // A draw fixed at 0 makes the variant choice repeatable, which lets the test name the exact
  // sound id below.
  Sound sound(audio::create_null_sound_engine(), [] { return 0; });
  vtest::RecordingListener listener;
  sound.add_listener(&listener);
  Sound::tSoundGroupNotifyParameter record;
  record.position = Ogre::Vector3(2, 0, 7);
  record.sound_group = SR_BALL_NET;
  sound.play_sound_group(record.sound_group, record.position, record.parameter, record.volume, {},
                         record.effect_flags());
  Sound::tSoundGroupNotifyParameter unset;  // row -1: logged, nothing plays
  sound.play_sound_group(unset.sound_group, unset.position, unset.parameter, unset.volume, {},
                         unset.effect_flags());
  // One active sound after two calls shows that the record with row -1 was turned away without
  // disturbing the first.
  EXPECT_EQ(sound.get_active_sound_count(), 1);
  // Stopping happens in the engine; the listener is told during the manager's next update, so both
  // calls are needed before looking at the events.
  sound.get_engine().stop_all_sounds();
  sound.update(0.0f);
  ASSERT_EQ(listener.events.size(), 1u);
  // With the draw at 0, the net row yields id 42.
  EXPECT_EQ(listener.events[0].sound_id, 42);
  EXPECT_EQ(listener.events[0].position, Ogre::Vector3(2, 0, 7));
}

TEST(SoundTick, UpdateAllocatesNothingWhileSoundsPlayFadeAndStream) {
  // OpenAL Soft mixing only when told, so that the sounds play 10 ms a tick
  // however slowly the machine runs.
  std::unique_ptr<audio::IDrivenSoundEngine> driven = audio::create_driven_sound_engine();
  ASSERT_NE(driven, nullptr);
  // Taken before the move below, which leaves driven null. The engine now belongs to the manager,
  // so this reference is good only while sound lives.
  audio::IDrivenSoundEngine& output = *driven;
  Sound sound(std::move(driven));
  vtest::RecordingListener listener;
  sound.add_listener(&listener);
  // Loading files allocates, so it is done here, ahead of the counted updates.
  sound.preload_sounds();
  sound.play_sound_group(SR_CROWD_AMBIENCE, Ogre::Vector3(0, 5, 20), 20.0f, 1.0f,
                         sound_tags::BACKGROUND_NOISE);
  sound.play_sound_group(SR_CROWD_DRUMS, Ogre::Vector3(0, 5, -20), 20.0f, 1.0f,
                         sound_tags::FAILURE_ATTACK_SOUNDS);
  sound.play_menu_sound(MUSIC_MATCH, 1.0f, sound_tags::MUSIC_THE_ONE);
  ASSERT_EQ(sound.get_active_sound_count(), 3);
  // Puts the drums into a fade, so that the counted updates cover fading next to plain playing and
  // the music.
  sound.fade_out(sound_tags::FAILURE_ATTACK_SOUNDS);
  sound.update(1.0f / 30.0f);  // first pass may size the scratch list

  // Summed over 30 ticks: the manager is told that 1 s passes in total, while the output renders
  // only 30 times 10 ms, or 0.3 s of sound.
  long allocations = 0;
  for (int tick = 0; tick < 30; ++tick) {
    // Rendered before counting starts, so that whatever the mixer allocates in this call is not
    // charged to the manager.
    output.render(0.01);  // the output consumes stream pieces
    vtest::start_counting_allocations();
    sound.set_listener_position(Ogre::Vector3(0, 10, 30), Ogre::Vector3(0, 0, -1));
    sound.update(1.0f / 30.0f);
    allocations += vtest::stop_counting_allocations();
  }
  EXPECT_EQ(allocations, 0);
  // Guards the zero above: if the sounds had ended early, the updates would have had little to do
  // and the count would prove nothing.
  EXPECT_EQ(sound.get_active_sound_count(), 3) << "nothing should have ended yet";
  EXPECT_TRUE(listener.events.empty());
}

// The null output, except that adding one file fails with a standard
// exception, as a header asking for more memory than there is would.
class FailingEngine : public audio::ISoundEngine {
 public:
  explicit FailingEngine(std::string failing) : failing_(std::move(failing)) {}
  std::string get_driver_name() const override { return inner_->get_driver_name(); }
  audio::ISoundSource* add_sound_source_from_file(const std::string& path,
                                                  audio::eStreamMode mode) override {
    // Any path containing the given text fails, and does so on each attempt, so the manager cannot
    // get past it by trying again. All other paths reach the null engine.
    if (path.find(failing_) != std::string::npos) throw std::bad_alloc();
    return inner_->add_sound_source_from_file(path, mode);
  }
  audio::ISoundSource* get_sound_source(const std::string& path) const override {
    return inner_->get_sound_source(path);
  }
  void remove_sound_source(const std::string& path) override { inner_->remove_sound_source(path); }
  audio::SoundPtr play_2d(audio::ISoundSource* source,
                          const audio::tPlayOptions& options) override {
    return inner_->play_2d(source, options);
  }
  audio::SoundPtr play_3d(audio::ISoundSource* source, const Ogre::Vector3& position,
                          const audio::tPlayOptions& options) override {
    return inner_->play_3d(source, position, options);
  }
  void stop_all_sounds() override { inner_->stop_all_sounds(); }
  void set_all_sounds_paused(bool paused) override { inner_->set_all_sounds_paused(paused); }
  int get_playing_sound_count() const override { return inner_->get_playing_sound_count(); }
  void set_listener_position(const Ogre::Vector3& p, const Ogre::Vector3& l, const Ogre::Vector3& v,
                             const Ogre::Vector3& u) override {
    inner_->set_listener_position(p, l, v, u);
  }
  void set_sound_volume(float volume) override { inner_->set_sound_volume(volume); }
  float get_sound_volume() const override { return inner_->get_sound_volume(); }
  void update() override { inner_->update(); }

 private:
  std::string failing_;
  // The wrapper owns the engine it forwards to, so sources and sounds handed out come from this
  // inner engine and not from the wrapper.
  std::unique_ptr<audio::ISoundEngine> inner_ = audio::create_null_sound_engine();
};

TEST(SoundTick, FileFailingWithAStandardExceptionIsLoggedAndSkipped) {
  vtest::LogCapture log;
  Sound sound(std::make_unique<FailingEngine>("ball_netz_b.wav"));
  // Playing twice and then preloading gives the manager three occasions to meet the same bad file;
  // none of them may let the exception out.
  for (int i = 0; i < 2; ++i)
    EXPECT_NO_THROW(sound.play_sound(Ogre::Vector3::ZERO, 43, 20.0f, 1.0f, SRG_GAME));
  EXPECT_NO_THROW(sound.preload_sounds());
  EXPECT_EQ(sound.get_active_sound_count(), 0);
  int reports = 0;
  // The comparison adds 1 for each matching record and 0 for the others.
  for (const auto& record : log.records)
    reports += record.text.find("skipping GameSound/ball_netz_b.wav") != std::string::npos;
  // Three occasions but one report: a broken file must not fill the log each time an event asks
  // for it.
  EXPECT_EQ(reports, 1);
  sound.play_sound(Ogre::Vector3::ZERO, 42, 20.0f, 1.0f, SRG_GAME);
  EXPECT_EQ(sound.get_active_sound_count(), 1) << "other files still play";
}

// Three sounds end in the same update, and the listener calls update again from inside each
// notification. If those nested calls were carried out, they would work on the list of sounds
// while the outer call is still going through it, and could report a sound twice or miss one.
TEST(SoundTick, ListenerUpdatingTheManagerWhileToldIsIgnored) {
  struct Reentrant : SoundListener {
    Sound* manager = nullptr;
    std::vector<int> heard;
    void on_sound_stopped(const tSoundEvent& event) override {
      heard.push_back(event.sound_id);
      manager->update(1.0f);
    }
  } listener;
  // Declared after the listener and so destroyed before it, which means the manager never outlives
  // the listener it points to.
  Sound sound(audio::create_null_sound_engine());
  listener.manager = &sound;
  sound.add_listener(&listener);
  for (int id : {16, 17, 18}) sound.play_sound(Ogre::Vector3::ZERO, id, 20.0f, 1.0f, SRG_GAME);
  sound.get_engine().stop_all_sounds();
  sound.update(0.0f);
  // Each id is heard once, in the order the sounds were started, although update was entered three
  // more times along the way.
  EXPECT_EQ(listener.heard, (std::vector<int>{16, 17, 18}));
  // The outer update must still finish its own work and drop all three ended sounds.
  EXPECT_EQ(sound.get_active_sound_count(), 0);
}

}  // namespace
}  // namespace ov
