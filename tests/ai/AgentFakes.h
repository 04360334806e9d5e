#pragma once
// Small goals that count what the agent and the team AI do with them and
// return the result the test sets, and a two-team scene whose players carry
// the computer's agents.

#include "PlayerTestSupport.h"
#include "ai/AgentFactory.h"
#include "ai/Goal.h"
#include "ai/PlayerAgentAI.h"
#include "ai/TeamAI.h"

#include <functional>
#include <memory>

namespace vtest {

class CountingAgentGoal : public ov::ai::AgentGoal {
 public:
  using AgentGoal::AgentGoal;
  void activate() override {
    ++activations;
    AgentGoal::activate();
  }
  void terminate() override {
    ++terminations;
    AgentGoal::terminate();
  }
  std::int32_t update(float) override {
    ++updates;
    if (blocked_by_human()) return ov::ai::GOAL_FAILED;
    if (result != ov::ai::GOAL_RUNNING && ends_itself) terminate();
    return result;
  }
  std::int32_t result = ov::ai::GOAL_RUNNING;
  bool ends_itself = false;  // terminates itself when it completes or fails
  int activations = 0;
  int terminations = 0;
  int updates = 0;
};

class CountingTeamGoal : public ov::ai::TeamGoal {
 public:
  using TeamGoal::TeamGoal;
  void activate() override {
    ++activations;
    TeamGoal::activate();
  }
  void terminate() override {
    ++terminations;
    TeamGoal::terminate();
  }
  std::int32_t update(float) override {
    ++updates;
    if (on_update) on_update();
    return result;
  }
  std::int32_t result = ov::ai::GOAL_RUNNING;
  std::function<void()> on_update;
  int activations = 0;
  int terminations = 0;
  int updates = 0;
};

// Puts a counting goal under the id of the player's agent.
inline CountingAgentGoal& fake_goal(ov::PlayerModel& player, std::int32_t id) {
  auto goal = std::make_unique<CountingAgentGoal>(&player);
  CountingAgentGoal& handle = *goal;
  ov::ai::agent_of(player)->set_goal(id, std::move(goal));
  return handle;
}

// Both teams of the staged database with the computer's agents, the field
// players on court.
struct tAgentScene {
  tAgentScene() {
    tTeamGameSetup setup;
    setup.agents = &factory;
    game = qapf::SmartPtr<TeamGame>(new TeamGame(match, setup));
    game->take_the_field(*game->home);
    game->take_the_field(*game->visitor);
  }
  ov::TeamModel& home() { return *game->home; }
  ov::TeamModel& visitor() { return *game->visitor; }
  ov::PlayerModel& field_player(ov::TeamModel& team, std::size_t i) {
    return *team.get_field_players().at(i);
  }
  ov::ai::PlayerAgentAI& agent(ov::PlayerModel& player) { return *ov::ai::agent_of(player); }

  ov::ai::AgentFactory factory;
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game;
};

}  // namespace vtest
