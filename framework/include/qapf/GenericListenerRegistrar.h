#pragma once
// A list of listeners of type L (not owned, in registration order).
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace qapf {

template <class L>
class GenericListenerRegistrar {
 public:
  // Room for a walk's worth of listeners up front, so that the first ones to
  // register during play (a catcher on the ball) allocate nothing.
  GenericListenerRegistrar() { listeners_.reserve(LOCAL_WALK); }
  virtual ~GenericListenerRegistrar() { listeners_.clear(); }

  // Raises std::logic_error when the listener is already registered.
  void add_listener(L* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
      throw std::logic_error("GenericListenerRegistrar: A listener is about to be added twice!");
    listeners_.push_back(listener);
  }
  void remove_listener(L* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
  }
  const std::vector<L*>& get_listeners() const { return listeners_; }

  // Calls f(listener) in registration order over a copy of the list, so a
  // listener may add or remove listeners while it is called; one removed
  // during the walk is not called any more. Lists of up to LOCAL_WALK
  // listeners are copied onto the stack: a walk then allocates nothing.
  template <class F>
  void for_each_listener(F&& f) {
    const std::size_t count = listeners_.size();
    if (count <= LOCAL_WALK) {
      L* walk[LOCAL_WALK];
      std::copy(listeners_.begin(), listeners_.end(), walk);
      for (std::size_t i = 0; i < count; ++i)
        if (std::find(listeners_.begin(), listeners_.end(), walk[i]) != listeners_.end())
          f(walk[i]);
      return;
    }
    const std::vector<L*> walk = listeners_;
    for (L* l : walk)
      if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(l);
  }

  static constexpr std::size_t LOCAL_WALK = 32;

 private:
  std::vector<L*> listeners_;
};

}  // namespace qapf
