#pragma once
// Static type records: every framework class answers get_type with one
// record {parent record, process-wide id, run-time type}, built on first use.
// The first record built in a process gets id 1; parents are built before
// their child takes its id.
#include <cstdint>
#include <typeinfo>

namespace qapf {

struct tTypeRecord {
  const tTypeRecord* parent = nullptr;
  std::int32_t id = 0;
  const std::type_info* type = nullptr;
  bool built = false;
};

namespace details {
using ParentRecordFn = const tTypeRecord& (*)();
const tTypeRecord& build_type_record(tTypeRecord& record, ParentRecordFn parent,
                                     const std::type_info& type);
// Highest id handed out so far (0 before the first record).
std::int32_t last_type_id();
}  // namespace details

}  // namespace qapf

// Inside a root class: static_type() plus the virtual get_type().
#define QAPF_ROOT_TYPE_RECORD(Class)                                           \
 public:                                                                       \
  static const ::qapf::tTypeRecord& static_type() {                            \
    static ::qapf::tTypeRecord record;                                         \
    return ::qapf::details::build_type_record(record, nullptr, typeid(Class)); \
  }                                                                            \
  virtual const ::qapf::tTypeRecord& get_type() const {                        \
    return static_type();                                                      \
  }

// Inside a derived class: record with Parent's record as parent.
#define QAPF_TYPE_RECORD(Class, Parent)                                                     \
 public:                                                                                    \
  static const ::qapf::tTypeRecord& static_type() {                                         \
    static ::qapf::tTypeRecord record;                                                      \
    return ::qapf::details::build_type_record(record, &Parent::static_type, typeid(Class)); \
  }                                                                                         \
  const ::qapf::tTypeRecord& get_type() const override {                                    \
    return static_type();                                                                   \
  }
