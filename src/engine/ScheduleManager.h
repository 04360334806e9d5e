#pragma once
// Callbacks scheduled a number of seconds ahead, counted down by the game's
// tick. A callback fires once, in the update in which its time runs out.

#include <cstdint>
#include <functional>
#include <list>
#include <string>

namespace ov {
namespace helper {

class ScheduleManager {
 public:
  // What a restorable entry calls: a model's on_scheduled_call(kind, data)
  // (BasicGame::schedule_call). Snapshots keep such entries; a plain
  // callback cannot be written down.
  struct tCall {
    bool restorable = false;
    std::int32_t model_id = -1;
    std::int32_t kind = 0;
    std::string data;
  };
  struct tEntry {
    bool active = true;
    float seconds_left = 0.0f;  // seconds, single precision
    std::function<void()> callback;
    tCall call;
  };

  // Keeps room for a few entries, so that scheduling in the tick allocates
  // nothing while no more are pending at once.
  ScheduleManager() : spare_(SPARE_ENTRIES) {}
  static constexpr std::size_t SPARE_ENTRIES = 32;
  ScheduleManager(const ScheduleManager&) = delete;
  ScheduleManager& operator=(const ScheduleManager&) = delete;
  virtual ~ScheduleManager() = default;

  // Appends an entry; the reference stays valid until the entry has fired
  // (clearing `active` cancels it).
  tEntry& schedule(float delay_seconds, std::function<void()> callback);
  // Appends a restorable entry, fired through the call dispatcher: it needs
  // no callback of its own, and a reused entry's data keeps its room.
  tEntry& schedule_call(float delay_seconds, std::int32_t model_id, std::int32_t kind,
                        const std::string& data);
  // What fires a restorable entry; entries with a callback fire that.
  void set_call_dispatcher(std::function<void(const tCall&)> dispatcher) {
    dispatcher_ = std::move(dispatcher);
  }

  // Counts every active entry down by dt and fires those that reach 0 or
  // below, in the order scheduled. Entries scheduled by a callback are
  // visited in the same walk.
  void update(float dt);

  std::size_t size() const { return entries_.size(); }
  const std::list<tEntry>& get_entries() const { return entries_; }
  // Exchanges the entries with `other`; the entries themselves stay where
  // they are, so references to them stay valid.
  void swap_entries(std::list<tEntry>& other) { entries_.swap(other); }
  // Drops every entry without firing it.
  void clear() { entries_.clear(); }

 private:
  std::list<tEntry> entries_;  // stable references while callbacks append
  std::list<tEntry> spare_;    // spent entries, whose nodes are used again
  std::function<void(const tCall&)> dispatcher_;
};

}  // namespace helper
}  // namespace ov
