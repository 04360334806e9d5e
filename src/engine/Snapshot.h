#pragma once
// The snapshot format: the game's tick, its random generator and the state
// of every model, framed per model, then the game's own record. All
// integers little-endian; strings are string records (int32 length, bytes).
//
//   "STATE-UPDATE", u32 0, u32 tick, u32 model count N, generator state,
//   N model records in ascending instance id:
//     "MODEL-STATE" + 5 zero bytes, u32 instance id, u32 class number,
//     class name (string), data (string):
//       "mgeb", the model's serialize, "mdne",
//       for a collidable: u8 collidable flag, u32 object count, per object
//         12 floats (origin x y z, rotation rows),
//       the model's serialize_replay_state,
//   "GAME-STATE" + 6 zero bytes, game data (string).
//
// A model with nothing of its own and no collision part has 8 data bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qapf {
struct tArchive;
}

namespace ov {

class Model;

namespace collision {
class Collidable;
}

namespace snapshot {

constexpr std::string_view STATE_TAG{"STATE-UPDATE", 12};
constexpr std::string_view MODEL_TAG{"MODEL-STATE\0\0\0\0\0", 16};
constexpr std::string_view GAME_TAG{"GAME-STATE\0\0\0\0\0\0", 16};
constexpr std::string_view DATA_BEGIN{"mgeb", 4};
constexpr std::string_view DATA_END{"mdne", 4};
// Longest class name and model data a reader accepts, in bytes.
constexpr std::size_t MAX_CLASS_NAME = 256;
constexpr std::size_t MAX_MODEL_DATA = 16 * 1024 * 1024;

// One model record, pointing into the snapshot's bytes.
struct tModelRecord {
  std::uint32_t instance_id = 0;
  std::uint32_t stored_class_id = 0;  // the number written
  int class_id = 0;                   // the registry's number for the stored name
  std::string_view class_name;
  std::string_view data;
};

struct tSnapshotView {
  std::uint32_t tick = 0;
  std::string_view generator;  // the generator's serialised state
  std::vector<tModelRecord> models;
  std::string_view game;  // the game record's data
};

// Splits a snapshot and checks its frame: the tags and zero words, every
// length against what is left, the generator state's size, class names the
// class registry knows, instance ids in strictly ascending order, nothing
// after the game record. A damaged frame raises InvalidStateException
// "Cannot read snapshot: ..." (place "Replay-System"). The models' data is
// checked when a model reads it.
tSnapshotView parse_snapshot(std::string_view bytes);

// Appends the model's data (see above) to `out`. With `starts`, the offset
// of every value written is noted (relative to the data's first byte).
void write_model_data(Model& model, std::string& out, std::vector<std::size_t>* starts = nullptr);
// Writes the same bytes to a writing archive.
void write_model_data(Model& model, qapf::tArchive& archive);
// The same with the model's collision part found already (null for a model
// without one).
void write_model_data(Model& model, collision::Collidable* body, qapf::tArchive& archive);

// Reads the model's data back into it. "mgeb" missing raises
// InvalidStateException "Fehler bevor der Model-State geladen wurde, deutet
// auf nicht behandelten Fehler hin."; "mdne" not where the model's
// deserialize stopped raises "Scheinbar asyncrone Load / Save - State
// Methoden in Model: " + class name; a damaged collision part or bytes left
// over raise as well (all place "Replay-System").
void read_model_data(Model& model, std::string_view data, std::string_view class_name);

// The part of the model's data (as write_model_data lays it out now) that
// the byte at `offset` belongs to, for the log.
const char* describe_section(Model& model, std::size_t offset);

}  // namespace snapshot
}  // namespace ov
