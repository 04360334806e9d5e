#pragma once
// The developer tweak panel: a full-screen overlay on the layer "Main" with
// small draggable windows ("groups"), each holding rows that show and edit
// the named values of a tweak group. A row is built in steps: add it to a
// group, set its label, range, control type or choices, then create its
// control and refresh it (or finish). Every edit goes straight into the
// tweak value and through it into the variables bound to it.
#include <qapf/TypeRecord.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace MyGUI {
class Button;
class ComboBox;
class EditBox;
class ScrollBar;
class ScrollView;
class TextBox;
class Widget;
class Window;
}  // namespace MyGUI

namespace qapf {
namespace tweaking {
class TweakGroup;
class TweakValue;
}  // namespace tweaking
}  // namespace qapf

namespace ov {

class UnimplementedException : public std::runtime_error {
 public:
  explicit UnimplementedException(const std::string& what) : std::runtime_error(what) {}
};

namespace guitweaking {

enum eTweakControlType { TCT_SLIDER = 0, TCT_FREE_EDIT = 1, TCT_DROP_DOWN = 2 };

// The slider's scroll range and the conversions between a value and a
// scroll position (an empty range puts every value at position 0).
constexpr int SLIDER_STEPS = 1000000;
float slider_value(float range_min, float range_max, int position);
int slider_position(float range_min, float range_max, float value);
// "%f" and "%.5f" of a float, always with a point.
std::string format_float(float value, int decimals = 6);
// The whole text as a float; false when it is no number.
bool parse_float_text(const std::string& text, float& value);

class TweakableGroup;
class BasicTweakable;

class TweakableControlImplementation {
  QAPF_ROOT_TYPE_RECORD(TweakableControlImplementation)
 public:
  TweakableControlImplementation(BasicTweakable& row, MyGUI::Widget* client)
      : row_(row), client_(client) {}
  virtual ~TweakableControlImplementation() = default;
  TweakableControlImplementation(const TweakableControlImplementation&) = delete;
  TweakableControlImplementation& operator=(const TweakableControlImplementation&) = delete;
  virtual int get_height() const { return 20; }
  virtual void refresh() {}

 protected:
  BasicTweakable& row_;
  MyGUI::Widget* client_;
};

class TweakableImplementationSlider : public TweakableControlImplementation {
  QAPF_TYPE_RECORD(TweakableImplementationSlider, TweakableControlImplementation)
 public:
  TweakableImplementationSlider(BasicTweakable& row, MyGUI::Widget* client);
  int get_height() const override { return 12; }
  void refresh() override;

  MyGUI::ScrollBar* get_slider() const { return slider_; }
  MyGUI::EditBox* get_edit() const { return edit_; }
  // What the widgets' events call.
  void on_scroll(MyGUI::ScrollBar* sender, size_t position);
  void on_edit_changed(MyGUI::EditBox* sender);

 private:
  MyGUI::ScrollBar* slider_ = nullptr;
  MyGUI::EditBox* edit_ = nullptr;
  bool typing_ = false;  // the edit box keeps what the user types
};

class TweakableImplementationFreeEdit : public TweakableControlImplementation {
  QAPF_TYPE_RECORD(TweakableImplementationFreeEdit, TweakableControlImplementation)
 public:
  TweakableImplementationFreeEdit(BasicTweakable& row, MyGUI::Widget* client);
  MyGUI::EditBox* get_edit() const { return edit_; }
  // Enter in the edit box.
  void on_accept(MyGUI::EditBox* sender);

 private:
  MyGUI::EditBox* edit_ = nullptr;
};

class TweakableImplementationDropDown : public TweakableControlImplementation {
  QAPF_TYPE_RECORD(TweakableImplementationDropDown, TweakableControlImplementation)
 public:
  TweakableImplementationDropDown(BasicTweakable& row, MyGUI::Widget* client);
  MyGUI::ComboBox* get_combo() const { return combo_; }
  void on_accept(MyGUI::ComboBox* sender, size_t index);

 private:
  MyGUI::ComboBox* combo_ = nullptr;
};

// One row: a description line and a client area holding the control.
class BasicTweakable {
  QAPF_ROOT_TYPE_RECORD(BasicTweakable)
 public:
  // value null: a row without a value (a button).
  BasicTweakable(TweakableGroup& group, qapf::tweaking::TweakValue* value);
  virtual ~BasicTweakable();
  BasicTweakable(const BasicTweakable&) = delete;
  BasicTweakable& operator=(const BasicTweakable&) = delete;

  std::string label = "???";
  float range_min = 0.0f;
  float range_max = 1.0f;
  int control_type = TCT_SLIDER;
  std::vector<std::string> choices;

  // Replaces the control by one of control_type; an unknown type raises
  // UnimplementedException.
  BasicTweakable& create_control();
  // The description shows "label: value"; then the control's refresh.
  BasicTweakable& refresh();
  // create_control, refresh; back to the group for chaining.
  TweakableGroup& finish();
  virtual int get_control_height() const;

  // Stores a text as the value (handing it to the bound variables).
  void store(const std::string& text);
  std::string get_value_text() const;
  qapf::tweaking::TweakValue* get_value() const { return value_; }
  TweakableGroup& get_group() const { return group_; }
  TweakableControlImplementation* get_control() const { return control_.get(); }
  MyGUI::TextBox* get_description() const { return description_; }
  MyGUI::Widget* get_client_area() const { return client_; }

 protected:
  TweakableGroup& group_;
  qapf::tweaking::TweakValue* value_;
  std::unique_ptr<TweakableControlImplementation> control_;
  MyGUI::TextBox* description_ = nullptr;
  MyGUI::Widget* client_ = nullptr;
};

class ButtonTweak : public BasicTweakable {
  QAPF_TYPE_RECORD(ButtonTweak, BasicTweakable)
 public:
  explicit ButtonTweak(TweakableGroup& group) : BasicTweakable(group, nullptr) {}
  ButtonTweak& set_callback(std::function<void()> callback);
  TweakableGroup& create_button();
  MyGUI::Button* get_button() const { return button_; }
  void on_click(MyGUI::Widget* sender);

 private:
  std::function<void()> callback_;
  MyGUI::Button* button_ = nullptr;
};

// One window of rows over the values of a tweak group.
class TweakableGroup {
 public:
  TweakableGroup(qapf::tweaking::TweakGroup& tweaks, std::string name, MyGUI::Widget* parent);
  ~TweakableGroup();
  TweakableGroup(const TweakableGroup&) = delete;
  TweakableGroup& operator=(const TweakableGroup&) = delete;

  // A row bound to the value of that name (created empty when missing),
  // labelled with the name; its control is made later.
  BasicTweakable& add_tweakable(const std::string& value_name);
  ButtonTweak& add_button();
  void update_layout();
  void arrange_rows();
  // Moves and sizes the window (pixels of the panel).
  void place(int left, int top, int width, int height);
  // Height 200 below 26, else 25 (the caption bar); the width stays.
  void toggle_collapsed();
  // Every row's refresh.
  void refresh_all();

  const std::string& get_name() const { return name_; }
  qapf::tweaking::TweakGroup& get_tweaks() const { return tweaks_; }
  MyGUI::Window* get_window() const { return window_; }
  MyGUI::ScrollView* get_scroll_view() const { return scroll_; }
  const std::vector<std::unique_ptr<BasicTweakable>>& get_rows() const { return rows_; }

 private:
  void on_coord_changed(MyGUI::Window* sender);
  void on_double_click(MyGUI::Widget* sender);

  qapf::tweaking::TweakGroup& tweaks_;
  std::string name_;
  MyGUI::Widget* parent_;
  MyGUI::Window* window_ = nullptr;
  MyGUI::ScrollView* scroll_ = nullptr;
  std::vector<std::unique_ptr<BasicTweakable>> rows_;
  bool arranging_ = false;
};

// The overlay: a hidden full-screen root with a hint line along the
// bottom, and the groups by name.
class TweakUI {
 public:
  explicit TweakUI(qapf::tweaking::TweakGroup& tweaks);
  ~TweakUI();
  TweakUI(const TweakUI&) = delete;
  TweakUI& operator=(const TweakUI&) = delete;

  TweakableGroup& get_group(const std::string& name);
  void remove_group(const std::string& name);
  bool has_group(const std::string& name) const { return groups_.count(name) != 0; }
  // Every value of the tweak group that no row shows yet gets a free-edit
  // row in the group of that name (values bound by code elsewhere).
  // Returns the number of rows added.
  int show_unlisted_values(const std::string& group_name);

  void set_visible(bool visible);
  bool is_visible() const;
  MyGUI::Widget* get_root() const { return root_; }
  MyGUI::TextBox* get_hint() const { return hint_; }
  qapf::tweaking::TweakGroup& get_tweaks() const { return tweaks_; }
  const std::map<std::string, std::unique_ptr<TweakableGroup>>& get_groups() const {
    return groups_;
  }

 private:
  qapf::tweaking::TweakGroup& tweaks_;
  std::map<std::string, std::unique_ptr<TweakableGroup>> groups_;
  MyGUI::Widget* root_ = nullptr;
  MyGUI::TextBox* hint_ = nullptr;
};

}  // namespace guitweaking
}  // namespace ov
