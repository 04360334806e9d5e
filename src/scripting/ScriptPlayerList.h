#pragma once
// A team's player list as the scripts get it (class PlayerVector of module
// "std"): a read-only copy taken when the script asks for it, so a script
// can neither change the team's list nor have it change under its loop.
// Its elements are the players' script objects (ScriptObjects.h).

#include <vector>

namespace ov {

class PlayerModel;

namespace bind {

struct tScriptPlayerList {
  std::vector<PlayerModel*> players;
};

}  // namespace bind
}  // namespace ov
