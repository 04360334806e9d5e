#pragma once
// What players and teams ask of the human controllers that steer them. The
// human player controller (one input device, one player at a time) and the
// team controller (which hands the team's players to the devices) implement
// these; they are found among the player's and the team's controllers.

namespace ov {

class PlayerModel;

class IHumanPlayerControl {
 public:
  virtual ~IHumanPlayerControl() = default;
};

class ITeamControl {
 public:
  virtual ~ITeamControl() = default;
  // Whether at least one human drives a player of the team right now.
  virtual bool drives_any_player() const = 0;
  // Hands the controller's device to the next player of the team.
  virtual void select_next_player(IHumanPlayerControl& controller, bool pass_on) = 0;
  // Gives the player to the device of the team's first human controller.
  virtual void change_player(PlayerModel& player, bool pass_on) = 0;
};

}  // namespace ov
