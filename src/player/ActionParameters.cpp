/*
 * Writes the pass, catch, grab and throw orders to an archive and reads them back. Models travel
 * as instance ids, which the reading side looks up in the game it is given. Nothing in a record
 * names its fields, so each deserialize must read in exactly the order and widths its serialize
 * wrote; a change to one needs the same change to the other.
 */
#include "player/ActionParameters.h"

#include "ball/BallModel.h"
#include "movement/StreamFields.h"
#include "player/PlayerModel.h"

#include <qapf/Archive.h>
#include <qapf/Environment.h>

namespace ov {

using movement::read_vector2;
using movement::read_vector3;
using movement::write_vector2;
using movement::write_vector3;

// The -1 for a null model is refused by find_model, which rejects negative ids, so a null pointer
// comes back as null.
std::int32_t model_id_of(const Model* model) {
  return model ? model->get_instance_id() : -1;
}

void write_model_id(qapf::tArchive& archive, const Model* model) {
  archive.write<std::int32_t>(model_id_of(model));
}

// Any nonzero byte reads as set, although write_flag writes just 0 or 1.
bool read_flag(qapf::tArchive& archive) {
  return archive.read<std::uint8_t>() != 0;
}

void write_flag(qapf::tArchive& archive, bool flag) {
  archive.write<std::uint8_t>(flag ? 1 : 0);
}

// The lookup ends in a dynamic_cast, which needs the complete class; the header only declares
// PlayerModel, so the call sits here, where its definition is included.
PlayerModel* find_player(qapf::Environment* game, std::int32_t id) {
  return find_model<PlayerModel>(game, id);
}

BallModel* find_ball(qapf::Environment* game, std::int32_t id) {
  return find_model<BallModel>(game, id);
}

// --- tPassParameter ------------------------------------------------------------

void tPassParameter::serialize(qapf::tArchive& archive) const {
  write_vector2(archive, vector);
  archive.write<std::int32_t>(kind);
  // The giver goes before the receiver, the reverse of their order in the struct.
  write_model_id(archive, giver);
  write_model_id(archive, receiver);
  write_flag(archive, first);
  write_flag(archive, quick);
  write_flag(archive, reenable);
}

void tPassParameter::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  const Ogre::Vector2 v = read_vector2(archive);
  const std::int32_t k = archive.read<std::int32_t>();
  const std::int32_t giver_id = archive.read<std::int32_t>();
  const std::int32_t receiver_id = archive.read<std::int32_t>();
  const bool f = read_flag(archive);
  const bool q = read_flag(archive);
  const bool r = read_flag(archive);
  // The fields change only after the whole record is read, so a read that throws leaves the
  // previous order intact.
  vector = v;
  kind = k;
  // Ids are resolved against the models the game has now, so the players must already exist in it
  // when the order is read.
  giver = find_player(game, giver_id);
  receiver = find_player(game, receiver_id);
  first = f;
  quick = q;
  reenable = r;
}

// --- tCatchBallParameter -------------------------------------------------------

void tCatchBallParameter::serialize(qapf::tArchive& archive) const {
  write_model_id(archive, passer);
  write_vector3(archive, point);
  archive.write<std::int32_t>(follow_up);
  write_flag(archive, quick);
}

void tCatchBallParameter::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  const std::int32_t passer_id = archive.read<std::int32_t>();
  const Ogre::Vector3 p = read_vector3(archive);
  const std::int32_t f = archive.read<std::int32_t>();
  const bool q = read_flag(archive);
  passer = find_player(game, passer_id);
  point = p;
  follow_up = f;
  quick = q;
}

// --- tGrabParameter ------------------------------------------------------------

void tGrabParameter::serialize(qapf::tArchive& archive) const {
  write_model_id(archive, ball);
}

void tGrabParameter::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  // The id is taken from the archive before find_ball runs, so it is consumed even when no ball is
  // found and what follows stays in step.
  ball = find_ball(game, archive.read<std::int32_t>());
}

// --- tThrowParameter -----------------------------------------------------------

void tThrowParameter::serialize(qapf::tArchive& archive) const {
  archive.write<std::int32_t>(kind);
  write_vector3(archive, point);
  write_model_id(archive, player);
  write_flag(archive, choose_target);
}

void tThrowParameter::deserialize(qapf::tArchive& archive, qapf::Environment* game) {
  const std::int32_t k = archive.read<std::int32_t>();
  const Ogre::Vector3 p = read_vector3(archive);
  const std::int32_t player_id = archive.read<std::int32_t>();
  const bool c = read_flag(archive);
  kind = k;
  point = p;
  player = find_player(game, player_id);
  choose_target = c;
}

}  // namespace ov
