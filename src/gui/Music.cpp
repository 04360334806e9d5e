/*
 * Turns mode changes and track endings into play and fade calls on an output. set_music_mode
 * starts a mode's first track; from then on on_sound_stopped picks the next one by the tag of the
 * track that ended, so the tags given to play must be the ones compared there.
 */
#include "gui/Music.h"

#include "sound/SoundManager.h"

namespace ov {
namespace gui {

const char* const MUSIC_MENU_TAG = "mirano";
const char* const MUSIC_SECOND_TAG = "buy_my";
const char* const MUSIC_MATCH_TAG = "the_one";

void SoundMusicOutput::play(int sound_id, const std::string& tag) {
  sound_.play_menu_sound(sound_id, 1.0f, tag);
}

void SoundMusicOutput::fade_out(const std::string& tag) {
  sound_.fade_out(tag);
}

void SoundMusicOutput::stop_all() {
  sound_.get_engine().stop_all_sounds();
}

MusicPlayer::MusicPlayer(IMusicOutput& output, std::function<float()> draw)
    : output_(output), draw_(std::move(draw)) {}

void MusicPlayer::start_sound(Sound& sound, float master, float effects, float music) {
  sound.preload_sounds_over_updates();
  sound.set_master_volume(master);
  sound.set_game_volume(effects);
  sound.set_menu_volume(music);
}

void MusicPlayer::set_music_mode(int mode) {
  if (mode == mode_) return;
  // The fades come before any play, since the new track may carry one of these tags and would be
  // faded too.
  output_.fade_out(MUSIC_MENU_TAG);
  output_.fade_out(MUSIC_SECOND_TAG);
  output_.fade_out(MUSIC_MATCH_TAG);
  if (mode == MM_MENU) {
    // mode_ still holds the previous mode here; it is updated last.
    if (mode_ != MM_SILENCE) output_.play(MUSIC_MENU_ID, MUSIC_MENU_TAG);
  } else if (mode == MM_MATCH) {
    play_match_track();
  } else if (mode == MM_SILENCE) {
    output_.stop_all();
  }
  mode_ = mode;
}

void MusicPlayer::on_sound_stopped(const tSoundEvent& event) {
  if (event.cause == SSC_STOPPED) return;
  if (mode_ == MM_MENU) {
    if (event.tag == MUSIC_MENU_TAG)
      output_.play(MUSIC_SECOND_ID, MUSIC_SECOND_TAG);
    else if (event.tag == MUSIC_SECOND_TAG)
      output_.play(MUSIC_MENU_ID, MUSIC_MENU_TAG);
  } else if (mode_ == MM_MATCH) {
    if (event.tag == MUSIC_SECOND_TAG || event.tag == MUSIC_MATCH_TAG) play_match_track();
  }
}

void MusicPlayer::play_match_track() {
  // Without a generator x is 0, which picks MUSIC_MATCH_ID, as does exactly 0.5.
  const float x = draw_ ? draw_() : 0.0f;
  if (x > 0.5f)
    output_.play(MUSIC_SECOND_ID, MUSIC_SECOND_TAG);
  else
    output_.play(MUSIC_MATCH_ID, MUSIC_MATCH_TAG);
}

}  // namespace gui
}  // namespace ov
