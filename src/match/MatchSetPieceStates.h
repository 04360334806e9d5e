#pragma once
// The set pieces of open play: the kick-off, the throw-in, the goal throw
// and the free throw. Each waits for the executing team's taker to have
// the ball on its spot and to play it, then asks for open play.

#include "match/MatchState.h"

namespace ov {

// Kick-off from the centre of the court. Phases: 0 nobody holds the ball,
// 1 a holder who is not ready, 2 a holder on the centre line within 1.5 m
// of its centre with every team-mate in his own half, 3 the ball was
// played: the long whistle sounds and open play follows after a short delay.
class MatchStateKickoff : public MatchStateStandard {
  QAPF_TYPE_RECORD(MatchStateKickoff, MatchStateStandard)
 public:
  explicit MatchStateKickoff(MatchModel* match);
  void enter() override;
  void exit() override;
  void update(float dt) override;
  // The long whistle, once per kick-off.
  void whistle() override;
  // + phase, whistle delay.
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;
  const char* get_log_name() const override { return "ms_kickoff"; }
  std::int32_t get_phase() const { return phase_; }
  float get_whistle_delay() const { return whistle_delay_; }
  // How far the taker may stand from the centre line when his pass starts
  // (its clip may carry him 0.6 m on, across the line too) and from its
  // centre when the ball leaves him.
  static constexpr float CENTRE_LINE_REACH = 0.8f;
  static constexpr float CENTRE_REACH = 1.5f;
  // Below this speed (m/s) the taker stands; moving faster, he is ready
  // only this near the centre (m).
  static constexpr float STANDING_SPEED = 0.5f;
  static constexpr float MOVING_REACH = 0.5f;
  static bool is_taker_ready(PlayerModel& holder);
  // The body plays a clip (or blends out of one).
  static bool in_clip(PlayerModel& holder);

 private:
  float whistle_delay_ = 0.0f;  // seconds from the whistle to open play
  std::int32_t phase_ = 0;
};

// Throw-in on the side line. Phases: 0 no taker yet, 1 the taker walks to
// the spot, 2 he stands there with the ball, 3 released.
class MatchStateThrowin : public MatchStateStandard {
  QAPF_TYPE_RECORD(MatchStateThrowin, MatchStateStandard)
 public:
  explicit MatchStateThrowin(MatchModel* match);
  void enter() override;
  void exit() override;
  void update(float dt) override;
  // Phase, elapsed, a spare byte, the referee-timer byte, the thrower's id.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  const char* get_log_name() const override { return "ms_throwin"; }
  std::int32_t get_phase() const { return phase_; }
  PlayerModel* get_thrower() const { return thrower_; }

 private:
  std::int32_t phase_ = 0;
  float elapsed_ = 0.0f;
  std::uint8_t reserved_ = 0;
  std::uint8_t referee_timer_set_ = 0;
  PlayerModel* thrower_ = nullptr;
};

// Goal throw by the keeper of the executing team: it ends when the ball has
// left his goal area.
class MatchStateDropping : public MatchStateStandard {
  QAPF_TYPE_RECORD(MatchStateDropping, MatchStateStandard)
 public:
  explicit MatchStateDropping(MatchModel* match);
  void enter() override;
  void update(float dt) override;
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive) override;
  const char* get_log_name() const override { return "ms_goalthrow"; }
  std::int32_t get_phase() const { return phase_; }

 private:
  std::int32_t phase_ = 0;
  std::uint8_t referee_timer_set_ = 0;
};

// Free throw outside the 9 m line. Phases: 0 no taker, 1 the taker walks to
// the spot, 2 he stands there and the whistle has sounded: open play
// follows when he lets the ball go.
class MatchStateFreeThrow : public MatchStateStandard {
  QAPF_TYPE_RECORD(MatchStateFreeThrow, MatchStateStandard)
 public:
  explicit MatchStateFreeThrow(MatchModel* match);
  // The holder is at the spot within this (squared metres).
  static constexpr float SPOT_REACHED_SQUARED = 0.25f;
  // A spot inside a goal area moves out to this far from the goal.
  static constexpr float FREE_THROW_OUT_OF_AREA = 6.3f;
  // Clamped to |z| <= 11 (moved to 10.8) and |x| <= 9.8, and never inside
  // a goal area.
  void set_spot(float x, float z) override;
  void enter() override;
  void exit() override;
  void update(float dt) override;
  // + passive award, saved passive time, phase, thrower.
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;
  const char* get_log_name() const override { return "ms_freethrow"; }

  void set_passive_award(bool award) { passive_award_ = award; }
  bool is_passive_award() const { return passive_award_; }
  std::int32_t get_phase() const { return phase_; }
  PlayerModel* get_thrower() const { return thrower_; }

 private:
  bool passive_award_ = false;
  float saved_passive_time_ = 0.0f;
  std::int32_t phase_ = 0;
  PlayerModel* thrower_ = nullptr;
};

}  // namespace ov
