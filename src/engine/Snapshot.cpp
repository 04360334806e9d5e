/*
 * Splits a snapshot's bytes into checked views, and moves one model's data between the live model
 * and those bytes. parse_snapshot checks only the frame; read_model_data later takes a record's
 * data apart in the order write_model_data laid it down: begin marker, own record, end marker,
 * collision part, replay state. The views point into the caller's bytes, so those must stay in
 * place and unchanged while a tSnapshotView is in use. A change to what is written needs the same
 * change in the reading and in describe_section, which works out the same layout.
 */
#include "engine/Snapshot.h"

#include "collision/Collidable.h"
#include "common/Exceptions.h"
#include "engine/ByteStreams.h"
#include "engine/Model.h"

#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>
#include <qapf/RandomNumberGenerator.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <istream>
#include <ostream>

namespace ov {
namespace snapshot {

namespace {

constexpr const char* CONTEXT = "Cannot read snapshot: ";
// 32 bytes: the tag, the two numbers and the lengths of an empty name and empty data.
constexpr std::size_t MIN_MODEL_RECORD = 16 + 4 + 4 + 4 + 4;
constexpr int TRANSFORM_FLOATS = 12;

// 12 floats, 48 bytes, in the order read_placement takes them back. The explicit float keeps that
// size even where Bullet is built with double scalars.
void write_placement(qapf::tArchive& archive, const btTransform& transform) {
  const btVector3& o = transform.getOrigin();
  archive.write<float>(o.x());
  archive.write<float>(o.y());
  archive.write<float>(o.z());
  const btMatrix3x3& basis = transform.getBasis();
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) archive.write<float>(basis[row][column]);
}

btTransform read_placement(qapf::tArchive& archive, std::string_view class_name) {
  float v[TRANSFORM_FLOATS];
  for (float& f : v) {
    f = archive.read<float>();
    // A placement that is no number must never reach the broadphase.
    if (!std::isfinite(f))
      raise_invalid_state(__LINE__, __FILE__,
                          "Cannot read snapshot: a collision object of " + std::string(class_name) +
                              " is placed at no number",
                          "Replay-System");
  }
  btTransform transform;
  transform.setOrigin(btVector3(v[0], v[1], v[2]));
  // btMatrix3x3 takes its elements row by row, as they were written.
  transform.setBasis(btMatrix3x3(v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]));
  return transform;
}

// Writes what follows "mdne": the collision part, then the replay state.
void write_replay_part(Model& model, collision::Collidable* body, qapf::tArchive& archive) {
  // Without a body not even a flag or a zero count is written. The reader decides by its own cast
  // of the model, so the body passed in must be what that cast gives.
  if (body) {
    archive.write<std::uint8_t>(body->get_collidable_flag() ? 1 : 0);
    const std::vector<collision::CollisionObject>& objects = body->get_collision_objects();
    archive.write<std::uint32_t>(static_cast<std::uint32_t>(objects.size()));
    for (const collision::CollisionObject& entry : objects)
      write_placement(archive, entry.object->getWorldTransform());
  }
  // Comes last and has no length or marker of its own: it ends where the model's data ends.
  model.serialize_replay_state(archive);
}

}  // namespace

tSnapshotView parse_snapshot(std::string_view bytes) {
  tByteReader in(bytes, CONTEXT);
  tSnapshotView view;
  in.expect(STATE_TAG, "the tag \"STATE-UPDATE\"");
  if (in.u32("the header") != 0) in.fail("the header's zero word is not zero");
  view.tick = in.u32("the tick");
  const std::uint32_t count = in.u32("the model count");
  view.generator =
      in.take(static_cast<std::size_t>(qapf::RandomNumberGenerator::state_bytes), "the generator");
  // Checked before the reserve, so that a damaged count cannot ask for huge memory. With 100 bytes
  // left, 100 / 32 = 3, and a count of 4 is refused. Dividing avoids the overflow that count times
  // size could bring.
  if (count > in.remaining() / MIN_MODEL_RECORD)
    in.fail("the model count " + std::to_string(count) + " cannot fit in the " +
            std::to_string(in.remaining()) + " bytes left");
  view.models.reserve(count);
  const qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  for (std::uint32_t i = 0; i < count; ++i) {
    tModelRecord record;
    in.expect(MODEL_TAG, "a model record's tag \"MODEL-STATE\"");
    record.instance_id = in.u32("an instance id");
    // Strict order also rules out duplicate ids. xor_model_data in StoredReplay.cpp walks two such
    // lists side by side and relies on it.
    if (!view.models.empty() && record.instance_id <= view.models.back().instance_id)
      in.fail("the models are not in ascending order of instance id");
    record.stored_class_id = in.u32("a class number");
    record.class_name = in.string_record(MAX_CLASS_NAME, "a class name");
    // The name decides the class; the stored number is only compared with the registry's number
    // for it.
    record.class_id = registry.get_model_class_id(std::string(record.class_name));
    if (record.class_id == 0)
      in.fail("the model class \"" + std::string(record.class_name) + "\" is not known");
    if (static_cast<std::uint32_t>(record.class_id) != record.stored_class_id)
      in.fail("the class number " + std::to_string(record.stored_class_id) + " of \"" +
              std::string(record.class_name) + "\" is not its number " +
              std::to_string(record.class_id));
    record.data = in.string_record(MAX_MODEL_DATA, "a model's data");
    // Only the length is checked here, 8 bytes at least; read_model_data looks at the markers
    // themselves.
    if (record.data.size() < DATA_BEGIN.size() + DATA_END.size())
      in.fail("a model's data is shorter than its markers");
    view.models.push_back(record);
  }
  in.expect(GAME_TAG, "the tag \"GAME-STATE\"");
  view.game = in.string_record(MAX_MODEL_DATA, "the game's data");
  if (!in.at_end())
    in.fail(std::to_string(in.remaining()) + " bytes follow the end of the snapshot");
  return view;
}

void write_model_data(Model& model, qapf::tArchive& archive) {
  write_model_data(model, dynamic_cast<collision::Collidable*>(&model), archive);
}

void write_model_data(Model& model, collision::Collidable* body, qapf::tArchive& archive) {
  archive.put(DATA_BEGIN.data(), DATA_BEGIN.size());
  model.serialize(archive);
  archive.put(DATA_END.data(), DATA_END.size());
  write_replay_part(model, body, archive);
}

void write_model_data(Model& model, std::string& out, std::vector<std::size_t>* starts) {
  if (!starts) {
    tStringWriter writer(out);
    write_model_data(model, writer.archive());
    return;
  }
  // Through a stream, which notes where each value begins.
  const std::size_t base = out.size();
  // Offsets count from the start of `out`, which may hold earlier data: with 100 bytes there
  // already, the begin marker is noted at 100 and handed on as 0. Both `out` and `starts` are
  // added to, not cleared.
  std::vector<std::size_t> offsets;
  tStringSink sink(out, &offsets);
  std::ostream stream(&sink);
  qapf::tArchive archive(stream);
  write_model_data(model, archive);
  for (std::size_t offset : offsets) starts->push_back(offset - base);
}

void read_model_data(Model& model, std::string_view data, std::string_view class_name) {
  if (data.substr(0, DATA_BEGIN.size()) != DATA_BEGIN)
    raise_invalid_state(
        __LINE__, __FILE__,
        "Fehler bevor der Model-State geladen wurde, deutet auf nicht behandelten Fehler hin.",
        "Replay-System");
  // The source ends with this model's data, so a model that reads too much runs into the end
  // instead of the next record.
  tByteSource source(data.substr(DATA_BEGIN.size()));
  std::istream stream(&source);
  qapf::tArchive archive(stream);
  auto asynchronous = [&] {
    raise_invalid_state(
        __LINE__, __FILE__,
        "Scheinbar asyncrone Load / Save - State Methoden in Model: " + std::string(class_name),
        "Replay-System");
  };
  try {
    // Changes the model at once. Nothing is rolled back if a later check raises, so the model may
    // then be partly read.
    model.deserialize(archive);
  } catch (const qapf::ArchiveException&) {
    asynchronous();  // the model wanted more than its record holds
  }
  char end[4];
  // The end marker has to stand exactly where deserialize stopped. If a model wrote 12 bytes but
  // reads 8, the next four are its own last value and not "mdne". Testing the length first reports
  // a short record as the same mismatch.
  if (source.remaining() < sizeof(end)) asynchronous();
  archive.get(end, sizeof(end));
  if (std::string_view(end, sizeof(end)) != DATA_END) asynchronous();

  try {
    if (collision::Collidable* body = dynamic_cast<collision::Collidable*>(&model)) {
      const bool flag = archive.read<std::uint8_t>() != 0;
      const std::vector<collision::CollisionObject>& objects = body->get_collision_objects();
      const std::uint32_t count = archive.read<std::uint32_t>();
      // Reading creates no collision objects, it only places those the model has. The equal count
      // keeps objects[i] below in range and bounds the reserve.
      if (count != objects.size())
        raise_invalid_state(__LINE__, __FILE__,
                            "Cannot read snapshot: " + std::string(class_name) + " has " +
                                std::to_string(objects.size()) + " collision objects, not " +
                                std::to_string(count),
                            "Replay-System");
      // All placements are read and checked before the first is set, so a cut-off or non-finite
      // one leaves no body half moved.
      std::vector<btTransform> placements;
      placements.reserve(count);
      for (std::uint32_t i = 0; i < count; ++i)
        placements.push_back(read_placement(archive, class_name));
      for (std::uint32_t i = 0; i < count; ++i) objects[i].object->setWorldTransform(placements[i]);
      body->set_collidable_flag(flag);
    }
    model.deserialize_replay_state(archive);
  } catch (const qapf::ArchiveException& e) {
    raise_invalid_state(__LINE__, __FILE__,
                        "Cannot read snapshot: the replay state of " + std::string(class_name) +
                            " is cut off (" + e.what() + ")",
                        "Replay-System");
  }
  if (source.remaining() != 0)
    raise_invalid_state(__LINE__, __FILE__,
                        "Cannot read snapshot: " + std::to_string(source.remaining()) +
                            " bytes are left over after the state of " + std::string(class_name),
                        "Replay-System");
}

const char* describe_section(Model& model, std::size_t offset) {
  // Where the model's own record ends: found by writing it again.
  std::string own;
  {
    tStringSink sink(own);
    std::ostream stream(&sink);
    qapf::tArchive archive(stream);
    archive.put(DATA_BEGIN.data(), DATA_BEGIN.size());
    model.serialize(archive);
  }
  // `own` holds the begin marker and the model's record, so its size is where the end marker
  // starts. With a record of 20 bytes, offsets 0 to 3 are the begin marker, 4 to 23 the record and
  // 24 to 27 the end marker. A collidable with one object then has 1 + 4 + 48 = 53 bytes of
  // placement, 28 to 80, and the replay state starts at 81.
  if (offset < DATA_BEGIN.size()) return "the begin marker";
  if (offset < own.size()) return "the model's own record";
  if (offset < own.size() + DATA_END.size()) return "the end marker";
  const std::size_t collision_start = own.size() + DATA_END.size();
  if (collision::Collidable* body = dynamic_cast<collision::Collidable*>(&model)) {
    // Flag, count and 12 floats per object, as write_replay_part writes them.
    const std::size_t collision_size =
        1 + 4 + body->get_collision_objects().size() * TRANSFORM_FLOATS * sizeof(float);
    if (offset < collision_start + collision_size) return "the collision objects' placement";
  }
  return "the model's replay state";
}

}  // namespace snapshot
}  // namespace ov
