/*
 * Builds an on-screen panel for changing tweak values while the program runs. The panel owns named
 * group windows, a group owns its rows, and a row ties one value to a slider, a text box or a
 * drop-down list. A control writes its text through the row's store() and then calls the row's
 * refresh(), which reads the value back into the caption and the control. Callers add a row, set
 * its label, type, range or choices, call finish(), and then update_layout() on the group to place
 * it.
 */
#include "gui/TweakPanel.h"

#include <MyGUI.h>
#include <qapf/TweakGroup.h>
#include <qapf/Tweakable.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ov {
namespace guitweaking {

namespace {

// Accepts null and does nothing once MyGUI's singleton is gone, so the destructors that use it can
// also run after the GUI has been shut down.
void destroy(MyGUI::Widget* widget) {
  if (widget && MyGUI::Gui::getInstancePtr()) MyGUI::Gui::getInstance().destroyWidget(widget);
}

// An edit box's text sits on its skin's client, which takes no text
// properties from the skin.
void style_text(MyGUI::EditBox* edit) {
  edit->setFontName("VovuvozaTiny");
  edit->setTextColour(MyGUI::Colour::White);
  edit->setTextAlign(MyGUI::Align::Left | MyGUI::Align::VCenter);
}

}  // namespace

// Maps a slider position to a value in a straight line: 0 gives range_min and SLIDER_STEPS gives
// range_max. In a range from 2 to 4, the middle position gives 3.
float slider_value(float range_min, float range_max, int position) {
  return range_min + (range_max - range_min) * float(position) / float(SLIDER_STEPS);
}

// The reverse of slider_value(). A range of zero width, which would divide by zero, and a value
// that isn't finite both give position 0. Values outside the range stop at its ends: in 0 to 10,
// 2.5 lands on a quarter of the steps and 12 on the last one. The result is cut off, not rounded.
int slider_position(float range_min, float range_max, float value) {
  if (!(range_max != range_min) || !std::isfinite(value)) return 0;
  const double t = (double(value) - range_min) / (double(range_max) - range_min);
  const double steps = std::min(std::max(t, 0.0), 1.0) * SLIDER_STEPS;
  return int(steps);
}

std::string format_float(float value, int decimals) {
  // Large enough for the callers here: the biggest float has 39 digits before the point, so with a
  // sign, the point and 6 decimals it takes 47 characters.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
  return text;
}

// The whole text has to be a number, so "1.5x" and an empty text fail. On failure the caller's
// value isn't touched.
bool parse_float_text(const std::string& text, float& value) {
  float parsed = 0.0f;
  if (!boost::conversion::try_lexical_convert(text, parsed)) return false;
  value = parsed;
  return true;
}

// ---------------------------------------------------------------- controls

TweakableImplementationSlider::TweakableImplementationSlider(BasicTweakable& row,
                                                             MyGUI::Widget* client)
    : TweakableControlImplementation(row, client) {
  // The text box takes 80 pixels on the right and the slider the rest, never less than 0. In a
  // client 200 wide, the slider covers 0 to 120 and the box 120 to 200.
  const int w = client->getWidth(), h = client->getHeight();
  slider_ = client->createWidget<MyGUI::ScrollBar>("TweakHSlider",
                                                   MyGUI::IntCoord(0, 0, std::max(w - 80, 0), h),
                                                   MyGUI::Align::Stretch, "Slider");
  slider_->setVerticalAlignment(false);
  // MyGUI's positions run from 0 to range - 1: one more keeps the top of
  // the range reachable.
  slider_->setScrollRange(SLIDER_STEPS + 1);
  slider_->setScrollPosition(0);
  slider_->setScrollPage(SLIDER_STEPS / 100);
  slider_->setScrollViewPage(SLIDER_STEPS / 10);
  slider_->eventScrollChangePosition +=
      MyGUI::newDelegate(this, &TweakableImplementationSlider::on_scroll);
  edit_ =
      client->createWidget<MyGUI::EditBox>("TweakEdit", MyGUI::IntCoord(w - 80, 0, 80, h),
                                           MyGUI::Align::Right | MyGUI::Align::VStretch, "Editbox");
  style_text(edit_);
  edit_->setOnlyText("");
  edit_->eventEditTextChange +=
      MyGUI::newDelegate(this, &TweakableImplementationSlider::on_edit_changed);
}

// Stores the value with 6 decimals. The row's refresh() then reads it back and sets the box again,
// this time with 5 decimals.
void TweakableImplementationSlider::on_scroll(MyGUI::ScrollBar* /*sender*/, size_t position) {
  const float value = slider_value(row_.range_min, row_.range_max, int(position));
  const std::string text = format_float(value, 6);
  row_.store(text);
  edit_->setOnlyText(text);
  row_.refresh();
}

// Follows the typing as it happens. Text that isn't a number yet, or lies outside the range, is
// neither stored nor corrected: with a range of 0 to 5, typing 7 leaves the old value in force and
// the 7 in the box.
void TweakableImplementationSlider::on_edit_changed(MyGUI::EditBox* /*sender*/) {
  float x = 0.0f;
  if (!parse_float_text(edit_->getOnlyText().asUTF8(), x)) return;
  if (x < row_.range_min || x > row_.range_max) return;
  row_.store(format_float(x, 5));
  slider_->setScrollPosition(size_t(slider_position(row_.range_min, row_.range_max, x)));
  // The text being typed stays as it is ("1." must be able to become "1.5").
  typing_ = true;
  // The row's refresh() leads back to this control's refresh(), which would rewrite "1" as
  // "1.00000" under the cursor. typing_ blocks just that, while the caption and the slider are
  // still updated.
  row_.refresh();
  typing_ = false;
}

// Takes the stored text as the source for both widgets. Text that isn't a number sets the slider
// to 0 and is shown as it stands.
void TweakableImplementationSlider::refresh() {
  const std::string text = row_.get_value_text();
  float v = 0.0f;
  if (!parse_float_text(text, v)) {
    slider_->setScrollPosition(0);
    if (!typing_) edit_->setOnlyText(text);
    return;
  }
  slider_->setScrollPosition(size_t(slider_position(row_.range_min, row_.range_max, v)));
  if (!typing_) edit_->setOnlyText(format_float(v, 5));
}

TweakableImplementationFreeEdit::TweakableImplementationFreeEdit(BasicTweakable& row,
                                                                 MyGUI::Widget* client)
    : TweakableControlImplementation(row, client) {
  edit_ = client->createWidgetReal<MyGUI::EditBox>("TweakEdit", MyGUI::FloatCoord(0, 0, 1, 1),
                                                   MyGUI::Align::Stretch, "Editbox");
  style_text(edit_);
  edit_->setOnlyText(row.get_value_text());
  edit_->eventEditSelectAccept +=
      MyGUI::newDelegate(this, &TweakableImplementationFreeEdit::on_accept);
}

// The text is stored as typed, without a check, when the box is accepted and not on each keystroke
// as with the slider.
void TweakableImplementationFreeEdit::on_accept(MyGUI::EditBox* /*sender*/) {
  row_.store(edit_->getOnlyText().asUTF8());
  row_.refresh();
}

TweakableImplementationDropDown::TweakableImplementationDropDown(BasicTweakable& row,
                                                                 MyGUI::Widget* client)
    : TweakableControlImplementation(row, client) {
  combo_ = client->createWidgetReal<MyGUI::ComboBox>("TweakComboBox", MyGUI::FloatCoord(0, 0, 1, 1),
                                                     MyGUI::Align::Stretch, "Slider");
  style_text(combo_);
  combo_->setComboModeDrop(true);
  // The choices are copied into the list here, so they must be set on the row before
  // create_control() runs. The test below keeps index 0 from being selected in an empty list.
  for (const std::string& choice : row.choices) combo_->addItem(choice);
  if (combo_->getItemCount() > 0) combo_->setIndexSelected(0);
  combo_->eventComboAccept += MyGUI::newDelegate(this, &TweakableImplementationDropDown::on_accept);
}

void TweakableImplementationDropDown::on_accept(MyGUI::ComboBox* /*sender*/, size_t index) {
  // Also catches MyGUI's value for no selection, which is larger than any real index.
  if (index >= combo_->getItemCount()) return;
  row_.store(combo_->getItemNameAt(index).asUTF8());
  row_.refresh();
}

// ---------------------------------------------------------------- rows

BasicTweakable::BasicTweakable(TweakableGroup& group, qapf::tweaking::TweakValue* value)
    : group_(group), value_(value) {
  // Both widgets belong to the group's scroll view. Their size here is provisional; arrange_rows()
  // gives them their place.
  MyGUI::ScrollView* scroll = group.get_scroll_view();
  const MyGUI::Align align = MyGUI::Align::HStretch | MyGUI::Align::Top;
  description_ = scroll->createWidget<MyGUI::TextBox>(
      "TweakStaticText", MyGUI::IntCoord(0, 0, 150, 50), align, "Tweak Description");
  client_ = scroll->createWidget<MyGUI::Widget>("Widget", MyGUI::IntCoord(0, 0, 150, 50), align,
                                                "Tweak Client Area");
}

BasicTweakable::~BasicTweakable() = default;

// Builds the control that control_type asks for. The old control and its widgets go first, so a
// second call replaces them and doesn't stack a new control on top. An unknown type throws.
BasicTweakable& BasicTweakable::create_control() {
  control_.reset();
  while (client_->getChildCount() > 0) destroy(client_->getChildAt(0));
  switch (control_type) {
    case TCT_SLIDER:
      control_ = std::make_unique<TweakableImplementationSlider>(*this, client_);
      break;
    case TCT_FREE_EDIT:
      control_ = std::make_unique<TweakableImplementationFreeEdit>(*this, client_);
      break;
    case TCT_DROP_DOWN:
      control_ = std::make_unique<TweakableImplementationDropDown>(*this, client_);
      break;
    default:
      throw UnimplementedException("Tweak control is not implemented!");
  }
  description_->setCaption(label);
  return *this;
}

BasicTweakable& BasicTweakable::refresh() {
  description_->setCaption(label + ": " + get_value_text());
  if (control_) control_->refresh();
  return *this;
}

// The last step in setting up a row: it creates the control and then fills it from the value. It
// returns the group so that calls can be chained.
TweakableGroup& BasicTweakable::finish() {
  create_control();
  refresh();
  return group_;
}

// A row without a control, such as one with just a button, counts as 20 pixels high.
int BasicTweakable::get_control_height() const {
  return control_ ? control_->get_height() : 20;
}

// A row may have no value. Storing is then ignored, and get_value_text() gives an empty text.
void BasicTweakable::store(const std::string& text) {
  if (value_) value_->set(text);
}

std::string BasicTweakable::get_value_text() const {
  return value_ ? value_->get_value() : std::string();
}

ButtonTweak& ButtonTweak::set_callback(std::function<void()> callback) {
  callback_ = std::move(callback);
  return *this;
}

// Set the label before calling this, since it is copied into both captions here. A further call
// replaces the earlier button.
TweakableGroup& ButtonTweak::create_button() {
  if (button_) destroy(button_);
  button_ = client_->createWidget<MyGUI::Button>("TweakButton", MyGUI::IntCoord(0, 0, 20, 20),
                                                 MyGUI::Align::Stretch, "A tweak button");
  // Replaces the 20 by 20 start size with the full client area.
  button_->setRealCoord(MyGUI::FloatCoord(0, 0, 1, 1));
  button_->setCaption(label);
  description_->setCaption(label);
  button_->eventMouseButtonClick += MyGUI::newDelegate(this, &ButtonTweak::on_click);
  return group_;
}

void ButtonTweak::on_click(MyGUI::Widget* /*sender*/) {
  if (callback_) callback_();
}

// ---------------------------------------------------------------- groups

TweakableGroup::TweakableGroup(qapf::tweaking::TweakGroup& tweaks, std::string name,
                               MyGUI::Widget* parent)
    : tweaks_(tweaks), name_(std::move(name)), parent_(parent) {
  window_ = parent->createWidget<MyGUI::Window>("TweakWindow", MyGUI::IntCoord(0, 0, 150, 300),
                                                MyGUI::Align::Default, "Group Window");
  window_->setCaption(name_);
  // The minimum height of 25 is also the height toggle_collapsed() uses for a collapsed window.
  window_->setMinSize(MyGUI::IntSize(150, 25));
  scroll_ = window_->createWidgetReal<MyGUI::ScrollView>(
      "ScrollViewEmpty", MyGUI::FloatCoord(0, 0, 1, 1), MyGUI::Align::Stretch, "Scroll Container");
  // Rows start at the top left, however short the canvas.
  scroll_->setCanvasAlign(MyGUI::Align::Default);
  window_->eventWindowChangeCoord += MyGUI::newDelegate(this, &TweakableGroup::on_coord_changed);
  window_->eventMouseButtonDoubleClick +=
      MyGUI::newDelegate(this, &TweakableGroup::on_double_click);
  // The caption is a widget of its own and receives its own clicks, so it needs the handler too. A
  // skin may come without one.
  if (MyGUI::TextBox* caption = window_->getCaptionWidget())
    caption->eventMouseButtonDoubleClick +=
        MyGUI::newDelegate(this, &TweakableGroup::on_double_click);
}

TweakableGroup::~TweakableGroup() {
  // The rows hold plain pointers to widgets inside the window, so they go before the window takes
  // those widgets with it.
  rows_.clear();
  destroy(window_);
}

// The row comes back without a control; the caller sets its type and calls finish(). The reference
// stays valid as more rows are added, because the vector holds pointers and not the rows
// themselves.
BasicTweakable& TweakableGroup::add_tweakable(const std::string& value_name) {
  qapf::tweaking::TweakValue* value = tweaks_.get_value(value_name, "");
  rows_.push_back(std::make_unique<BasicTweakable>(*this, value));
  rows_.back()->label = value_name;
  return *rows_.back();
}

ButtonTweak& TweakableGroup::add_button() {
  auto button = std::make_unique<ButtonTweak>(*this);
  // The reference is taken before the pointer is moved into the vector, which leaves button empty.
  ButtonTweak& row = *button;
  rows_.push_back(std::move(button));
  return row;
}

// Stacks the rows from the top. A control 20 high has its description at y + 4 and its client area
// from y + 23 to y + 43, and the next row begins at y + 47.
void TweakableGroup::arrange_rows() {
  if (rows_.empty()) return;
  const int w = window_->getClientCoord().width;
  int y = 0;
  for (const auto& row : rows_) {
    const int h = row->get_control_height();
    row->get_description()->setCoord(5, y + 4, std::max(w - 10, 0), 15);
    row->get_client_area()->setCoord(5, y + 23, std::max(w - 10, 0), h);
    y += h + 27;
  }
}

// Places the rows, fits the canvas to the lowest edge and places them again, because the change of
// canvas width also stretches the rows aligned to it. arranging_ keeps on_coord_changed() from
// starting another layout in the meantime.
void TweakableGroup::update_layout() {
  arranging_ = true;
  arrange_rows();
  int bottom = 0;
  for (const auto& row : rows_) {
    bottom = std::max(bottom, row->get_description()->getBottom());
    bottom = std::max(bottom, row->get_client_area()->getBottom());
  }
  scroll_->setCanvasSize(window_->getClientCoord().width, bottom);
  arrange_rows();
  arranging_ = false;
}

void TweakableGroup::place(int left, int top, int width, int height) {
  window_->setCoord(left, top, width, height);
}

// A height below 26 counts as collapsed and opens to 200; anything else shrinks to 25. The former
// height isn't kept, so a window of 300 comes back as 200.
void TweakableGroup::toggle_collapsed() {
  const int height = window_->getHeight() < 26 ? 200 : 25;
  window_->setSize(window_->getWidth(), height);
}

void TweakableGroup::refresh_all() {
  // Rows without a value are passed over, since a refresh would add an empty value to their
  // caption.
  for (const auto& row : rows_)
    if (row->get_value()) row->refresh();
}

void TweakableGroup::on_coord_changed(MyGUI::Window* /*sender*/) {
  if (!arranging_) update_layout();
}

void TweakableGroup::on_double_click(MyGUI::Widget* /*sender*/) {
  toggle_collapsed();
}

// ---------------------------------------------------------------- the panel

TweakUI::TweakUI(qapf::tweaking::TweakGroup& tweaks) : tweaks_(tweaks) {
  root_ = MyGUI::Gui::getInstance().createWidget<MyGUI::Widget>(
      "Default", MyGUI::IntCoord(0, 0, 100, 100), MyGUI::Align::Stretch, "Main", "Superpane");
  // The hint is placed while the root is still 100 by 100, in its lowest 20 pixels. Its alignment
  // keeps it along the bottom edge when the root grows to the full screen below.
  hint_ = root_->createWidget<MyGUI::TextBox>("TweakStaticText", MyGUI::IntCoord(0, 80, 100, 20),
                                              MyGUI::Align::Bottom | MyGUI::Align::HStretch, "");
  hint_->setTextAlign(MyGUI::Align::Center);
  hint_->setCaption("Press CTRL+T to toggle TweakUI");
  hint_->setNeedMouseFocus(false);
  root_->setRealCoord(MyGUI::FloatCoord(0, 0, 1, 1));
  // Clicks between the windows reach what lies below the panel.
  root_->setNeedMouseFocus(false);
  root_->setInheritsPick(true);
  root_->setVisible(false);
}

TweakUI::~TweakUI() {
  // The group windows are children of root_, so the groups must be gone before it is destroyed.
  groups_.clear();
  destroy(root_);
}

// Creates the group on first use; later calls with the same name return the same window.
TweakableGroup& TweakUI::get_group(const std::string& name) {
  auto it = groups_.find(name);
  if (it == groups_.end())
    it = groups_.emplace(name, std::make_unique<TweakableGroup>(tweaks_, name, root_)).first;
  return *it->second;
}

// Removing a group destroys its window and rows, so references obtained from get_group() or
// add_tweakable() for it end here. An unknown name does nothing.
void TweakUI::remove_group(const std::string& name) {
  groups_.erase(name);
}

// Gives each value that has no row in any group a free-edit row in the named group and returns how
// many were added. A second call without new values adds none, since the first call's rows now
// count as shown. The group is created just when there is something to put in it.
int TweakUI::show_unlisted_values(const std::string& group_name) {
  std::vector<const qapf::tweaking::TweakValue*> shown;
  for (const auto& [name, group] : groups_)
    for (const auto& row : group->get_rows())
      if (row->get_value()) shown.push_back(row->get_value());
  int added = 0;
  TweakableGroup* group = nullptr;
  for (const auto& [name, value] : tweaks_.get_values()) {
    if (std::find(shown.begin(), shown.end(), value.get()) != shown.end()) continue;
    if (!group) group = &get_group(group_name);
    BasicTweakable& row = group->add_tweakable(name);
    row.control_type = TCT_FREE_EDIT;
    row.finish();
    ++added;
  }
  if (group) {
    // Along the right edge, clear of the windows that open at the top left.
    MyGUI::Window* window = group->get_window();
    // The window is positioned just when the group holds nothing but the new rows, so one already
    // in use stays where it is. With a root 1024 wide it starts at 794 and ends 10 pixels short of
    // the edge.
    if (added == int(group->get_rows().size()))
      window->setCoord(std::max(root_->getWidth() - 230, 0), 0, 220, 300);
    group->update_layout();
  }
  return added;
}

void TweakUI::set_visible(bool visible) {
  root_->setVisible(visible);
}

bool TweakUI::is_visible() const {
  return root_->getVisible();
}

}  // namespace guitweaking
}  // namespace ov
