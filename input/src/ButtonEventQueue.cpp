/*
 * Moves queued button changes into the pressed, released and held tables, at most one per button
 * and call, and keeps the surplus queued.
 */
#include "ButtonEventQueue.h"
#include <algorithm>

namespace qInput {
void ButtonEventQueue::apply(ButtonTables& tables) {
  const std::size_t n = tables.size();
  std::fill(tables.pressed.begin(), tables.pressed.end(), 0);
  std::fill(tables.released.begin(), tables.released.end(), 0);
  touched_.assign(n, 0);

  waiting_.clear();
  for (const tChange& c : events_) {
    // An index outside the tables is dropped for good, not postponed.
    if (c.button < 0 || static_cast<std::size_t>(c.button) >= n) continue;
    const std::size_t b = static_cast<std::size_t>(c.button);
    if (touched_[b]) {
      // The button changed already this frame: keep order, try next frame.
      waiting_.push_back(c);
      continue;
    }
    if (c.down && !tables.held[b]) {
      tables.pressed[b] = 1;
      tables.held[b] = 1;
      touched_[b] = 1;
    } else if (!c.down && tables.held[b]) {
      tables.released[b] = 1;
      tables.held[b] = 0;
      touched_[b] = 1;
    }
  }
  // The postponed changes become the queue; the handled ones stay in waiting_ until the next call
  // clears it.
  events_.swap(waiting_);
}

}  // namespace qInput
