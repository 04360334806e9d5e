#pragma once
// What the seven-metre throw asks of the thrower's and the keeper's bodies:
// the thrower's free-kick clips (preparation, feints, the throw) played as
// special animations, the keeper's block, the locomotion, and the two
// events of the thrower's action executor the throw waits for. The animated
// movement implements it; StandInSevenMeterMotion plays clips of fixed
// lengths, so that a throw runs headless.

#include <qapf/Archive.h>

#include <OgreVector.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qapf {
class Environment;
}

namespace ov {

class PlayerModel;

// One clip of the thrower's free-kick space.
struct tSevenMeterClip {
  // Room for any clip name, so that assigning one in a tick never allocates.
  static constexpr std::size_t NAME_ROOM = 47;
  tSevenMeterClip() { name.reserve(NAME_ROOM); }
  std::string name;
  float duration = 0.0f;  // seconds
  // The clip releases the ball (it carries the throw annotation).
  bool throws = false;
  // Seconds into a throwing clip at which the ball leaves the hand.
  float release = 0.0f;
};

// Locomotion types the throw sets.
enum eSevenMeterLocomotion : int { SML_IDLE = 0, SML_RUN_DRIBBLE = 3 };

class ISevenMeterMotion {
 public:
  virtual ~ISevenMeterMotion() = default;
  // Called once at the start of each update of a running throw.
  virtual void update(float dt) = 0;
  // The thrower's clip for the preparation step after `previous` (may be
  // null): the throw itself when `direct`. False when there is none. The
  // search draws nothing: the throw may look a clip up to plan its time.
  virtual bool find_thrower_clip(PlayerModel& thrower, int preparation,
                                 const tSevenMeterClip* previous, bool direct,
                                 tSevenMeterClip& clip) = 0;
  virtual void play_thrower_clip(PlayerModel& thrower, const tSevenMeterClip& clip,
                                 float blend) = 0;
  // The thrower's body has not taken the clip last played yet (it ends a
  // stride or the clip before): the clip's time has not begun.
  virtual bool is_clip_pending(PlayerModel& thrower) = 0;
  // The keeper dives for the guess (unit vector across and up the goal):
  // a real block when `hold`, a try otherwise. False when no clip fits.
  virtual bool play_keeper_block(PlayerModel& keeper, const Ogre::Vector2& guess, bool hold) = 0;
  // A special animation holds the body's motion.
  virtual bool is_locked(PlayerModel& player) = 0;
  virtual void set_locomotion(PlayerModel& player, int locomotion) = 0;
  // The thrower's executor announced the throw / let the ball go in this tick.
  virtual bool has_announced_throw(PlayerModel& thrower) = 0;
  virtual bool has_released_ball(PlayerModel& thrower) = 0;
  // The motion's own run state in snapshots (nothing here); a damaged value
  // raises qapf::ArchiveException and changes nothing.
  virtual void serialize_state(qapf::tArchive&) const {}
  virtual void deserialize_state(qapf::tArchive&, qapf::Environment*) {}
};

// Clips of fixed lengths: the preparation, a standing pause, two feints
// taken in turn, and the throw, which is announced after a quarter of its
// length and lets the ball go at half of it.
class StandInSevenMeterMotion : public ISevenMeterMotion {
 public:
  static constexpr float PREPARE_LENGTH = 1.2f;
  static constexpr float STAND_LENGTH = 1.0f;
  static constexpr float FEINT_LENGTH = 0.9f;
  static constexpr float THROW_LENGTH = 1.0f;

  // The most bodies a snapshot may name. All are made up front, so that a
  // throw never allocates.
  static constexpr std::uint32_t MAX_BODIES = 64;
  StandInSevenMeterMotion() : bodies_(MAX_BODIES) {}
  void update(float dt) override;
  bool find_thrower_clip(PlayerModel& thrower, int preparation, const tSevenMeterClip* previous,
                         bool direct, tSevenMeterClip& clip) override;
  void play_thrower_clip(PlayerModel& thrower, const tSevenMeterClip& clip, float blend) override;
  // A stand-in clip starts at once.
  bool is_clip_pending(PlayerModel&) override { return false; }
  bool play_keeper_block(PlayerModel& keeper, const Ogre::Vector2& guess, bool hold) override;
  bool is_locked(PlayerModel& player) override;
  void set_locomotion(PlayerModel& player, int locomotion) override;
  bool has_announced_throw(PlayerModel& thrower) override;
  bool has_released_ball(PlayerModel& thrower) override;
  // Every body (player, clip, clock, flags, locomotion), the keeper blocks.
  void serialize_state(qapf::tArchive& archive) const override;
  void deserialize_state(qapf::tArchive& archive, qapf::Environment* game) override;

  // What the bodies do, for tests.
  int get_locomotion(const PlayerModel& player) const;
  int count_keeper_blocks() const { return keeper_blocks_; }
  // Without clips every search fails (a body whose space is empty).
  void set_clips_available(bool available) { clips_available_ = available; }

 private:
  struct tPlaying {
    tSevenMeterClip clip;
    float elapsed = 0.0f;
    bool announced = false;
    bool released = false;
  };
  struct tBody {
    const PlayerModel* player = nullptr;
    tPlaying playing;
    bool plays = false;
    int locomotion = -1;
  };
  tBody& body(const PlayerModel& player);
  const tBody* find(const PlayerModel& player) const;

  std::vector<tBody> bodies_;  // the first count_ in use, in the order first seen
  std::size_t count_ = 0;
  int keeper_blocks_ = 0;
  bool clips_available_ = true;
};

}  // namespace ov
