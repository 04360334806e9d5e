/*
 * Makes new controllers that steer nobody; only the set-up is passed on, while team, player and
 * throw arguments go unused.
 */
#include "match/MatchControllers.h"

namespace ov {

qapf::SmartPtr<IGameController> StandInControllerFactory::create_team_controller(
    TeamModel&, const tTeamControllerSetup& setup) {
  return qapf::SmartPtr<IGameController>(new StandInTeamController(setup));
}

qapf::SmartPtr<IGameController> StandInControllerFactory::create_human_match_controller(
    const tHumanControllerSetup& setup) {
  return qapf::SmartPtr<IGameController>(new StandInHumanController(setup));
}

qapf::SmartPtr<IGameController> StandInControllerFactory::create_seven_meter_controller(
    PlayerModel&, const tHumanControllerSetup&, SevenMeter&) {
  // The plain base class is enough here, so the thrower or keeper gets no steering.
  return qapf::SmartPtr<IGameController>(new IGameController());
}

}  // namespace ov
