/*
 * Builds one OptionsTab per child of the layout's "tabs" widget and routes keyboard, pad and mouse
 * input to the current one. Left and right are kept as a held direction that update passes on,
 * while keys and pad buttons switch tabs, accept and go back on release. A tab's key capture is
 * reported through on_capture_changed, which locks navigation and accepting until it ends. The
 * info line follows info_source_, where null stands for the page as a whole. Tabs and their
 * buttons live from on_activate to on_deactivate.
 */
#include "gui/TabMenuControl.h"

#include "gui/Localisation.h"

#include <MyGUI.h>
#include <qInput/Gamepad.h>
#include <qInput/Keyboard.h>
#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>

namespace ov {

namespace {

void show_pointer(bool on) {
  if (MyGUI::PointerManager::getInstancePtr()) MyGUI::PointerManager::getInstance().setVisible(on);
}

}  // namespace

TabMenuControl::TabMenuControl(const std::string& state_name, const std::string& layout_file)
    : AppGuiBaseState(state_name, layout_file, true) {}

TabMenuControl::~TabMenuControl() = default;

OptionsTab* TabMenuControl::current_tab() const {
  return current_tab_ < tabs_.size() ? tabs_[current_tab_].get() : nullptr;
}

ConfigurationManager* TabMenuControl::get_configuration_manager() {
  return menu_host_ ? menu_host_->get_configuration_manager() : nullptr;
}

void TabMenuControl::on_activate() {
  AppGuiBaseState::on_activate();
  tabs_.clear();
  tab_buttons_.clear();
  info_source_ = nullptr;
  navigation_ = true;
  right_count_ = left_count_ = 0;
  held_ = OD_NONE;
  ConfigurationManager* manager = get_configuration_manager();
  const LocalisationManager* texts = get_gui_host() ? get_gui_host()->get_localisation() : nullptr;
  MyGUI::Widget* box = find_widget("tabs");
  if (!box)
    g_log << "The layout " << layout_file_ << " has no \"tabs\": " << get_name() << " has no tabs"
          << qapf::logging::error;
  const size_t count = box ? box->getChildCount() : 0;
  for (size_t i = 0; i < count; ++i) {
    MyGUI::Widget* child = box->getChildAt(i);
    auto tab = std::make_unique<OptionsTab>(child->getUserString("tab"), get_layout_widgets(),
                                            manager, texts);
    tab->set_capture_callback([this](bool capturing) { on_capture_changed(capturing); });
    tabs_.push_back(std::move(tab));
    // Every child becomes a tab, but only Button children enter tab_buttons_. Other methods use a
    // button's index as its tab's index, so the two line up as long as no Button follows a child
    // of another kind.
    if (MyGUI::Button* b = child->castType<MyGUI::Button>(false)) {
      tab_buttons_.push_back(b);
      b->eventMouseButtonClick += MyGUI::newDelegate(this, &TabMenuControl::on_tab_button_clicked);
      register_focus_delegates(b);
    }
  }
  // The index survives deactivation, so the screen reopens on the tab it was left on unless the
  // layout now has too few.
  if (current_tab_ >= tabs_.size()) current_tab_ = 0;
  if (accept_)
    if (MyGUI::Widget* back = find_widget("backtomenu"))
      back->eventMouseButtonClick += MyGUI::newDelegate(this, &TabMenuControl::on_accept_click);
  show_pointer(true);
  update_tabs();
}

// The tabs were built on the layout's widgets, so they go before the base cleans up.
void TabMenuControl::on_deactivate() {
  tabs_.clear();
  tab_buttons_.clear();
  info_source_ = nullptr;
  device_map_ = nullptr;
  AppGuiBaseState::on_deactivate();
  show_pointer(false);
}

void TabMenuControl::on_pause() {
  AppGuiBaseState::on_pause();
  update_tabs();
  show_pointer(false);
}

void TabMenuControl::on_resume() {
  AppGuiBaseState::on_resume();
  show_pointer(true);
  update_tabs();
}

void TabMenuControl::update(float dt) {
  AppGuiBaseState::update(dt);
  OptionsTab* tab = current_tab();
  if (!tab) return;
  // An open message box holds every direction: nothing steps behind it.
  int direction = OD_NONE;
  if (message_box_open())
    direction = OD_NONE;
  else if (held_ == OD_LEFT || last_hat_[0])
    direction = OD_LEFT;
  else if (held_ == OD_RIGHT || last_hat_[1])
    direction = OD_RIGHT;
  tab->update(get_held_seconds(), direction);
  MyGUI::Widget* source = tab->get_current_widget();
  if (source != info_source_) {
    info_source_ = source;
    refresh_info_text();
  }
  // The text can depend on the option's value, so a changed value needs a refresh even when the
  // widget is the same.
  if (tab->take_changed_flag()) refresh_info_text();
}

void TabMenuControl::on_up(const qInput::InputDevice* device) {
  AppGuiBaseState::on_up(device);
  if (OptionsTab* tab = current_tab()) tab->select_previous_option();
}

void TabMenuControl::on_down(const qInput::InputDevice* device) {
  AppGuiBaseState::on_down(device);
  if (OptionsTab* tab = current_tab()) tab->select_next_option();
}

void TabMenuControl::on_accept(MyGUI::Widget* /*widget*/) {
  if (!accept_ || !navigation_) return;
  device_map_ = nullptr;
  // Settings are applied before the pop; on_back pops without applying them.
  if (menu_host_) menu_host_->apply_settings();
  if (qapf::BasicApplication* app = get_application()) app->pop_state();
}

void TabMenuControl::on_back() {
  device_map_ = nullptr;
  if (qapf::BasicApplication* app = get_application()) app->pop_state();
}

void TabMenuControl::on_accept_click(MyGUI::Widget* sender) {
  on_accept(sender);
}

void TabMenuControl::update_tabs() {
  for (unsigned i = 0; i < tabs_.size(); ++i)
    if (MyGUI::Widget* page = tabs_[i]->get_page()) page->setVisible(i == current_tab_);
  if (OptionsTab* tab = current_tab()) tab->place_selection_image();
  for (unsigned i = 0; i < tab_buttons_.size(); ++i)
    tab_buttons_[i]->setStateSelected(i == current_tab_);
  refresh_info_text();
}

void TabMenuControl::select_next_tab() {
  if (tabs_.empty()) return;
  current_tab_ = current_tab_ + 1 >= tabs_.size() ? 0 : current_tab_ + 1;
  // Without a source, update_tabs shows the new page's own text; the next update then takes up the
  // tab's current widget, if it has one, and shows that option's text.
  info_source_ = nullptr;
  update_tabs();
}

void TabMenuControl::select_previous_tab() {
  if (tabs_.empty()) return;
  current_tab_ = current_tab_ == 0 ? unsigned(tabs_.size()) - 1 : current_tab_ - 1;
  info_source_ = nullptr;
  update_tabs();
}

// Reaches the tabs that exist now, shown or not, so it has to be called after on_activate has
// built them.
void TabMenuControl::set_device_map(DeviceMap* map) {
  device_map_ = map;
  for (auto& tab : tabs_) tab->set_device_map(map);
}

void TabMenuControl::register_focus_delegates(MyGUI::Widget* widget) {
  if (!widget) return;
  // Clearing first lets a widget be registered again without doubled handlers; it also removes
  // whatever else listened to these two events.
  widget->eventMouseSetFocus.clear();
  widget->eventMouseLostFocus.clear();
  widget->eventMouseSetFocus += MyGUI::newDelegate(this, &TabMenuControl::on_widget_mouse_enter);
  widget->eventMouseLostFocus += MyGUI::newDelegate(this, &TabMenuControl::on_widget_mouse_leave);
}

void TabMenuControl::show_info(const std::string& key) {
  MyGUI::TextBox* info = get_info_text();
  if (!info) return;
  const LocalisationManager* texts = get_gui_host() ? get_gui_host()->get_localisation() : nullptr;
  info->setCaption(key.empty() || !texts ? MyGUI::UString() : MyGUI::UString(texts->get_text(key)));
}

// A fixed "info_data" on the focused widget wins. Otherwise an option whose value is an unsigned
// index has one text per item, so index 2 reads "info_data2", and any other value type clears the
// line. With no source the page's own "info_data" is shown.
void TabMenuControl::refresh_info_text() {
  OptionsTab* tab = current_tab();
  if (info_source_ && tab) {
    const std::string key = info_source_->getUserString("info_data");
    if (!key.empty()) {
      show_info(key);
      return;
    }
    const std::any value = tab->get_current_value();
    if (const unsigned* index = std::any_cast<unsigned>(&value))
      show_info(info_source_->getUserString("info_data" + std::to_string(*index)));
    else
      show_info("");
    return;
  }
  MyGUI::Widget* page = tab ? tab->get_page() : nullptr;
  show_info(page ? page->getUserString("info_data") : std::string());
}

void TabMenuControl::on_widget_mouse_enter(MyGUI::Widget* sender, MyGUI::Widget*) {
  const std::string key = sender ? sender->getUserString("info_data") : std::string();
  if (!key.empty()) show_info(key);
}

void TabMenuControl::on_widget_mouse_leave(MyGUI::Widget*, MyGUI::Widget*) {
  show_info("");
  refresh_info_text();
}

void TabMenuControl::on_tab_button_clicked(MyGUI::Widget* sender) {
  for (unsigned i = 0; i < tab_buttons_.size(); ++i)
    if (tab_buttons_[i] == sender) {
      current_tab_ = i;
      info_source_ = nullptr;
    }
  update_tabs();
}

void TabMenuControl::on_capture_changed(bool capturing) {
  navigation_ = !capturing;
  accept_ = !capturing;
}

// Right wins when both are down. Counting presses lets two keys share a direction: with
// left_count_ at 2, releasing one leaves 1 and the direction stays left.
void TabMenuControl::recompute_held() {
  held_ = right_count_ > 0 ? OD_RIGHT : left_count_ > 0 ? OD_LEFT : OD_NONE;
}

void TabMenuControl::key_pressed(const qInput::tKeyEvent& event) {
  const tActionEvent keys = filter(device_event(event, true));
  if (!keys.mapped || !navigation_) return;
  AppGuiBaseState::key_pressed(event);
  if (keys.fixed[FK_ARROW_LEFT]) ++left_count_;
  if (keys.fixed[FK_ARROW_RIGHT]) ++right_count_;
  recompute_held();
}

void TabMenuControl::key_released(const qInput::tKeyEvent& event) {
  AppGuiBaseState::key_released(event);
  // Read before the tab gets the event, because the tab may end its capture on this very release
  // and turn navigation_ back on. The earlier value keeps a captured Escape or Return from also
  // leaving the screen.
  const bool navigation = navigation_;
  if (OptionsTab* tab = current_tab()) tab->key_released(event);
  const tActionEvent keys = filter(device_event(event, false));
  if (!keys.mapped) return;
  if (navigation && !message_box_open()) {
    if (keys.fixed[FK_ESCAPE])
      on_back();
    else if (keys.fixed[FK_RETURN])
      on_accept(nullptr);
    else if (keys.fixed[FK_NEXT_TAB])
      select_next_tab();
    else if (keys.fixed[FK_PREVIOUS_TAB])
      select_previous_tab();
  }
  // Counted down outside the navigation check, so a key pressed before a capture or message box
  // began does not stay held. The > 0 test covers a key pressed during a capture, which
  // key_pressed did not count.
  if (keys.fixed[FK_ARROW_LEFT] && left_count_ > 0) --left_count_;
  if (keys.fixed[FK_ARROW_RIGHT] && right_count_ > 0) --right_count_;
  recompute_held();
}

void TabMenuControl::mouse_button_pressed(const qInput::tMouseButtonEvent& event) {
  // A click anywhere ends a running key capture (a click on an input
  // button then starts that button's).
  for (auto& tab : tabs_) tab->cancel_captures();
  AppGuiBaseState::mouse_button_pressed(event);
}

void TabMenuControl::gamepad_axis_moved(const qInput::tGamepadAxisEvent& event) {
  if (message_box_open()) return;
  if (OptionsTab* tab = current_tab()) tab->gamepad_axis_moved(event);
}

void TabMenuControl::gamepad_button_pressed(const qInput::tGamepadButtonEvent& event) {
  AppGuiBaseState::gamepad_button_pressed(event);
  const tActionEvent button = filter(device_event(event, true));
  if (!button.mapped || !navigation_) return;
  // The pad sets held_ directly and leaves the key counts alone; releasing either direction puts
  // it back to none.
  if (button.actions[IA_LEFT])
    held_ = OD_LEFT;
  else if (button.actions[IA_RIGHT])
    held_ = OD_RIGHT;
}

void TabMenuControl::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  AppGuiBaseState::gamepad_button_released(event);
  const bool navigation = navigation_;
  if (OptionsTab* tab = current_tab()) tab->gamepad_button_released(event);
  const tActionEvent button = filter(device_event(event, false));
  // Uses the value from before the tab saw the event, as in key_released. Accept and back are
  // handled below because on_continue and on_cancel do nothing in this class.
  if (!button.mapped || !navigation || message_box_open()) return;
  if (button.actions[IA_LEFT] || button.actions[IA_RIGHT])
    held_ = OD_NONE;
  else if (button.actions[IA_R_ZOOM_IN])
    select_next_tab();
  else if (button.actions[IA_R_ZOOM_OUT])
    select_previous_tab();
  else if (button.actions[IA_CONTINUE])
    on_accept(nullptr);
  else if (button.actions[IA_CANCEL])
    on_back();
}

// The type held in the value decides the text. A float gives the entry's own value, an unsigned
// index the list item, or the bare number when out of range (index 3 of 3 items gives "3"), and
// anything else the caption of a text widget. Options sharing a name overwrite each other, the
// last one staying.
std::map<std::string, std::string> TabMenuControl::get_option_values() const {
  std::map<std::string, std::string> values;
  for (const auto& tab : tabs_)
    for (const auto& option : tab->get_options()) {
      const std::string name = option->get_entry().get_name();
      const std::any value = option->get_value();
      MyGUI::Widget* w = option->get_widget();
      if (std::any_cast<float>(&value))
        values[name] = option->get_entry().get_value();
      else if (const unsigned* i = std::any_cast<unsigned>(&value)) {
        const std::vector<std::wstring> list = option->get_entry().get_value_list();
        values[name] = *i < list.size() ? MyGUI::UString(list[*i]).asUTF8() : std::to_string(*i);
      } else if (MyGUI::TextBox* t = w->castType<MyGUI::TextBox>(false))
        values[name] = t->getCaption().asUTF8();
    }
  return values;
}

// ---------------------------------------------------------------- options

AppOptions::AppOptions() : TabMenuControl("AppOptions", "optionsmenu.layout") {}

// The base has to run first: it rebuilds the tabs that set_device_map then hands the map to.
// Without a menu host they get null.
void AppOptions::on_activate() {
  TabMenuControl::on_activate();
  // The input buttons always open on the keyboard's bindings.
  set_device_map(menu_host_ ? menu_host_->get_first_device_map() : nullptr);
}

}  // namespace ov
