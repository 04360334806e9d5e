/*
 * Times how long the claim is held; nothing here resets hold_time.
 */
#include "engine/RecordHelper.h"

namespace ov {

RecordHelper::RecordHelper(qapf::Environment* game) : Model(game) {}

void RecordHelper::update(float dt) {
  if (holder) hold_time += dt;
}

}  // namespace ov
