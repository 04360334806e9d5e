#include "game/SandboxGame.h"

#include "match/MatchAgents.h"
#include "match/MatchModel.h"
#include "player/PlayerAgent.h"
#include "player/PlayerBallCollisionModel.h"
#include "player/TeamModel.h"

namespace ov {
namespace sb {

SandboxGame::SandboxGame() = default;

SandboxGame::~SandboxGame() {
  if (match_model_) match_model_->delete_states();
  player_ball_collision_model_ = nullptr;
  match_model_ = nullptr;
}

void SandboxGame::own_agents(std::unique_ptr<IAgentFactory> agents,
                             std::unique_ptr<IMatchAgents> match_agents) {
  agents_ = std::move(agents);
  match_agents_ = std::move(match_agents);
  if (!match_setup.services.agents) match_setup.services.agents = agents_.get();
  if (!match_setup.services.match_agents) match_setup.services.match_agents = match_agents_.get();
}

void SandboxGame::initialize(const std::map<std::string, std::string>& parameters) {
  Game::initialize(parameters);
  qapf::SmartPtr<MatchModel> match(new MatchModel(this, match_setup));
  add_model(match.get());
  match_model_ = match;
  player_ball_collision_model_ = create_player_ball_collision_model(this);
  register_collidables();
}

BallModel* SandboxGame::get_ball() {
  return match_model_ ? match_model_->get_ball() : nullptr;
}

}  // namespace sb
}  // namespace ov
