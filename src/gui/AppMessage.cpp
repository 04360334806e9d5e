#include "gui/AppMessage.h"

#include "gui/AppGuiBaseState.h"
#include "gui/MessageBox.h"

#include <qapf/BasicApplication.h>

#include <algorithm>

namespace ov {

bool AppMessageDispatcher::add_listener(AppMessageListener* listener) {
  if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
    return false;
  listeners_.push_back(listener);
  removed_.erase(std::remove(removed_.begin(), removed_.end(), listener), removed_.end());
  return true;
}

bool AppMessageDispatcher::remove_listener(AppMessageListener* listener) {
  const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  if (dispatching_ > 0) removed_.push_back(listener);
  return true;
}

void AppMessageDispatcher::dispatch(const AppMessage& message) {
  // A copy: listeners may add and remove listeners while they hear it.
  const std::vector<AppMessageListener*> walk = listeners_;
  ++dispatching_;
  for (AppMessageListener* l : walk) {
    if (std::find(removed_.begin(), removed_.end(), l) != removed_.end()) continue;
    l->on_app_message(message);
  }
  if (--dispatching_ == 0) removed_.clear();
}

bool app_message_gate_open(const qapf::BasicApplicationState* top) {
  const auto* gui_state = dynamic_cast<const AppGuiBaseState*>(top);
  return !gui_state || gui_state->get_confirm_and_back();
}

int app_message_for_key(int key) {
  if (key == 28) return AM_CONFIRM;
  if (key == 1) return AM_BACK;
  return -1;
}

std::vector<AppMessage> app_messages_for_pad_button(int button,
                                                    const std::vector<tPadMessageMap>& maps) {
  std::vector<AppMessage> out;
  for (const tPadMessageMap& m : maps) {
    if (!m.is_event_pad) continue;
    if (button == m.continue_code) out.emplace_back(AM_CONFIRM, m.map);
    if (button == m.pause_code) out.emplace_back(AM_BACK, m.map);
  }
  return out;
}

bool show_app_message_box(gui::MessageBox& box, qapf::BasicApplication& application,
                          const std::wstring& text, int style, const std::wstring& caption,
                          bool ignore_next_close) {
  qapf::BasicApplicationState* top = application.get_current_state();
  qapf::BasicApplication* app = &application;
  const bool shown = box.show(text, style, caption, ignore_next_close, top, [app](int button) {
    if (auto* state = dynamic_cast<AppGuiBaseState*>(app->get_current_state()))
      state->on_message_box_result(button);
  });
  if (auto* state = dynamic_cast<AppGuiBaseState*>(top); shown && state)
    state->on_message_box_shown();
  return shown;
}

}  // namespace ov
