/*
 * Settles which agents, controllers and seven-metre motion a match uses: the given one where there
 * is one, otherwise one created and owned here, so that the accessors can dereference their
 * pointers unchecked.
 */
#include "match/MatchServices.h"

#include "match/SevenMeterAnimatedMotion.h"

namespace ov {

MatchServices::MatchServices(const tMatchServices& given) : given_(given) {
  if (!given.match_agents) own_agents_ = std::make_unique<StandInMatchAgents>();
  if (!given.controllers) own_controllers_ = std::make_unique<StandInControllerFactory>();
  // Bodies on motion data play the real clips.
  if (!given.seven_meter_motion)
    own_motion_ = given.motion_parameters ? std::make_unique<AnimatedSevenMeterMotion>()
                                          : std::make_unique<StandInSevenMeterMotion>();
  // Given services are borrowed, not owned, and must outlive this object.
  agents_ = given.match_agents ? given.match_agents : own_agents_.get();
  controllers_ = given.controllers ? given.controllers : own_controllers_.get();
  motion_ = given.seven_meter_motion ? given.seven_meter_motion : own_motion_.get();
}

}  // namespace ov
