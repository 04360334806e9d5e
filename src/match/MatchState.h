#pragma once
// The match states: the match model runs one at a time and switches at the
// start of its update (the old state's exit, the new one's enter). States
// change the match only through the match model's public operations.
//
// MatchStateStandard is the base of the set pieces: it designates nothing
// itself but consumes the designation of the team that executes the set
// piece, and owns the choice of its whistle.

#include "engine/MatchTypes.h"

#include <qapf/Archive.h>
#include <qapf/RandomNumberGenerator.h>
#include <qapf/TypeRecord.h>

#include <OgreVector.h>

#include <cstdint>
#include <string>

namespace qapf {
class Environment;
}

namespace ov {

class MatchModel;
class PlayerModel;

class MatchState {
  QAPF_ROOT_TYPE_RECORD(MatchState)
 public:
  explicit MatchState(MatchModel* match);
  virtual ~MatchState() = default;
  MatchState(const MatchState&) = delete;
  MatchState& operator=(const MatchState&) = delete;

  virtual void enter() {}
  virtual void exit() {}
  // dt in real seconds.
  virtual void update(float) {}
  // The match model's instance id (-1 for none).
  virtual void serialize(qapf::tArchive& archive);
  virtual void deserialize(qapf::tArchive& archive);
  // What the state's later ticks depend on beyond its record (appended to
  // the match's replay state); nothing here. A damaged value raises
  // qapf::ArchiveException.
  virtual void serialize_replay_state(qapf::tArchive&) {}
  virtual void deserialize_replay_state(qapf::tArchive&) {}
  // How the state is named in the log.
  virtual const char* get_log_name() const = 0;

  MatchModel* get_match() const { return match_; }

 protected:
  qapf::Environment* game_;
  MatchModel* match_;
};

class MatchStateStandard : public MatchState {
  QAPF_TYPE_RECORD(MatchStateStandard, MatchState)
 public:
  // Whistle-done values: 0 armed, 1 sounded, 2 never (the foul's whistle sounded).
  enum eWhistle : std::int32_t { WHISTLE_ARMED = 0, WHISTLE_DONE = 1, WHISTLE_NEVER = 2 };

  MatchStateStandard(MatchModel* match, std::string name, std::int32_t whistle_done);

  // The clock runs; the executing team takes the designation (it attacks,
  // the other defends); the passive-play countdown starts again. Without a
  // designated team it raises InvalidStateException.
  void enter() override;
  // A set piece during which nobody designated a team leaves none; the
  // passive-play countdown starts again.
  void exit() override;
  // The base record, the name, the whistle-done flag.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  // The spot and the number of draws of the whistle's generator.
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;

  // Once while armed: a referee's whistle or a short one, chosen by the
  // state's own generator.
  virtual void whistle();
  // A sounded whistle is armed again.
  virtual void rearm_whistle();
  virtual void set_spot(float x, float z);

  const std::string& get_name() const { return name_; }
  std::int32_t get_whistle_done() const { return whistle_done_; }
  Ogre::Vector2 get_spot() const { return Ogre::Vector2(spot_x_, spot_z_); }

 protected:
  std::string name_;
  std::int32_t whistle_done_;
  float spot_x_ = 0.0f;
  float spot_z_ = 0.0f;
  qapf::RandomNumberGenerator whistle_random_;
  // Draws from whistle_random_ since its seeding: a restore repeats them.
  std::uint32_t whistle_draws_ = 0;
};

// Open play: the players, the ball and the match's clock step drive it.
class MatchStatePlaying : public MatchState {
  QAPF_TYPE_RECORD(MatchStatePlaying, MatchState)
 public:
  using MatchState::MatchState;
  // The ball is in play, the clock runs, a leftover designation is dropped.
  void enter() override;
  void exit() override;
  const char* get_log_name() const override { return "Playing-State"; }
};

}  // namespace ov
