/*
 * Writes and reads the values that goals keep in a snapshot: points, one-byte numbers, players and
 * lists of players. The helpers store no tags, so each read has to come at the same place in the
 * sequence as its write; the text passed as what goes into the error message.
 */
#include "ai/GoalRecord.h"

#include "engine/ReplayRecord.h"
#include "player/PlayerModel.h"

#include <qapf/Archive.h>

#include <string>

namespace ov::ai::record {

void write_point(qapf::tArchive& archive, const Ogre::Vector2& point) {
  archive.write<float>(point.x);
  archive.write<float>(point.y);
}

Ogre::Vector2 read_point(qapf::tArchive& archive, const char* what) {
  // Two statements fix the order; as constructor arguments the reads could run with y first.
  const float x = replay::read_finite(archive, what);
  const float y = replay::read_finite(archive, what);
  return Ogre::Vector2(x, y);
}

void write_small(qapf::tArchive& archive, std::int32_t value) {
  // The cast keeps the low eight bits, so 300 would be stored as 44; values have to lie in 0 to
  // 255.
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(value));
}

std::int32_t read_small(qapf::tArchive& archive, std::int32_t low, std::int32_t high,
                        const char* what) {
  const std::int32_t value = archive.read<std::uint8_t>();
  if (value < low || value > high)
    replay::fail(std::string(what) + " is out of range (" + std::to_string(value) + ")");
  return value;
}

void write_player(qapf::tArchive& archive, const PlayerModel* player) {
  archive.write<std::int32_t>(replay::id_of(player));
}

PlayerModel* read_player(qapf::tArchive& archive, qapf::Environment* game, const char* what) {
  return replay::read_model<PlayerModel>(archive, game, true, what);
}

namespace {

// More players than a team has is a damaged count.
constexpr std::uint32_t MAX_PLAYERS = 32;

}  // namespace

void write_players(qapf::tArchive& archive, const std::vector<PlayerModel*>& players) {
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(players.size()));
  for (const PlayerModel* player : players) write_player(archive, player);
}

std::vector<PlayerModel*> read_players(qapf::tArchive& archive, qapf::Environment* game,
                                       const char* what) {
  const std::uint32_t count = archive.read<std::uint8_t>();
  // Checked before the loop, so a damaged count of 200 does not make it read on through data that
  // belongs to other values.
  if (count > MAX_PLAYERS) replay::fail(std::string(what) + ": too many players");
  std::vector<PlayerModel*> players;
  players.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i)
    players.push_back(replay::read_model<PlayerModel>(archive, game, false, what));
  return players;
}

}  // namespace ov::ai::record
