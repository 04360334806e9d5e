/*
 * Delayed callbacks wait in one list: schedule appends to it, and update counts down, fires and
 * erases in a single walk.
 */
#include "match/ScheduleManager.h"

#include <utility>

namespace ov {
namespace helper {

ScheduleManager::tEntry& ScheduleManager::schedule(float delay_seconds,
                                                   std::function<void()> callback) {
  tEntry entry;
  entry.active = true;
  entry.seconds_left = delay_seconds;
  entry.callback = std::move(callback);
  entries_.push_back(std::move(entry));
  return entries_.back();
}

void ScheduleManager::update(float dt) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    tEntry& entry = *it;
    if (entry.active) {
      entry.seconds_left -= dt;
      if (entry.seconds_left <= 0.0f) {
        if (entry.callback) entry.callback();
        entry.active = false;
        entry.seconds_left = 0.0f;
      }
    }
    // An entry cancelled through its reference is also dropped here, without firing; erase returns
    // the following entry, so the walk skips none.
    if (!entry.active)
      it = entries_.erase(it);
    else
      ++it;
  }
}

}  // namespace helper
}  // namespace ov
