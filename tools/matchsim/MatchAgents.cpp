#include "MatchAgents.h"

#if __has_include("ai/AgentFactory.h")
#include "ai/AgentFactory.h"
#define MATCHSIM_HAS_AI 1
#endif

namespace matchsim {

std::unique_ptr<ov::IAgentFactory> make_agent_factory() {
#ifdef MATCHSIM_HAS_AI
  return std::make_unique<ov::ai::AgentFactory>();
#else
  return nullptr;
#endif
}

}  // namespace matchsim
