#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace qInput {
// An ordered list of listeners (not owned) that stays valid while it is being
// walked: a listener may add or remove itself or another from inside a
// callback. Removal during a walk empties the slot at once (the removed
// listener hears nothing more) and compacts after the outermost walk; a
// listener added during a walk hears the events that follow, not the current one.
template <class T>
class ListenerList {
 public:
  // Appends; false for null or a listener already present.
  bool add(T* listener) {
    if (!listener || contains(listener)) return false;
    items_.push_back(listener);
    return true;
  }

  // Removes; false if absent.
  bool remove(T* listener) {
    auto it = std::find(items_.begin(), items_.end(), listener);
    if (!listener || it == items_.end()) return false;
    if (walking_ > 0) {
      *it = nullptr;
      holes_ = true;
    } else {
      items_.erase(it);
    }
    return true;
  }

  bool contains(T* listener) const {
    return listener && std::find(items_.begin(), items_.end(), listener) != items_.end();
  }

  bool empty() const { return size() == 0; }

  std::size_t size() const {
    return static_cast<std::size_t>(
        std::count_if(items_.begin(), items_.end(), [](T* p) { return p != nullptr; }));
  }

  // Calls f(listener) for every listener present when the walk starts, in
  // registration order, skipping those removed meanwhile.
  template <class F>
  void for_each(F&& f) {
    ++walking_;
    struct Guard {
      ListenerList& list;
      ~Guard() { list.end_walk(); }
    } guard{*this};
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (T* listener = items_[i]) f(*listener);
    }
  }

 private:
  void end_walk() {
    if (--walking_ == 0 && holes_) {
      items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
      holes_ = false;
    }
  }

  std::vector<T*> items_;
  int walking_ = 0;
  bool holes_ = false;
};

}  // namespace qInput
