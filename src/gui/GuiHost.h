#pragma once
// What a GUI state needs of the application: the GUI, the texts, the input
// manager, the actions of a device event and the message box. The
// application implements it; tests use a stand-in.
#include <qInput/InputManager.h>

#include "devices/ActionEvent.h"

#include <cstdint>

namespace ov {
class LocalisationManager;
namespace gui {

class GuiSystem;

class IGuiHost {
 public:
  virtual ~IGuiHost() = default;
  virtual GuiSystem* get_gui_system() = 0;
  virtual const LocalisationManager* get_localisation() const = 0;
  // Null when there is none (the states then hear only what is handed to
  // them directly).
  virtual qInput::InputManager* get_input_manager() = 0;
  // A device event as actions under its device's key map (devices/).
  virtual tActionEvent get_actions(const tDeviceEvent& event) const = 0;
  // The number of the input frame now (what comes in between two numbers
  // arrives in one frame); false when the host does not count them.
  virtual bool get_input_frame(std::uint64_t& frame) {
    qInput::InputManager* input = get_input_manager();
    if (!input) return false;
    frame = input->get_update_count();
    return true;
  }
  virtual bool is_message_box_open() const = 0;
  virtual void close_message_box() = 0;
};

}  // namespace gui
}  // namespace ov
