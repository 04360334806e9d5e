#pragma once
// Turns a player of the team source into a player definition: task and
// default positions from their codes, the nineteen skill values drawn
// around the player's quality with the profile of his role, and a body size
// drawn around the height of his role.

#include "TeamSource.h"

#include "protofileformats.pb.h"

#include <qapf/RandomNumberGenerator.h>

namespace datagen {

// A body of the rig's reference scale stands this many centimetres tall;
// the body scale grows with the height.
constexpr float REFERENCE_SCALE = 0.85f;
constexpr float REFERENCE_HEIGHT = 192.0f;

// The body scale of a player of that height.
float body_scale_of_height(float centimetres);

// Throws std::runtime_error naming the source line for an unknown code.
void make_player(const tPlayerSource& source, qapf::RandomNumberGenerator& random,
                 proto::TeamDefinition_PlayerDefinition& player);

}  // namespace datagen
