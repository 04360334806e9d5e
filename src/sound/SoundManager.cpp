/*
 * Turns requests for sound ids, rows of variants or file names into playing sounds, and reports
 * their end. A request goes through find_source(), which loads the file, and set_up_sound(), which
 * applies speed and volume, before the sound joins active_. From then on update() owns its course:
 * it polls for the end, moves fades along and passes ended sounds to on_sound_stopped(), which
 * tells the listeners. It must be called regularly with the elapsed seconds, or nothing fades or
 * is reported. Listeners are plain pointers and have to be removed before they are destroyed.
 */
#include "sound/SoundManager.h"

#include "sound/audio/AudioLog.h"
#include "sound/audio/ISoundEffectControl.h"

#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <cctype>

namespace ov {

using audio::log_sound;

namespace {

constexpr float MAX_DISTANCE =
    3.0f;  // metres; below every minimum distance, so no attenuation beyond it
constexpr float FADE_PER_SECOND = 0.5f;
// A fade ends at this volume (-80 dB): summed float steps of dt * 0.5 stop a
// hair above zero, and a sound at full volume must be gone after 2 s.
constexpr float SILENT_VOLUME = 1e-4f;

// Compares the last four characters without regard to case, so "GOAL.OGG" passes. The lambda takes
// unsigned char because tolower() is undefined for negative values.
bool has_sound_extension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == ".wav" || ext == ".ogg";
}

}  // namespace

Sound::Sound() : Sound(audio::create_sound_engine()) {}

// A null engine is replaced by the null sound engine, which lets the other methods use engine_
// without a test. Without a draw function the object's own generator is used; that lambda captures
// `this` and so depends on the object staying at its address.
Sound::Sound(std::unique_ptr<audio::ISoundEngine> engine, tVariantDraw draw)
    : table_(make_sound_table()),
      engine_(engine ? std::move(engine) : audio::create_null_sound_engine()),
      draw_(std::move(draw)) {
  if (!draw_) draw_ = [this] { return random_.draw(); };
  // Built in index order, because get_file_manager() uses the resource group number as the index.
  // Each manager keeps a reference to the engine, which therefore has to exist first.
  for (int group = 0; group < SRG_COUNT; ++group)
    file_managers_.push_back(
        std::make_unique<SoundFileManager>(sound_resource_group_name(group), *engine_));
  engine_->set_sound_volume(master_volume_);
}

// The order matters: sounds are stopped and their handles dropped first, then the file managers
// go, and the engine they refer to goes last. Sounds stopped here are not reported to the
// listeners.
Sound::~Sound() {
  engine_->stop_all_sounds();
  active_.clear();
  listeners_.clear();
  file_managers_.clear();
  engine_.reset();
}

void Sound::set_master_volume(float volume) {
  master_volume_ = volume;
  engine_->set_sound_volume(volume);
}

// A number out of range gives null, which find_source() answers with a warning.
SoundFileManager* Sound::get_file_manager(int resource_group) {
  return resource_group >= 0 && resource_group < SRG_COUNT ? file_managers_[resource_group].get()
                                                           : nullptr;
}

void Sound::warn_once(const std::string& key, const std::string& text) {
  // insert() reports true only for a new key, so a request repeated every frame logs one line.
  if (warnings_.insert(key).second) log_sound(audio::LL_WARNING, text);
}

// Returns null instead of throwing, so that a missing or damaged file costs a sound and not the
// game. Preloading calls this too and ignores the result: the loaded resource stays with the file
// manager for later requests.
audio::ISoundSource* Sound::find_source(const std::string& file_name, int resource_group) {
  SoundFileManager* manager = get_file_manager(resource_group);
  if (!manager) {
    warn_once("group:" + std::to_string(resource_group),
              "unknown sound resource group " + std::to_string(resource_group));
    return nullptr;
  }
  const std::string group = sound_resource_group_name(resource_group);
  // A file that has failed is not tried again while its key is in the set, which spares a disk
  // access and a log line per request. The empty test comes first so that the key is not put
  // together when nothing has failed.
  if (!failed_files_.empty() && failed_files_.count(group + "/" + file_name)) return nullptr;
  std::string reason;
  try {
    return manager->load(file_name, group)->get_sound_source();
  } catch (const Ogre::Exception& e) {
    // Ogre::Exception derives from std::exception and must be caught first; its description is the
    // bare message without source position.
    reason = e.getDescription();
  } catch (const std::exception& e) {
    reason = e.what();  // e.g. a damaged header asking for more memory than there is
  }
  const std::string key = group + "/" + file_name;
  failed_files_.insert(key);
  log_sound(audio::LL_ERROR, "skipping " + key + ": " + reason);
  return nullptr;
}

// On false the sound is already stopped, and the caller must drop it without adding it to active_.
bool Sound::set_up_sound(audio::ISound& sound, int resource_group, float volume) {
  if (!sound.set_playback_speed(playback_speed_)) {
    warn_once("speed", "Playback Speed error");
    sound.stop();
    return false;
  }
  // The request's volume is scaled by its kind: with a game volume of 0.8, a request for 0.5 plays
  // at 0.4. The factor is read once here, at the start of the sound.
  sound.set_volume((resource_group == SRG_MENU ? menu_volume_ : game_volume_) * volume);
  return true;
}

void Sound::play_sound(const Ogre::Vector3& position, int sound_id, float min_distance,
                       float volume, int resource_group, const std::string& tag,
                       const tEffectFlags& effects) {
  auto file = table_.files.find(sound_id);
  if (file == table_.files.end()) {
    warn_once("id:" + std::to_string(sound_id), "unknown sound id " + std::to_string(sound_id));
    return;
  }
  audio::ISoundSource* source = find_source(file->second, resource_group);
  if (!source) return;
  audio::tPlayOptions options;
  // Started paused, so that speed, volume and distances are set before anything is heard.
  options.paused = true;
  options.enable_effects = true;
  audio::SoundPtr sound = engine_->play_3d(source, position, options);
  if (!sound || !set_up_sound(*sound, resource_group, volume)) return;
  sound->set_min_distance(min_distance);
  sound->set_max_distance(MAX_DISTANCE);
  sound->set_is_paused(false);
  // The handle kept here is what update() polls; a sound outside this list could be neither faded
  // nor reported.
  active_.push_back({sound, tag, false});
  enable_effect(*sound, effects);
}

// Switches on at most one effect, even when several flags are set. Without an effect control the
// sound plays on plain.
void Sound::enable_effect(audio::ISound& sound, const tEffectFlags& effects) {
  audio::ISoundEffectControl* control = sound.get_sound_effect_control();
  if (!control) return;
  // Tested in this order; the first flag set wins.
  if (effects[SE_CHORUS])
    control->enable_chorus_effect({50, 10, 25, 1.1f, true, 16, 90});
  else if (effects[SE_COMPRESSOR])
    control->enable_compressor_effect({0, 10, 200, -20, 3, 4});
  else if (effects[SE_DISTORTION])
    control->enable_distortion_effect({-18, 15, 2400, 2400, 8000});
  else if (effects[SE_ECHO])
    control->enable_echo_effect({50, 50, 500, 500, 0});
  else if (effects[SE_FLANGER])
    control->enable_flanger_effect({50, 100, -50, 0.25f, true, 2, 0});
  else if (effects[SE_GARGLE])
    control->enable_gargle_effect({20, true});
  else if (effects[SE_I3DL2_REVERB])
    control->enable_i3dl2_reverb_effect(
        {-1000, -100, 0, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 100, 100, 5000});
  else if (effects[SE_PARAM_EQ])
    control->enable_param_eq_effect({8000, 12, 0});
  else if (effects[SE_WAVES_REVERB])
    control->enable_waves_reverb_effect({0, 0, 1000, 0.001f});
}

void Sound::play_sound_group(int row, const Ogre::Vector3& position, float min_distance,
                             float volume, const std::string& tag, const tEffectFlags& effects) {
  if (row < 0 || row >= static_cast<int>(table_.rows.size())) {
    warn_once("row:" + std::to_string(row), "unknown sound group " + std::to_string(row));
    return;
  }
  const tSoundRow& entry = table_.rows[row];
  // An empty row is valid and stays silent without a warning.
  if (entry.ids.empty()) return;
  std::size_t index = 0;
  // A row with one id takes no draw, so it does not advance the random sequence.
  if (entry.ids.size() > 1) {
    // The draw function may come from the caller, so its result is forced into the range; a
    // negative value would otherwise become a wild index.
    const std::int32_t draw = std::clamp(draw_(), 0, qapf::RandomNumberGenerator::max_draw);
    const double u = static_cast<double>(draw) / qapf::RandomNumberGenerator::max_draw;
    // With three ids, u 0.5 gives 1.5 and so index 1. At the top u is exactly 1 and gives 3, which
    // min() brings back to the last index, 2.
    index = std::min(static_cast<std::size_t>(u * entry.ids.size()), entry.ids.size() - 1);
  }
  play_sound(position, entry.ids[index], min_distance, volume, entry.resource_group, tag, effects);
}

void Sound::play_menu_sound(int sound_id, float volume, const std::string& tag) {
  auto file = table_.files.find(sound_id);
  if (file == table_.files.end()) {
    warn_once("id:" + std::to_string(sound_id), "unknown sound id " + std::to_string(sound_id));
    return;
  }
  // SRG_MENU makes set_up_sound() use the menu volume, and a 2-D sound needs no position.
  start_2d_sound(file->second, volume, SRG_MENU, false, false, tag);
}

// Null can mean that the sound did not start or that it has no effect control, so it is no sure
// sign of failure. The sound itself stays in active_; callers get only the control.
audio::ISoundEffectControl* Sound::start_2d_sound(const std::string& file_name, float volume,
                                                  int resource_group, bool looped, bool paused,
                                                  const std::string& tag) {
  audio::ISoundSource* source = find_source(file_name, resource_group);
  if (!source) return nullptr;
  audio::tPlayOptions options;
  options.looped = looped;
  options.paused = paused;
  options.enable_effects = true;
  audio::SoundPtr sound = engine_->play_2d(source, options);
  if (!sound || !set_up_sound(*sound, resource_group, volume)) return nullptr;
  active_.push_back({sound, tag, false});
  return sound->get_sound_effect_control();
}

void Sound::set_listener_position(const Ogre::Vector3& position,
                                  const Ogre::Vector3& look_direction) {
  engine_->set_listener_position(position, look_direction, Ogre::Vector3::ZERO,
                                 Ogre::Vector3::UNIT_Y);
}

void Sound::update(float dt) {
  if (updating_) return;  // called again by a listener while it is told: the running pass goes on
  // Clears the flag on every way out, also when a listener throws; a flag left set would turn all
  // later updates into nothing.
  struct tUpdating {
    bool& flag;
    explicit tUpdating(bool& f) : flag(f) { flag = true; }
    ~tUpdating() { flag = false; }
  } updating(updating_);
  engine_->update();
  // One file per call spreads the loading: 200 listed files take 200 updates. The index moves on
  // before the load, so a failing file does not hold up the rest.
  if (is_preloading()) {
    const auto& [group, name] = preload_files_[preload_next_++];
    find_source(name, group);
  }
  // Take the stopped sounds out first and tell the listeners afterwards:
  // they may start or fade sounds while they are told. The list keeps its
  // capacity, so a tick allocates nothing.
  stopped_.clear();
  // No step in the loop header, because erase() already returns the next entry; only a sound that
  // plays on advances the iterator.
  for (auto entry = active_.begin(); entry != active_.end();) {
    audio::ISound& sound = *entry->sound;
    int cause = SSC_UNKNOWN;
    if (sound.is_finished()) {
      cause = sound.get_stop_cause() == audio::SC_FINISHED ? SSC_FINISHED : SSC_STOPPED;
    } else if (entry->fading) {
      // The fade starts from the sound's present volume, so quieter sounds end sooner: from 0.7,
      // steps of 0.01 at a dt of 0.02 reach silence after about 1.4 s.
      const float volume = sound.get_volume() - dt * FADE_PER_SECOND;
      sound.set_volume(std::max(0.0f, volume));
      if (volume <= SILENT_VOLUME) {
        sound.stop();
        cause = SSC_STOPPED;
      }
    }
    // SSC_UNKNOWN serves here as the mark for "still playing", as both ways of ending have set
    // another cause.
    if (cause == SSC_UNKNOWN) {
      ++entry;
      continue;
    }
    // Moved out before the erase, so the handle stays valid until the listeners have heard of it.
    stopped_.push_back({std::move(entry->sound), std::move(entry->tag), cause});
    entry = active_.erase(entry);
  }
  // Walking stopped_ directly is possible because an update() called by a listener returns at once
  // and cannot change the list.
  for (const tStoppedSound& stopped : stopped_)
    on_sound_stopped(*stopped.sound, stopped.cause, stopped.tag);
  stopped_.clear();
}

// Only marks the sounds; update() lowers them. Repeating the call changes nothing for sounds
// already marked, and a sound started later under the same tag plays normally. An empty tag is
// refused, or all untagged sounds would fade together.
void Sound::fade_out(const std::string& tag) {
  if (tag.empty()) return;
  for (tActiveSound& entry : active_)
    if (entry.tag == tag) entry.fading = true;
}

// Ids without a file are passed over without a warning; one appears when such an id is played.
void Sound::preload_group(int row) {
  if (row < 0 || row >= static_cast<int>(table_.rows.size())) return;
  const tSoundRow& entry = table_.rows[row];
  for (int id : entry.ids)
    if (auto file = table_.files.find(id); file != table_.files.end())
      find_source(file->second, entry.resource_group);
}

void Sound::preload_sounds() {
  // Lists the folders anew: a file added since is loaded too.
  preload_listed_ = false;
  preload_files_.clear();
  preload_next_ = 0;
  preload_sounds_over_updates();
  finish_preloading();
}

void Sound::preload_sounds_over_updates() {
  // The folders are listed once; further calls leave the list and the place reached in it alone.
  if (preload_listed_) return;
  preload_listed_ = true;
  auto& groups = Ogre::ResourceGroupManager::getSingleton();
  for (int index = 0; index < SRG_COUNT; ++index) {
    const std::string group = sound_resource_group_name(index);
    // OGRE throws when asked to list a group that does not exist.
    if (!groups.resourceGroupExists(group)) continue;
    auto names = groups.listResourceNames(group, false);
    for (const std::string& name : *names)
      if (has_sound_extension(name)) preload_files_.emplace_back(index, name);
  }
}

// Goes on from preload_next_, where update() may have left off, so files already taken from the
// list are not requested again.
void Sound::finish_preloading() {
  while (is_preloading()) {
    const auto& [group, name] = preload_files_[preload_next_++];
    find_source(name, group);
  }
}

// A listener added twice is told twice, and each remove_listener() takes out one entry.
void Sound::add_listener(SoundListener* listener) {
  if (listener) listeners_.push_back(listener);
}

void Sound::remove_listener(SoundListener* listener) {
  auto found = std::find(listeners_.begin(), listeners_.end(), listener);
  if (found == listeners_.end()) return;
  // While listeners are told the slot is only emptied, so the running
  // report skips it and keeps its place; the list is tidied afterwards.
  if (telling_ > 0)
    *found = nullptr;
  else
    listeners_.erase(found);
}

// A substring search, because the source's name carries the folder as well: "sfx/horn.ogg"
// contains the table's "horn.ogg". The first match in table order decides.
int Sound::find_sound_id(const std::string& name) const {
  for (const auto& [id, file] : table_.files)
    if (name.find(file) != std::string::npos) return id;
  return -1;
}

// A sound may stand in several rows, and the lowest wins. Since 0 is also a real row, the result
// alone does not tell whether the sound was found.
int Sound::find_sound_group(int sound_id) const {
  for (std::size_t row = 0; row < table_.rows.size(); ++row) {
    const auto& ids = table_.rows[row].ids;
    if (std::find(ids.begin(), ids.end(), sound_id) != ids.end()) return static_cast<int>(row);
  }
  return 0;
}

// Builds one event and hands the same object to each listener. A cause outside the three known
// values is reported as SSC_UNKNOWN.
void Sound::on_sound_stopped(const audio::ISound& sound, int cause, const std::string& tag) {
  tSoundEvent event;
  const audio::ISoundSource* source = sound.get_sound_source();
  event.sound_id = source ? find_sound_id(source->get_name()) : -1;
  event.sound_group = find_sound_group(event.sound_id);
  event.position = sound.get_position();
  event.cause =
      (cause == SSC_FINISHED || cause == SSC_STOPPED || cause == SSC_OTHER) ? cause : SSC_UNKNOWN;
  event.tag = tag;
  // Walk the list itself, not a copy: a listener removed by another one is
  // not told; one added while telling lies beyond `count`.
  struct tTelling {
    Sound& sound;
    // A counter rather than a flag: if reports nest, only the outermost one removes the emptied
    // slots, so no inner report shifts entries under an outer loop. The destructor does this also
    // when a listener throws.
    explicit tTelling(Sound& s) : sound(s) { ++sound.telling_; }
    ~tTelling() {
      if (--sound.telling_ == 0)
        sound.listeners_.erase(
            std::remove(sound.listeners_.begin(), sound.listeners_.end(), nullptr),
            sound.listeners_.end());
    }
  } telling(*this);
  const std::size_t count = listeners_.size();
  // Goes by index, as add_listener() may reallocate the vector during a call and would invalidate
  // an iterator.
  for (std::size_t i = 0; i < count && i < listeners_.size(); ++i)
    if (SoundListener* listener = listeners_[i]) listener->on_sound_stopped(event);
}

}  // namespace ov
