#pragma once
// OgreMain for a game without a window: no render system, the player's
// skeleton and collision body in resource group "player" from the stage
// folder, and a hardware buffer manager in system memory. Made on first use
// and kept for the whole process; a Root made by someone else gets what it
// lacks.

#include <string>

namespace ov::sb {

void start_headless_ogre(const std::string& stage_dir = ".");

}  // namespace ov::sb
