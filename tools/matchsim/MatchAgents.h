#pragma once
// The players' minds of a simulated match: the AI's agent factory once it
// is part of the build, agents that never act until then.

#include "player/PlayerAgent.h"

#include <memory>

namespace matchsim {

// Null: the match's teams get null agents.
std::unique_ptr<ov::IAgentFactory> make_agent_factory();

}  // namespace matchsim
