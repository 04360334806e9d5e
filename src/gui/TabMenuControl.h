#pragma once
// The base of the screens that show settings on tabs (options, match
// set-ups): "tabs" holds one child per tab (its user string "tab" names
// it; a Button child is also the tab's button), each tab's options edit
// entries of the screen's configuration manager. Up and down move between
// a tab's options, left and right go to the current option, Left Control
// and Left Shift (or the pad's zoom buttons) switch tabs, Return accepts,
// Escape goes back. The info line follows what has focus.
#include "gui/AppGuiBaseState.h"
#include "gui/MenuHost.h"
#include "gui/OptionWidgets.h"

#include <map>
#include <memory>
#include <vector>

namespace MyGUI {
class Button;
}

namespace ov {

class TabMenuControl : public AppGuiBaseState {
  QAPF_TYPE_RECORD(TabMenuControl, AppGuiBaseState)

 public:
  TabMenuControl(const std::string& state_name, const std::string& layout_file);
  ~TabMenuControl() override;

  void set_menu_host(gui::IMenuHost* host) { menu_host_ = host; }
  gui::IMenuHost* get_menu_host() const { return menu_host_; }

  void on_activate() override;
  void on_deactivate() override;
  void on_pause() override;
  void on_resume() override;
  void update(float dt) override;
  void on_left(const qInput::InputDevice*) override {}
  void on_right(const qInput::InputDevice*) override {}
  void on_up(const qInput::InputDevice* device) override;
  void on_down(const qInput::InputDevice* device) override;
  void on_continue(const qInput::InputDevice*) override {}
  void on_cancel(const qInput::InputDevice*) override {}

  // The manager the options edit: the application's by default.
  virtual ConfigurationManager* get_configuration_manager();
  // Applies the settings and pops the screen (when accepting is allowed).
  virtual void on_accept(MyGUI::Widget* widget);
  virtual void on_back();

  void key_pressed(const qInput::tKeyEvent& event) override;
  void key_released(const qInput::tKeyEvent& event) override;
  void mouse_button_pressed(const qInput::tMouseButtonEvent& event) override;
  void gamepad_axis_moved(const qInput::tGamepadAxisEvent& event) override;
  void gamepad_button_pressed(const qInput::tGamepadButtonEvent& event) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;

  void update_tabs();
  void select_next_tab();
  void select_previous_tab();
  void set_device_map(DeviceMap* map);
  DeviceMap* get_device_map() const { return device_map_; }
  void register_focus_delegates(MyGUI::Widget* widget);
  void refresh_info_text();
  void on_capture_changed(bool capturing);

  // Every option of every tab: entry name -> the text it shows (a list's
  // item, a slider's value, an input button's caption), for the GUI dump.
  std::map<std::string, std::string> get_option_values() const;

  unsigned get_current_tab() const { return current_tab_; }
  const std::vector<std::unique_ptr<OptionsTab>>& get_tabs() const { return tabs_; }
  OptionsTab* current_tab() const;
  int get_held_direction() const { return held_; }
  bool get_navigation() const { return navigation_; }

 protected:
  void on_tab_button_clicked(MyGUI::Widget* sender);
  void on_widget_mouse_enter(MyGUI::Widget* sender, MyGUI::Widget* old);
  void on_widget_mouse_leave(MyGUI::Widget* sender, MyGUI::Widget* old);
  void on_accept_click(MyGUI::Widget* sender);
  void recompute_held();
  void show_info(const std::string& key);

  std::vector<std::unique_ptr<OptionsTab>> tabs_;
  unsigned current_tab_ = 0;
  int held_ = OD_NONE;
  int right_count_ = 0, left_count_ = 0;
  std::vector<MyGUI::Button*> tab_buttons_;
  bool accept_ = true;
  bool navigation_ = true;
  MyGUI::Widget* info_source_ = nullptr;
  DeviceMap* device_map_ = nullptr;
  gui::IMenuHost* menu_host_ = nullptr;
};

// The options: the application's settings on three tabs (sound, graphics,
// controls); the input buttons open on the keyboard's map.
class AppOptions : public TabMenuControl {
  QAPF_TYPE_RECORD(AppOptions, TabMenuControl)

 public:
  AppOptions();
  void on_activate() override;
};

}  // namespace ov
