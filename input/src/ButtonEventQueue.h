#pragma once
#include <deque>
#include <vector>
#include "qInput/ButtonTables.h"

namespace qInput {
// Turns button changes that arrive as events between two frames into the
// per-frame tables. Each button takes at most one change per frame and
// changes beyond it wait for the next frames in arrival order, so a button is
// never pressed and released in the same frame and no click is lost: a press
// and release between two frames show as pressed, then released one frame
// later. A down while held (key repeat) and an up while not held (a key held
// before we looked) change nothing.
class ButtonEventQueue {
 public:
  void push(int button, bool down) { events_.push_back(tChange{button, down}); }

  // Clears this frame's pressed and released entries and applies the
  // waiting changes to the tables.
  void apply(ButtonTables& tables);

  bool empty() const { return events_.empty(); }
  void clear() { events_.clear(); }

 private:
  struct tChange {
    int button;
    bool down;
  };
  std::deque<tChange> events_;
  std::deque<tChange> waiting_;         // reused every frame, kept to avoid allocating
  std::vector<unsigned char> touched_;  // buttons changed in the frame being applied
};

}  // namespace qInput
