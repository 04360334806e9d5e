#pragma once
// The human player controllers' shared claim record: which controller holds
// the claim (by its marker, so that a replay in another game names the
// same) and for how long. Set only through commands; updated first in every
// tick; stores nothing in snapshots.

#include "engine/Model.h"

#include <cstdint>

namespace ov {

class RecordHelper : public Model {
  QAPF_TYPE_RECORD(RecordHelper, Model)
 public:
  explicit RecordHelper(qapf::Environment* game);

  // Adds dt to hold_time while a holder is set.
  void update(float dt) override;

  std::int32_t holder = 0;  // the holder's marker; 0 not held
  float hold_time = 0.0f;   // seconds
  std::int32_t hold_kind = 0;
};

}  // namespace ov
