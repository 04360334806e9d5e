#pragma once
// The controllers a match hands its teams and its human players: the team
// controller of each side, the human's controller of a shoot-out attempt and
// the seven-metre controller of a human thrower or keeper. The human-control
// work implements them; the stand-ins here steer nobody, so that a match of
// two computer teams runs without it.

#include "engine/GameController.h"
#include "engine/IGameController.h"
#include "match/MatchSetup.h"
#include "player/HumanControl.h"
#include "player/TeamModel.h"

#include <qapf/SmartPtr.h>

#include <OgreVector.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace ov {

class HumanPlayerController;
class PlayerModel;
class SevenMeter;
class TeamModel;

// What a team controller is built from.
struct tTeamControllerSetup {
  tTeamSetup team;
  tMatchServices services;
  std::function<void(int)> callback;
};

// What a human player controller is built from: the application's camera
// and input settings, the device's key map and the player marker.
struct tHumanControllerSetup {
  const tHumanControlServices* services = nullptr;
  std::int32_t device = 0;
  std::int32_t marker = 0;
  // The device's key map as the set-up holds it; may be null.
  std::shared_ptr<const tKeyMap> key_map;
  // Told the device index when the human's pad is unplugged; may be empty.
  std::function<void(int)> callback;
};

class IHumanMatchControl;

// Where a human's team keys go: the team controller passes and hands the
// device to another player.
class ITeamInput {
 public:
  enum eTeamKey : int { TK_PASS = 0, TK_ATTACK_PASS = 1, TK_SELECT_PLAYER = 2 };
  virtual ~ITeamInput() = default;
  // Called inside the tick, in the order the keys came.
  virtual void on_team_key(IHumanMatchControl& from, int key, bool pressed) = 0;
};

// A team controller as the match sees it.
class IMatchTeamControl : public ITeamControl {
 public:
  // A changed set-up: the humans are assigned again.
  virtual void reassign(const tTeamControllerSetup& setup) = 0;
};

// A human's controller as the match and the seven-metre throw see it.
class IHumanMatchControl : public IHumanPlayerControl {
 public:
  // Input modes: 0 the direction runs, 1 it aims.
  enum eInputMode : int { IM_MOVE = 0, IM_AIM = 1 };

  virtual const tHumanControllerSetup& get_setup() const = 0;
  virtual void set_input_enabled(bool enabled) = 0;
  virtual bool is_input_enabled() const = 0;
  // The player it steers; null for none.
  virtual PlayerModel* get_steered_player() const { return nullptr; }
  // It steers an active player and its input is on.
  virtual bool is_steering() const { return false; }
  virtual int get_input_mode() const { return IM_MOVE; }
  virtual void set_input_mode(int) {}
  // The last direction given while aiming, on the court (x, z).
  virtual Ogre::Vector2 get_aim() const { return Ogre::Vector2::ZERO; }
  // Where its team keys go (null: nowhere).
  virtual void set_team_input(ITeamInput*) {}
  // What the game's shared claim record names it by (its marker, unique
  // in the game); 0: it never claims.
  virtual std::int32_t get_claim_id() const { return 0; }
};

class IMatchControllerFactory {
 public:
  virtual ~IMatchControllerFactory() = default;
  // The team's controller; the match adds it to the team.
  virtual qapf::SmartPtr<IGameController> create_team_controller(
      TeamModel& team, const tTeamControllerSetup& setup) = 0;
  // A human's controller without a player; the caller adds it to its game.
  virtual qapf::SmartPtr<IGameController> create_human_match_controller(
      const tHumanControllerSetup& setup) = 0;
  // The seven-metre controller of a human thrower or keeper; the throw adds
  // it to the player.
  virtual qapf::SmartPtr<IGameController> create_seven_meter_controller(
      PlayerModel& player, const tHumanControllerSetup& setup, SevenMeter& throw_sequence) = 0;
};

// Drives nobody; reports humans on its side while its set-up lists any.
class StandInTeamController : public GameController<TeamModel>, public IMatchTeamControl {
  QAPF_TYPE_RECORD(StandInTeamController, GameController<TeamModel>)
 public:
  explicit StandInTeamController(const tTeamControllerSetup& setup) : setup_(setup) {}
  bool drives_any_player() const override { return !setup_.team.controllers.empty(); }
  void select_next_player(IHumanPlayerControl&, bool) override {}
  void change_player(PlayerModel&, bool) override {}
  void reassign(const tTeamControllerSetup& setup) override { setup_ = setup; }
  const tTeamControllerSetup& get_setup() const { return setup_; }

 private:
  tTeamControllerSetup setup_;
};

// A human's controller that reads no device.
class StandInHumanController : public IGameController, public IHumanMatchControl {
  QAPF_TYPE_RECORD(StandInHumanController, IGameController)
 public:
  explicit StandInHumanController(const tHumanControllerSetup& setup) : setup_(setup) {}
  const tHumanControllerSetup& get_setup() const override { return setup_; }
  void set_input_enabled(bool enabled) override { input_enabled_ = enabled; }
  bool is_input_enabled() const override { return input_enabled_; }

 private:
  tHumanControllerSetup setup_;
  bool input_enabled_ = true;
};

class StandInControllerFactory : public IMatchControllerFactory {
 public:
  qapf::SmartPtr<IGameController> create_team_controller(
      TeamModel& team, const tTeamControllerSetup& setup) override;
  qapf::SmartPtr<IGameController> create_human_match_controller(
      const tHumanControllerSetup& setup) override;
  qapf::SmartPtr<IGameController> create_seven_meter_controller(PlayerModel& player,
                                                                const tHumanControllerSetup& setup,
                                                                SevenMeter&) override;
};

}  // namespace ov
