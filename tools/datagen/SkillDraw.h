#pragma once
// Turns a player of the team source into a player definition: task and
// default positions from their codes, the nineteen skill values drawn
// around the player's quality with the profile of his role.

#include "TeamSource.h"

#include "protofileformats.pb.h"

#include <qapf/RandomNumberGenerator.h>

namespace datagen {

// Throws std::runtime_error naming the source line for an unknown code.
void make_player(const tPlayerSource& source, qapf::RandomNumberGenerator& random,
                 proto::TeamDefinition_PlayerDefinition& player);

}  // namespace datagen
