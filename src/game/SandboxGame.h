#pragma once
// The game of a real match: when initialised it creates the match model
// (which creates stadium, field, ball, crowd, both teams with their players
// and both team controllers) and the player-ball contact model, and then
// registers every collidable model with the collision manager.

#include "engine/Game.h"
#include "match/MatchSetup.h"

#include <qapf/SmartPtr.h>

#include <memory>

namespace qInput {
class InputManager;
}

namespace ov {

class IAgentFactory;
class IMatchAgents;
class MatchModel;
class PlayerBallCollisionModel;

namespace sb {

class SandboxGame : public Game {
  QAPF_TYPE_RECORD(SandboxGame, Game)
 public:
  SandboxGame();
  // The match's states go first, while every model they reach still lives.
  ~SandboxGame() override;

  // "seed", "working_dir", "scripts_folder" as the basic game; then the
  // match of `match_setup`.
  void initialize(const std::map<std::string, std::string>& parameters) override;
  // Null before initialize.
  MatchModel* get_match_model() override { return match_model_.get(); }
  BallModel* get_ball() override;
  PlayerBallCollisionModel* get_player_ball_collision_model() const {
    return player_ball_collision_model_.get();
  }

  // Copied in by the owner before initialize.
  tMatchSetup match_setup;
  qInput::InputManager* input_manager = nullptr;

  // The computer's players of the match: the game keeps them for as long
  // as its teams live. Set before initialize; the set-up's services point
  // at them where they give none of their own.
  void own_agents(std::unique_ptr<IAgentFactory> agents,
                  std::unique_ptr<IMatchAgents> match_agents);

 protected:
  // The match's tunables, where they are not the set-up's defaults: a
  // replay's snapshots carry them, and a playback takes them over (a match
  // of the default tunables writes nothing).
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;

 private:
  std::unique_ptr<IAgentFactory> agents_;
  std::unique_ptr<IMatchAgents> match_agents_;
  qapf::SmartPtr<MatchModel> match_model_;
  qapf::SmartPtr<PlayerBallCollisionModel> player_ball_collision_model_;
};

}  // namespace sb
}  // namespace ov
