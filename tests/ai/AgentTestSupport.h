#pragma once
// Shared pieces of the agent-goal tests: a factory of the AI's agents, a
// two-team scene whose players carry them, and small helpers to place
// players and run the game until something holds.

#include "TeamScene.h"
#include "ai/PlayerAgentAI.h"
#include "ai/TeamAI.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include "protofileformats.pb.h"

#include <functional>
#include <memory>

namespace vtest {

// The AI's agents for every player; the team AI only when asked for, so
// that no team goal overrides the goals a test gives.
class AIAgentFactory : public ov::IAgentFactory {
 public:
  explicit AIAgentFactory(bool team_ai = false) : team_ai_(team_ai) {}
  std::unique_ptr<ov::IPlayerAgent> create_player_agent(ov::PlayerModel& player) override {
    return std::make_unique<ov::ai::PlayerAgentAI>(player);
  }
  std::unique_ptr<ov::ITeamAI> create_team_ai(ov::TeamModel& team) override {
    if (!team_ai_) {
      auto idle = std::make_unique<IdleTeamAI>();
      idle->set_agent_goal_setup(goal_setup);
      return idle;
    }
    auto ai = std::make_unique<ov::ai::TeamAI>(team);
    ai->set_agent_goal_setup(goal_setup);
    return ai;
  }

  // What the teams' goals fill the agent goals in through (null: the goals'
  // own); set before the teams are made.
  ov::ai::IAgentGoalSetup* goal_setup = nullptr;

 private:
  // No team goals run, but those a test makes for the team find the setup.
  class IdleTeamAI : public ov::NullTeamAI, public ov::ai::AgentGoalSetupHolder {};

  bool team_ai_;
};

// Both teams on court, the players with the AI's agents, the match in
// open play. The home team defends the goal at z = +20 and starts
// attacking; the visitor defends z = -20 and starts defending.
class AgentScene {
 public:
  // With the team AI, its goals run too.
  explicit AgentScene(bool team_ai = false) : factory_(team_ai) {
    scene::tTeamGameSetup setup;
    setup.agents = &factory_;
    game = new scene::TeamGame(match, setup);
    game->take_the_field(*game->home);
    game->take_the_field(*game->visitor);
    game->run(1);
  }
  AgentScene(const AgentScene&) = delete;
  AgentScene& operator=(const AgentScene&) = delete;
  ov::TeamModel& home() { return *game->home; }
  ov::TeamModel& visitor() { return *game->visitor; }
  ov::BallModel& ball() { return *game->ball; }
  ov::PlayerModel& at(ov::TeamModel& team, proto::ePosition id) {
    return *team.get_formation()->get_position(id).actual;
  }
  static void place(ov::PlayerModel& p, float x, float z) {
    p.set_position(Ogre::Vector3(x, 0.0f, z));
  }
  void place_ball(float x, float z) {
    ball().set_ball_holder(nullptr);
    ball().set_velocity(Ogre::Vector3::ZERO);
    ball().set_position(Ogre::Vector3(x, 0.0f, z));
  }
  static ov::ai::PlayerAgentAI& agent(ov::PlayerModel& p) { return *ov::ai::agent_of(p); }
  void run(int ticks) { game->run(ticks); }
  // Ticks until the condition holds, at most `limit`; whether it held.
  bool run_until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      game->run(1);
    }
    return done();
  }

  scene::FakeTeamMatch match;
  qapf::SmartPtr<scene::TeamGame> game;

 private:
  AIAgentFactory factory_;
};

}  // namespace vtest
