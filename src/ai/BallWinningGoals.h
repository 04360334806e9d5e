#pragma once
// The team goals that win the ball: GetBallTeamGoal sends the one best-placed
// player to a free ball and re-checks the choice while the ball moves;
// GetBallToPlayerGoal wins the ball with an embedded GetBallTeamGoal and then
// has it passed to one given player, through a relay when he is far away.

#include "ai/Goal.h"
#include "ball/BallListener.h"

#include <functional>
#include <utility>

namespace ov {
class BallModel;
}

namespace ov::ai {

class GetBallTeamGoal : public TeamGoal, public BallListener {
  QAPF_TYPE_RECORD(GetBallTeamGoal, TeamGoal)
  // Its enclosing goal restores the evaluator it hands over.
  friend class GetBallToPlayerGoal;

 public:
  // A candidate and his rating; the larger rating is better.
  using tRating = std::pair<PlayerModel*, float>;
  using Evaluator = std::function<tRating(TeamModel*, PlayerModel*)>;

  explicit GetBallTeamGoal(TeamModel* team);
  ~GetBallTeamGoal() override;

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;
  // A floor bounce makes the next update choose again at once.
  void on_ball_event(std::int32_t event, BallCollector* collector) override;

  // For the next activation; raises InvalidStateException while active.
  void set_evaluator_callback(Evaluator evaluator);
  // The best-rated candidate; (null, lowest) when nobody may be rated.
  tRating get_min_predict_dist();
  // The predicted-distance rating: minus the squared floor distance to where
  // the ball will be; the current choice gets 1 m^2 of advantage.
  tRating rate_player(TeamModel* team, PlayerModel* player);
  void select_player();

  void set_ignore_goal_areas(bool on) { ignore_goal_areas_ = on; }
  bool get_ignore_goal_areas() const { return ignore_goal_areas_; }
  void set_rate_keeper(bool on) { rate_keeper_ = on; }
  bool get_rate_keeper() const { return rate_keeper_; }
  void set_take_human_players(bool on) { take_human_players_ = on; }
  bool get_take_human_players() const { return take_human_players_; }
  PlayerModel* get_chosen_player() const { return chosen_; }
  void set_ball(BallModel* ball) { ball_ = ball; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

  // On court, not sitting out a suspension and taking goals (not on his way
  // off): a player who runs goals.
  static bool may_be_sent(PlayerModel& player);

 private:
  void listen(bool on);

  BallModel* ball_ = nullptr;
  BallModel* listened_ = nullptr;
  bool ball_bounced_ = false;
  bool ignore_goal_areas_ = false;
  bool rate_keeper_ = false;
  bool take_human_players_ = false;
  PlayerModel* chosen_ = nullptr;
  Evaluator evaluator_;
  Evaluator custom_evaluator_;
  float select_timer_ = 0.0f;  // seconds
};

class GetBallToPlayerGoal : public TeamGoal {
  QAPF_TYPE_RECORD(GetBallToPlayerGoal, TeamGoal)

 public:
  explicit GetBallToPlayerGoal(TeamModel* team);

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;

  // The embedded goal's rating plus 25 for the target player (unless the
  // bonus is off).
  GetBallTeamGoal::tRating rate_with_target_bonus(TeamModel* team, PlayerModel* player);

  void set_target_player(PlayerModel* player) { target_player_ = player; }
  PlayerModel* get_target_player() const { return target_player_; }
  void set_quick_pass(bool quick) { quick_pass_ = quick; }
  bool get_quick_pass() const { return quick_pass_; }
  // The holder passes to the target himself, at any distance: no team-mate
  // on the way relays it (set by the owner goal when it is made; not part
  // of the snapshot).
  void set_direct_pass(bool direct) { direct_pass_ = direct; }
  // Whether the target is favoured to fetch a loose ball (by default; set
  // by the owner goal when it is made, not part of the snapshot).
  void set_target_bonus(bool bonus) { target_bonus_ = bonus; }
  bool get_direct_pass() const { return direct_pass_; }
  void set_evaluator_callback(GetBallTeamGoal::Evaluator evaluator) {
    custom_evaluator_ = std::move(evaluator);
  }
  GetBallTeamGoal& get_ball_goal() { return get_ball_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  bool quick_pass_ = false;
  bool direct_pass_ = false;
  bool target_bonus_ = true;
  PlayerModel* target_player_ = nullptr;
  GetBallTeamGoal get_ball_;
  GetBallTeamGoal::Evaluator custom_evaluator_;
};

}  // namespace ov::ai
