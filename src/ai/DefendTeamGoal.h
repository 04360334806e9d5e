#pragma once
// The team's defence: it splits the field players into line defenders, who
// keep the goal-area line in the order of their defence formation, and
// advanced defenders, who intercept (by the defence tactic 6:0, 5:1 or
// 3:2:1), sends the nearest defender to hold a ball carrier who comes close
// to the goal, and keeps the opponents the interceptors already attacked.

#include "ai/Goal.h"

#include <utility>
#include <vector>

namespace ov::ai {

class DefendTeamGoal : public TeamGoal {
  QAPF_TYPE_RECORD(DefendTeamGoal, TeamGoal)

 public:
  explicit DefendTeamGoal(TeamModel* team);

  void activate() override;
  void terminate() override;
  // Never completes.
  std::int32_t update(float dt) override;

  // Raises InvalidStateException for a player already in the list.
  void add_striked_player(PlayerModel* player);
  void remove_striked_player(PlayerModel* player);
  bool is_striked_player(PlayerModel* player) const;

  // Metres from the own goal within which a ball carrier is held. A computer
  // defence steps out to the same place at every difficulty, just beyond
  // the free-throw line (the level shows in the players' skills); a human
  // side's radius shrinks at the two hardest levels. A wider radius only
  // holds standing back-court players and turns their attacks into rows of
  // free throws.
  static float defence_radius(int difficulty, bool human_controlled);
  float get_defence_radius() const;
  void update_ball_line_value();
  // The line defenders by defence-formation x, descending, and the advanced
  // ones.
  void select_defenders(std::vector<PlayerModel*>& line, std::vector<PlayerModel*>& advanced);

  float get_ball_line_value() const { return ball_line_value_; }
  const std::vector<PlayerModel*>& get_striked_players() const { return striked_players_; }

  void write_replay_state(qapf::tArchive& archive) const override;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game) override;

 private:
  float ball_line_value_ = 0.0f;
  std::vector<PlayerModel*> striked_players_;
  // The update's line and advanced defenders (not state: rebuilt every tick).
  static constexpr std::size_t MAX_DEFENDERS = 16;
  std::vector<PlayerModel*> line_;
  std::vector<PlayerModel*> advanced_;
  // select_defenders' scratch: the line with each one's place across the court.
  std::vector<std::pair<float, PlayerModel*>> across_;
};

}  // namespace ov::ai
