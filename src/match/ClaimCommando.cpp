/*
 * Carries a change of the claim's holder to the claim record. Dispatch copies the command's fields
 * into the record, while serialize and deserialize must handle them in the same order, after the
 * base record.
 */
#include "match/ClaimCommando.h"

#include <qapf/Archive.h>
#include <qapf/LogStream.h>

namespace ov {

void ClaimCommando::Dispatch(Model* model) {
  // The cast gives null for a null model as well as for one of another type; the log shows -1 for
  // the former.
  auto* claim = dynamic_cast<RecordHelper*>(model);
  if (!claim) {
    ov::g_log << "ClaimCommando: model " << (model ? model->get_instance_id() : -1)
              << " is not the claim record; the command is dropped" << qapf::logging::warn;
    return;
  }
  claim->holder = holder;
  if (holder != 0) claim->hold_kind = kind;
  claim->hold_time = 0.0f;
}

void ClaimCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write<std::int32_t>(holder);
  archive.write<std::int32_t>(kind);
}

bool ClaimCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  holder = archive.read<std::int32_t>();
  kind = archive.read<std::int32_t>();
  return true;
}

std::string ClaimCommando::validate() const {
  std::string base = ICommand::validate();
  if (!base.empty()) return base;
  if (holder < 0) return "the claim's holder " + std::to_string(holder) + " is negative";
  if (kind < 0 || kind > 2) return "the claim's kind " + std::to_string(kind) + " is unknown";
  return std::string();
}

}  // namespace ov
