#pragma once
// Application messages: the confirm and back keys (and the pads' "continue"
// and "pause" actions) become messages that the application broadcasts to
// the states that listen. Which device caused one travels with it as its
// device map.
#include "devices/ActionEvent.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qapf {
class BasicApplication;
class BasicApplicationState;
}  // namespace qapf

namespace ov {

class DeviceMap;

enum eAppMessageType { AM_CONFIRM = 0, AM_DEBUG_TOGGLE = 1, AM_BACK = 2 };

class AppMessage {
 public:
  AppMessage(int type, const DeviceMap* device_map) : type(type), device_map(device_map) {}
  virtual ~AppMessage() = default;

  int type;
  bool flag = false;            // false in every message the application builds
  const DeviceMap* device_map;  // the causing device's map; null for AM_DEBUG_TOGGLE
};

class AppMessageListener {
 public:
  virtual ~AppMessageListener() = default;
  virtual void on_app_message(const AppMessage& message) = 0;
};

// An ordered list of listeners (not owned). A listener added during a
// dispatch hears from the next one on; one removed during a dispatch hears
// nothing more, also not the rest of that dispatch.
class AppMessageDispatcher {
 public:
  // False when the listener is null or already there.
  bool add_listener(AppMessageListener* listener);
  // False when it was not there.
  bool remove_listener(AppMessageListener* listener);
  // Every listener in registration order, with the same message.
  void dispatch(const AppMessage& message);
  std::size_t get_listener_count() const { return listeners_.size(); }

 private:
  std::vector<AppMessageListener*> listeners_;
  std::vector<AppMessageListener*> removed_;  // during the running dispatch
  int dispatching_ = 0;
};

// The gate of the confirm and back keys: open when the top state is no GUI
// state, or a GUI state whose confirm-and-back flag is set.
bool app_message_gate_open(const qapf::BasicApplicationState* top);

// The messages of a released key or pad button, as its device's actions:
// a keyboard's Return (confirm) and Escape (back), the keys the game
// fixes; a pad's "continue" (confirm) and "pause" (back), both where one
// button stands for both. None for any other event.
std::vector<int> app_messages_of(const tActionEvent& released);

namespace gui {
class MessageBox;
}

// The application's message box: opens the box for the state on top
// (which also owns it), tells a GUI state on top that it opened, and hands
// the answer (1 ok, 2 yes, 4 no) to the GUI state on top when it comes.
// Over a state without GUI the box is shown and logged all the same.
bool show_app_message_box(gui::MessageBox& box, qapf::BasicApplication& application,
                          const std::wstring& text, int style, const std::wstring& caption,
                          bool ignore_next_close);

}  // namespace ov
