#pragma once
// The human player controllers' shared claim record: which controller holds
// the claim and for how long. Updated first in every tick; stores nothing in
// snapshots.

#include "engine/Model.h"

namespace ov {

class HumanPlayerController;

class RecordHelper : public Model {
  QAPF_TYPE_RECORD(RecordHelper, Model)
 public:
  explicit RecordHelper(qapf::Environment* game);

  // Adds dt to hold_time while a holder is set.
  void update(float dt) override;

  HumanPlayerController* holder = nullptr;  // not held
  float hold_time = 0.0f;                   // seconds
  int hold_kind = 0;
};

}  // namespace ov
