#pragma once
// The attack in open play: PrepareAttackGoal spreads the field players over
// the attacking roles, works the ball along the back line towards a drawn
// target player and at some moment hands over to ExecuteMoveGoal, which runs
// the team's tactical moves through its situation interpreter.

#include "ai/Goal.h"

#include <memory>
#include <vector>

namespace ov::bind {
class BindingManager;
}

namespace ov::ai {

class SituationInterpreter;

// Seconds of the passive-play countdown in which the attack stops building
// up: the computer's ball holder within reach of the goal shoots at once.
constexpr float LAST_SHOT_SECONDS = 2.5f;
// Metres from the enemy goal's centre from which that last shot is taken.
constexpr float LAST_SHOT_RANGE = 12.0f;

// Orders the last shot before the passive-play whistle when the countdown
// is in its last seconds and the team's holder, not led by a human, stands
// within range and is not busy with an action; returns whether it did.
bool shoot_before_passive_whistle(TeamModel& team);

class PrepareAttackGoal : public TeamGoal {
  QAPF_TYPE_RECORD(PrepareAttackGoal, TeamGoal)

 public:
  explicit PrepareAttackGoal(TeamModel* team);

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;

  // The field players without the pivot, by floor x ascending; a target
  // who left it is replaced.
  void update_line();
  void assign_position_goals();
  void assign_attackers();
  // Raises the hand-over chance and draws a new target from the line.
  void choose_target();

  const std::vector<PlayerModel*>& get_line() const { return line_; }
  float get_move_probability() const { return move_probability_; }
  PlayerModel* get_pass_target() const { return pass_target_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  // The holder passes to his nearest team-mate.
  void keeper_pass(PlayerModel& keeper);
  // Early in a possession: a holder past all but one defender runs in and
  // shoots; otherwise a team-mate who is, with a free way to him, gets the
  // ball. Whether the holder is on a fast break.
  bool fast_break(PlayerModel& holder);
  // Whether the possession is in its first FAST_BREAK_WINDOW seconds.
  bool in_break_window() const;
  // In that window, with the holder in his own half, the wings run ahead
  // towards the enemy goal for a long ball.
  void send_runners(PlayerModel& holder);
  // In the first seconds of a possession, with wings on such a run, the
  // keeper holds the ball for a long one rather than the short pass.
  bool keeper_looks_long() const;
  // A wing on such a run, left to it.
  bool is_runner(PlayerModel& player) const;

  std::vector<PlayerModel*> line_;
  float move_probability_ = 0.0f;
  PlayerModel* pass_target_ = nullptr;
};

class ExecuteMoveGoal : public TeamGoal {
  QAPF_TYPE_RECORD(ExecuteMoveGoal, TeamGoal)

 public:
  enum eMode : int { MODE_CHOOSING = 1, MODE_RUNNING = 2 };

  // In a match, builds the team's interpreter from the match's situations,
  // its binding catalogue and the game's generator; data that cannot be
  // built is logged and leaves the team without tactical moves.
  explicit ExecuteMoveGoal(TeamModel* team);
  ~ExecuteMoveGoal() override;

  void activate() override;
  void terminate() override;
  std::int32_t update(float dt) override;

  // The interpreter built for the team's match; without one the goal
  // completes at once, as with data that holds no situation.
  void set_interpreter(std::unique_ptr<SituationInterpreter> interpreter);
  SituationInterpreter* get_interpreter() const { return interpreter_.get(); }
  int get_mode() const { return mode_; }
  // The developer sandbox starts moves itself.
  void set_mode(int mode) { mode_ = mode; }
  // An error of the tactical AI during an update is logged, the move
  // cancelled and the team goal reset; in strict mode (tests) it is raised.
  void set_strict(bool strict) { strict_ = strict; }
  // Errors caught since the goal was made.
  int get_error_count() const { return errors_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  std::int32_t run(float dt);
  void recover();

  int mode_ = MODE_CHOOSING;
  bool strict_ = false;
  int errors_ = 0;
  // Kept as long as the interpreter, whose orders call through it.
  std::shared_ptr<const bind::BindingManager> catalogue_;
  std::unique_ptr<SituationInterpreter> interpreter_;
};

}  // namespace ov::ai
