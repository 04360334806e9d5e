// The sound manager: variants, tags and fading, stop events, volumes,
// failures that are logged and skipped, and preloading (also the crowd's
// sounds before a match).

#include "SoundTestSupport.h"
#include "sound/CrowdAtmosphere.h"
#include "sound/SoundManager.h"
#include "sound/SoundTags.h"
#include "sound/audio/ISoundEffectControl.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <utility>

namespace ov {
namespace {

// Forwards to a real output and keeps every sound it started.
class RecordingEngine : public audio::ISoundEngine {
 public:
  // Takes over the inner engine. Calls are passed on to it, so the manager meets real playback and
  // the tests look at what went by.
  explicit RecordingEngine(std::unique_ptr<audio::ISoundEngine> inner) : inner_(std::move(inner)) {}
  std::string get_driver_name() const override { return inner_->get_driver_name(); }
  audio::ISoundSource* add_sound_source_from_file(const std::string& path,
                                                  audio::eStreamMode mode) override {
    // Counted before the call, so a file the inner engine refuses counts too. The preload tests
    // take this number as files read, which works because a source already loaded is to be looked
    // up and not added again.
    ++files_read;
    return inner_->add_sound_source_from_file(path, mode);
  }
  audio::ISoundSource* get_sound_source(const std::string& path) const override {
    return inner_->get_sound_source(path);
  }
  void remove_sound_source(const std::string& path) override { inner_->remove_sound_source(path); }
  audio::SoundPtr play_2d(audio::ISoundSource* source,
                          const audio::tPlayOptions& options) override {
    return record(inner_->play_2d(source, options));
  }
  audio::SoundPtr play_3d(audio::ISoundSource* source, const Ogre::Vector3& position,
                          const audio::tPlayOptions& options) override {
    return record(inner_->play_3d(source, position, options));
  }
  void stop_all_sounds() override { inner_->stop_all_sounds(); }
  void set_all_sounds_paused(bool paused) override { inner_->set_all_sounds_paused(paused); }
  int get_playing_sound_count() const override { return inner_->get_playing_sound_count(); }
  void set_listener_position(const Ogre::Vector3& p, const Ogre::Vector3& l, const Ogre::Vector3& v,
                             const Ogre::Vector3& u) override {
    // Kept in argument order; the volume test reads the position at index 0 and the viewing
    // direction at index 1.
    listener = {p, l, v, u};
    inner_->set_listener_position(p, l, v, u);
  }
  void set_sound_volume(float volume) override { inner_->set_sound_volume(volume); }
  float get_sound_volume() const override { return inner_->get_sound_volume(); }
  void update() override { inner_->update(); }

  // In starting order. The shared pointers keep sounds readable after the manager has dropped
  // them, for instance to see that a faded one was really stopped.
  std::vector<audio::SoundPtr> played;
  std::array<Ogre::Vector3, 4> listener{};
  int files_read = 0;

 private:
  audio::SoundPtr record(audio::SoundPtr sound) {
    // A refused play comes back as null; it is passed on but not kept, so the list holds no null
    // entries.
    if (sound) played.push_back(sound);
    return sound;
  }
  std::unique_ptr<audio::ISoundEngine> inner_;
};

// Exposes the stop report to test its cause mapping.
class ReportingSound : public Sound {
 public:
  using Sound::on_sound_stopped;
  using Sound::Sound;
};

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // OpenAL Soft mixing only when told: sounds play as far as the test
    // renders, however slowly the machine runs.
    std::unique_ptr<audio::IDrivenSoundEngine> driven = audio::create_driven_sound_engine();
    // A fatal failure here makes GoogleTest skip the test body, which would otherwise use null
    // pointers.
    ASSERT_NE(driven, nullptr);
    // This pointer and engine_ are taken before the objects are moved on. Ownership runs from
    // sound_ to the recording engine to the driven output, so both pointers dangle once sound_ is
    // reset.
    output_ = driven.get();
    auto recording = std::make_unique<RecordingEngine>(std::move(driven));
    engine_ = recording.get();
    // Stands in for the manager's random numbers: hands out the queued draws in order, then 0,
    // which picks the first variant of a row. Every request is counted, including those answered
    // with 0.
    sound_ = std::make_unique<ReportingSound>(std::move(recording), [this] {
      ++draws_taken_;
      if (draws_.empty()) return 0;
      const std::int32_t d = draws_.front();
      draws_.pop_front();
      return d;
    });
    sound_->add_listener(&listener_);
  }
  // Frees the manager while all other members still exist. Left to the destructor it would outlive
  // draws_, which is declared after it and which its draw function uses.
  void TearDown() override { sound_.reset(); }

  // The id of the last sound the manager played, read back from a stop
  // event: stops every sound and reports them.
  int stop_all_and_report() {
    // Old events go first, so the answer can come from this stop alone. The update by 0 seconds
    // reports the stopped sounds without advancing time. With several sounds active the last one
    // reported counts; with none the result is -100, which cannot be confused with -1, the id of a
    // sound outside the table.
    listener_.events.clear();
    sound_->get_engine().stop_all_sounds();
    sound_->update(0.0f);
    return listener_.events.empty() ? -100 : listener_.events.back().sound_id;
  }

  void update_for(float seconds) {
    // Adding 0.5 before the cut rounds to the nearest tick, so float error cannot lose one: 59/30
    // s gives 59 ticks and 2 s gives 60.
    for (int tick = 0; tick < static_cast<int>(seconds * 30.0f + 0.5f); ++tick)
      sound_->update(1.0f / 30.0f);
  }

  vtest::LogCapture log_;
  vtest::RecordingListener listener_;
  audio::IDrivenSoundEngine* output_ = nullptr;  // the output under engine_
  RecordingEngine* engine_ = nullptr;
  std::unique_ptr<ReportingSound> sound_;
  std::deque<std::int32_t> draws_;
  int draws_taken_ = 0;
};

TEST_F(SoundManagerTest, NamesItsResourceGroups) {
  EXPECT_EQ(sound_->get_resource_group_name(2), "GameSound");
}

// A row to play, the draw offered to it, the id that must sound and how many draws the choice may
// use up.
struct tVariantCase {
  int row;
  std::int32_t draw;
  int expected_id;
  int draws_used;
};

TEST_F(SoundManagerTest, GroupVariantsFollowTheDraws) {
  const tVariantCase cases[] = {
      {0, 0, 0, 1},            // u = 0: first variant
      {0, 2147483647, 5, 1},   // u = 1: clamped to the last variant
      {0, 1073741824, 3, 1},   // u = 0.5: floor(3.0)
      {4, 1000000000, 23, 1},  // u = 0.466, 9 variants: index 4
      {22, 400000000, 71, 1},  // u = 0.186: index 1 of 70..75
      {18, 123, 61, 0},        // one id: always it, no draw
      {25, 123, 85, 0},
  };
  for (const tVariantCase& c : cases) {
    // Replaces the queue instead of adding to it: a row with one id leaves its draw untaken, and
    // the next case would get it. As an example of the choice, row 22 has six ids: 400000000 /
    // 2147483647 is 0.186, times 6 is 1.12, so index 1 and id 71.
    draws_ = {c.draw};
    draws_taken_ = 0;
    sound_->play_sound_group(c.row, Ogre::Vector3(1, 0, 2), 20.0f, 1.0f);
    EXPECT_EQ(stop_all_and_report(), c.expected_id) << "row " << c.row << " draw " << c.draw;
    EXPECT_EQ(draws_taken_, c.draws_used) << "row " << c.row;
    EXPECT_EQ(listener_.events.back().sound_group, c.row);
    EXPECT_EQ(listener_.events.back().position, Ogre::Vector3(1, 0, 2));
  }
}

TEST_F(SoundManagerTest, OwnGeneratorRepeatsTheSameVariantsEveryRun) {
  // Stops each sound before the next starts, so the events list the ids in playing order. The
  // listener is local and must be removed before the function returns, as the manager lives on.
  auto play_ten = [](Sound& manager) {
    std::vector<int> ids;
    vtest::RecordingListener heard;
    manager.add_listener(&heard);
    for (int i = 0; i < 10; ++i) {
      manager.play_sound_group(4, Ogre::Vector3::ZERO, 20.0f, 1.0f);
      manager.get_engine().stop_all_sounds();
      manager.update(0.0f);
    }
    for (const auto& e : heard.events) ids.push_back(e.sound_id);
    manager.remove_listener(&heard);
    return ids;
  };
  // The fixture's manager goes first and each block below ends before the next begins, so there is
  // one manager at a time. From here on engine_ and output_ must not be used.
  sound_.reset();
  std::vector<int> first, second;
  {
    // No draw function is given, so the manager uses its own generator; equal lists show that it
    // starts from the same state each time.
    Sound manager(audio::create_null_sound_engine());
    first = play_ten(manager);
  }
  {
    Sound manager(audio::create_null_sound_engine());
    second = play_ten(manager);
  }
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first, second);
  EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 2u) << "variants should differ";
}

TEST_F(SoundManagerTest, EmptyAndUnknownRowsPlayNothingAndNeverThrow) {
  // These rows exist but hold no ids, so they are passed over without a message, unlike the row
  // numbers outside the table below.
  for (int row : {26, 27, 28})
    EXPECT_NO_THROW(sound_->play_sound_group(row, Ogre::Vector3::ZERO, 20.0f, 1.0f));
  EXPECT_FALSE(log_.contains("unknown sound group"));
  for (int row : {-1, 29, 1000})
    EXPECT_NO_THROW(sound_->play_sound_group(row, Ogre::Vector3::ZERO, 20.0f, 1.0f));
  for (int id : {-5, 89})
    EXPECT_NO_THROW(sound_->play_sound(Ogre::Vector3::ZERO, id, 20.0f, 1.0f, SRG_GAME));
  // Id 0 is valid here; the resource group 7 is what must be refused.
  EXPECT_NO_THROW(sound_->play_sound(Ogre::Vector3::ZERO, 0, 20.0f, 1.0f, 7));
  EXPECT_EQ(sound_->get_active_sound_count(), 0);
  EXPECT_TRUE(engine_->played.empty());
  EXPECT_TRUE(log_.contains("unknown sound group -1"));
  EXPECT_TRUE(log_.contains("unknown sound group 29"));
  EXPECT_TRUE(log_.contains("unknown sound id 89"));
  EXPECT_TRUE(log_.contains("unknown sound resource group 7"));
}

TEST_F(SoundManagerTest, MissingOrDamagedFilesAreLoggedOnceAndSkipped) {
  // The step files are not in the scratch group, and a damaged one is.
  std::ofstream(vtest::temp_sounds() / "spieler_rennen_b.wav") << "garbage";
  // Three rounds over both files: the first failure must be remembered, or each round would log it
  // again.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NO_THROW(sound_->play_sound(Ogre::Vector3::ZERO, 0, 20.0f, 1.0f, SRG_TEMP));
    EXPECT_NO_THROW(sound_->play_sound(Ogre::Vector3::ZERO, 1, 20.0f, 1.0f, SRG_TEMP));
  }
  EXPECT_EQ(sound_->get_active_sound_count(), 0);
  int missing = 0, damaged = 0;
  for (const auto& record : log_.records) {
    // Adds 1 for each matching record. The missing file is matched by its full message, the
    // damaged one by its path alone.
    missing +=
        record.text.find("TempSounds/spieler_rennen_a.wav: file spieler_rennen_a.wav not found") !=
        std::string::npos;
    damaged += record.text.find("TempSounds/spieler_rennen_b.wav") != std::string::npos;
  }
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(damaged, 1);
  // The same file plays from its own group.
  sound_->play_sound(Ogre::Vector3::ZERO, 0, 20.0f, 1.0f, SRG_GAME);
  EXPECT_EQ(sound_->get_active_sound_count(), 1);
}

TEST_F(SoundManagerTest, FadingSoundAtFullVolumeStopsAfterTwoSeconds) {
  sound_->play_sound(Ogre::Vector3(3, 0, -4), 85, 20.0f, 1.0f, SRG_GAME, "goal_sounds");
  sound_->fade_out("goal_sounds");
  // One tick short of two seconds: the sound must still be active and nothing reported. The single
  // update below is the sixtieth tick and has to end it.
  update_for(59.0f / 30.0f);
  EXPECT_EQ(sound_->get_active_sound_count(), 1);
  EXPECT_TRUE(listener_.events.empty());
  sound_->update(1.0f / 30.0f);
  EXPECT_EQ(sound_->get_active_sound_count(), 0);
  ASSERT_EQ(listener_.events.size(), 1u);
  const tSoundEvent& e = listener_.events[0];
  EXPECT_EQ(e.sound_id, 85);
  EXPECT_EQ(e.sound_group, 25);
  EXPECT_EQ(e.position, Ogre::Vector3(3, 0, -4));
  EXPECT_EQ(e.cause, SSC_STOPPED);
  EXPECT_EQ(e.tag, "goal_sounds");
  // Asks the output's own sound, kept alive by the recorder: the manager must have stopped it and
  // not merely forgotten it.
  EXPECT_TRUE(engine_->played[0]->is_finished());
}

TEST_F(SoundManagerTest, TagsCompareByTextAndAnEmptyTagFadesNothing) {
  // Two separate strings with equal text; comparing addresses would fade just the first of the two
  // sounds.
  const std::string goal_a("goal_sounds"), goal_b(std::string("goal_") + "sounds");
  sound_->play_sound(Ogre::Vector3::ZERO, 62, 20.0f, 1.0f, SRG_GAME, goal_a);
  sound_->play_sound(Ogre::Vector3::ZERO, 63, 20.0f, 1.0f, SRG_GAME, goal_b);
  sound_->play_sound(Ogre::Vector3::ZERO, 64, 20.0f, 1.0f, SRG_GAME, "cheer_sounds");
  sound_->play_sound(Ogre::Vector3::ZERO, 65, 20.0f, 1.0f, SRG_GAME);
  // Sound 65 was started without a tag and must not be taken for a match of the empty one.
  sound_->fade_out("");
  sound_->fade_out(std::string("goal_sounds"));
  // The output is not rendered in this test, so no sound can run out by itself and both events
  // must come from the fade.
  update_for(2.0f);
  ASSERT_EQ(listener_.events.size(), 2u);
  EXPECT_EQ(listener_.events[0].sound_id, 62);
  EXPECT_EQ(listener_.events[1].sound_id, 63);
  EXPECT_EQ(sound_->get_active_sound_count(), 2);
}

TEST_F(SoundManagerTest, FinishedSoundsReportCauseZeroAndListenersMayPlayOn) {
  // A playlist-like listener: starts the next track when one ends by itself.
  struct NextTrack : SoundListener {
    Sound* manager = nullptr;
    std::vector<tSoundEvent> heard;
    void on_sound_stopped(const tSoundEvent& event) override {
      heard.push_back(event);
      // Starts a sound from inside the report, so update() must cope with its sounds changing
      // while it tells listeners. Answering to SSC_FINISHED alone keeps the later stop-all from
      // starting yet another track.
      if (event.cause == SSC_FINISHED) manager->play_menu_sound(MUSIC_SECOND, 1.0f, "buy_my");
    }
  } next;
  next.manager = sound_.get();
  sound_->add_listener(&next);
  sound_->play_sound(Ogre::Vector3(0, 1, 0), 0, 20.0f, 1.0f, SRG_GAME, "steps");
  // At most 500 steps of 0.02 s, left as soon as the end is heard. Both calls are needed: render()
  // moves the output forward, and update() notices that the sound has ended.
  for (int step = 0; step < 500 && next.heard.empty(); ++step) {  // 10 s of sound
    output_->render(0.02);
    sound_->update(0.02f);
  }
  ASSERT_EQ(next.heard.size(), 1u);
  EXPECT_EQ(next.heard[0].cause, SSC_FINISHED);
  EXPECT_EQ(next.heard[0].sound_id, 0);
  EXPECT_EQ(next.heard[0].tag, "steps");
  EXPECT_EQ(sound_->get_active_sound_count(), 1) << "the next track plays";
  // NextTrack hears this stop as well but starts nothing, so the id belongs to the track it
  // started before.
  EXPECT_EQ(stop_all_and_report(), MUSIC_SECOND);
  EXPECT_EQ(listener_.events.back().cause, SSC_STOPPED) << "stop-all is a stop, not an end";
  EXPECT_EQ(listener_.events.back().sound_group, 0);
  EXPECT_EQ(listener_.events.back().tag, "buy_my");
  sound_->remove_listener(&next);
}

TEST_F(SoundManagerTest, SoundsOutsideTheTableReportIdMinusOne) {
  vtest::write_tone(vtest::temp_sounds() / "extra_sound.wav", 0.5f);
  // Played by file name and not by id. The sound starts normally; just its report has no id to
  // give, hence -1.
  EXPECT_NE(sound_->start_2d_sound("extra_sound.wav", 1.0f, SRG_TEMP, false, false, "x"), nullptr);
  EXPECT_EQ(stop_all_and_report(), -1);
  EXPECT_EQ(listener_.events.back().sound_group, 0);
  EXPECT_EQ(listener_.events.back().position, Ogre::Vector3::ZERO);
}

TEST_F(SoundManagerTest, FindsIdsInSourceNamesAndGroupsOfIds) {
  // Folders and the case of the extension do not matter, but the rest of the name must match
  // whole: fan_ambient_spiel is the beginning of fan_ambient_spiel2, and they are ids 46 and 47.
  const std::pair<const char*, int> names[] = {
      {"./media/sfx/game/ball_netz_c.wav", 44},
      {"/opt/velmora/media/sfx/game/fan_ambient_spiel2.wav", 47},
      {"fan_ambient_spiel.wav", 46},
      {"media/sfx/menu/kelvo_dran_-_the_one_(120bpm)_tessa_audio.OGG", 88},
      {"media/sfx/game/fan_enttäuscht3.wav", 52},
      {"media/sfx/temp/extra.wav", -1},
  };
  for (const auto& [name, id] : names) EXPECT_EQ(sound_->find_sound_id(name), id) << name;
  // Ids that belong to no row, such as music or -1, give 0, which is also the number of a real
  // row; the result alone does not tell these apart.
  const std::pair<int, int> groups[] = {{44, 11}, {61, 18}, {70, 22}, {76, 21},
                                        {85, 25}, {86, 0},  {-1, 0}};
  for (const auto& [id, row] : groups) EXPECT_EQ(sound_->find_sound_group(id), row) << id;
}

TEST_F(SoundManagerTest, VolumesDistancesAndEffectsOfNewSounds) {
  sound_->set_game_volume(0.5f);
  sound_->set_menu_volume(0.25f);
  // The master volume goes to the engine and is not multiplied into single sounds: the effect
  // below has 0.4 * 0.5 = 0.2, not 0.16, and the music 1.0 * 0.25 = 0.25.
  sound_->set_master_volume(0.8f);
  EXPECT_FLOAT_EQ(engine_->get_sound_volume(), 0.8f);

  Sound::tEffectFlags chorus{};
  chorus[Sound::SE_CHORUS] = true;
  sound_->play_sound(Ogre::Vector3(5, 0, 5), 6, 20.0f, 0.4f, SRG_GAME, "", chorus);
  sound_->play_menu_sound(MUSIC_MENU, 1.0f, "mirano");
  sound_->play_sound(Ogre::Vector3::ZERO, 70, 10.0f, 1.0f, SRG_GAME);
  ASSERT_EQ(engine_->played.size(), 3u);

  const audio::SoundPtr& effect = engine_->played[0];
  EXPECT_FLOAT_EQ(effect->get_volume(), 0.2f);
  EXPECT_TRUE(effect->is_3d());
  EXPECT_FALSE(effect->get_is_paused());
  // The 20 is the distance passed to play_sound(); no argument of that call supplies the 3 checked
  // next.
  EXPECT_FLOAT_EQ(effect->get_min_distance(), 20.0f);
  EXPECT_FLOAT_EQ(effect->get_max_distance(), 3.0f);
  EXPECT_FLOAT_EQ(effect->get_playback_speed(), 1.0f);
  ASSERT_NE(effect->get_sound_effect_control(), nullptr);
  EXPECT_TRUE(effect->get_sound_effect_control()->is_effect_enabled());

  const audio::SoundPtr& music = engine_->played[1];
  EXPECT_FLOAT_EQ(music->get_volume(), 0.25f);
  EXPECT_FALSE(music->is_3d());
  EXPECT_FALSE(music->is_looped());
  EXPECT_EQ(music->get_sound_source()->get_stream_mode(), audio::SM_STREAMED);

  // Started without flags after a sound with chorus: effects belong to one call and must not carry
  // over.
  EXPECT_FALSE(engine_->played[2]->get_sound_effect_control()->is_effect_enabled());

  sound_->set_listener_position(Ogre::Vector3(0, 10, 30), Ogre::Vector3(0, 0, -1));
  EXPECT_EQ(engine_->listener[0], Ogre::Vector3(0, 10, 30));
  EXPECT_EQ(engine_->listener[1], Ogre::Vector3(0, 0, -1));
  // The call gave just position and direction; the manager fills in zero here and the y axis as
  // the last vector.
  EXPECT_EQ(engine_->listener[2], Ogre::Vector3::ZERO);
  EXPECT_EQ(engine_->listener[3], Ogre::Vector3::UNIT_Y);
}

TEST_F(SoundManagerTest, RefusedPlaybackSpeedIsLoggedAndSkipped) {
  // Applies to the sounds started afterwards. Both ways in are tried, a 3-D sound by row and a 2-D
  // sound by file name, and neither may leave a half-started sound in the active count.
  sound_->set_playback_speed(0.0f);
  EXPECT_NO_THROW(sound_->play_sound_group(3, Ogre::Vector3::ZERO, 20.0f, 1.0f));
  EXPECT_EQ(sound_->start_2d_sound("Hallensirene.wav", 1.0f, SRG_GAME, false, false), nullptr);
  EXPECT_EQ(sound_->get_active_sound_count(), 0);
  EXPECT_TRUE(log_.contains("Playback Speed error"));
}

TEST_F(SoundManagerTest, ListenersHearInRegistrationOrderUntilRemoved) {
  struct Ordered : SoundListener {
    std::vector<int>* order;
    int name;
    void on_sound_stopped(const tSoundEvent&) override { order->push_back(name); }
  };
  std::vector<int> order;
  Ordered first, second;
  first.order = second.order = &order;
  first.name = 1;
  second.name = 2;
  sound_->remove_listener(&listener_);
  sound_->add_listener(&first);
  sound_->add_listener(&second);
  sound_->play_sound(Ogre::Vector3::ZERO, 30, 20.0f, 1.0f, SRG_GAME);
  // Used here to stop and report; its result means nothing, as listener_ was removed above and
  // hears no event.
  stop_all_and_report();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  sound_->remove_listener(&first);
  sound_->play_sound(Ogre::Vector3::ZERO, 30, 20.0f, 1.0f, SRG_GAME);
  stop_all_and_report();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

TEST_F(SoundManagerTest, ListenersChangedDuringAStopEvent) {
  // Listeners 1, 2 and 3 (and 4, registered by a listener); one of them
  // changes the list while it hears the first event. A listener removed
  // then is not told that event (nor any later); one added then is told
  // from the next event on.
  struct Named : SoundListener {
    std::vector<int>* heard = nullptr;
    int name = 0;
    std::function<void()> once;
    void on_sound_stopped(const tSoundEvent&) override {
      heard->push_back(name);
      // Empties the member before the function runs, so the list is changed at the first event
      // only. The returned temporary keeps the function alive during the call.
      if (once) std::exchange(once, nullptr)();
    }
  };
  // In "removes an earlier one", listener 1 has already heard the event when 2 removes it, so the
  // first event reaches 1, 2, 3 and the next 2, 3. In the last case 3 is removed and added again
  // before its turn: it misses the first event and hears the next.
  struct tCase {
    const char* what;
    int actor;                     // the listener that changes the list
    std::vector<int> removes;      // in this order
    std::vector<int> adds;         // after the removals
    std::vector<int> first, next;  // who hears the first and the next event
  } cases[] = {
      {"removes a later one", 1, {2}, {}, {1, 3}, {1, 3}},
      {"removes itself", 2, {2}, {}, {1, 2, 3}, {1, 3}},
      {"removes an earlier one", 2, {1}, {}, {1, 2, 3}, {2, 3}},
      {"removes all the others", 1, {2, 3}, {}, {1}, {1}},
      {"adds one", 1, {}, {4}, {1, 2, 3}, {1, 2, 3, 4}},
      {"removes one and adds it again", 1, {3}, {3}, {1, 2}, {1, 2, 3}},
  };
  vtest::write_tone(vtest::temp_sounds() / "listeners.wav", 0.5f);
  sound_->start_2d_sound("listeners.wav", 1.0f, SRG_TEMP, false, false);
  // One sound serves all cases: the events are raised by calling on_sound_stopped() directly,
  // while the sound itself stays active.
  const audio::SoundPtr played = engine_->played.back();
  sound_->remove_listener(&listener_);
  for (const tCase& c : cases) {
    std::vector<int> heard;
    // Index 0 is not registered, so that index and listener number agree.
    Named named[5];
    for (int i = 1; i <= 4; ++i) {
      named[i].heard = &heard;
      named[i].name = i;
    }
    named[c.actor].once = [&] {
      for (int r : c.removes) sound_->remove_listener(&named[r]);
      for (int a : c.adds) sound_->add_listener(&named[a]);
    };
    for (int i = 1; i <= 3; ++i) sound_->add_listener(&named[i]);
    sound_->on_sound_stopped(*played, 0, "");
    EXPECT_EQ(heard, c.first) << c.what;
    heard.clear();
    sound_->on_sound_stopped(*played, 0, "");
    EXPECT_EQ(heard, c.next) << c.what;
    // Removes all five whether registered or not, so removing an unknown listener must do no harm.
    // The objects end with this round and may not stay in the manager's list.
    for (Named& n : named) sound_->remove_listener(&n);
  }

  // Two sounds that stop in one update: a listener removed while the first
  // is reported does not hear the second.
  sound_->get_engine().stop_all_sounds();
  // Reports the sound left over from the cases while nobody is registered, so its event cannot
  // enter the list below.
  sound_->update(0.0f);
  std::vector<int> heard;
  Named first, second;
  first.heard = second.heard = &heard;
  first.name = 1;
  second.name = 2;
  first.once = [&] { sound_->remove_listener(&second); };
  sound_->add_listener(&first);
  sound_->add_listener(&second);
  sound_->play_sound(Ogre::Vector3::ZERO, 30, 20.0f, 1.0f, SRG_GAME);
  sound_->play_sound(Ogre::Vector3::ZERO, 31, 20.0f, 1.0f, SRG_GAME);
  sound_->get_engine().stop_all_sounds();
  sound_->update(0.0f);
  // First hears both sounds. It removes second while the first sound is reported, before second's
  // turn, so second hears neither.
  EXPECT_EQ(heard, (std::vector<int>{1, 1}));
  sound_->remove_listener(&first);
}

TEST_F(SoundManagerTest, StopCausesPassAsZeroOneTwoOrMinusOne) {
  vtest::write_tone(vtest::temp_sounds() / "cause.wav", 0.5f);
  sound_->start_2d_sound("cause.wav", 1.0f, SRG_TEMP, false, false);
  const audio::SoundPtr played = engine_->played.back();
  // Causes 0 to 2 pass unchanged; values on either side, such as 3 and -7, become -1.
  const std::pair<int, int> causes[] = {{0, 0}, {1, 1}, {2, 2}, {3, -1}, {-1, -1}, {-7, -1}};
  for (const auto& [given, reported] : causes) {
    listener_.events.clear();
    // Called directly, because the manager must map even numbers that are not among the known
    // causes.
    sound_->on_sound_stopped(*played, given, "t");
    ASSERT_EQ(listener_.events.size(), 1u);
    EXPECT_EQ(listener_.events[0].cause, reported) << given;
  }
}

TEST_F(SoundManagerTest, MenuPlaylistGoesOnOnlyAfterATrackEndsByItself) {
  // The menu music rules: an ended track is followed by the other menu
  // track; a faded or stopped one is followed by nothing.
  struct MenuPlaylist : SoundListener {
    Sound* manager = nullptr;
    std::vector<int> started;
    void on_sound_stopped(const tSoundEvent& e) override {
      // Fades and stop-all both arrive as SSC_STOPPED, so this line alone keeps the playlist quiet
      // after them. Any other cause goes on to the choice by tag.
      if (e.cause == SSC_STOPPED) return;
      if (e.tag == sound_tags::MUSIC_MIRANO)
        start(MUSIC_SECOND, sound_tags::MUSIC_BUY_MY);
      else if (e.tag == sound_tags::MUSIC_BUY_MY)
        start(MUSIC_MENU, sound_tags::MUSIC_MIRANO);
    }
    void start(int id, const std::string& tag) {
      // Noted for starts by the test and by the callback alike, so the list shows whether the
      // playlist went on by itself.
      started.push_back(id);
      manager->play_menu_sound(id, 1.0f, tag);
    }
  } playlist;
  playlist.manager = sound_.get();
  sound_->add_listener(&playlist);

  playlist.start(MUSIC_MENU, sound_tags::MUSIC_MIRANO);
  sound_->fade_out(std::string("mir") + "ano");  // another string with the same text
  update_for(2.0f);
  EXPECT_EQ(sound_->get_active_sound_count(), 0);

  playlist.start(MUSIC_MENU, sound_tags::MUSIC_MIRANO);
  sound_->get_engine().stop_all_sounds();  // silence while the options are applied
  // The stop reaches the listeners in this update; if the playlist answered it, a new track would
  // be active in the next check.
  sound_->update(0.0f);
  EXPECT_EQ(sound_->get_active_sound_count(), 0);
  // Both entries come from the test's own start() calls; a third would mean that the fade or the
  // stop was followed by a track.
  EXPECT_EQ(playlist.started, (std::vector<int>{MUSIC_MENU, MUSIC_MENU}));

  // A track that played to its end.
  playlist.start(MUSIC_MENU, sound_tags::MUSIC_MIRANO);
  // The end is reported by hand, since playing a whole track would take minutes of rendering; the
  // last recorded sound is the one just started.
  sound_->on_sound_stopped(*engine_->played.back(), SSC_FINISHED, sound_tags::MUSIC_MIRANO);
  EXPECT_EQ(playlist.started.back(), MUSIC_SECOND);
  sound_->remove_listener(&playlist);
}

TEST_F(SoundManagerTest, PreloadReadsEveryFileSoPlayingReadsNone) {
  sound_->preload_sounds();
  const tSoundTable& table = sound_->get_table();
  for (const auto& [id, name] : table.files) {
    const auto folder = vtest::staged_sfx() / (id >= MUSIC_MENU ? "menu" : "game");
    // The engine knows its sources by full path, so the folder must be the one the id's group
    // loads from.
    audio::ISoundSource* source = engine_->get_sound_source((folder / name).string());
    ASSERT_NE(source, nullptr) << name;
    EXPECT_EQ(source->get_stream_mode(),
              id >= MUSIC_MENU ? audio::SM_STREAMED : audio::SM_PRELOADED)
        << name;
  }
  const int read = engine_->files_read;
  for (int row = 0; row <= 25; ++row)
    sound_->play_sound_group(row, Ogre::Vector3::ZERO, 20.0f, 1.0f);
  sound_->play_menu_sound(MUSIC_MATCH, 1.0f, "the_one");
  EXPECT_EQ(engine_->files_read, read) << "no file is read after preloading";
  // Rows 0 to 25 give 26 sounds and the music makes 27: no sound was refused or stopped to make
  // room for another.
  EXPECT_EQ(sound_->get_active_sound_count(), 27);
  EXPECT_TRUE(listener_.events.empty());
}

// .wav and .ogg files in the folders of the four sound groups.
int count_sound_files() {
  int count = 0;
  // The listing does not go into subfolders; otherwise the menu and game files, which lie below
  // the first folder, would be counted twice.
  for (const auto& folder : {vtest::staged_sfx(), vtest::staged_sfx() / "menu",
                             vtest::staged_sfx() / "game", vtest::temp_sounds()})
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      // tolower() is undefined for negative values other than EOF, so a plain char has to pass
      // through unsigned char.
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (entry.is_regular_file() && (ext == ".wav" || ext == ".ogg")) ++count;
    }
  return count;
}

TEST_F(SoundManagerTest, PreloadOverUpdatesReadsOneFileAnUpdateAndPlaysWhatIsAskedAtOnce) {
  // Counted on disk and not from the table, because the scratch folder may hold files of other
  // tests that the table does not know.
  const int files = count_sound_files();
  sound_->preload_sounds_over_updates();
  EXPECT_EQ(engine_->files_read, 0) << "nothing is read before the next update";
  EXPECT_TRUE(sound_->is_preloading());

  // A sound asked for before its turn plays at once.
  sound_->play_sound_group(SR_WHISTLE_LONG, Ogre::Vector3::ZERO, 20.0f, 1.0f);
  EXPECT_EQ(sound_->get_active_sound_count(), 1);
  // The early request reads its own file and does not pull the rest of the preload along.
  EXPECT_EQ(engine_->files_read, 1);

  sound_->update(1.0f / 30.0f);
  EXPECT_EQ(engine_->files_read, 2) << "one file an update";
  // Leaves as soon as preloading is done; the bound, a few updates above one for each file, ends
  // the loop if it never is.
  for (int update = 0; update < files + 5 && sound_->is_preloading(); ++update)
    sound_->update(1.0f / 30.0f);
  EXPECT_FALSE(sound_->is_preloading());
  EXPECT_EQ(engine_->files_read, files) << "every file once, the one played early too";
  for (const auto& [id, name] : sound_->get_table().files) {
    const auto folder = vtest::staged_sfx() / (id >= MUSIC_MENU ? "menu" : "game");
    EXPECT_NE(engine_->get_sound_source((folder / name).string()), nullptr) << name;
  }

  // Asking again (new volumes from the options) reads nothing more.
  sound_->preload_sounds_over_updates();
  // False at once, before any update: with every file loaded there is nothing to queue.
  EXPECT_FALSE(sound_->is_preloading());
  sound_->update(1.0f / 30.0f);
  EXPECT_EQ(engine_->files_read, files);
}

TEST_F(SoundManagerTest, TheCrowdFinishesAPreloadStillRunningBeforeTheMatch) {
  sound_->preload_sounds_over_updates();
  // One update reads one file, so the preload is still under way when the crowd is created.
  sound_->update(1.0f / 30.0f);
  std::array<Ogre::Vector3, CrowdAtmosphere::BLOCK_COUNT> blocks{};
  CrowdAtmosphere crowd(*sound_, blocks);
  // The constructor must have read the remaining files itself, as no update ran in between.
  EXPECT_FALSE(sound_->is_preloading());
  const int read = engine_->files_read;
  EXPECT_EQ(read, count_sound_files());
  for (int row = 0; row <= 25; ++row)
    sound_->play_sound_group(row, Ogre::Vector3::ZERO, 20.0f, 1.0f);
  EXPECT_EQ(engine_->files_read, read) << "a match sound read its file while the match ran";
}

TEST_F(SoundManagerTest, TheCrowdsSoundsAreDecodedBeforeTheirFirstStart) {
  std::array<Ogre::Vector3, CrowdAtmosphere::BLOCK_COUNT> blocks;
  for (int i = 0; i < CrowdAtmosphere::BLOCK_COUNT; ++i)
    blocks[static_cast<std::size_t>(i)] = Ogre::Vector3(static_cast<float>(i), 3.0f, -2.0f * i);
  // Nothing was preloaded in this test, so the sources found below can come only from this
  // constructor.
  CrowdAtmosphere crowd(*sound_, blocks);

  std::set<std::string> crowd_files;
  for (int row :
       {SR_CROWD_AMBIENCE, SR_CROWD_DISAPPOINTED, SR_CROWD_ANGRY, SR_CROWD_SHORT_CHEER,
        SR_CROWD_LONG_CHEER, SR_CROWD_CLAPPING, SR_CROWD_WHISTLING, SR_CROWD_DRUMS, SR_CROWD_HORNS})
    for (int id : sound_->get_table().rows[static_cast<std::size_t>(row)].ids) {
      const std::string path =
          (vtest::staged_sfx() / "game" / sound_->get_table().files.at(id)).string();
      audio::ISoundSource* source = engine_->get_sound_source(path);
      ASSERT_NE(source, nullptr) << path << " is not loaded before the match";
      EXPECT_EQ(source->get_stream_mode(), audio::SM_PRELOADED) << path;
      // Remembered by path, the name a source carries, for the comparison with what was really
      // played at the end.
      crowd_files.insert(path);
    }

  // Every reaction at once over many frames, each frame's sounds stopped so
  // that the blocks start again, with variant draws spread over each row.
  const int read = engine_->files_read;
  // Nine evenly spaced draws in turn, from 0 to about 8/9 of the range. In a row of six, the steps
  // 0, 2, 4, 5, 7 and 8 scale to 0, 1.33, 2.67, 3.33, 4.67 and 5.33, so each index from 0 to 5
  // comes up.
  for (int k = 0; k < 4000; ++k)
    draws_.push_back(k % 9 * (qapf::RandomNumberGenerator::max_draw / 9));
  crowd.set_reactions(true, true, true, true);
  for (int frame = 0; frame < 40; ++frame) {
    crowd.update();
    // Frees the blocks for the next frame; without it sounds still playing could keep others from
    // starting, as the output is not rendered here.
    stop_all_and_report();
  }
  EXPECT_EQ(engine_->files_read, read) << "a crowd sound read its file while the match ran";
  std::set<std::string> played;
  for (const audio::SoundPtr& s : engine_->played)
    if (s->get_sound_source()) played.insert(s->get_sound_source()->get_name());
  // Closes a gap in the read count: a file that was never asked for would not have been read
  // either, so each one must have started at least once.
  for (const std::string& file : crowd_files)
    EXPECT_EQ(played.count(file), 1u) << file << " never started in the frames";
}

}  // namespace
}  // namespace ov
