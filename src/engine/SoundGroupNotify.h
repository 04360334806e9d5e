#pragma once
// What the match asks of the sound: a view notification to play a random
// variant of a sound group ("row" of the sound table) at a position. The
// sound manager (sound/) plays it; the rows are numbered here, once.

#include <OgreVector.h>
#include <qapf/Notification.h>

#include <array>
#include <cstdint>

namespace ov {

// Sound groups ("rows") by index; playing one plays a random variant.
enum eSoundRow {
  SR_STEPS = 0,
  SR_SQUEAKS = 1,
  SR_LANDING = 2,
  SR_BALL_POST = 3,
  SR_BALL_BOARDS = 4,
  SR_BALL_LEG_2 = 5,
  SR_BALL_LEG = 6,
  SR_BALL_FLOOR = 7,
  SR_BALL_CATCH = 8,
  SR_BALL_HAND = 9,
  SR_BALL_BODY = 10,
  SR_BALL_NET = 11,
  SR_CROWD_AMBIENCE = 12,
  SR_CROWD_DISAPPOINTED = 13,
  SR_CROWD_ANGRY = 14,
  SR_CROWD_SHORT_CHEER = 15,
  SR_CROWD_LONG_CHEER = 16,
  SR_CROWD_CLAPPING = 17,
  SR_CROWD_WHISTLING = 18,
  SR_CROWD_DRUMS = 19,
  SR_WHISTLE_SHORT = 20,
  SR_WHISTLE_NORMAL = 21,
  SR_WHISTLE_LONG = 22,
  SR_GROAN = 23,
  SR_CROWD_HORNS = 24,
  SR_SIREN = 25,
  // 26..28 are empty and play nothing.
};

constexpr int SOUND_ROW_COUNT = 29;

// Effects a sound may carry, in the order of Sound::eSoundEffect.
constexpr int SOUND_EFFECT_COUNT = 9;
using tSoundEffectFlags = std::array<bool, SOUND_EFFECT_COUNT>;

// Play a random variant of a sound group at a position (sent by the match
// models, played by the sound view).
struct tSoundGroupNotifyParameter : public qapf::tNotifyViewParameter {
  Ogre::Vector3 position = Ogre::Vector3::ZERO;
  std::int32_t sound_group = -1;  // row; -1 plays nothing
  float parameter = 20.0f;        // minimum distance, metres
  float volume = 1.0f;            // 0..1
  // Effect flags in Sound::eSoundEffect order, all off by default (the
  // second selects the chorus).
  std::uint8_t effects[SOUND_EFFECT_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 0};

  tSoundEffectFlags effect_flags() const {
    tSoundEffectFlags flags{};
    for (int i = 0; i < SOUND_EFFECT_COUNT; ++i) flags[i] = effects[i] != 0;
    return flags;
  }
};

}  // namespace ov
