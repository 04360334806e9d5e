#pragma once
// View notification asking the sound view to play a random variant of a
// sound group at a position.

#include <qapf/Notification.h>

#include <OgreVector.h>

#include <cstdint>

namespace ov {
namespace Sound {

struct tSoundGroupNotifyParameter : public qapf::tNotifyViewParameter {
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    std::int32_t sound_group = -1;
    float parameter = 20.0f;
    float volume = 1.0f;
    // Effect flags, all off by default; the second selects the chorus effect.
    std::uint8_t effects[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};

} // namespace Sound
} // namespace ov
