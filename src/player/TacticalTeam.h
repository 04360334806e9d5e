#pragma once
// A team as the AI's bindings see it. Each team model owns one; its players
// are handed on as their tactical faces.

#include "bind/TacticalParties.h"

namespace ov {

class TeamModel;

class TacticalTeam : public bind::ITacticalTeam {
 public:
  // Room for every player a team has, so that the tick never allocates it.
  explicit TacticalTeam(TeamModel& owner) : owner_(owner) { field_players_.reserve(32); }

  bool is_attacking() const override;
  bool is_defending() const override;
  bind::ITacticalTeam* get_enemy() const override;
  const std::vector<bind::ITacticalPlayer*>& get_field_players() const override;
  bind::ITacticalPlayer* get_keeper() const override;
  bind::ITacticalPlayer* get_best_pass_partner(bool force) const override;
  bool is_pass_lane_open(const bind::ITacticalPlayer& from,
                         const bind::ITacticalPlayer& to) const override;
  bool get_play_direction() const override;
  // With no tolerance; false for a face of no player model.
  bool nearest_to_enemy_goal(const bind::ITacticalPlayer& player) const override;
  bool has_human_players() const override;

  TeamModel& get_model() const { return owner_; }

 private:
  TeamModel& owner_;
  // Refilled by get_field_players; keeps its room between calls.
  mutable std::vector<bind::ITacticalPlayer*> field_players_;
};

// The team's face; null for null.
bind::ITacticalTeam* tactical_of(TeamModel* team);
// The model behind a face; null for null or a face of another kind.
TeamModel* model_of(bind::ITacticalTeam* team);

}  // namespace ov
