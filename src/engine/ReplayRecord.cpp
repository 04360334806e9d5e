/*
 * Reads and writes the small values of replay-state records, and throws through fail as soon as a
 * value read breaks its rule, so callers receive only checked values.
 */
#include "engine/ReplayRecord.h"

#include <cmath>

namespace ov::replay {

void fail(const std::string& what) {
  throw qapf::ArchiveException("damaged replay state: " + what);
}

// The -1 for a null model is the value read_model turns back into null where that is allowed.
std::int32_t id_of(const qapf::GenericModel* model) {
  return model ? model->get_instance_id() : -1;
}

void write_flag(qapf::tArchive& archive, bool value) {
  archive.write<std::uint8_t>(value ? 1 : 0);
}

bool read_flag(qapf::tArchive& archive, const char* what) {
  const std::uint8_t value = archive.read<std::uint8_t>();
  if (value > 1) fail(std::string(what) + " is no flag (" + std::to_string(value) + ")");
  return value != 0;
}

float read_finite(qapf::tArchive& archive, const char* what) {
  const float value = archive.read<float>();
  // Rejects NaN as well as both infinities.
  if (!std::isfinite(value)) fail(std::string(what) + " is no number");
  return value;
}

std::int32_t read_range(qapf::tArchive& archive, std::int32_t low, std::int32_t high,
                        const char* what) {
  const std::int32_t value = archive.read<std::int32_t>();
  // Both bounds are allowed: with low 0 and high 3, a 3 is returned and a 4 throws.
  if (value < low || value > high)
    fail(std::string(what) + " is out of range (" + std::to_string(value) + ")");
  return value;
}

}  // namespace ov::replay
