#pragma once
// A player as the AI's bindings see him: what they read of him and the
// orders they give him (run to a court point, pass, throw at goal). Each
// player model owns one; it listens to the player's movement orders to know
// where the last run it ordered stands.

#include "bind/TacticalParties.h"
#include "movement/MovementListener.h"

namespace ov {

class PlayerModel;

class TacticalPlayer : public bind::ITacticalPlayer, public MovementListener {
 public:
  explicit TacticalPlayer(PlayerModel& owner) : owner_(owner) {}

  bind::ITacticalTeam* get_team() const override;
  Ogre::Vector3 get_position() const override;
  const std::string& get_name() const override;
  bool is_human_controlled() const override;
  bool is_field_player() const override;
  bool is_keeper() const override;
  bool is_substitute() const override;
  // False for a player who has no formation position (not on court).
  bool is_pivot() const override;
  bool is_on_position() const override;
  // Without the AI's agent a player takes no goals and has no next goal.
  bool accepts_goals() const override;
  int get_next_goal_id() const override;
  void set_next_goal_id(int id) override;
  // Kinds 1, 2 and 4 walk, run and sprint; any other kind runs.
  void move_to(const Ogre::Vector2& court_point, int movement_kind) override;
  bind::eRunState get_run_state() const override { return run_; }
  // Refused (nothing happens) for no receiver, the player himself or a
  // receiver who is no player model.
  void start_pass(bind::ITacticalPlayer* receiver) override;
  // The throw picks its aim point in the attacked goal.
  void start_throw(int throw_kind) override;
  int get_current_action() const override;
  int get_next_action() const override;

  // The run this face ordered ends: arrived, or replaced by another order.
  void on_movement_finished() override;
  void on_movement_aborted() override;

  PlayerModel& get_model() const { return owner_; }
  // A snapshot's run state (out of range: none).
  void restore_run_state(int state);

 private:
  PlayerModel& owner_;
  bind::eRunState run_ = bind::RS_NONE;
  mutable std::string name_;  // the entry's short name, as last asked
};

// The player's face; null for null.
bind::ITacticalPlayer* tactical_of(PlayerModel* player);
// The model behind a face; null for null or a face of another kind.
PlayerModel* model_of(bind::ITacticalPlayer* player);

}  // namespace ov
