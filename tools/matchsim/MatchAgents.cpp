/*
 * Supplies the game's own AI agent factory for simulated matches.
 */
#include "MatchAgents.h"

#include "ai/AgentFactory.h"

namespace matchsim {

std::unique_ptr<ov::IAgentFactory> make_agent_factory() {
  return std::make_unique<ov::ai::AgentFactory>();
}

}  // namespace matchsim
