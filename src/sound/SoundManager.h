#pragma once
// The game's sound manager: plays sounds of the table and random variants
// of its rows in 3-D or 2-D, fades tagged sounds out, moves the listener
// and tells listeners when sounds stop. Main thread only.
//
// A failed request (unknown id or row, a missing or undecodable file) is
// logged once and skipped: playing never throws, so a sound asked for from
// the match tick cannot end the match.

#include "engine/SoundGroupNotify.h"
#include "sound/SoundFileManager.h"
#include "sound/SoundListener.h"
#include "sound/SoundTable.h"
#include "sound/audio/ISoundEngine.h"

#include <OgreVector.h>
#include <qapf/Notification.h>
#include <qapf/RandomNumberGenerator.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ov {

// The game's sound: one per application, made by the shell after OGRE's
// start-up and handed to who plays sounds (the rendering's views, the GUI's
// music, the states); nothing finds it on its own.
class Sound {
 public:
  // Effect flags in this order; at most the first set one is used.
  enum eSoundEffect {
    SE_ECHO,
    SE_CHORUS,
    SE_WAVES_REVERB,
    SE_DISTORTION,
    SE_GARGLE,
    SE_COMPRESSOR,
    SE_FLANGER,
    SE_I3DL2_REVERB,
    SE_PARAM_EQ,
    SE_COUNT
  };
  static_assert(SE_COUNT == SOUND_EFFECT_COUNT, "one list of effects");
  using tEffectFlags = tSoundEffectFlags;

  // The match's request to play a group (match/SoundGroupNotify.h).
  using tSoundGroupNotifyParameter = ov::tSoundGroupNotifyParameter;

  // One draw of a uniform generator over [0, 2147483647]; picks variants.
  // By default the manager's own generator with its default seed, so the
  // variant sequence is the same in every run and independent of the
  // match's generator.
  using tVariantDraw = std::function<std::int32_t()>;

  // Opens the default output (the null output without a device).
  Sound();
  // With a given output, e.g. the null output in tests.
  explicit Sound(std::unique_ptr<audio::ISoundEngine> engine, tVariantDraw draw = {});
  virtual ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // 3-D at position; volume 0..1 times the group's volume (menu volume
  // for resource group 1, game volume otherwise); min_distance in metres.
  void play_sound(const Ogre::Vector3& position, int sound_id, float min_distance, float volume,
                  int resource_group, const std::string& tag = {},
                  const tEffectFlags& effects = {});
  // A random variant of the row, in the row's resource group.
  void play_sound_group(int row, const Ogre::Vector3& position, float min_distance, float volume,
                        const std::string& tag = {}, const tEffectFlags& effects = {});
  // 2-D in resource group 1, not looped (the music).
  void play_menu_sound(int sound_id, float volume, const std::string& tag = {});
  // 2-D by file name; the sound's effect control, or null.
  audio::ISoundEffectControl* start_2d_sound(const std::string& file_name, float volume,
                                             int resource_group, bool looped, bool paused,
                                             const std::string& tag = {});

  void set_listener_position(const Ogre::Vector3& position, const Ogre::Vector3& look_direction);
  // dt in seconds: reports finished sounds and lowers fading ones by
  // 0.5 volume per second, stopping them at 0.
  void update(float dt);
  // Every active sound whose tag has this text starts fading; an empty
  // tag fades nothing.
  void fade_out(const std::string& tag);
  // Loads (and decodes, unless streamed) every .wav and .ogg file of the
  // four resource groups, so that later plays read no file.
  void preload_sounds();
  // The same spread over the next updates, one file each, so that the
  // start does not wait for it; a sound asked for before its file's turn
  // loads it at once. Once asked, asking again does nothing.
  void preload_sounds_over_updates();
  // Loads at once whatever preload_sounds_over_updates still has to load
  // (before a match).
  void finish_preloading();
  bool is_preloading() const { return preload_next_ < preload_files_.size(); }
  // Loads (and decodes, unless streamed) every variant of the row, so that
  // its first play reads no file; an unknown row loads nothing.
  void preload_group(int row);

  // Listeners may add and remove listeners while they are told of a stop:
  // one removed then is not told of it (nor of any later stop), one added
  // then is told from the next stop on.
  void add_listener(SoundListener* listener);
  void remove_listener(SoundListener* listener);

  // First id whose file name occurs in name, else -1.
  int find_sound_id(const std::string& name) const;
  // First row holding the id, else 0.
  int find_sound_group(int sound_id) const;
  std::string get_resource_group_name(int index) const { return sound_resource_group_name(index); }

  // Volumes 0..1. Game volume ("effects") scales every group but 1, menu
  // volume ("music") group 1; the master volume is the output's.
  void set_game_volume(float volume) { game_volume_ = volume; }
  float get_game_volume() const { return game_volume_; }
  void set_menu_volume(float volume) { menu_volume_ = volume; }
  float get_menu_volume() const { return menu_volume_; }
  void set_master_volume(float volume);
  float get_master_volume() const { return master_volume_; }
  void set_playback_speed(float speed) { playback_speed_ = speed; }
  float get_playback_speed() const { return playback_speed_; }
  qapf::RandomNumberGenerator& get_random_generator() { return random_; }

  // The output, for stop-all and pause-all.
  audio::ISoundEngine& get_engine() { return *engine_; }
  const tSoundTable& get_table() const { return table_; }
  SoundFileManager* get_file_manager(int resource_group);
  int get_active_sound_count() const { return static_cast<int>(active_.size()); }

 protected:
  // Tells every listener, in registration order. cause 0, 1 and 2 pass
  // unchanged, anything else becomes -1.
  virtual void on_sound_stopped(const audio::ISound& sound, int cause, const std::string& tag);

 private:
  struct tActiveSound {
    audio::SoundPtr sound;
    std::string tag;
    bool fading = false;
  };

  struct tStoppedSound {
    audio::SoundPtr sound;
    std::string tag;
    int cause;
  };

  // Loads the file; null (logged once) when it cannot be had.
  audio::ISoundSource* find_source(const std::string& file_name, int resource_group);
  // Speed and volume of a new sound; false (logged, sound stopped) when
  // the output refuses the speed.
  bool set_up_sound(audio::ISound& sound, int resource_group, float volume);
  void enable_effect(audio::ISound& sound, const tEffectFlags& effects);
  void warn_once(const std::string& key, const std::string& text);

  tSoundTable table_;
  std::unique_ptr<audio::ISoundEngine> engine_;
  std::vector<std::unique_ptr<SoundFileManager>> file_managers_;  // by resource group index
  std::vector<tActiveSound> active_;                              // in start order
  std::vector<tStoppedSound> stopped_;     // scratch of update(), reported after the pass
  std::vector<SoundListener*> listeners_;  // not owned, registration order; null: removed
                                           // while listeners were being told
  int telling_ = 0;                        // nested reports to listeners running
  qapf::RandomNumberGenerator random_;
  tVariantDraw draw_;
  // Files preload_sounds_over_updates has listed: (resource group, name);
  // those from preload_next_ on are still to load.
  std::vector<std::pair<int, std::string>> preload_files_;
  std::size_t preload_next_ = 0;
  bool preload_listed_ = false;
  std::set<std::string> failed_files_;  // "<group>/<file>", skipped after the first failure
  std::set<std::string> warnings_;      // logged once each
  bool updating_ = false;
  float playback_speed_ = 1.0f;
  float game_volume_ = 1.0f;
  float menu_volume_ = 1.0f;
  float master_volume_ = 1.0f;
};

}  // namespace ov
