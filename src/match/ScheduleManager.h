#pragma once
// Callbacks scheduled a number of seconds ahead, counted down by the game's
// tick. A callback fires once, in the update in which its time runs out.

#include <functional>
#include <list>

namespace ov {
namespace helper {

class ScheduleManager {
 public:
  struct tEntry {
    bool active = true;
    float seconds_left = 0.0f;  // seconds, single precision
    std::function<void()> callback;
  };

  ScheduleManager() = default;
  ScheduleManager(const ScheduleManager&) = delete;
  ScheduleManager& operator=(const ScheduleManager&) = delete;
  virtual ~ScheduleManager() = default;

  // Appends an entry; the reference stays valid until the entry has fired
  // (clearing `active` cancels it).
  tEntry& schedule(float delay_seconds, std::function<void()> callback);

  // Counts every active entry down by dt and fires those that reach 0 or
  // below, in the order scheduled. Entries scheduled by a callback are
  // visited in the same walk.
  void update(float dt);

  std::size_t size() const { return entries.size(); }
  // Drops every entry without firing it.
  void clear() { entries.clear(); }

 private:
  std::list<tEntry> entries;  // stable references while callbacks append
};

}  // namespace helper
}  // namespace ov
