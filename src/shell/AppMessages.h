#pragma once
// Application messages: the confirm and back keys (and a pad's "continue"
// and "pause") become messages broadcast to the states that listen. A
// listener added during a dispatch hears the next message, not the current
// one; a listener removed during a dispatch is not called again, also not
// by that dispatch.

#include <qapf/WalkCursors.h>

#include <algorithm>
#include <vector>

namespace ov {

struct AppMessage {
  enum eType { CONFIRM = 0, DEBUG_DISPLAY = 1, BACK = 2 };
  virtual ~AppMessage() = default;
  int type = CONFIRM;
  bool flag = false;
  // The device's key map that caused it (opaque here; null for type 1).
  const void* device_map = nullptr;
};

class AppMessageListener {
 public:
  virtual ~AppMessageListener() = default;
  virtual void on_app_message(const AppMessage& message) = 0;
};

template <class Listener, class Message>
class MessageDispatcher {
 public:
  // False when it was registered already.
  bool add_listener(Listener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return false;
    listeners_.push_back(listener);
    return true;
  }
  // False when it was not registered.
  bool remove_listener(Listener* listener) {
    const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return false;
    const std::size_t index = static_cast<std::size_t>(it - listeners_.begin());
    listeners_.erase(it);
    walks_.erased(index);
    return true;
  }
  // Every listener registered at the start, in registration order.
  void dispatch(const Message& message) {
    qapf::WalkCursors::Walk walk(walks_);
    walk.end = listeners_.size();
    while (walk.goes_on(listeners_.size())) listeners_[walk.next++]->on_app_message(message);
  }
  std::size_t listener_count() const { return listeners_.size(); }

 private:
  std::vector<Listener*> listeners_;
  qapf::WalkCursors walks_;
};

using AppMessageDispatcher = MessageDispatcher<AppMessageListener, AppMessage>;

}  // namespace ov
