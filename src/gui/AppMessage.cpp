/*
 * Carries confirm and back input from a released key or button to the listening states, and links
 * the message box to the state on top. The dispatcher's add, remove and dispatch share two lists,
 * so that listeners may come and go while a message is being delivered.
 */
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
  // Adding a listener again during a dispatch cancels its removal; otherwise the rest of that
  // dispatch would still skip it.
  removed_.erase(std::remove(removed_.begin(), removed_.end(), listener), removed_.end());
  return true;
}

bool AppMessageDispatcher::remove_listener(AppMessageListener* listener) {
  const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  // The running dispatch walks a copy that still holds this pointer, so the removal has to be
  // noted for it.
  if (dispatching_ > 0) removed_.push_back(listener);
  return true;
}

void AppMessageDispatcher::dispatch(const AppMessage& message) {
  // A copy: listeners may add and remove listeners while they hear it.
  const std::vector<AppMessageListener*> walk = listeners_;
  // A depth, not a flag: a listener may dispatch again from its callback, and removals must stay
  // known until the outermost walk ends.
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

std::vector<int> app_messages_of(const tActionEvent& released) {
  std::vector<int> out;
  if (released.kind == DE_KEY) {
    if (released.fixed[FK_RETURN]) out.push_back(AM_CONFIRM);
    if (released.fixed[FK_ESCAPE]) out.push_back(AM_BACK);
  } else if (released.kind == DE_BUTTON) {
    if (released.actions[IA_CONTINUE]) out.push_back(AM_CONFIRM);
    if (released.actions[IA_PAUSE]) out.push_back(AM_BACK);
  }
  return out;
}

bool show_app_message_box(gui::MessageBox& box, qapf::BasicApplication& application,
                          const std::wstring& text, int style, const std::wstring& caption,
                          bool ignore_next_close) {
  qapf::BasicApplicationState* top = application.get_current_state();
  qapf::BasicApplication* app = &application;
  const bool shown = box.show(text, style, caption, ignore_next_close, top, [app](int button) {
    // The state is looked up when the answer comes, since another may be on top by then. Only the
    // application's pointer is kept, so the application must outlive the open box.
    if (auto* state = dynamic_cast<AppGuiBaseState*>(app->get_current_state()))
      state->on_message_box_result(button);
  });
  if (auto* state = dynamic_cast<AppGuiBaseState*>(top); shown && state)
    state->on_message_box_shown();
  return shown;
}

}  // namespace ov
