#pragma once
// The option widgets of a tabbed screen: each edits its own copy of one
// configuration entry through a widget of the layout found by user strings
// ("tab", "function", "entryname", "element"). Kinds: a slider (0..1 on a
// ProgressBar), three list kinds stepping through the entry's value list
// (ListBox, TextBox, ImageBox tiles) and an input button that shows and
// captures the key, pad button or pad axis of one game action. OptionsTab
// builds a tab's options, keeps the current one and moves the selection
// marker to it.
#include "gui/ConfigurationManager.h"

#include <qInput/InputEvents.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MyGUI {
class Button;
class ImageBox;
struct MouseButton;
class Widget;
}  // namespace MyGUI

namespace ov {

class DeviceMap;
class LocalisationManager;

// Appends to result every widget of the tree (a widget before its children)
// whose user strings names[i] equal values[i] for all i; none with no names.
int find_widgets_by_user_strings(MyGUI::Widget* widget, const std::vector<std::string>& names,
                                 const std::vector<std::string>& values,
                                 std::vector<MyGUI::Widget*>& result);

enum eOptionDirection { OD_NONE = 0, OD_RIGHT = 1, OD_LEFT = 2 };

class BaseGUIOption {
 public:
  BaseGUIOption(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry);
  virtual ~BaseGUIOption();
  BaseGUIOption(const BaseGUIOption&) = delete;
  BaseGUIOption& operator=(const BaseGUIOption&) = delete;

  virtual void update(float /*seconds*/) { hover_ = false; }
  virtual bool is_active() const { return false; }
  virtual void on_mouse_focus() { hover_ = true; }
  virtual void on_click() {}
  virtual std::any get_value() const { return 0; }
  virtual bool set_value(const std::any& /*value*/) { return false; }
  virtual void key_released(const qInput::tKeyEvent& /*event*/) {}
  virtual void gamepad_button_released(const qInput::tGamepadButtonEvent& /*event*/) {}
  virtual void gamepad_axis_moved(const qInput::tGamepadAxisEvent& /*event*/) {}

  MyGUI::Widget* get_widget() const { return widget_; }
  const ConfigurationManager::tEntry& get_entry() const { return entry_; }
  void set_direction(int direction) { direction_ = direction; }
  bool get_hover() const { return hover_; }
  void set_current(bool value) { current_ = value; }
  bool is_current() const { return current_; }
  bool take_changed() {
    const bool c = changed_;
    changed_ = false;
    return c;
  }

 protected:
  void on_focus_event(MyGUI::Widget* sender, MyGUI::Widget* old);
  void on_click_event(MyGUI::Widget* sender);

  MyGUI::Widget* widget_;
  int direction_ = OD_NONE;
  bool hover_ = false;
  bool changed_ = false;
  bool current_ = false;
  ConfigurationManager::tEntry entry_;
};

// The options with two arrow buttons: the slider and the list kinds.
class ArrowGUIOption : public BaseGUIOption {
 public:
  ArrowGUIOption(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
                 MyGUI::Widget* root);
  MyGUI::Button* get_left_arrow() const { return left_; }
  MyGUI::Button* get_right_arrow() const { return right_; }

 protected:
  // Arrow looks: focus while current, one pressed.
  void show_arrows(bool focus, bool left_pressed, bool right_pressed);
  bool left_held() const;
  bool right_held() const;
  void on_arrow_focus(MyGUI::Widget* sender, MyGUI::Widget* old);
  void on_arrow_press(MyGUI::Widget* sender, int left, int top, MyGUI::MouseButton id);
  void on_arrow_release(MyGUI::Widget* sender, int left, int top, MyGUI::MouseButton id);

  MyGUI::Button* left_ = nullptr;
  MyGUI::Button* right_ = nullptr;
  MyGUI::Widget* held_ = nullptr;  // the arrow the mouse holds down
};

class SliderGUIOption : public ArrowGUIOption {
 public:
  static constexpr float SPEED = 0.5f;  // of the range per second

  SliderGUIOption(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
                  MyGUI::Widget* root);
  void update(float seconds) override;
  bool is_active() const override;
  std::any get_value() const override { return value_; }
  bool set_value(const std::any& value) override;

 private:
  void show();
  void store();
  float value_ = 1.0f;
};

// The three list kinds: an index into the entry's value list, stepped once
// at once and then every 0.5 s while a direction is held. A frame counts
// at most 0.1 s towards the next step, so a stalled frame never turns one
// click into two steps. An empty list never steps.
class ListGUIOptionBase : public ArrowGUIOption {
 public:
  static constexpr float STEP_SECONDS = 0.5f;
  static constexpr float MAX_FRAME_SECONDS = 0.1f;

  ListGUIOptionBase(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
                    MyGUI::Widget* root);
  void update(float seconds) override;
  std::any get_value() const override { return index_; }
  bool set_value(const std::any& value) override;

 protected:
  // Reads the index from the entry and clamps it; called by the kinds'
  // constructors once their widget is known to fit.
  void start();
  virtual bool fits() const = 0;
  virtual unsigned size() const;
  virtual void display() = 0;
  virtual const char* kind_name() const = 0;

  unsigned index_ = 0;
  float timer_ = 0.0f;
};

class ListboxGUIOption : public ListGUIOptionBase {
 public:
  ListboxGUIOption(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
                   MyGUI::Widget* root);

 protected:
  bool fits() const override;
  unsigned size() const override;
  void display() override;
  const char* kind_name() const override { return "ListboxGUIOption"; }
};

class TextListGUIOption : public ListGUIOptionBase {
 public:
  TextListGUIOption(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
                    MyGUI::Widget* root);

 protected:
  bool fits() const override;
  void display() override;
  const char* kind_name() const override { return "TextListGUIOption"; }
};

class ImgListGUIOption : public ListGUIOptionBase {
 public:
  ImgListGUIOption(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
                   MyGUI::Widget* root);

 protected:
  bool fits() const override;
  void display() override;
  const char* kind_name() const override { return "ImgListGUIOption"; }
};

// Shows the code of one action of the edited device map; a click starts a
// capture that binds the next key (button, or axis for a direction) of the
// map's device. Escape, a click elsewhere or the loss of the device end a
// capture without binding.
class InputButton : public BaseGUIOption {
 public:
  InputButton(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
              const LocalisationManager* texts);
  ~InputButton() override;

  void update(float seconds) override;
  void on_click() override;
  std::any get_value() const override { return code_; }
  bool set_value(const std::any& value) override;
  void key_released(const qInput::tKeyEvent& event) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;
  void gamepad_axis_moved(const qInput::tGamepadAxisEvent& event) override;

  void set_device_map(DeviceMap* map);
  void set_capture_callback(std::function<void(bool)> callback) {
    on_capture_ = std::move(callback);
  }
  void update_caption();
  bool is_direction() const;
  bool is_capturing() const { return capturing_; }
  // Ends a capture without binding.
  void cancel_capture();

 private:
  void end_capture();

  int code_ = -1;
  bool capturing_ = false;
  const LocalisationManager* texts_;
  DeviceMap* map_ = nullptr;
  std::function<void(bool)> on_capture_;
};

class OptionsTab {
 public:
  OptionsTab(const std::string& name, const std::vector<MyGUI::Widget*>& roots,
             ConfigurationManager* manager, const LocalisationManager* texts);
  virtual ~OptionsTab();
  OptionsTab(const OptionsTab&) = delete;
  OptionsTab& operator=(const OptionsTab&) = delete;

  virtual void key_released(const qInput::tKeyEvent& event);
  virtual void gamepad_button_released(const qInput::tGamepadButtonEvent& event);
  // Passed on only beyond half the axis.
  virtual void gamepad_axis_moved(const qInput::tGamepadAxisEvent& event);

  void update(float seconds, int direction);
  void select_previous_option();
  void select_next_option();
  void place_selection_image();
  void mark_current_option();

  void set_device_map(DeviceMap* map);
  void set_capture_callback(const std::function<void(bool)>& callback);
  std::any get_current_value() const;
  bool set_option_value(int index, const std::any& value);
  int find_option(const std::string& entry_name) const;
  bool take_changed_flag();
  // Ends every capture of the tab's input buttons without binding.
  void cancel_captures();
  bool is_capturing() const;

  const std::string& get_name() const { return name_; }
  MyGUI::Widget* get_page() const { return page_; }
  MyGUI::Widget* get_selection_image() const { return selection_; }
  unsigned get_current_index() const { return current_; }
  // The current option's widget, or null when the tab has none.
  MyGUI::Widget* get_current_widget() const;
  const std::vector<std::unique_ptr<BaseGUIOption>>& get_options() const { return options_; }

 private:
  std::function<void(bool)> on_capture_;
  MyGUI::Widget* selection_ = nullptr;
  std::string name_;
  unsigned current_ = 0;
  ConfigurationManager* manager_;
  std::vector<std::unique_ptr<BaseGUIOption>> options_;
  DeviceMap* map_ = nullptr;
  MyGUI::Widget* page_ = nullptr;
};

}  // namespace ov
