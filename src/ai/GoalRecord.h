#pragma once
// Small checked pieces of the AI's snapshot records: points, small numbers
// in one byte, players by instance id. A damaged value raises
// qapf::ArchiveException (see match/ReplayRecord.h).

#include "ai/AgentOrders.h"

#include <OgreVector.h>

#include <cstdint>
#include <vector>

namespace qapf {
struct tArchive;
class Environment;
}  // namespace qapf

namespace ov {
class PlayerModel;
class TeamModel;
}  // namespace ov

namespace ov::ai::record {

void write_point(qapf::tArchive& archive, const Ogre::Vector2& point);
Ogre::Vector2 read_point(qapf::tArchive& archive, const char* what);

// A value in [0, 255] as one byte.
void write_small(qapf::tArchive& archive, std::int32_t value);
// A byte in [low, high].
std::int32_t read_small(qapf::tArchive& archive, std::int32_t low, std::int32_t high,
                        const char* what);

void write_player(qapf::tArchive& archive, const PlayerModel* player);
// A player's id, or -1 for none.
PlayerModel* read_player(qapf::tArchive& archive, qapf::Environment* game, const char* what);

// A list of players: their count in one byte, then each one's id.
void write_players(qapf::tArchive& archive, const std::vector<PlayerModel*>& players);
std::vector<PlayerModel*> read_players(qapf::tArchive& archive, qapf::Environment* game,
                                       const char* what);

// The match's state of the given id as S, when the flag says the goal held it.
template <class S>
S* find_state(bool held, const TeamModel* team, std::int32_t id) {
  return held && team ? dynamic_cast<S*>(orders::match_state(*team, id)) : nullptr;
}

}  // namespace ov::ai::record
