/*
 * Creates the controllers through which people steer a match, each returned in a smart pointer as
 * the common controller interface; nothing is kept between calls.
 */
#include "control/HumanControllerFactory.h"

#include "control/HumanPlayerControllers.h"
#include "match/TeamController.h"
#include "player/PlayerModel.h"

namespace ov {

qapf::SmartPtr<IGameController> HumanControllerFactory::create_team_controller(
    TeamModel& team, const tTeamControllerSetup& setup) {
  return qapf::SmartPtr<IGameController>(new TeamController(team, setup, *this));
}

qapf::SmartPtr<IGameController> HumanControllerFactory::create_human_match_controller(
    const tHumanControllerSetup& setup) {
  // It starts with a null model, so it controls nobody until set_model() gives it a player; until
  // then its update() orders nothing.
  return qapf::SmartPtr<IGameController>(
      new HumanPlayerMatchController(qapf::SmartPtr<qapf::GenericModel>(), setup));
}

qapf::SmartPtr<IGameController> HumanControllerFactory::create_seven_meter_controller(
    PlayerModel& player, const tHumanControllerSetup& setup, SevenMeter& throw_sequence) {
  return qapf::SmartPtr<IGameController>(new HumanPlayer7MController(
      qapf::SmartPtr<qapf::GenericModel>(&player), setup, throw_sequence));
}

}  // namespace ov
