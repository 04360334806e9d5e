#pragma once
// Checked reading of the replay-state records that models append to their
// snapshots. A snapshot is outside input: a value out of its range, a
// number that is not finite or a reference that names no model of the
// wanted kind raises qapf::ArchiveException, which the snapshot reader
// reports as a damaged snapshot.

#include <qapf/Archive.h>
#include <qapf/Environment.h>
#include <qapf/GenericModel.h>

#include <cstdint>
#include <string>

namespace ov::replay {

[[noreturn]] void fail(const std::string& what);

// The instance id of a model, -1 for none.
std::int32_t id_of(const qapf::GenericModel* model);

void write_flag(qapf::tArchive& archive, bool value);
// A byte of 0 or 1.
bool read_flag(qapf::tArchive& archive, const char* what);
// A finite float.
float read_finite(qapf::tArchive& archive, const char* what);
// An int32 in [low, high].
std::int32_t read_range(qapf::tArchive& archive, std::int32_t low, std::int32_t high,
                        const char* what);

// An instance id that names a model of type T (-1 for none, when allowed).
template <class T>
T* read_model(qapf::tArchive& archive, qapf::Environment* game, bool null_allowed,
              const char* what) {
  const std::int32_t id = archive.read<std::int32_t>();
  if (id == -1 && null_allowed) return nullptr;
  T* found = id >= 0 && game ? dynamic_cast<T*>(game->get_model(id)) : nullptr;
  if (!found) fail(std::string(what) + " names no model of its kind (" + std::to_string(id) + ")");
  return found;
}

}  // namespace ov::replay
