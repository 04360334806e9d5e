/*
 * Manages object lifetime with a count that rests at 1 when nobody holds the object, so drop()
 * deletes on returning to 1, not 0. It also numbers type records from one shared counter.
 */
#include "qapf/RefCounted.h"

#include "qapf/Fault.h"
#include "qapf/TypeRecord.h"

namespace qapf {
namespace details {

RefCounted::~RefCounted() {
  if (count_ != 1) report_fault(WrongRefCountFreedException());
}

void RefCounted::drop() {
  --count_;
  if (count_ == 1) {
    delete this;
    return;
  }
  if (count_ <= 0) throw DroppedTooOftenException();
}

namespace {
std::int32_t g_type_counter = 0;
}

const tTypeRecord& build_type_record(tTypeRecord& record, ParentRecordFn parent,
                                     const std::type_info& type) {
  if (record.built) return record;
  record.built = true;
  // Fetched before this record takes its id, so a parent built by this call gets the smaller one.
  const tTypeRecord* parent_record = parent ? &parent() : nullptr;
  record.id = ++g_type_counter;
  record.parent = parent_record;
  record.type = &type;
  return record;
}

std::int32_t last_type_id() {
  return g_type_counter;
}

}  // namespace details
}  // namespace qapf
