#pragma once
// A defender holding an attacker face to face, and the attacker being held.
// Once both bodies are free the holder picks a pair of clips from the hold
// motion space for where the opponent stands, plays his own and starts the
// be-held action on the opponent, which plays the other clip while pulling
// the held body into place at the holder's "OpponentMover" bone, as a step:
// no faster than 1.5 m/s, turning to face him over 0.2 s. When the
// held player's action ends the match judges the foul.
//
// "Close to goal" is measured to the goal the held player attacks, the same
// way on both sides: within 13 m of the goal's centre and nearer than 9 m to
// its goal line. What the hold costs is judged from the play it stops: a hold
// that destroys a clear chance gives a seven-metre throw, and the punishable
// variant is likelier the more dangerous the attack was and the more the
// holder had been beaten: a face-to-face hold at the free-throw line is
// mostly a free throw, one deep in the zone or from beside or behind is
// often punished. The holder reaches a step beyond a clip's distance.

#include "action/ActionRequests.h"
#include "player/Action.h"

#include <qomgal/Transform.h>

#include <string>

namespace ov {

class Goal;

namespace movement {
class HoldMotionSpace;
}

namespace action {

// The play a hold stops, as the referee sees it.
struct tHoldPlay {
  bool has_ball = false;       // the held player holds the ball
  float goal_distance = 0.0f;  // metres from him to the centre of the goal he attacks
  float speed_at_goal = 0.0f;  // his speed towards that goal, m/s
  bool way_free = false;       // no other field defender between him and the goal
  // Where the holder stands against his way to that goal, metres: before
  // him along it (negative: behind him) and off it to a side.
  float holder_ahead = 0.0f;
  float holder_aside = 0.0f;
};

// What a hold costs: a seven-metre throw instead of a free throw, and the
// variant (2 is the punishable one).
struct tHoldCall {
  bool seven_meter = false;
  std::int32_t variant = 0;
};

class Hold : public Action {
  QAPF_TYPE_RECORD(Hold, Action)
 public:
  enum ePhase : std::int32_t { PHASE_WAITING = 0, PHASE_HOLDING = 1 };

  explicit Hold(PlayerModel* owner) : Action(AT_HOLD, owner) {}

  // Whether the held player got past the holder: the holder no longer
  // stands in his way to the goal (the way widens from his body to the
  // posts), but beside it or behind him.
  static bool is_past_holder(const tHoldPlay& play);
  // Whether the holder stops a clear chance: the held player has the ball
  // and no other field defender in his way, and either got past the holder
  // within 9 m of the goal's centre or, within 8.5 m, breaks through, still
  // going at the goal faster than 1.5 m/s.
  static bool is_clear_chance(const tHoldPlay& play);
  // The referee's call on a hold for the play it stops, `u` a uniform draw
  // in [0, 1).
  static tHoldCall judge(const tHoldPlay& play, float u);
  // The play the owner stops by holding `held`: positions, the ball, speed
  // and the owner's team-mates between the held player and his goal.
  static tHoldPlay read_play(PlayerModel& owner, PlayerModel& held);

  // Takes the executor's hold order.
  void start() override;
  void update(float dt) override;
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive, qapf::Environment* game) override;
  void on_finished() override;

  PlayerModel* get_held() const { return held_; }
  int get_phase() const { return phase_; }
  float get_hold_timer() const { return hold_timer_; }
  bool is_foul() const { return foul_; }
  int get_variant() const { return variant_; }
  // Index of the chosen pair in the hold space; -1 before.
  int get_sample() const { return sample_; }

 private:
  void begin_hold();

  std::string name_;
  PlayerModel* held_ = nullptr;
  std::int32_t phase_ = PHASE_WAITING;
  float hold_timer_ = 0.0f;  // seconds
  bool foul_ = false;
  bool held_had_ball_ = false;
  std::int32_t variant_ = 0;
  std::int32_t sample_ = -1;
};

class BeHold : public Action {
  QAPF_TYPE_RECORD(BeHold, Action)
 public:
  explicit BeHold(PlayerModel* owner) : Action(AT_BEHOLD, owner) {}

  // The holder's request.
  void set_params(const tBeHoldParameter& parameters) { params_ = parameters; }
  const tBeHoldParameter& get_params() const { return params_; }
  void set_foul(bool foul) { foul_ = foul; }
  bool is_foul() const { return foul_; }

  void start() override;
  void update(float dt) override;
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive, qapf::Environment* game) override;
  // A whistle during the hold drops a throw ordered in it.
  void on_interrupt(int reason) override;
  // Hands the match the foul judgement 0.15 s later.
  void on_finished() override;

  float get_pull_weight() const { return pull_weight_; }
  float get_remaining() const { return timer_left_; }

 private:
  bool foul_ = false;
  tBeHoldParameter params_;
  float timer_left_ = 0.0f;  // seconds
  qomgal::tTransform start_;
  float pull_weight_ = 1.0f;
  float pull_rate_ = 5.0f;  // per second
  bool first_tick_ = true;
};

}  // namespace action
}  // namespace ov
