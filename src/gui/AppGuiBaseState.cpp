/*
 * Gives a menu state its background, layout and info text, and turns keyboard, mouse and gamepad
 * events into menu actions. Activation registers the state for input and builds the widgets; pause
 * and resume hide and show them; deactivation takes everything down again. Device events pass
 * through filter, then presses go to navigate and releases to release. Directions start a key
 * repeat, which update drives by calling the same direction methods again. Host and GUI may both
 * be absent, so the methods check for them before use.
 */
#include "gui/AppGuiBaseState.h"

#include "gui/GuiSystem.h"
#include "gui/GuiWidgets.h"
#include "gui/Localisation.h"

#include <MyGUI.h>
#include <qInput/Gamepad.h>
#include <qInput/InputManager.h>
#include <qInput/Keyboard.h>
#include <qapf/LogStream.h>

#include <algorithm>

namespace ov {

// The pointer position is static, so it is shared by the states and stays where it was when one
// state takes over from another.
int AppGuiBaseState::s_mouse_x = 0;
int AppGuiBaseState::s_mouse_y = 0;

AppGuiBaseState::AppGuiBaseState(const std::string& state_name, const std::string& layout_file,
                                 bool info_text)
    : qapf::BasicApplicationState(state_name),
      layout_file_(layout_file),
      info_text_flag_(info_text) {}

AppGuiBaseState::~AppGuiBaseState() {
  register_input(false);
  // The GUI may already have been shut down; its widgets must not be touched then.
  if (MyGUI::Gui::getInstancePtr()) {
    destroy_layout();
    if (background_) MyGUI::Gui::getInstance().destroyWidget(background_);
  }
}

void AppGuiBaseState::register_input(bool on) {
  qInput::InputManager* input = host_ ? host_->get_input_manager() : nullptr;
  if (!input) return;
  if (on)
    input->add_input_listener(this);
  else
    input->remove_input_listener(this);
}

void AppGuiBaseState::on_activate() {
  // Input is registered before the GUI is checked, so a state without a started GUI still receives
  // its events.
  register_input(true);
  gui::GuiSystem* gui = host_ ? host_->get_gui_system() : nullptr;
  if (!gui || !gui->is_started()) return;
  // The nearest of the three backgrounds: any window size gets one.
  const std::string picture =
      gui::background_for_window(gui->get_view_width(), gui->get_view_height());
  // A second activation without a deactivation between them replaces the old picture instead of
  // leaving it behind.
  if (background_) MyGUI::Gui::getInstance().destroyWidget(background_);
  background_ = MyGUI::Gui::getInstance().createWidgetReal<MyGUI::ImageBox>(
      "StaticImage", MyGUI::FloatCoord(0, 0, 1, 1), MyGUI::Align::Stretch, "Back", "background");
  background_->setImageTexture(picture);
  // Without this the full-window image could take the mouse focus.
  background_->setNeedMouseFocus(false);
  // The picture is created in either case but shown just for states with the info text flag; pause
  // and resume follow the same flag.
  background_->setVisible(info_text_flag_);
  reload_layout();
  if (!layout_widgets_.empty()) {
    // The text is a child of the first root widget and goes with it. A later reload_layout clears
    // info_text_ and does not create it again; that happens here alone.
    info_text_ = layout_widgets_.front()->createWidget<MyGUI::TextBox>(
        "StaticText", MyGUI::IntCoord(0, 715, 1024, 40), MyGUI::Align::Default, "info_text");
    info_text_->setTextColour(MyGUI::Colour::White);
    info_text_->setFontName("VovuvozaMenu");
    info_text_->setFontHeight(24);
    info_text_->setTextAlign(MyGUI::Align::Center);
    info_text_->setCaption("");
    info_text_->setNeedMouseFocus(false);
    info_text_->setNeedKeyFocus(false);
  }
}

void AppGuiBaseState::on_deactivate() {
  if (MyGUI::Gui::getInstancePtr()) {
    if (background_) MyGUI::Gui::getInstance().destroyWidget(background_);
    destroy_layout();
  }
  // Cleared even when the GUI is gone, so that the destructor does not destroy the widget a second
  // time.
  background_ = nullptr;
  register_input(false);
}

void AppGuiBaseState::on_pause() {
  if (background_ && info_text_flag_) background_->setVisible(false);
  for (MyGUI::Widget* w : layout_widgets_) w->setVisible(false);
  register_input(false);
}

void AppGuiBaseState::on_resume() {
  if (background_ && info_text_flag_) background_->setVisible(true);
  for (MyGUI::Widget* w : layout_widgets_) w->setVisible(true);
  register_input(true);
}

// Can be called repeatedly: an empty list skips the unloading, and the pointers are dropped even
// without a GUI so that none of them dangles.
void AppGuiBaseState::destroy_layout() {
  if (!layout_widgets_.empty() && MyGUI::Gui::getInstancePtr())
    MyGUI::LayoutManager::getInstance().unloadLayout(layout_widgets_);
  layout_widgets_.clear();
  info_text_ = nullptr;
}

void AppGuiBaseState::reload_layout() {
  // A state without a layout file returns before destroy_layout, so widgets added by
  // load_layout_into stay.
  if (layout_file_.empty() || !MyGUI::Gui::getInstancePtr()) return;
  destroy_layout();
  layout_widgets_ = MyGUI::LayoutManager::getInstance().loadLayout(layout_file_, "", nullptr);
  if (layout_widgets_.empty())
    g_log << "The layout " << layout_file_ << " of " << get_name() << " has no widgets"
          << qapf::logging::error;
  if (const LocalisationManager* texts = host_ ? host_->get_localisation() : nullptr)
    gui::translate_widgets(*texts, layout_widgets_);
}

void AppGuiBaseState::load_layout_into(const std::string& layout_file, MyGUI::Widget* parent) {
  if (!MyGUI::Gui::getInstancePtr()) return;
  MyGUI::VectorWidgetPtr added =
      MyGUI::LayoutManager::getInstance().loadLayout(layout_file, "", parent);
  if (const LocalisationManager* texts = host_ ? host_->get_localisation() : nullptr)
    gui::translate_widgets(*texts, added);
  // Added widgets go to the front, so walks over the list reach them before the roots loaded
  // earlier, a parent among them included. In find_widget the newest layout therefore wins when
  // names repeat.
  layout_widgets_.insert(layout_widgets_.begin(), added.begin(), added.end());
}

void AppGuiBaseState::hide_widgets() {
  for (MyGUI::Widget* w : layout_widgets_) w->setVisible(false);
  widgets_hidden_ = true;
}

void AppGuiBaseState::show_widgets() {
  for (MyGUI::Widget* w : layout_widgets_) w->setVisible(true);
  widgets_hidden_ = false;
}

// Tries each root and then its descendants in list order; the first match is returned, or null if
// there is none.
MyGUI::Widget* AppGuiBaseState::find_widget(const std::string& name) const {
  for (MyGUI::Widget* root : layout_widgets_) {
    if (root->getName() == name) return root;
    if (MyGUI::Widget* w = root->findWidget(name)) return w;
  }
  return nullptr;
}

tActionEvent AppGuiBaseState::filter(const tDeviceEvent& event) const {
  if (!host_) return unmapped(event);
  tActionEvent actions = host_->get_actions(event);
  // Input from outside the menu map is stripped of its actions here; navigate and release both
  // ignore an event that is not mapped.
  if (restrict_to_menu_device_ && actions.other_than_menu_map) {
    actions.mapped = false;
    actions.actions.reset();
  }
  return actions;
}

void AppGuiBaseState::navigate(const tActionEvent& event) {
  // Nothing moves behind an open message box.
  if (!event.mapped || !confirm_and_back_ || message_box_open()) return;
  // One press gives one direction: if several actions are set, left goes before right, up and
  // down.
  if (event.actions[IA_LEFT])
    on_left(event.device);
  else if (event.actions[IA_RIGHT])
    on_right(event.device);
  else if (event.actions[IA_UP])
    on_up(event.device);
  else if (event.actions[IA_DOWN])
    on_down(event.device);
}

// Continue and cancel act when the key is let go, not when it is pressed. With a message box open,
// continue closes the box instead of reaching the state, and cancel is ignored.
void AppGuiBaseState::release(const tActionEvent& event) {
  if (!event.mapped || !confirm_and_back_) return;
  if (event.actions[IA_CONTINUE] || event.fixed[FK_RETURN]) {
    if (message_box_open())
      host_->close_message_box();
    else
      on_continue(event.device);
  } else if (event.actions[IA_CANCEL]) {
    if (!message_box_open()) on_cancel(event.device);
  }
  // The repeats stop whether or not a message box is open, so a direction held while the box
  // appeared does not go on afterwards.
  if (event.actions[IA_LEFT]) repeat_.stop(gui::DIR_LEFT);
  if (event.actions[IA_RIGHT]) repeat_.stop(gui::DIR_RIGHT);
  if (event.actions[IA_UP]) repeat_.stop(gui::DIR_UP);
  if (event.actions[IA_DOWN]) repeat_.stop(gui::DIR_DOWN);
}

bool AppGuiBaseState::message_box_open() const {
  return host_ && host_->is_message_box_open();
}

void AppGuiBaseState::update(float dt) {
  // The input frame; a host that does not count them makes every update
  // a frame.
  std::uint64_t frame = 0;
  // The pre-increment gives each such update a new number, so it always counts as a new frame
  // below.
  if (!host_ || !host_->get_input_frame(frame)) frame = ++updates_without_input_;
  // Updates within one input frame share a single allowance of held time. If it were 0.1 s, two
  // updates of 0.07 s would get 0.07 and then 0.03.
  if (frame != held_frame_) {
    held_frame_ = frame;
    held_left_ = gui::KeyRepeat::MAX_FRAME_SECONDS;
  }
  // A negative dt counts as 0, and since no more than the rest is taken, held_left_ cannot fall
  // below 0, which clamp needs as its upper bound.
  held_seconds_ = std::clamp(dt, 0.0f, held_left_);
  held_left_ -= held_seconds_;
  // The repeat gets the full dt and the frame number, not the limited held time, and calls back
  // for each direction that is due.
  repeat_.update(dt, frame, [this](gui::eDirection d, const qInput::InputDevice* device) {
    switch (d) {
      case gui::DIR_LEFT:
        on_left(device);
        break;
      case gui::DIR_RIGHT:
        on_right(device);
        break;
      case gui::DIR_UP:
        on_up(device);
        break;
      case gui::DIR_DOWN:
        on_down(device);
        break;
      default:
        break;
    }
  });
}

// The four direction methods are reached from a press, from the gamepad hat and from the repeat
// itself in update.
void AppGuiBaseState::on_left(const qInput::InputDevice* device) {
  repeat_.start(gui::DIR_LEFT, device);
}
void AppGuiBaseState::on_right(const qInput::InputDevice* device) {
  repeat_.start(gui::DIR_RIGHT, device);
}
void AppGuiBaseState::on_up(const qInput::InputDevice* device) {
  repeat_.start(gui::DIR_UP, device);
}
void AppGuiBaseState::on_down(const qInput::InputDevice* device) {
  repeat_.start(gui::DIR_DOWN, device);
}

void AppGuiBaseState::key_pressed(const qInput::tKeyEvent& event) {
  // MyGUI gets the raw key first, whatever it is mapped to, so text fields work for keys without a
  // menu action.
  if (gui::GuiSystem* gui = host_ ? host_->get_gui_system() : nullptr)
    gui->inject_key_pressed(event.key);
  navigate(filter(device_event(event, true)));
}

void AppGuiBaseState::key_released(const qInput::tKeyEvent& event) {
  if (gui::GuiSystem* gui = host_ ? host_->get_gui_system() : nullptr)
    gui->inject_key_released(event.key);
  release(filter(device_event(event, false)));
}

void AppGuiBaseState::character_typed(const qInput::tCharEvent& event) {
  tDeviceEvent key;
  key.code = event.key;
  if (unmapped(key).fixed[FK_ERASE]) return;  // key_pressed gave it to MyGUI already
  // Other keys reach MyGUI a second time here, now together with their character.
  if (gui::GuiSystem* gui = host_ ? host_->get_gui_system() : nullptr)
    gui->inject_key_pressed(event.key, static_cast<unsigned>(event.character));
}

void AppGuiBaseState::mouse_moved(const qInput::tMouseMoveEvent& event) {
  gui::GuiSystem* gui = host_ ? host_->get_gui_system() : nullptr;
  const int width = gui ? gui->get_view_width() : 1;
  const int height = gui ? gui->get_view_height() : 1;
  // The device reports relative motion, which is summed and kept inside the view: at width 1280,
  // position 1270 and a step of 30 give 1279. Without a GUI the size of 1 holds the pointer at 0,
  // and the max keeps the range valid for a width of 0.
  s_mouse_x = std::clamp(s_mouse_x + event.dx, 0, std::max(width - 1, 0));
  s_mouse_y = std::clamp(s_mouse_y + event.dy, 0, std::max(height - 1, 0));
  if (gui) gui->inject_mouse_move(s_mouse_x, s_mouse_y, 0);
}

void AppGuiBaseState::inject_mouse_button(int device_button, bool pressed) {
  gui::GuiSystem* gui = host_ ? host_->get_gui_system() : nullptr;
  const int button = gui::gui_mouse_button(device_button);
  // A negative number means the device button has no counterpart in the GUI.
  if (!gui || button < 0) return;
  // The position is sent first, so MyGUI knows the widget under the pointer even if the widgets
  // changed while the mouse stood still.
  gui->inject_mouse_move(s_mouse_x, s_mouse_y, 0);
  gui->inject_mouse_button(s_mouse_x, s_mouse_y, button, pressed);
}

void AppGuiBaseState::mouse_button_pressed(const qInput::tMouseButtonEvent& event) {
  inject_mouse_button(event.button, true);
}

void AppGuiBaseState::mouse_button_released(const qInput::tMouseButtonEvent& event) {
  inject_mouse_button(event.button, false);
}

void AppGuiBaseState::gamepad_button_pressed(const qInput::tGamepadButtonEvent& event) {
  navigate(filter(device_event(event, true)));
}

void AppGuiBaseState::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  release(filter(device_event(event, false)));
}

void AppGuiBaseState::gamepad_pov_changed(const qInput::tGamepadPovEvent& event) {
  if (event.pov != 0 || !event.state) return;
  const tActionEvent hat = filter(device_event(event));
  if (!hat.mapped || !confirm_and_back_) return;
  // The hat's directions are recorded even while a message box is open; just the movement is held
  // back.
  last_hat_[0] = hat.actions[IA_LEFT];
  last_hat_[1] = hat.actions[IA_RIGHT];
  last_hat_[2] = hat.actions[IA_UP];
  last_hat_[3] = hat.actions[IA_DOWN];
  if (message_box_open()) return;
  // A diagonal gives one direction, and here up and down go before left and right, unlike in
  // navigate: up-left moves up.
  if (last_hat_[2])
    on_up(hat.device);
  else if (last_hat_[3])
    on_down(hat.device);
  else if (last_hat_[0])
    on_left(hat.device);
  else if (last_hat_[1])
    on_right(hat.device);
  else
    repeat_.stop_all();
}

}  // namespace ov
