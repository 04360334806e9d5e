#pragma once
// What a sound view does with its model's notifications: a group record
// plays a random variant of its row, a sound record plays one sound id;
// anything else plays nothing. Neither carries a tag.

#include "engine/SoundGroupNotify.h"

#include <OgreVector.h>
#include <qapf/Notification.h>

#include <cstdint>

namespace ov {

class Sound;

// Play one sound of the table at a position.
struct tSoundNotifyParameter : public qapf::tNotifyViewParameter {
  Ogre::Vector3 position = Ogre::Vector3::ZERO;
  std::int32_t sound_id = -1;
  float min_distance = 20.0f;  // metres
  float volume = 1.0f;         // 0..1
  std::int32_t resource_group = 2;
  std::uint8_t effects[SOUND_EFFECT_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};

// Plays the notification when it is one of the two records; returns whether
// it was.
bool play_sound_notification(Sound& sound, qapf::tNotifyViewParameter* parameter);

}  // namespace ov
