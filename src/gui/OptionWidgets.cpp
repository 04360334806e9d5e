/*
 * Connects the widgets of an options page to configuration entries. OptionsTab searches the widget
 * tree by user strings and makes one option object for each widget whose "function" it knows;
 * arrows, labels and the page itself are found by the same strings. Each frame its update picks
 * the current option, passes on the direction and lets that option change its value, store it as
 * text in its entry and redraw. Input buttons work differently: a click starts a capture, and the
 * next fitting release or axis movement from the mapped device becomes the value.
 */
#include "gui/OptionWidgets.h"

#include "devices/DeviceMap.h"
#include "devices/InputAction.h"
#include "gui/Localisation.h"
#include "gui/TextKeys.h"

#include <MyGUI.h>
#include <qInput/Gamepad.h>
#include <qInput/KeyNames.h>
#include <qInput/Keyboard.h>
#include <qapf/LogStream.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ov {

namespace {

// The classic locale always writes a decimal point, the form parse_float reads back, whatever
// locale the program runs in.
std::string float_text(float value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

// On failure out keeps its old value, so the caller's default survives.
bool parse_float(const std::string& text, float& out) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  float v;
  in >> v;
  if (!in || !in.eof() || !std::isfinite(v)) {
    // Trailing blanks are fine, anything else is not a number.
    if (!in) return false;
    // "0.5 " leaves rest empty and is accepted; "0.5x" leaves "x" and is refused.
    std::string rest;
    in >> rest;
    if (!rest.empty()) return false;
  }
  out = v;
  return true;
}

// Reads a leading whole number and ignores what follows it, so "3abc" gives 3. Negative or
// unreadable text returns false and leaves out alone; larger numbers are capped at 0x7fffffff.
bool parse_index(const std::string& text, unsigned& out) {
  std::istringstream in(text);
  long long v;
  in >> v;
  if (!in || v < 0) return false;
  out = unsigned(std::min<long long>(v, 0x7fffffff));
  return true;
}

MyGUI::Button* as_button(MyGUI::Widget* w) {
  return w ? w->castType<MyGUI::Button>(false) : nullptr;
}

}  // namespace

// Walks the tree depth first, a parent before its children, and appends each widget whose user
// strings equal all the name and value pairs. A name without a value at the same index never
// matches. Returns the number added by this call; result is not cleared.
int find_widgets_by_user_strings(MyGUI::Widget* widget, const std::vector<std::string>& names,
                                 const std::vector<std::string>& values,
                                 std::vector<MyGUI::Widget*>& result) {
  if (!widget || names.empty()) return 0;
  int count = 0;
  bool match = true;
  for (size_t i = 0; i < names.size() && match; ++i)
    match = i < values.size() && widget->getUserString(names[i]) == values[i];
  if (match) {
    result.push_back(widget);
    ++count;
  }
  for (size_t i = 0; i < widget->getChildCount(); ++i)
    count += find_widgets_by_user_strings(widget->getChildAt(i), names, values, result);
  return count;
}

// ---------------------------------------------------------------- base

BaseGUIOption::BaseGUIOption(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry)
    : widget_(widget), entry_(entry) {
  widget_->eventMouseSetFocus += MyGUI::newDelegate(this, &BaseGUIOption::on_focus_event);
  widget_->eventMouseButtonClick += MyGUI::newDelegate(this, &BaseGUIOption::on_click_event);
}

// The widget can outlive this object, so the delegates are removed to keep its events from calling
// a deleted option. Once the GUI is gone the widget must not be touched.
BaseGUIOption::~BaseGUIOption() {
  if (MyGUI::Gui::getInstancePtr() && widget_) {
    widget_->eventMouseSetFocus -= MyGUI::newDelegate(this, &BaseGUIOption::on_focus_event);
    widget_->eventMouseButtonClick -= MyGUI::newDelegate(this, &BaseGUIOption::on_click_event);
  }
}

void BaseGUIOption::on_focus_event(MyGUI::Widget*, MyGUI::Widget*) {
  on_mouse_focus();
}
void BaseGUIOption::on_click_event(MyGUI::Widget*) {
  on_click();
}

// ---------------------------------------------------------------- arrows

ArrowGUIOption::ArrowGUIOption(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
                               MyGUI::Widget* root)
    : BaseGUIOption(widget, entry) {
  // The arrows belong to the value widget by sharing its "element" and "tab" strings. The widget
  // itself matches the search as well and is skipped below.
  std::vector<MyGUI::Widget*> found;
  find_widgets_by_user_strings(root, {"element", "tab"},
                               {widget->getUserString("element"), widget->getUserString("tab")},
                               found);
  for (MyGUI::Widget* w : found) {
    if (w == widget) continue;
    const std::string& function = w->getUserString("function");
    // Other parts of the row, such as a label, have neither function and get no slot.
    MyGUI::Button** slot = function == "left" ? &left_ : function == "right" ? &right_ : nullptr;
    if (!slot || !as_button(w)) continue;
    *slot = as_button(w);
    w->eventMouseSetFocus += MyGUI::newDelegate(this, &ArrowGUIOption::on_arrow_focus);
    w->eventMouseButtonPressed += MyGUI::newDelegate(this, &ArrowGUIOption::on_arrow_press);
    w->eventMouseButtonReleased += MyGUI::newDelegate(this, &ArrowGUIOption::on_arrow_release);
  }
}

void ArrowGUIOption::on_arrow_focus(MyGUI::Widget*, MyGUI::Widget*) {
  on_mouse_focus();
}
// Only remembers which arrow is down; the movement itself happens in update for as long as held_
// stays set.
void ArrowGUIOption::on_arrow_press(MyGUI::Widget* sender, int, int, MyGUI::MouseButton id) {
  if (id == MyGUI::MouseButton::Left) held_ = sender;
}
void ArrowGUIOption::on_arrow_release(MyGUI::Widget* sender, int, int, MyGUI::MouseButton) {
  if (held_ == sender) held_ = nullptr;
}

// The null test matters: with no left arrow and nothing held, both pointers are null and would
// compare equal.
bool ArrowGUIOption::left_held() const {
  return left_ && held_ == left_;
}
bool ArrowGUIOption::right_held() const {
  return right_ && held_ == right_;
}

// The focus look goes to both arrows, while the pressed look is set for each one separately.
// Either arrow may be missing.
void ArrowGUIOption::show_arrows(bool focus, bool left_pressed, bool right_pressed) {
  for (MyGUI::Button* b : {left_, right_})
    if (b) b->_setMouseFocus(focus);
  if (left_) left_->setStateSelected(left_pressed);
  if (right_) right_->setStateSelected(right_pressed);
}

// ---------------------------------------------------------------- slider

SliderGUIOption::SliderGUIOption(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
                                 MyGUI::Widget* root)
    : ArrowGUIOption(widget, entry, root) {
  // Repairs the stored entry as well as the shown value: unreadable text becomes 1, "1.5" becomes
  // 1 and "-0.2" becomes 0, each written back. A valid value is left as it was written.
  float v = 1.0f;
  if (!parse_float(entry_.get_value(), v)) {
    value_ = 1.0f;
    store();
  } else if (v > 1.0f || v < 0.0f) {
    value_ = v > 1.0f ? 1.0f : 0.0f;
    store();
  } else {
    value_ = v;
  }
  show();
}

void SliderGUIOption::store() {
  entry_.set_value(float_text(value_));
}

void SliderGUIOption::show() {
  // The value is scaled to the bar's range and cut to a whole number: 0.25 on a range of 100 gives
  // position 25.
  if (MyGUI::ProgressBar* bar = widget_->castType<MyGUI::ProgressBar>(false))
    bar->setProgressPosition(size_t(value_ * float(bar->getProgressRange())));
}

// A held arrow makes OptionsTab::update choose this row as the current one.
bool SliderGUIOption::is_active() const {
  return held_ != nullptr;
}

// Moves the value by seconds * SPEED while an arrow or direction is held, and stops exactly at 0
// or 1. A value already at the end in the held direction is neither stored again nor marked as
// changed.
void SliderGUIOption::update(float seconds) {
  hover_ = false;
  if (!current_) {
    show_arrows(false, false, false);
    return;
  }
  show_arrows(true, false, false);
  if ((left_held() || direction_ == OD_LEFT) && value_ > 0.0f) {
    value_ = std::max(0.0f, value_ - seconds * SPEED);
    show_arrows(true, true, false);
  } else if ((right_held() || direction_ == OD_RIGHT) && value_ < 1.0f) {
    value_ = std::min(1.0f, value_ + seconds * SPEED);
    show_arrows(true, false, true);
  } else {
    return;
  }
  if (seconds <= 0.0f) return;  // a refresh of the look moves nothing
  store();
  show();
  changed_ = true;
}

// The value must hold exactly a float; an int or a double is refused. Unlike the constructor, this
// rejects a number outside 0..1 instead of clamping it, and it does not set changed_, which stands
// for changes made through update.
bool SliderGUIOption::set_value(const std::any& value) {
  const float* v = std::any_cast<float>(&value);
  if (!v) {
    g_log << "bad_any_cast SliderGUIOption" << qapf::logging::error;
    return false;
  }
  if (*v < 0.0f || *v > 1.0f) return false;
  value_ = *v;
  store();
  show();
  return true;
}

// ---------------------------------------------------------------- lists

ListGUIOptionBase::ListGUIOptionBase(MyGUI::Widget* widget,
                                     const ConfigurationManager::tEntry& entry, MyGUI::Widget* root)
    : ArrowGUIOption(widget, entry, root) {}

unsigned ListGUIOptionBase::size() const {
  return unsigned(entry_.get_value_list().size());
}

// Called from the constructors of the derived classes and not from the base one, because the
// overrides of fits, size and display are not in effect until the base is built. An index past the
// end is shown as the last item, so 9 in a list of 4 becomes 3; the entry itself is not rewritten.
void ListGUIOptionBase::start() {
  if (!fits()) return;
  parse_index(entry_.get_value(), index_);
  const unsigned n = size();
  if (n > 0 && index_ >= n) index_ = n - 1;
  if (n == 0) index_ = 0;
  display();
}

void ListGUIOptionBase::update(float seconds) {
  hover_ = false;
  if (!fits()) return;
  const unsigned n = size();
  if (!current_) {
    show_arrows(false, false, false);
  } else {
    show_arrows(true, false, false);
    const bool left = left_held() || direction_ == OD_LEFT;
    // Left wins when both directions are held.
    const bool right = !left && (right_held() || direction_ == OD_RIGHT);
    if (left || right) {
      show_arrows(true, left, right);
      // Half a millisecond of slack: frame times add up with rounding.
      if (timer_ <= 0.0005f) {
        // A refresh with zero seconds must not step, since mark_current_option makes one before
        // the real update of the frame.
        if (n > 0 && seconds > 0.0f) {
          timer_ = STEP_SECONDS;
          // Both directions wrap: in a list of 4, left from 0 gives 3 and right from 3 gives 0.
          if (left)
            index_ = index_ == 0 || index_ >= n ? n - 1 : index_ - 1;
          else
            index_ = index_ + 1 >= n ? 0 : index_ + 1;
          entry_.set_value(std::to_string(index_));
          changed_ = true;
        }
      } else {
        // While the button stays held the next step waits for the timer. A long frame counts for
        // at most MAX_FRAME_SECONDS of that wait.
        timer_ -= std::min(seconds, MAX_FRAME_SECONDS);
      }
    } else {
      // Letting go clears the wait, so the next press steps at once.
      timer_ = 0.0f;
    }
  }
  display();
}

// Takes an int or an unsigned and refuses an index outside the list without changing anything. As
// with the slider, changed_ stays as it is.
bool ListGUIOptionBase::set_value(const std::any& value) {
  const int* v = std::any_cast<int>(&value);
  const unsigned* u = std::any_cast<unsigned>(&value);
  if (!v && !u) {
    g_log << "bad_any_cast " << kind_name() << qapf::logging::error;
    return false;
  }
  const long long i = v ? *v : *u;
  if (i < 0 || i >= (long long)size()) return false;
  index_ = unsigned(i);
  display();
  entry_.set_value(std::to_string(index_));
  return true;
}

ListboxGUIOption::ListboxGUIOption(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
                                   MyGUI::Widget* root)
    : ListGUIOptionBase(widget, entry, root) {
  if (MyGUI::ListBox* list = widget->castType<MyGUI::ListBox>(false)) {
    // The entry's values replace the items of the layout, but an entry without values leaves those
    // items in place. This must come before start, which limits the index by the widget's item
    // count.
    const std::vector<std::wstring> values = entry_.get_value_list();
    if (!values.empty()) {
      list->removeAllItems();
      for (const std::wstring& v : values) list->addItem(MyGUI::UString(v));
    }
  }
  start();
}

bool ListboxGUIOption::fits() const {
  return widget_->castType<MyGUI::ListBox>(false) != nullptr;
}

// Counts the items in the widget, not the entry's values, because the items may come from the
// layout.
unsigned ListboxGUIOption::size() const {
  MyGUI::ListBox* list = widget_->castType<MyGUI::ListBox>(false);
  return list ? unsigned(list->getItemCount()) : 0;
}

// An index without an item, as in an empty list, leaves the selection alone. Otherwise the item is
// selected and scrolled into view.
void ListboxGUIOption::display() {
  MyGUI::ListBox* list = widget_->castType<MyGUI::ListBox>(false);
  if (!list || index_ >= list->getItemCount()) return;
  list->setIndexSelected(index_);
  list->beginToItemAt(index_);
}

TextListGUIOption::TextListGUIOption(MyGUI::Widget* widget,
                                     const ConfigurationManager::tEntry& entry, MyGUI::Widget* root)
    : ListGUIOptionBase(widget, entry, root) {
  start();
}

// A button passes too, since MyGUI's Button is a TextBox.
bool TextListGUIOption::fits() const {
  return widget_->castType<MyGUI::TextBox>(false) != nullptr;
}

void TextListGUIOption::display() {
  MyGUI::TextBox* text = widget_->castType<MyGUI::TextBox>(false);
  const std::vector<std::wstring> values = entry_.get_value_list();
  if (!text) return;
  // Runs every step: a caption is only set when it changes.
  const MyGUI::UString caption =
      index_ < values.size() ? MyGUI::UString(values[index_]) : MyGUI::UString();
  if (text->getCaption() != caption) text->setCaption(caption);
}

ImgListGUIOption::ImgListGUIOption(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
                                   MyGUI::Widget* root)
    : ListGUIOptionBase(widget, entry, root) {
  start();
}

bool ImgListGUIOption::fits() const {
  return widget_->castType<MyGUI::ImageBox>(false) != nullptr;
}

void ImgListGUIOption::display() {
  MyGUI::ImageBox* image = widget_->castType<MyGUI::ImageBox>(false);
  const std::vector<std::wstring> values = entry_.get_value_list();
  if (!image || index_ >= values.size()) return;
  // The value's text is the tile's number; anything else shows tile 0.
  unsigned tile = 0;
  // "3" shows tile 3. For text without a leading number parse_index leaves tile at 0.
  parse_index(MyGUI::UString(values[index_]).asUTF8(), tile);
  image->setImageIndex(tile);
}

// ---------------------------------------------------------------- input button

InputButton::InputButton(MyGUI::Widget* widget, const ConfigurationManager::tEntry& entry,
                         const LocalisationManager* texts)
    : BaseGUIOption(widget, entry), texts_(texts) {
  update_caption();
}

InputButton::~InputButton() = default;

// The entry's name decides which action this is, and so whether the button waits for a pad axis or
// for a pad button.
bool InputButton::is_direction() const {
  return is_pad_axis(get_action_id(entry_.get_name()));
}

// A second click during a capture does nothing, so the callback gets one true for each capture.
// hover_ makes the tab select this row.
void InputButton::on_click() {
  if (capturing_) return;
  capturing_ = true;
  if (on_capture_) on_capture_(true);
  hover_ = true;
}

// The flag is cleared before the callback runs, so the callback already sees this button as no
// longer capturing.
void InputButton::end_capture() {
  capturing_ = false;
  if (on_capture_) on_capture_(false);
}

void InputButton::cancel_capture() {
  if (capturing_) end_capture();
}

// Accepts any int without a range check; a negative code is shown as "NA". Only the entry and the
// caption change here, the device map is not written.
bool InputButton::set_value(const std::any& value) {
  const int* v = std::any_cast<int>(&value);
  if (!v) {
    g_log << "bad_any_cast InputButton" << qapf::logging::error;
    return false;
  }
  code_ = *v;
  update_caption();
  entry_.set_value(std::to_string(code_));
  return true;
}

void InputButton::key_released(const qInput::tKeyEvent& event) {
  if (!capturing_) return;
  // The escape test comes before the device test, so a capture for a gamepad can also be cancelled
  // from a keyboard. The old binding stays.
  if (unmapped(device_event(event, false)).fixed[FK_ESCAPE]) {  // from any keyboard: no binding
    end_capture();
    return;
  }
  // Keys from another keyboard are ignored and the capture goes on waiting.
  if (!map_ || !event.keyboard || map_->get_device() != event.keyboard) return;
  set_value(event.key);
  end_capture();
}

void InputButton::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  if (!capturing_ || !map_ || !event.gamepad || map_->get_device() != event.gamepad) return;
  // An action that needs an axis cannot be bound to a button; gamepad_axis_moved holds the
  // opposite rule.
  if (is_direction()) return;
  set_value(event.button);
  end_capture();
}

// OptionsTab has already dropped the small movements, so the first axis event that arrives here
// from the mapped pad is taken as the binding.
void InputButton::gamepad_axis_moved(const qInput::tGamepadAxisEvent& event) {
  if (!capturing_ || !map_ || !event.gamepad || map_->get_device() != event.gamepad) return;
  if (!is_direction()) return;
  set_value(event.axis);
  end_capture();
}

void InputButton::update(float /*seconds*/) {
  // A pad that went away cannot answer: the capture ends.
  if (capturing_ && map_ && !map_->get_device()) end_capture();
  if (MyGUI::Button* b = as_button(widget_)) b->setStateSelected(capturing_);
  // Keeps the row selected for the whole capture, and drops the hover once no capture runs.
  hover_ = capturing_;
  update_caption();
}

// An open capture is ended first, because its answer would have come from the old device. The code
// is read from the map and not from the entry; without a map or a known action it is -1.
void InputButton::set_device_map(DeviceMap* map) {
  if (capturing_) end_capture();
  map_ = map;
  const int action = get_action_id(entry_.get_name());
  code_ = map_ && action >= 0 ? map_->get_code(action) : -1;
  update_caption();
}

// Chooses the text by what is known: -1 gives "NA", and code 3 without a map gives "3". With a
// map, a keyboard shows the key's name, a pad button its formatted number, and a direction the
// axis name.
void InputButton::update_caption() {
  MyGUI::UString caption;
  if (code_ < 0) {
    caption = "NA";
  } else if (!map_) {
    caption = std::to_string(code_);
  } else if (map_->is_keyboard()) {
    // The language's name of the key; the key's own name for one it lacks
    // (asked only when it is there: the caption is made every frame).
    const std::string id = gui::key_name_text_key(code_);
    if (texts_ && !id.empty() && texts_->has_text(id))
      caption = MyGUI::UString(texts_->get_text(id));
    else
      caption = qInput::get_key_name(code_);
  } else if (!is_direction()) {
    caption = texts_ ? MyGUI::UString(
                           texts_->get_formatted_text("GAMEPAD_BUTTON_DESC", std::to_string(code_)))
                     : MyGUI::UString(std::to_string(code_));
  } else {
    caption = MyGUI::UString(map_->get_gamepad()->get_axis_name(code_));
  }
  // The caption is built on every update, so it is only set when it differs.
  if (widget_->castType<MyGUI::TextBox>(false) &&
      widget_->castType<MyGUI::TextBox>()->getCaption() != caption)
    widget_->castType<MyGUI::TextBox>()->setCaption(caption);
}

// ---------------------------------------------------------------- tab

OptionsTab::OptionsTab(const std::string& name, const std::vector<MyGUI::Widget*>& roots,
                       ConfigurationManager* manager, const LocalisationManager* texts)
    : name_(name), manager_(manager) {
  // Only the last root is searched. With no root the tab stays empty, and its other methods have
  // to cope with an empty options_ list and a null page_.
  MyGUI::Widget* root = roots.empty() ? nullptr : roots.back();
  if (!root) return;
  std::vector<MyGUI::Widget*> found;
  find_widgets_by_user_strings(root, {"tab"}, {name}, found);
  for (MyGUI::Widget* w : found) {
    const std::string function = w->getUserString("function");
    const std::string entry_name = w->getUserString("entryname");
    // The first widget marked as the tab is the page. Further ones are skipped and make no option.
    if (function == "tab") {
      if (!page_) page_ = w;
      continue;
    }
    // Without a manager there are no entries to bind, but the page is still found.
    if (!manager_) continue;
    std::unique_ptr<BaseGUIOption> option;
    if (function == "slider")
      option = std::make_unique<SliderGUIOption>(w, manager_->get_entry(entry_name), root);
    else if (function == "list")
      option = std::make_unique<ListboxGUIOption>(w, manager_->get_entry(entry_name), root);
    else if (function == "textlist")
      option = std::make_unique<TextListGUIOption>(w, manager_->get_entry(entry_name), root);
    else if (function == "imglist")
      option = std::make_unique<ImgListGUIOption>(w, manager_->get_entry(entry_name), root);
    else if (function == "inputbtn") {
      auto button = std::make_unique<InputButton>(w, manager_->get_entry(entry_name), texts);
      button->set_capture_callback(on_capture_);
      option = std::move(button);
    }
    // A widget with any other function, such as an arrow, leaves option null and is not listed.
    if (option) options_.push_back(std::move(option));
  }
  std::vector<MyGUI::Widget*> marker;
  find_widgets_by_user_strings(root, {"my_name"}, {"selection_img"}, marker);
  if (!marker.empty() && marker.front()->castType<MyGUI::ImageBox>(false))
    selection_ = marker.front();
  // A frame over the row: clicks go through it to the arrows.
  if (selection_) selection_->setNeedMouseFocus(false);
  place_selection_image();
  // The page starts hidden.
  if (page_) page_->setVisible(false);
}

OptionsTab::~OptionsTab() = default;

MyGUI::Widget* OptionsTab::get_current_widget() const {
  return current_ < options_.size() ? options_[current_]->get_widget() : nullptr;
}

// Every option gets the event; an input button that is not capturing ignores it.
void OptionsTab::key_released(const qInput::tKeyEvent& event) {
  for (auto& o : options_) o->key_released(event);
}

void OptionsTab::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  for (auto& o : options_) o->gamepad_button_released(event);
}

void OptionsTab::gamepad_axis_moved(const qInput::tGamepadAxisEvent& event) {
  // Ignores a stick at rest or barely moved: 0.4 is dropped, while -0.8 goes through.
  if (std::fabs(event.value) <= 0.5f) return;
  for (auto& o : options_) o->gamepad_axis_moved(event);
}

// The mouse is looked at first: a held arrow or a hovered row becomes current, and the last such
// option wins. The direction must be set before mark_current_option, whose zero-second refresh
// already draws the arrows by it. Only the current option then gets the real frame time.
void OptionsTab::update(float seconds, int direction) {
  for (unsigned i = 0; i < options_.size(); ++i)
    if (options_[i]->is_active() || options_[i]->get_hover()) {
      current_ = i;
      place_selection_image();
    }
  if (options_.empty()) return;
  options_[current_]->set_direction(direction);
  mark_current_option();
  options_[current_]->update(seconds);
}

// Refreshes every option with zero seconds, so the looks follow the new selection without a value
// moving. For sliders and lists this also clears hover_, so a mouse at rest does not pull the
// selection back after a key moved it.
void OptionsTab::mark_current_option() {
  for (unsigned i = 0; i < options_.size(); ++i) {
    options_[i]->set_current(i == current_);
    options_[i]->update(0.0f);
  }
}

// A hidden neighbour is not jumped over: the selection stays where it is. From the first option it
// goes to the last one, or stays at 0 if that is hidden.
void OptionsTab::select_previous_option() {
  if (options_.empty()) return;
  if (current_ > 0) {
    if (options_[current_ - 1]->get_widget()->getVisible()) --current_;
  } else {
    const unsigned last = unsigned(options_.size()) - 1;
    current_ = options_[last]->get_widget()->getVisible() ? last : 0;
  }
  place_selection_image();
  mark_current_option();
}

// A hidden next option counts as the end of the list. With 5 options of which 3 and 4 are hidden,
// next from 2 goes to 0.
void OptionsTab::select_next_option() {
  if (options_.empty()) return;
  if (current_ + 1 >= options_.size())
    current_ = 0;
  else
    current_ = options_[current_ + 1]->get_widget()->getVisible() ? current_ + 1 : 0;
  place_selection_image();
  mark_current_option();
}

namespace {

// The row of an option widget: the widget with its label and arrows.
MyGUI::IntCoord option_row_coord(MyGUI::Widget* widget) {
  // Grows the widget's rectangle to cover its visible siblings of the same row, all in absolute
  // coordinates. Without a parent there are no siblings and the widget's own rectangle is the
  // answer.
  MyGUI::IntCoord c = widget->getAbsoluteCoord();
  MyGUI::Widget* parent = widget->getParent();
  if (!parent) return c;
  const std::string element = widget->getUserString("element");
  const std::string label = "label_" + widget->getUserString("entryname");
  int left = c.left, top = c.top, right = c.right(), bottom = c.bottom();
  for (size_t i = 0; i < parent->getChildCount(); ++i) {
    MyGUI::Widget* w = parent->getChildAt(i);
    // The test for an empty element is needed because siblings without that string also return an
    // empty one and would all count as part of the row.
    const bool same_row =
        w->getName() == label || (!element.empty() && w->getUserString("element") == element);
    if (w == widget || !same_row || !w->getVisible()) continue;
    const MyGUI::IntCoord o = w->getAbsoluteCoord();
    // A value at 200..300 with a label at 50..180 gives 50..300, a width of 250.
    left = std::min(left, o.left);
    top = std::min(top, o.top);
    right = std::max(right, o.right());
    bottom = std::max(bottom, o.bottom());
  }
  return MyGUI::IntCoord(left, top, right - left, bottom - top);
}

}  // namespace

// The marker frames the whole row: label, arrows and value, with a margin.
void OptionsTab::place_selection_image() {
  if (!selection_ || current_ >= options_.size()) return;
  constexpr int MARGIN = 6;
  const MyGUI::IntCoord row = option_row_coord(options_[current_]->get_widget());
  const MyGUI::IntPoint parent =
      selection_->getParent() ? selection_->getParent()->getAbsolutePosition() : MyGUI::IntPoint();
  // setCoord counts from the parent, so the parent's position is taken off: a row at 200 with
  // width 300 under a parent at 50 gives 200 - 6 - 50 = 144 and width 312.
  selection_->setCoord(row.left - MARGIN - parent.left, row.top - MARGIN - parent.top,
                       row.width + 2 * MARGIN, row.height + 2 * MARGIN);
}

// Only input buttons depend on the device. Each one drops an open capture and reads its code again
// from the new map.
void OptionsTab::set_device_map(DeviceMap* map) {
  map_ = map;
  for (auto& o : options_)
    if (auto* b = dynamic_cast<InputButton*>(o.get())) b->set_device_map(map);
}

// The callback is also passed on to the input buttons that already exist, since the constructor
// made them earlier.
void OptionsTab::set_capture_callback(const std::function<void(bool)>& callback) {
  on_capture_ = callback;
  for (auto& o : options_)
    if (auto* b = dynamic_cast<InputButton*>(o.get())) b->set_capture_callback(callback);
}

// A tab without options answers with the int 0, so the caller cannot take the type for granted.
std::any OptionsTab::get_current_value() const {
  return current_ < options_.size() ? options_[current_]->get_value() : std::any(0);
}

bool OptionsTab::set_option_value(int index, const std::any& value) {
  if (index < 0 || index >= int(options_.size())) return false;
  return options_[index]->set_value(value);
}

// Returns the first option whose widget names this entry, or -1, which set_option_value refuses.
int OptionsTab::find_option(const std::string& entry_name) const {
  for (size_t i = 0; i < options_.size(); ++i)
    if (options_[i]->get_widget()->getUserString("entryname") == entry_name) return int(i);
  return -1;
}

// Stops at the first option that reports a change. The ones after it are not asked until a later
// call, so several changes can take several calls to collect.
bool OptionsTab::take_changed_flag() {
  for (auto& o : options_)
    if (o->take_changed()) return true;
  return false;
}

// Buttons that are not capturing are left alone and send no callback.
void OptionsTab::cancel_captures() {
  for (auto& o : options_)
    if (auto* b = dynamic_cast<InputButton*>(o.get())) b->cancel_capture();
}

bool OptionsTab::is_capturing() const {
  for (const auto& o : options_)
    if (auto* b = dynamic_cast<const InputButton*>(o.get()); b && b->is_capturing()) return true;
  return false;
}

}  // namespace ov
