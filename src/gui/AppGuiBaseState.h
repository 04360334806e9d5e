#pragma once
// The base of every state that shows a MyGUI screen: it loads the state's
// layout (translated), puts the menu background behind it, shows an info
// line, feeds keyboard, mouse and pad input to MyGUI and turns the devices'
// mapped directions, "continue" and "cancel" into navigation calls with key
// repeat. The application is reached through IGuiHost.
#include "gui/GuiHost.h"
#include "gui/MenuInput.h"

#include <qInput/InputListener.h>
#include <qapf/ApplicationState.h>

#include <string>
#include <vector>

namespace MyGUI {
class ImageBox;
class TextBox;
class Widget;
}  // namespace MyGUI

namespace ov {

class AppGuiBaseState : public qapf::BasicApplicationState, public qInput::InputListener {
  QAPF_TYPE_RECORD(AppGuiBaseState, qapf::BasicApplicationState)

 public:
  // layout_file empty: no layout. info_text: menus pass true (background
  // and info line); states over the match or over logos pass false.
  AppGuiBaseState(const std::string& state_name, const std::string& layout_file, bool info_text);
  ~AppGuiBaseState() override;

  void set_gui_host(gui::IGuiHost* host) { host_ = host; }
  gui::IGuiHost* get_gui_host() const { return host_; }

  void on_activate() override;
  void on_deactivate() override;
  void on_pause() override;
  void on_resume() override;
  // Key repeat of held directions.
  void update(float dt) override;
  void render(float /*interpolation*/) override {}
  // The frame's real seconds. MyGUI's frame event comes from its platform.
  virtual void on_frame_end(float /*seconds*/) {}

  virtual void on_message_box_shown() {}
  // 1 ok, 2 yes, 4 no.
  virtual void on_message_box_result(int /*button*/) {}
  virtual void on_left(const qInput::InputDevice* device);
  virtual void on_right(const qInput::InputDevice* device);
  virtual void on_up(const qInput::InputDevice* device);
  virtual void on_down(const qInput::InputDevice* device);
  virtual void on_continue(const qInput::InputDevice* /*device*/) {}
  virtual void on_cancel(const qInput::InputDevice* /*device*/) {}

  void key_pressed(const qInput::tKeyEvent& event) override;
  void key_released(const qInput::tKeyEvent& event) override;
  void character_typed(const qInput::tCharEvent& event) override;
  void mouse_moved(const qInput::tMouseMoveEvent& event) override;
  void mouse_button_pressed(const qInput::tMouseButtonEvent& event) override;
  void mouse_button_released(const qInput::tMouseButtonEvent& event) override;
  void gamepad_button_pressed(const qInput::tGamepadButtonEvent& event) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;
  void gamepad_pov_changed(const qInput::tGamepadPovEvent& event) override;

  // Loads the layout file anew (destroying the widgets of the last load).
  void reload_layout();
  // Loads a further layout into parent; its roots go in front of the list.
  void load_layout_into(const std::string& layout_file, MyGUI::Widget* parent);
  void hide_widgets();
  void show_widgets();

  bool get_confirm_and_back() const { return confirm_and_back_; }
  void set_confirm_and_back(bool value) { confirm_and_back_ = value; }
  bool get_info_text_flag() const { return info_text_flag_; }
  void set_info_text_flag(bool value) { info_text_flag_ = value; }
  const std::vector<MyGUI::Widget*>& get_layout_widgets() const { return layout_widgets_; }
  // A widget of this state's own layout by name (names repeat across
  // layouts, and paused states keep theirs), or null.
  MyGUI::Widget* find_widget(const std::string& name) const;
  MyGUI::TextBox* get_info_text() const { return info_text_; }
  MyGUI::ImageBox* get_background() const { return background_; }
  const gui::KeyRepeat& get_key_repeat() const { return repeat_; }
  // What the last update's time counts for keys and buttons held down:
  // the updates of one input frame share 0.1 s (a slow frame and the
  // catch-up updates after it never make a tap count as held).
  float get_held_seconds() const { return held_seconds_; }

  // The GUI's mouse position, shared by all GUI states.
  static int mouse_x() { return s_mouse_x; }
  static int mouse_y() { return s_mouse_y; }

 protected:
  // The event's actions; `mapped` false (and no actions) when its device
  // may not navigate.
  tActionEvent filter(const tDeviceEvent& event) const;
  // Directions pressed: the first of left, right, up, down starts.
  void navigate(const tActionEvent& event);
  // Released: continue, cancel, and the directions' repeats stopped.
  void release(const tActionEvent& event);
  bool message_box_open() const;
  void register_input(bool on);
  void inject_mouse_button(int device_button, bool pressed);

  std::string layout_file_;
  std::vector<MyGUI::Widget*> layout_widgets_;
  MyGUI::ImageBox* background_ = nullptr;
  bool info_text_flag_;
  MyGUI::TextBox* info_text_ = nullptr;
  gui::KeyRepeat repeat_;
  std::uint64_t updates_without_input_ = 0;
  std::uint64_t held_frame_ = 0;
  float held_left_ = gui::KeyRepeat::MAX_FRAME_SECONDS;
  float held_seconds_ = 0.0f;
  bool restrict_to_menu_device_ = true;
  bool confirm_and_back_ = true;
  bool widgets_hidden_ = false;
  bool last_hat_[4] = {false, false, false, false};  // left, right, up, down

 private:
  void destroy_layout();

  gui::IGuiHost* host_ = nullptr;
  static int s_mouse_x;
  static int s_mouse_y;
};

}  // namespace ov
