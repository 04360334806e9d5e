#pragma once
// The team goals of the executing team at the set pieces of open play: the
// throw-in, the goal throw, the kick-off and the free throw. Each follows the
// phases of the match state that referees the set piece and completes when
// the match leaves it.

#include "ai/BallWinningGoals.h"
#include "ai/Goal.h"

namespace ov {
class MatchStateDropping;
class MatchStateFreeThrow;
class MatchStateKickoff;
class MatchStateThrowin;
}  // namespace ov

namespace ov::ai {

class ThrowInGoal : public TeamGoal {
  QAPF_TYPE_RECORD(ThrowInGoal, TeamGoal)

 public:
  // The look-at lock the thrower holds while he waits at the point.
  static constexpr int LOOK_LOCK = 2;
  // The thrower passes this long after he stands at the point, by a human
  // side and by the computer (seconds, drawn in the range).
  static constexpr float HUMAN_DELAY_MIN = 7.0f;
  static constexpr float HUMAN_DELAY_MAX = 8.0f;
  static constexpr float COMPUTER_DELAY_MIN = 1.0f;
  static constexpr float COMPUTER_DELAY_MAX = 2.0f;
  static constexpr float PASS_ORDERED = -100.0f;

  explicit ThrowInGoal(TeamModel* team);

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;

  PlayerModel* get_thrower() const { return thrower_; }
  PlayerModel* get_supporter() const { return supporter_; }
  float get_pass_timer() const { return pass_timer_; }
  GetBallTeamGoal& get_ball_goal() { return get_ball_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  void take_thrower_from_holder();
  void choose_supporter(const Ogre::Vector2& point);

  bool thrower_found_ = false;
  MatchStateThrowin* throwin_state_ = nullptr;
  GetBallTeamGoal get_ball_;
  PlayerModel* thrower_ = nullptr;
  PlayerModel* supporter_ = nullptr;
  float pass_timer_ = 0.0f;  // seconds
};

class DroppingGoal : public TeamGoal {
  QAPF_TYPE_RECORD(DroppingGoal, TeamGoal)

 public:
  explicit DroppingGoal(TeamModel* team);

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;

  PlayerModel* get_receiver() const { return receiver_; }
  float get_start_delay() const { return start_delay_; }
  GetBallToPlayerGoal& get_ball_to_player_goal() { return get_ball_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  void choose_receiver();

  MatchStateDropping* dropping_state_ = nullptr;
  GetBallToPlayerGoal get_ball_;
  PlayerModel* receiver_ = nullptr;
  Ogre::Vector3 receiver_target_ = Ogre::Vector3::ZERO;
  float start_delay_ = 0.0f;  // seconds
};

class KickoffGoal : public TeamGoal {
  QAPF_TYPE_RECORD(KickoffGoal, TeamGoal)

 public:
  static constexpr float CHOOSE_PERIOD = 0.2f;  // seconds
  // Running faster than this (m/s), a player may be running on past the
  // centre.
  static constexpr float RUNNING_SPEED = 3.0f;
  // A runner whose run carries him this far (m) into the other half within
  // RUN_AHEAD seconds is chosen last.
  static constexpr float RUN_AHEAD = 1.0f;
  static constexpr float OTHER_HALF_MARGIN = 0.5f;
  // How near the centre the kick-off's taker waits for the ball (m).
  static constexpr float TAKER_REACH = 0.5f;
  // How far inside his half the taker stops by the centre (m).
  static constexpr float CENTRE_SPOT_DEPTH = 0.4f;
  // How far from the centre a field player with the ball carries it there
  // himself at most (m); from farther off he passes it to the taker.
  static constexpr float CARRY_REACH = 8.0f;
  // The same for the taker the ball was passed to (m).
  static constexpr float TAKER_CARRY_REACH = 13.0f;
  // Targets this close count as the same spot (m).
  static constexpr float SAME_SPOT = 0.1f;
  // How far from the centre the taker's team-mates line up at least (m).
  static constexpr float LINE_UP_CLEARANCE = 2.0f;
  // How far from the taker his kick-off pass's receiver stands at least (m).
  static constexpr float RECEIVER_CLEARANCE = 1.5f;
  // The taker's speed (m/s) at most when he passes.
  static constexpr float PASS_SPEED = 0.5f;
  // A walk to the line that would pass the centre spot nearer than this
  // (m) goes round it behind, through points this far from it (m) and at
  // most DETOUR_STEP degrees about it apart.
  static constexpr float CENTRE_ROOM = 1.3f;
  static constexpr float DETOUR_RADIUS = 1.8f;
  static constexpr float DETOUR_STEP = 45.0f;
  // The kick-off pass goes to a team-mate moving at most this fast (m/s)
  // where there is one: a standing pass led a runner crossing the centre
  // and his run carried both off the spot.
  static constexpr float RECEIVER_SPEED = 2.0f;

  explicit KickoffGoal(TeamModel* team);

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;

  PlayerModel* get_kicker() const { return kicker_; }
  GetBallToPlayerGoal& get_ball_to_player_goal() { return get_ball_; }
  // The spot on the centre line a player with that formation x, now at
  // from_x, lines up on.
  static Ogre::Vector2 line_up_spot(float formation_x, float from_x);
  // Where a walk from `from` to his place on the line heads now: the place,
  // or a point behind the taker's spot `centre` (into the half of sign
  // `own` along z) while the straight way passes it.
  static Ogre::Vector2 way_to(const Ogre::Vector2& from, const Ogre::Vector2& spot,
                              const Ogre::Vector2& centre, float own);

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  void line_up(float dt);
  // Sends every field player but the holder to his place on the line, the
  // taker to the centre.
  void place_players();
  // Walks him to that point (a walk of his elsewhere is sent there).
  void walk_to(PlayerModel& player, const Ogre::Vector2& to) const;

  void choose_taker();
  // The team's field player who holds the ball, if any.
  PlayerModel* field_holder() const;
  // The receiver of the player's pass goal (none without one).
  static PlayerModel* pass_receiver(PlayerModel& passer);
  // The receiver of a team-mate's pass ordered or on its way, none without.
  PlayerModel* field_pass_receiver() const;
  static bool stands_still(PlayerModel& holder);
  // Where the taker takes the kick-off from.
  Ogre::Vector3 centre_spot() const;

  PlayerModel* kicker_ = nullptr;
  GetBallToPlayerGoal get_ball_;
  float choose_timer_ = 0.0f;  // seconds
  MatchStateKickoff* kickoff_state_ = nullptr;
};

class FreeThrowGoal : public TeamGoal {
  QAPF_TYPE_RECORD(FreeThrowGoal, TeamGoal)

 public:
  // While the thrower walks to the spot, team-mates nearer it than this (m)
  // step away from it.
  static constexpr float SPOT_ROOM = 1.5f;
  // The furthest from the middle such a step goes (m): inside the side line.
  static constexpr float COURT_EDGE_X = 9.5f;

  explicit FreeThrowGoal(TeamModel* team);

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;

  PlayerModel* get_thrower() const { return thrower_; }
  float get_pass_timer() const { return pass_timer_; }
  GetBallTeamGoal& get_ball_goal() { return get_ball_; }
  // Where a team-mate standing at `at` by the spot steps to.
  Ogre::Vector2 room_point(const Ogre::Vector2& spot, const Ogre::Vector2& at) const;

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  float pass_timer_ = 0.0f;  // seconds
  GetBallTeamGoal get_ball_;
  MatchStateFreeThrow* freethrow_state_ = nullptr;
  PlayerModel* thrower_ = nullptr;
};

// The delay before a set-piece pass: 7 to 8 s for a side a human plays,
// 1 to 2 s for the computer, drawn from the game's generator.
float draw_set_piece_delay(TeamModel& team);

}  // namespace ov::ai
