#pragma once
// The human side of one team: one human controller per device the team was
// given, which player each of them steers, the switch to a team-mate who
// takes the ball, player selection, and passes aimed with the direction.
// The devices are read by the human controllers; their team keys (pass,
// attack pass, select player) arrive here through ITeamInput.

#include "engine/GameCommand.h"
#include "engine/GameController.h"
#include "match/MatchControllers.h"
#include "player/ActionParameters.h"
#include "player/TeamModel.h"

#include <qapf/SmartPtr.h>

#include <OgreVector.h>

#include <cstdint>
#include <vector>

namespace ov {

class BallCollector;

class TeamController : public GameController<TeamModel>,
                       public IMatchTeamControl,
                       public ITeamInput {
  QAPF_TYPE_RECORD(TeamController, GameController<TeamModel>)
 public:
  // A press of the pass key held this long passes at once, to the second
  // team-mate of the first cone holding one.
  static constexpr float LONG_PASS = 0.5f;
  // Half-angle of the first cone of an aimed pass, in degrees.
  static constexpr float PASS_CONE = 22.5f;

  // The human controllers come from `factory`, one per controller entry of
  // the set-up; the team is the controlled model.
  TeamController(TeamModel& team, const tTeamControllerSetup& setup,
                 IMatchControllerFactory& factory);
  ~TeamController() override;

  // Removes every human controller and makes one per entry of the record.
  void setup(const tTeamControllerSetup& setup);
  void reassign(const tTeamControllerSetup& setup) override { this->setup(setup); }

  // Per tick: a team-mate who took the ball goes to the nearest human, a
  // human without a player gets the nearest free one, a long pass press
  // fires.
  void update(float dt) override;

  bool drives_any_player() const override;
  void select_next_player(IHumanPlayerControl& controller, bool pass_on) override;
  // The first human controller takes the player.
  void change_player(PlayerModel& player, bool pass_on) override;
  // The human controller takes the player (raises InvalidParametersException
  // when a human steers him already); none while it steers the ball carrier
  // and pass_on is set.
  void change_player(IHumanMatchControl& human, PlayerModel& player, bool pass_on);
  void on_team_key(IHumanMatchControl& from, int key, bool pressed) override;

  // The giver passes to the receiver (InvalidStateException for a missing
  // or the same player).
  void pass_ball(const tPassParameter& pass);

  // The ball's new holder: a team-mate of a human who is not steered yet
  // goes to the human controller nearest the ball at the next update.
  void on_ball_holder_changed(BallCollector* holder);

  // The aimed pass's choice: the candidates (in their order) within a cone
  // of 22.5 degrees around `direction`, else 45, else 90; the first match,
  // or with `second` the second of the first cone holding two (the only one
  // if it holds one). Null when none.
  static PlayerModel* choose_in_cones(const TeamModel::PlayerList& candidates,
                                      const PlayerModel* excluded, const Ogre::Vector3& origin,
                                      const Ogre::Vector3& direction, bool second);
  // Markers for the entries in order: each wanted marker that is below 1,
  // the computer's ball-holder marker, or taken by an earlier entry or by
  // `taken`, becomes the smallest free marker.
  static std::vector<std::int32_t> unique_markers(const std::vector<std::int32_t>& wanted,
                                                  const std::vector<std::int32_t>& taken);

  TeamModel* get_team() const { return get_controlled(); }
  std::int32_t get_pass_kind() const { return pass_kind_; }
  // The human controllers in the set-up's order.
  const std::vector<qapf::SmartPtr<IGameController>>& get_humans() const { return humans_; }
  IHumanMatchControl* get_human(std::size_t index) const;
  // The markers the human controllers show.
  const std::vector<std::int32_t>& get_markers() const { return markers_; }

 private:
  void remove_humans();
  void give_first_player(IHumanMatchControl& human);
  void start_pass_claim(IHumanMatchControl& human);
  void release_pass(IHumanMatchControl& human);
  // A pass in the aimed direction; a set piece's is a standing, quick one.
  void aimed_pass(IHumanMatchControl& human, bool long_press, bool set_piece = false);
  IHumanMatchControl* human_of_claim() const;
  // The game's claim record taken by the human with that claim id (0:
  // freed), through a command.
  void set_claim(std::int32_t holder, std::int32_t kind);
  std::vector<std::int32_t> enemy_markers() const;
  // Whether a human steers the player, through a command (see
  // HumanControlCommando for the modes).
  void hand_over(PlayerModel& player, std::int32_t mode);

  // Hand-over commands kept for use again once nothing else holds them.
  static constexpr std::size_t SPARE_COMMANDS = 4;

  IMatchControllerFactory& factory_;
  tTeamControllerSetup setup_;
  std::vector<qapf::SmartPtr<IGameController>> humans_;
  std::vector<std::int32_t> markers_;
  std::int32_t pass_kind_ = 0;
  IHumanMatchControl* pending_human_ = nullptr;
  PlayerModel* pending_player_ = nullptr;
  IHumanMatchControl* last_receiver_ = nullptr;
  bool claim_held_ = false;
  // The ball's holder at the last look; the switch follows its changes.
  BallCollector* seen_holder_ = nullptr;
  TeamModel::PlayerList candidates_;
  std::vector<qapf::SmartPtr<GameCommand>> spare_;
  qapf::SmartPtr<GameCommand> claim_command_;
  // Within a change the simulation asked for.
  bool deferring_ = false;
};

}  // namespace ov
