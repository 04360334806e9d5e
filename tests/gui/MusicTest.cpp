// Menu and match music: the playlist, the mode switches and their fades.
#include "gui/Music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ov::gui;

// Stands in for the sound output and writes each call as one line of text in call order, so a test
// can compare which tracks were played and also whether the fades came before them. The player
// calls it and the test reads the log afterwards.
class RecordingOutput : public IMusicOutput {
 public:
  void play(int id, const std::string& tag) override {
    log.push_back("play " + std::to_string(id) + " " + tag);
  }
  void fade_out(const std::string& tag) override { log.push_back("fade " + tag); }
  void stop_all() override { log.push_back("stop all"); }
  // The plays only.
  std::vector<std::string> plays() const {
    std::vector<std::string> p;
    // A search that may start only at position 0 matches just the lines beginning with "play";
    // fades and "stop all" drop out and the order stays.
    for (const std::string& l : log)
      if (l.rfind("play", 0) == 0) p.push_back(l);
    return p;
  }
  std::vector<std::string> log;
};

// Builds the event that is handed straight to on_sound_stopped, so no sound has to run. The
// default cause is a track that ran to its end.
ov::tSoundEvent ended(const std::string& tag, int cause = ov::SSC_FINISHED) {
  ov::tSoundEvent e;
  e.tag = tag;
  e.cause = cause;
  return e;
}

TEST(Music, MenuTracksAlternateAndASecondMenuModeStartsNothing) {
  RecordingOutput out;
  MusicPlayer music(out, [] { return 0.0f; });
  EXPECT_EQ(music.get_music_mode(), MM_NONE);
  music.set_music_mode(MM_MENU);
  music.set_music_mode(MM_MENU);
  EXPECT_EQ(out.log, (std::vector<std::string>{"fade mirano", "fade buy_my", "fade the_one",
                                               "play 86 mirano"}));
  out.log.clear();
  // The end of one menu track starts the other; a tag that is not a menu track starts nothing.
  music.on_sound_stopped(ended("mirano"));
  music.on_sound_stopped(ended("buy_my"));
  music.on_sound_stopped(ended("other"));
  music.on_sound_stopped(ended("mirano", ov::SSC_STOPPED));  // faded: nothing follows
  EXPECT_EQ(out.plays(), (std::vector<std::string>{"play 87 buy_my", "play 86 mirano"}));
}

TEST(Music, MatchTracksAreDrawnAndFollowEachOther) {
  RecordingOutput out;
  // A draw above 0.5 picks buy_my and one up to and including 0.5 picks the_one: 0.5 gives
  // the_one, 0.51 gives buy_my.
  std::vector<float> draws = {0.9f, 0.2f, 0.5f, 0.51f};
  size_t next = 0;
  MusicPlayer music(out, [&] { return draws[next++]; });
  music.set_music_mode(MM_MATCH);
  music.on_sound_stopped(ended("buy_my"));
  music.on_sound_stopped(ended("the_one"));
  music.on_sound_stopped(ended("mirano"));  // a menu track ending in a match starts nothing
  music.on_sound_stopped(ended("the_one"));
  music.on_sound_stopped(ended("buy_my", ov::SSC_STOPPED));
  EXPECT_EQ(out.plays(), (std::vector<std::string>{"play 87 buy_my", "play 88 the_one",
                                                   "play 88 the_one", "play 87 buy_my"}));
  // One draw for the mode switch and one for each of the three match tracks that finished. The
  // menu track and the stopped one used none; a fifth draw would read past the vector.
  EXPECT_EQ(next, 4u);
}

TEST(Music, SilenceStopsEverythingAndTheMenuAfterItStaysQuiet) {
  RecordingOutput out;
  MusicPlayer music(out, [] { return 1.0f; });
  music.set_music_mode(MM_MENU);
  // Drops the menu track's own start, so that plays() below covers just what follows the silence.
  out.log.clear();
  music.set_music_mode(MM_SILENCE);  // the options are applied
  EXPECT_EQ(out.log.back(), "stop all");
  music.set_music_mode(MM_MENU);
  music.on_sound_stopped(ended("mirano", ov::SSC_STOPPED));
  EXPECT_TRUE(out.plays().empty());
  music.set_music_mode(MM_MATCH);
  EXPECT_EQ(out.plays(), std::vector<std::string>{"play 87 buy_my"});
}

}  // namespace

#include "GuiTestSupport.h"
#include "sound/SoundManager.h"

#include <memory>

namespace {

TEST(Music, PlaysThroughTheSoundManagerOnTheNullDevice) {
  vtest::gui_renderer();  // the root, which the sound manager needs
  const std::unique_ptr<ov::Sound> owned = std::make_unique<ov::Sound>();
  ov::Sound* sound = owned.get();
  ov::gui::MusicPlayer::start_sound(*sound, 0.8f, 0.6f, 0.4f);
  EXPECT_FLOAT_EQ(sound->get_master_volume(), 0.8f);
  EXPECT_FLOAT_EQ(sound->get_engine().get_sound_volume(), 0.8f);
  EXPECT_FLOAT_EQ(sound->get_game_volume(), 0.6f);
  EXPECT_FLOAT_EQ(sound->get_menu_volume(), 0.4f);

  ov::gui::SoundMusicOutput output(*sound);
  ov::gui::MusicPlayer music(output, [] { return 0.0f; });
  sound->add_listener(&music);
  const int before = sound->get_active_sound_count();
  music.set_music_mode(ov::gui::MM_MENU);
  sound->update(0.0f);
  EXPECT_EQ(sound->get_active_sound_count(), before + 1);
  // Silence stops it at once, and a stopped track starts no other.
  music.set_music_mode(ov::gui::MM_SILENCE);
  // No time passes in these updates, so the count cannot fall to 0 through a fade running out.
  sound->update(0.0f);
  sound->update(0.0f);
  EXPECT_EQ(sound->get_active_sound_count(), 0);
  // The player is destroyed before the sound manager, which would otherwise keep a pointer to a
  // dead listener.
  sound->remove_listener(&music);
}

}  // namespace
