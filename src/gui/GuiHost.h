#pragma once
// What a GUI state needs of the application: the GUI, the texts, the input
// manager, the device maps' menu codes and the message box. The application
// implements it; tests use a stand-in.
#include <qInput/InputManager.h>

#include <cstdint>

namespace ov {
class LocalisationManager;
namespace gui {

class GuiSystem;

// The menu codes of one device's map (keys, pad buttons or pad axes), -1
// when unbound.
struct tMenuCodes {
  bool has_map = false;  // the device has a map
  // The application has an active menu device map and the device's map is
  // another one.
  bool other_than_menu_map = false;
  int left = -1, right = -1, up = -1, down = -1;
  int confirm = -1;  // "continue"
  int cancel = -1;
  int zoom_in = -1, zoom_out = -1;  // "r_zoom_in", "r_zoom_out"
};

class IGuiHost {
 public:
  virtual ~IGuiHost() = default;
  virtual GuiSystem* get_gui_system() = 0;
  virtual const LocalisationManager* get_localisation() const = 0;
  // Null when there is none (the states then hear only what is handed to
  // them directly).
  virtual qInput::InputManager* get_input_manager() = 0;
  virtual tMenuCodes get_menu_codes(const qInput::InputDevice* device) const = 0;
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
