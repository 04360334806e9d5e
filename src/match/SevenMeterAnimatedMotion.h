#pragma once

#include "match/SevenMeterMotion.h"

#include <cstdint>
#include <string>

namespace ov {

// The real clips on the players' bodies: the thrower's clips come from his
// free-kick space (FreeKickMotionSpace::find_animation), the keeper's dive
// from his block space (a hold when the thrower's clip throws, a try
// otherwise), both played as special animations; the throw is announced and
// the ball let go on the events of the thrower's clip, read from his body as
// the actions read theirs. A player without a body or without those spaces
// falls back to the stand-in. The feints are drawn from the free-kick
// space's generator, seeded for each search from the throw's own seed (drawn
// from the thrower's generator when his first clip plays), so that planning
// a clip and playing it choose the same one and a replay chooses as the
// match did.
class AnimatedSevenMeterMotion : public StandInSevenMeterMotion {
 public:
  static constexpr float KEEPER_BLEND = 0.2f;

  AnimatedSevenMeterMotion() { keeper_clip_.reserve(tSevenMeterClip::NAME_ROOM); }
  void update(float dt) override;
  bool find_thrower_clip(PlayerModel& thrower, int preparation, const tSevenMeterClip* previous,
                         bool direct, tSevenMeterClip& clip) override;
  void play_thrower_clip(PlayerModel& thrower, const tSevenMeterClip& clip, float blend) override;
  // A body takes a clip once the one it plays or a stride of its dribbling ends.
  bool is_clip_pending(PlayerModel& thrower) override;
  bool play_keeper_block(PlayerModel& keeper, const Ogre::Vector2& guess, bool hold) override;
  bool is_locked(PlayerModel& player) override;
  void set_locomotion(PlayerModel& player, int locomotion) override;
  bool has_announced_throw(PlayerModel& thrower) override;
  bool has_released_ball(PlayerModel& thrower) override;
  // The stand-in's state, then the throw's seed and its clip count.
  void serialize_state(qapf::tArchive& archive) const override;
  void deserialize_state(qapf::tArchive& archive, qapf::Environment* game) override;

  // The keeper's last dive clip (empty before the first) and the dives
  // played on bodies, for tests.
  const std::string& get_keeper_clip() const { return keeper_clip_; }
  int count_dives() const { return dives_; }

 private:
  std::uint32_t seed_ = 0;
  std::uint32_t clips_played_ = 0;
  std::int32_t dives_ = 0;
  std::string keeper_clip_;
};

}  // namespace ov
