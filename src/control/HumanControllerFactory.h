#pragma once
// The controllers of a match with human players: a team controller per
// side, a human match controller per device a side was given, and the
// seven-metre controller of a human thrower or keeper. The game program
// plugs one into the match builder's services (tMatchServices::controllers)
// together with the services record the human controllers read.

#include "control/HumanControlServices.h"
#include "match/MatchControllers.h"

namespace ov {

class HumanControllerFactory : public IMatchControllerFactory {
 public:
  HumanControllerFactory() = default;

  // A side without controller entries gets a team controller that steers
  // nobody, so its players stay with the computer.
  qapf::SmartPtr<IGameController> create_team_controller(
      TeamModel& team, const tTeamControllerSetup& setup) override;
  qapf::SmartPtr<IGameController> create_human_match_controller(
      const tHumanControllerSetup& setup) override;
  qapf::SmartPtr<IGameController> create_seven_meter_controller(
      PlayerModel& player, const tHumanControllerSetup& setup, SevenMeter& throw_sequence) override;
};

}  // namespace ov
