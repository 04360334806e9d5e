#pragma once
// The game of a match: the recordable game, to which it adds nothing; the
// match game and the shoot-out game derive from it.

#include "engine/RecordableGame.h"

namespace ov {

class Game : public RecordableGame {
  QAPF_TYPE_RECORD(Game, RecordableGame)
};

}  // namespace ov
