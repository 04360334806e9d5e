#pragma once
// The background music: the menu tracks alternate in the menus, a random
// one of the two match tracks follows another while a match is paused or
// shown, and a mode switch fades what plays. Started tracks and fades go
// through an output (the sound manager in the game, a recorder in tests).
#include "sound/SoundListener.h"

#include <functional>
#include <string>

namespace ov {
class Sound;
namespace gui {

enum eMusicMode { MM_MENU = 0, MM_MATCH = 1, MM_SILENCE = 2, MM_NONE = 3 };

// Sound ids and tags of the tracks in the sound table.
constexpr int MUSIC_MENU_ID = 86;           // "mirano"
constexpr int MUSIC_SECOND_ID = 87;         // "buy_my": second menu track, first match track
constexpr int MUSIC_MATCH_ID = 88;          // "the_one"
extern const char* const MUSIC_MENU_TAG;    // "mirano"
extern const char* const MUSIC_SECOND_TAG;  // "buy_my"
extern const char* const MUSIC_MATCH_TAG;   // "the_one"

class IMusicOutput {
 public:
  virtual ~IMusicOutput() = default;
  virtual void play(int sound_id, const std::string& tag) = 0;  // 2-D, volume 1.0
  virtual void fade_out(const std::string& tag) = 0;
  virtual void stop_all() = 0;
};

// Over the game's sound manager.
class SoundMusicOutput : public IMusicOutput {
 public:
  explicit SoundMusicOutput(Sound& sound) : sound_(sound) {}
  void play(int sound_id, const std::string& tag) override;
  void fade_out(const std::string& tag) override;
  void stop_all() override;

 private:
  Sound& sound_;
};

class MusicPlayer : public SoundListener {
 public:
  // draw: a uniform number in [0, 1] (the application's generator).
  MusicPlayer(IMusicOutput& output, std::function<float()> draw);

  // Volumes 0..1 of the settings into the sound manager: master (also the
  // output's overall volume), effects and music. The first call also has
  // every sound file loaded over the following updates.
  static void start_sound(Sound& sound, float master, float effects, float music);

  // 0 menu music, 1 match music, 2 silence. The same mode again does
  // nothing; a change fades every track out, then mode 0 starts the menu
  // track (not after silence), mode 1 a random match track, mode 2 stops
  // every sound at once.
  void set_music_mode(int mode);
  int get_music_mode() const { return mode_; }

  // A track that played to its end starts the next: in the menus the two
  // menu tracks alternate, in a match a random match track follows. Tracks
  // stopped or faded out (cause 1) start nothing.
  void on_sound_stopped(const tSoundEvent& event) override;

 private:
  void play_match_track();

  IMusicOutput& output_;
  std::function<float()> draw_;
  int mode_ = MM_NONE;
};

}  // namespace gui
}  // namespace ov
