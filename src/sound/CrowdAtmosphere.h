#pragma once
// The crowd's voice: 3-D crowd sounds at the twelve stand blocks. A steady
// murmur from the four small side blocks and, while a reaction runs,
// clapping, anger, whistles, drums, horns and cheers from the end blocks
// or the big side blocks. A block plays at most one sound of a category at
// a time and is free again when the sound manager reports it stopped; a
// reaction that is off fades its sounds out.

#include "sound/SoundListener.h"

#include <OgreVector.h>
#include <qapf/RandomNumberGenerator.h>

#include <array>
#include <string>

namespace ov {

class Sound;

class CrowdAtmosphere : public SoundListener {
 public:
  static constexpr int BLOCK_COUNT = 12;
  enum eCategory { CC_BACKGROUND, CC_REFEREE, CC_FAILURE_ATTACK, CC_CHEER, CC_GOAL, CC_COUNT };

  // Listens to the manager from construction to destruction. Loads every
  // crowd sound it may start, so that a first start reads no file.
  CrowdAtmosphere(Sound& sound, const std::array<Ogre::Vector3, BLOCK_COUNT>& blocks);
  ~CrowdAtmosphere() override;
  CrowdAtmosphere(const CrowdAtmosphere&) = delete;
  CrowdAtmosphere& operator=(const CrowdAtmosphere&) = delete;

  // The four reactions of this tick; each one that is off fades its sounds
  // (cheer, referee, failure attack, goal), also when it was off before.
  void set_reactions(bool referee, bool failure_attack, bool cheer, bool goal);
  // Once per rendered frame: starts a sound at every free block of each
  // running category.
  void update();
  void on_sound_stopped(const tSoundEvent& event) override;

  bool is_busy(eCategory category, int block) const { return busy_[category][block]; }
  static const std::string& tag(eCategory category);

 private:
  void play(eCategory category, int block, int row, float volume);

  Sound& sound_;
  std::array<Ogre::Vector3, BLOCK_COUNT> blocks_;
  std::array<std::array<bool, BLOCK_COUNT>, CC_COUNT> busy_{};
  bool referee_ = false;
  bool failure_attack_ = false;
  bool cheer_ = false;
  bool goal_ = false;
  qapf::RandomNumberGenerator random_;
};

}  // namespace ov
