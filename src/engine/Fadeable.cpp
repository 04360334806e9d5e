/*
 * Counts down the delay, then derives the level from the elapsed time.
 */
#include "engine/Fadeable.h"

namespace ov {

void Fadeable::update(float dt) {
  if (delay > 0.0f) {
    // What dt overshoots the delay by is dropped; the fade starts with the next call.
    delay -= dt;
    return;
  }
  if (mode == FM_IN) {
    elapsed += dt;
    level = duration > 0.0f ? 1.0f - elapsed / duration : 0.0f;
    if (level <= 0.0f) {
      level = 0.0f;
      mode = FM_IDLE;
    }
  } else if (mode == FM_OUT) {
    elapsed += dt;
    level = duration > 0.0f ? elapsed / duration : 1.0f;
    if (level >= 1.0f) {
      level = 1.0f;
      mode = FM_IDLE;
    }
  }
}

}  // namespace ov
