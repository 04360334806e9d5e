#pragma once
// A listener of the AI's view space: the AI tells its listeners about the
// models it watches. Every hook is empty here; listeners override what they
// need. The AI's view space keeps its listeners in a ModelListenerRegistrar.

#include "engine/MatchTypes.h"

#include <qapf/GenericListenerRegistrar.h>

namespace ov {

class BallCollector;
class TeamMember;
class TeamModel;

namespace ai {

class ModelListener {
 public:
  virtual ~ModelListener() = default;
  // The collector now holds the ball.
  virtual void on_ball_holder_changed(BallCollector* /*holder*/) {}
  // The player took up his team's new state after his reaction time.
  virtual void on_team_member_state_changed(TeamMember* /*member*/, eTeamState /*state*/) {}
  // The team switched between attack and defence.
  virtual void on_team_state_changed(TeamModel* /*team*/, eTeamState /*state*/) {}
};

using ModelListenerRegistrar = qapf::GenericListenerRegistrar<ModelListener>;

}  // namespace ai
}  // namespace ov
