#pragma once
// The sandboxes with a small game of their own, and those with a body
// driven directly (BodySandboxes.cpp), as factories by state name.

#include "sandboxes/DeveloperState.h"

#include <string>
#include <utility>
#include <vector>

namespace ov::sb {

void add_game_sandboxes(const tDeveloperServices& services,
                        std::vector<std::pair<std::string, tStateFactory>>& out);
void add_body_sandboxes(const tDeveloperServices& services,
                        std::vector<std::pair<std::string, tStateFactory>>& out);

}  // namespace ov::sb
