#pragma once
// Index walks over a vector that stay exact while the vector changes under
// them: the owner reports every erase, and each walk under way moves its
// position back when the erased element lay before it. So a walk visits
// every element still listed exactly once, skips none when one before it
// leaves and never visits one that left. Elements appended during the walk
// are reached too unless the walk is limited to those present at its start.
// Walks nest (a callback may start another walk of the same vector); they
// allocate nothing. Main thread only.
#include <cstddef>
#include <limits>

namespace qapf {

class WalkCursors {
 public:
  class Walk {
   public:
    explicit Walk(WalkCursors& cursors) : cursors_(cursors), outer_(cursors.innermost_) {
      cursors.innermost_ = this;
    }
    ~Walk() { cursors_.innermost_ = outer_; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // Index of the element the walk visits next.
    std::size_t next = 0;
    // Index the walk stops at (set it to the size at the start to leave out
    // elements appended meanwhile); moves with erases like `next`.
    std::size_t end = std::numeric_limits<std::size_t>::max();

    // Whether the element at `next` is still to be visited.
    bool goes_on(std::size_t size) const { return next < size && next < end; }

   private:
    friend class WalkCursors;
    WalkCursors& cursors_;
    Walk* outer_;
  };

  WalkCursors() = default;
  // Copies start with no walk under way.
  WalkCursors(const WalkCursors&) {}
  WalkCursors& operator=(const WalkCursors&) { return *this; }

  // The element at `index` was erased from the walked vector.
  void erased(std::size_t index) {
    for (Walk* w = innermost_; w; w = w->outer_) {
      if (index < w->next) --w->next;
      if (index < w->end) --w->end;
    }
  }

  bool walking() const { return innermost_ != nullptr; }

 private:
  Walk* innermost_ = nullptr;
};

}  // namespace qapf
