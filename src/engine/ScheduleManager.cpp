/*
 * Counts down delayed calls and runs each one when its time is used up, either through its own
 * callback or by handing its plain call record to dispatcher_. Entries move between two lists,
 * entries_ for waiting calls and spare_ for spent nodes, so a returned reference may later
 * describe a different call.
 */
#include "engine/ScheduleManager.h"

#include <iterator>
#include <utility>

namespace ov {
namespace helper {

ScheduleManager::tEntry& ScheduleManager::schedule(float delay_seconds,
                                                   std::function<void()> callback) {
  // A spent entry's node is used again before a new one is made.
  if (spare_.empty())
    entries_.emplace_back();
  else
    entries_.splice(entries_.end(), spare_, spare_.begin());
  tEntry& entry = entries_.back();
  entry.active = true;
  entry.seconds_left = delay_seconds;
  entry.callback = std::move(callback);
  // A reused node still carries its previous call's record, so every field is reset.
  entry.call.restorable = false;
  entry.call.model_id = -1;
  entry.call.kind = 0;
  entry.call.data.clear();
  return entry;
}

ScheduleManager::tEntry& ScheduleManager::schedule_call(float delay_seconds, std::int32_t model_id,
                                                        std::int32_t kind,
                                                        const std::string& data) {
  // The null callback is what makes update choose the dispatcher.
  tEntry& entry = schedule(delay_seconds, nullptr);
  entry.call.restorable = true;
  entry.call.model_id = model_id;
  entry.call.kind = kind;
  entry.call.data.assign(data);
  return entry;
}

void ScheduleManager::update(float dt) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    tEntry& entry = *it;
    if (entry.active) {
      entry.seconds_left -= dt;
      // A delay of 0.25 with steps of 0.1 leaves 0.15, then 0.05, then about -0.05, so the call
      // runs in the third update.
      if (entry.seconds_left <= 0.0f) {
        if (entry.callback)
          entry.callback();
        else if (entry.call.restorable && dispatcher_)
          dispatcher_(entry.call);
        // Cleared only after the call, so the node stays out of spare_ while its callback runs and
        // a nested schedule cannot overwrite it.
        entry.active = false;
        entry.seconds_left = 0.0f;
      }
    }
    if (!entry.active) {
      entry.callback = nullptr;
      entry.call.data.clear();
      // Taken before the splice, since afterwards the iterator walks spare_.
      const auto next = std::next(it);
      spare_.splice(spare_.end(), entries_, it);
      it = next;
    } else {
      ++it;
    }
  }
}

}  // namespace helper
}  // namespace ov
