/*
 * Turns a view notification into a call on the sound manager, trying the group record first, then
 * the single sound; a null parameter matches neither cast and returns false.
 */
#include "sound/SoundNotifications.h"

#include "sound/SoundManager.h"

namespace ov {

bool play_sound_notification(Sound& sound, qapf::tNotifyViewParameter* parameter) {
  if (auto* group = dynamic_cast<tSoundGroupNotifyParameter*>(parameter)) {
    // The record's parameter is passed as the row's min_distance.
    sound.play_sound_group(group->sound_group, group->position, group->parameter, group->volume, {},
                           group->effect_flags());
    return true;
  }
  if (auto* one = dynamic_cast<tSoundNotifyParameter*>(parameter)) {
    Sound::tEffectFlags flags{};
    for (int i = 0; i < SOUND_EFFECT_COUNT; ++i) flags[i] = one->effects[i] != 0;
    sound.play_sound(one->position, one->sound_id, one->min_distance, one->volume,
                     one->resource_group, {}, flags);
    return true;
  }
  return false;
}

}  // namespace ov
