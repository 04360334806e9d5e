/*
 * Drives three parts of the match's interface: the HUD widgets, the pause menu and the screen that
 * assigns controllers to teams. The HUD class looks its widgets up once and then takes texts,
 * flags and pictures. The pause menu turns a clicked button's name into a state change in
 * run_action. The assignment screen keeps its choices in rows_ and mirrors them in widgets_:
 * device events change rows_, place_row sets the target, on_frame_end glides there, and accept
 * hands the sides to the host. Widgets and hosts may be absent, so they are tested before use.
 */
#include "gui/MatchScreens.h"

#include "gui/Localisation.h"
#include "gui/MenuScreens.h"
#include "gui/Music.h"

#include <MyGUI.h>
#include <qInput/GamepadProxy.h>
#include <qInput/InputManager.h>
#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace ov {
namespace gui {

void show_pointer(bool on) {
  // Does nothing when MyGUI is not running.
  if (MyGUI::PointerManager::getInstancePtr()) MyGUI::PointerManager::getInstance().setVisible(on);
}

void set_widget_visible(const AppGuiBaseState& state, const std::string& name, bool visible) {
  if (MyGUI::Widget* w = state.find_widget(name)) w->setVisible(visible);
}

// ---------------------------------------------------------------- HUD

MyGuiHudWidgets::MyGuiHudWidgets(const AppGuiBaseState& state) {
  // castType(false) gives null instead of throwing on a widget of another type, so a layout
  // lacking a widget, or holding the wrong type, just loses that output; the setters test for
  // null.
  for (int i = 0; i < HT_COUNT; ++i)
    if (MyGUI::Widget* w = state.find_widget(hud_text_name(static_cast<eHudText>(i))))
      texts_[i] = w->castType<MyGUI::TextBox>(false);
  for (int i = 0; i < HP_COUNT; ++i)
    panels_[i] = state.find_widget(hud_panel_name(static_cast<eHudPanel>(i)));
  for (int i = 0; i < HF_COUNT; ++i)
    if (MyGUI::Widget* w = state.find_widget(hud_flag_name(static_cast<eHudFlag>(i))))
      flags_[i] = w->castType<MyGUI::ImageBox>(false);
  // Every sign is loaded with the HUD: the first card of a later match then
  // adds no texture to the game and no load to the frame that shows it.
  if (MyGUI::Widget* w = panels_[HP_REFEREE_IMAGE])
    if (auto* image = w->castType<MyGUI::ImageBox>(false)) {
      // The picture in place is noted first and put back last, so the loading leaves the image as
      // it was.
      const std::string shown = image->_getTextureName();
      for (const char* sign : REFEREE_SIGNS) image->setImageTexture(sign);
      image->setImageTexture(shown);
    }
}

namespace {

// Sets the caption with line breaks at spaces so that no line is wider
// than the box (a word longer than the box keeps a line of its own). A
// clock's "00 : 02" stays on one line.
void set_wrapped_caption(MyGUI::TextBox& box, const std::string& utf8) {
  // The text box itself does the measuring: a caption is set and its size read back. A text that
  // fits is left as it is.
  box.setCaption(MyGUI::UString(utf8));
  const int width = box.getWidth();
  if (box.getTextSize().width <= width) return;
  std::vector<std::string> units;
  std::string previous;
  // Running up to and including size() takes in the last word, after which at is size() + 1 and
  // the loop ends. "00 : 02" splits into "00", ":" and "02"; the colon joins the unit before it
  // and "02" joins because previous is ":", leaving one unit.
  for (std::size_t at = 0; at <= utf8.size();) {
    std::size_t end = utf8.find(' ', at);
    if (end == std::string::npos) end = utf8.size();
    const std::string word = utf8.substr(at, end - at);
    if (!units.empty() && (word == ":" || previous == ":"))
      units.back() += " " + word;
    else
      units.push_back(word);
    previous = word;
    at = end + 1;
  }
  std::string done, line;
  // Fills lines greedily, measuring just the line being built. If "Two minutes" fits and "Two
  // minutes penalty" does not, done becomes "Two minutes" plus a line break and line becomes
  // "penalty". A unit on an empty line is not measured against the width, which is how a long word
  // keeps its line.
  for (const std::string& unit : units) {
    const std::string longer = line.empty() ? unit : line + " " + unit;
    box.setCaption(MyGUI::UString(longer));
    if (!line.empty() && box.getTextSize().width > width) {
      done += line + "\n";
      line = unit;
    } else {
      line = longer;
    }
  }
  // Needed after the loop, since the box still holds the last line tried.
  box.setCaption(MyGUI::UString(done + line));
}

}  // namespace

void MyGuiHudWidgets::set_text(eHudText text, const std::string& utf8) {
  if (MyGUI::TextBox* t = texts_[text]) {
    // The referee's text has room for lines; the others hold a figure.
    if (text == HT_REFEREE_TEXT)
      set_wrapped_caption(*t, utf8);
    else
      t->setCaption(MyGUI::UString(utf8));
    // Counts only captions that reached a widget.
    ++captions_set_;
  }
}

void MyGuiHudWidgets::set_text_red(bool red) {
  if (MyGUI::TextBox* t = texts_[HT_REFEREE_TEXT])
    t->setTextColour(red ? MyGUI::Colour(1, 0, 0, 1) : MyGUI::Colour(1, 1, 1, 1));
}

void MyGuiHudWidgets::set_visible(eHudPanel panel, bool visible) {
  if (MyGUI::Widget* w = panels_[panel]) w->setVisible(visible);
}

void MyGuiHudWidgets::set_flag(eHudFlag flag, int tile) {
  MyGUI::ImageBox* image = flags_[flag];
  if (!image) return;
  // The scorer's flag sits on its panel, which shows and hides it.
  if (flag != HF_SCORER) image->setVisible(tile >= 0);
  // A negative tile means no flag. The image index then stays as it was, and the scorer's flag
  // also keeps its visibility.
  if (tile >= 0) image->setImageIndex(static_cast<std::size_t>(tile));
}

void MyGuiHudWidgets::set_referee_picture(const std::string& texture) {
  // The picture is stored among the panels as a plain widget, because set_visible also shows and
  // hides it, so it has to be cast here.
  if (auto* image = panels_[HP_REFEREE_IMAGE]
                        ? panels_[HP_REFEREE_IMAGE]->castType<MyGUI::ImageBox>(false)
                        : nullptr)
    image->setImageTexture(texture);
}

std::vector<std::string> hud_widget_names() {
  std::vector<std::string> names;
  for (int i = 0; i < HT_COUNT; ++i) names.push_back(hud_text_name(static_cast<eHudText>(i)));
  for (int i = 0; i < HP_COUNT; ++i) names.push_back(hud_panel_name(static_cast<eHudPanel>(i)));
  for (int i = 0; i < HF_COUNT; ++i) names.push_back(hud_flag_name(static_cast<eHudFlag>(i)));
  return names;
}

// ---------------------------------------------------------------- pause menu

AppMatchPause::AppMatchPause() : SimpleMenuControl("pausemenu.layout", "AppMatchPause", false) {}

const std::vector<std::string>& AppMatchPause::button_names() {
  // The order is the menu's row order: on_activate gives each name the row of its place in this
  // list.
  static const std::vector<std::string> names = {
      "backtogame", "restart", "replay", "controlleroptions", "controlls", "statistics", "cancel"};
  return names;
}

void AppMatchPause::on_activate() {
  SimpleMenuControl::on_activate();
  if (pause_host_) {
    pause_host_->pause_sounds(true);
    pause_host_->set_music_mode(MM_MATCH);
  }
  set_row_count(static_cast<int>(button_names().size()));
  int row = 0;
  for (const std::string& name : button_names()) {
    MyGUI::Widget* w = find_widget(name);
    if (w) add_button(row, 0, w->castType<MyGUI::Button>(false));
    // Counted for a missing button too, so rows keep matching button_names: without "replay" at
    // row 2, "controlleroptions" is still row 3.
    ++row;
  }
  show_pointer(true);
  update_selection();
}

void AppMatchPause::on_deactivate() {
  SimpleMenuControl::on_deactivate();
  // The sounds go on here and not in on_pause, so they stay paused while another screen lies over
  // the menu.
  if (pause_host_) pause_host_->pause_sounds(false);
  show_pointer(false);
}

void AppMatchPause::on_pause() {
  SimpleMenuControl::on_pause();
  update_selection();
  show_pointer(false);
}

void AppMatchPause::on_resume() {
  SimpleMenuControl::on_resume();
  // Set again because run_action switches to MM_NONE before it pushes the replay.
  if (pause_host_) pause_host_->set_music_mode(MM_MATCH);
  show_pointer(true);
  update_selection();
}

void AppMatchPause::on_cancel(const qInput::InputDevice* /*device*/) {
  run_action("backtogame");
}

void AppMatchPause::click_selected(MyGUI::Widget* widget) {
  SimpleMenuControl::click_selected(widget);
  // The widget names in the layout are the action names, so renaming a button there breaks its
  // action.
  if (widget) run_action(widget->getName());
}

// Returns true for a known button even when the state it would push is not registered, and false
// for an unknown name or without an application. Nothing is changed in the false cases.
bool AppMatchPause::run_action(const std::string& button) {
  qapf::BasicApplication* app = get_application();
  if (!app) return false;
  const auto music = [this](int mode) {
    if (pause_host_) pause_host_->set_music_mode(mode);
  };
  const auto push = [app](const char* state) {
    // Asking first leaves the pause menu in place when the screen is not registered.
    if (app->has_state(state)) app->push_state(state);
  };
  if (button == "backtogame") {
    music(MM_NONE);
    app->pop_state();
  } else if (button == "restart") {
    music(MM_NONE);
    if (pause_host_) {
      // The host stops the sounds and prepares the restart before the state change to loading is
      // asked for.
      pause_host_->stop_all_sounds();
      pause_host_->prepare_restart();
    }
    app->change_state("AppLoading");
  } else if (button == "replay") {
    music(MM_NONE);
    push("AppMatchReplay");
  } else if (button == "controlleroptions") {
    if (auto* mapping = app->get_state<AppControllerMapping>()) {
      // All three are set before the push, as on_activate reads the flag and places the rows by
      // the layout file's name. The pop request makes accept return to this menu.
      mapping->set_info_text_flag(false);
      mapping->set_layout_file("ingameteamselection.layout");
      mapping->set_request({qapf::SR_POP, ""});
    }
    push("AppControllerMapping");
  } else if (button == "controlls") {
    // The match's controls, also after the shoot-out's menu showed its own.
    if (auto* controls = app->get_state<AppControllerScreen>()) controls->set_seven_meter(false);
    push("AppControllerScreen");
  } else if (button == "statistics") {
    if (qapf::BasicApplicationState* statistics = app->find_state("AppStatistic"))
      statistics->set_request({qapf::SR_POP, ""});
    push("AppStatistic");
  } else if (button == "cancel") {
    if (pause_host_) {
      pause_host_->set_music_mode(MM_SILENCE);
      pause_host_->stop_all_sounds();
    }
    music(MM_NONE);
    app->change_state("MainMenu");
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- controller assignment

namespace {

constexpr float GLIDE_SECONDS = 0.2f;

int user_int(MyGUI::Widget* w, const char* key, int fallback) {
  if (!w || !w->isUserString(key)) return fallback;
  // The fallback covers a missing widget or key; a value that does not start with a number gives
  // 0.
  return std::atoi(w->getUserString(key).c_str());
}

}  // namespace

AppControllerMapping::AppControllerMapping()
    : AppGuiBaseState("AppControllerMapping", "teamselection.layout", false) {}

int AppControllerMapping::get_slot_top(int row) const {
  // The top edge of a row's picture: row 2 lies at 120 + 180 = 300 in the match's layout and at 25
  // + 170 = 195 in the other.
  return layout_file_ == "ingameteamselection.layout" ? 120 + 90 * row : 25 + 85 * row;
}

int AppControllerMapping::side_x(int side) const {
  return side == RS_HOME ? home_x_ : side == RS_VISITOR ? visitor_x_ : middle_x_;
}

void AppControllerMapping::on_activate() {
  AppGuiBaseState::on_activate();
  // Every device steers its own row, not just the menu's.
  restrict_to_menu_device_ = false;
  qInput::InputManager* input = get_gui_host() ? get_gui_host()->get_input_manager() : nullptr;
  // listening_ records that the listener was really added, so it is not added twice and
  // on_deactivate removes it only then.
  if (input && !listening_) {
    if (!input->is_scanning()) input->scan_for_devices(true);
    listening_ = input->add_device_listener(this);
  }
  MyGUI::Widget* back = find_widget("TeamselectionBack");
  // Each member is its own fallback: a layout without the user string keeps the value held so far.
  middle_x_ = user_int(back, "noSelectionLeft", middle_x_);
  home_x_ = user_int(back, "selectionLeft", home_x_);
  visitor_x_ = user_int(back, "selectionRight", visitor_x_);
  // Row 0's arrows give the distance from picture to arrow for every row. With the middle at 400
  // and the left arrow at 350 the offset is 50, so a picture at 100 puts its arrow at 50.
  if (MyGUI::Widget* a = find_widget("arrow_l0")) left_offset_ = middle_x_ - a->getLeft();
  if (MyGUI::Widget* a = find_widget("arrow_r0")) right_offset_ = middle_x_ - a->getLeft();
  rows_.clear();
  for (int i = 0; i < ControllerRows::ROW_COUNT; ++i) {
    tRowWidgets& w = widgets_[i];
    w = tRowWidgets();
    // The pictures are created by code and the arrows come from the layout, so on_deactivate
    // destroys only the pictures. Both stay hidden until a device takes the row.
    if (back)
      w.picture = back->createWidget<MyGUI::ImageBox>(
          "ImageBox", MyGUI::IntCoord(middle_x_, get_slot_top(i), 100, 60),
          MyGUI::Align::Left | MyGUI::Align::Top, "slot" + std::to_string(i));
    w.arrow_left = find_widget("arrow_l" + std::to_string(i));
    w.arrow_right = find_widget("arrow_r" + std::to_string(i));
    for (MyGUI::Widget* p : {static_cast<MyGUI::Widget*>(w.picture), w.arrow_left, w.arrow_right})
      if (p) p->setVisible(false);
  }
  if (mapping_host_) {
    // Devices get their rows first, since the sides are then matched by looking each row's device
    // up in the host's lists. A device in neither list keeps the side its row already has.
    for (const IControllerMappingHost::tDevice& d : mapping_host_->list_devices())
      if (rows_.free_rows() > 0) assign_device(-1, d.device, d.kind);
    std::vector<const void*> home, visitor;
    mapping_host_->current_sides(home, visitor);
    for (int i = 0; i < ControllerRows::ROW_COUNT; ++i) {
      const tControllerRow& r = rows_.row(i);
      if (!r.in_use) continue;
      if (std::find(home.begin(), home.end(), r.device) != home.end())
        rows_.set_side(i, RS_HOME);
      else if (std::find(visitor.begin(), visitor.end(), r.device) != visitor.end())
        rows_.set_side(i, RS_VISITOR);
      place_row(i, true);
    }
    for (const bool home_side : {true, false}) {
      const std::string code = mapping_host_->team_code(home_side);
      if (MyGUI::Widget* w = find_widget(home_side ? "Flag1" : "Flag2"))
        if (auto* image = w->castType<MyGUI::ImageBox>(false)) {
          const int tile = mapping_host_->flag_index(code);
          image->setVisible(tile >= 0);
          if (tile >= 0) image->setImageIndex(static_cast<std::size_t>(tile));
        }
      if (MyGUI::Widget* w = find_widget(home_side ? "home_land" : "visitor_land"))
        if (auto* text = w->castType<MyGUI::TextBox>(false)) {
          const LocalisationManager* texts =
              get_gui_host() ? get_gui_host()->get_localisation() : nullptr;
          // Without a localisation the bare team code is shown.
          text->setCaption(texts ? MyGUI::UString(texts->get_text(code)) : MyGUI::UString(code));
        }
    }
  }
  if (info_text_flag_ && info_text_ && get_gui_host() && get_gui_host()->get_localisation())
    info_text_->setCaption(
        MyGUI::UString(get_gui_host()->get_localisation()->get_text("info_crtl_select")));
  for (const char* name : {"selection_backtomenu", "selection_start"})
    if (MyGUI::Widget* b = find_widget(name))
      b->eventMouseButtonClick += MyGUI::newDelegate(this, &AppControllerMapping::on_button);
  show_pointer(true);
}

void AppControllerMapping::assign_device(int /*row*/, const void* device, int kind) {
  // rows_ picks the row, so the row argument is ignored. A negative result means no row was given,
  // and nothing changes on screen.
  const int row = rows_.place(device, kind);
  if (row < 0) return;
  tRowWidgets& w = widgets_[row];
  const std::string picture = ControllerRows::picture(row, kind);
  g_log << "Controller row " << row << ": " << picture << qapf::logging::info;
  if (w.picture) {
    w.picture->setImageTexture(picture);
    w.picture->setVisible(true);
  }
  place_row(row, true);
}

// Brings a row's widgets in line with rows_, and is to be called after each change there. The
// glide starts from the picture's present position, so a move made during a glide goes on without
// a jump. An arrow is hidden when the row is unused or already on that arrow's side.
void AppControllerMapping::place_row(int row, bool at_once) {
  tRowWidgets& w = widgets_[row];
  const tControllerRow& r = rows_.row(row);
  const float target = static_cast<float>(side_x(r.side));
  w.from_x = w.picture ? static_cast<float>(w.picture->getLeft()) : target;
  w.to_x = target;
  w.glide = at_once ? 1.0f : 0.0f;
  if (w.picture) w.picture->setVisible(r.in_use);
  if (w.arrow_left) w.arrow_left->setVisible(r.in_use && r.side != RS_HOME);
  if (w.arrow_right) w.arrow_right->setVisible(r.in_use && r.side != RS_VISITOR);
  // Zero seconds gets past the skip for finished rows, so a row placed at once, whose glide is
  // already 1, is really moved to its target.
  on_frame_end(0.0f);
  fit_panel();
}

void AppControllerMapping::fit_panel() {
  MyGUI::Widget* panel = find_widget("selection_panel");
  if (!panel) return;
  // With no row in use the panel keeps the height of one row.
  int last = 0;
  for (int i = 0; i < ControllerRows::ROW_COUNT; ++i)
    if (rows_.row(i).in_use) last = i;
  // A row's picture is 60 high; the panel keeps the margin it has above the
  // first row below the last one.
  const int margin = get_slot_top(0) - panel->getTop();
  // With the panel's top at 10, tops of 25 and 195 for rows 0 and 2, and row 2 the last, margin is
  // 15 and the height 195 + 60 + 15 - 10 = 260. The panel then ends at 270, 15 below the picture.
  panel->setSize(panel->getWidth(), get_slot_top(last) + 60 + margin - panel->getTop());
}

void AppControllerMapping::on_frame_end(float seconds) {
  for (tRowWidgets& w : widgets_) {
    if (w.glide >= 1.0f && seconds > 0.0f) continue;
    // The limit of 1 keeps a long frame from carrying the row past its target. After 0.1 s glide
    // is 0.5 and t is 0.75, so a row going from 400 to 100 stands at 175. Adding 0.5 rounds
    // positions that are not negative.
    w.glide = std::min(1.0f, w.glide + seconds / GLIDE_SECONDS);
    // Fast at first, gently at the end.
    const float t = 1.0f - (1.0f - w.glide) * (1.0f - w.glide);
    const int x = static_cast<int>(w.from_x + (w.to_x - w.from_x) * t + 0.5f);
    if (w.picture) w.picture->setPosition(x, w.picture->getTop());
    if (w.arrow_left) w.arrow_left->setPosition(x - left_offset_, w.arrow_left->getTop());
    if (w.arrow_right) w.arrow_right->setPosition(x - right_offset_, w.arrow_right->getTop());
  }
}

void AppControllerMapping::move_row(int row, int direction) {
  // A refused move returns before place_row, so a glide under way is not restarted.
  if (!rows_.move(row, direction)) return;
  place_row(row, false);
}

void AppControllerMapping::on_left(const qInput::InputDevice* device) {
  // The device's address decides which row moves; a device without a row moves nothing.
  for (int i = 0; i < ControllerRows::ROW_COUNT; ++i)
    if (rows_.row(i).in_use && rows_.row(i).device == device) move_row(i, RM_LEFT);
}

void AppControllerMapping::on_right(const qInput::InputDevice* device) {
  for (int i = 0; i < ControllerRows::ROW_COUNT; ++i)
    if (rows_.row(i).in_use && rows_.row(i).device == device) move_row(i, RM_RIGHT);
}

void AppControllerMapping::on_continue(const qInput::InputDevice* /*device*/) {
  accept();
}

void AppControllerMapping::on_cancel(const qInput::InputDevice* /*device*/) {
  close();
}

void AppControllerMapping::accept() {
  std::vector<tSideEntry> home, visitor;
  rows_.side_entries(home, visitor);
  // The sides reach the host before the request changes the state. The request is applied only
  // while this screen is the current state, so accept cannot switch states from underneath another
  // screen.
  if (mapping_host_) mapping_host_->apply_sides(home, visitor);
  g_log << "Controllers assigned: " << home.size() << " home, " << visitor.size() << " visitor"
        << qapf::logging::info;
  show_pointer(false);
  if (get_application() && get_application()->get_current_state() == this) apply_request();
}

void AppControllerMapping::close() {
  qapf::BasicApplication* app = get_application();
  // Leaves without apply_sides, so the choices made on this screen are not handed to the host.
  if (app && app->get_current_state() == this) app->pop_state();
}

void AppControllerMapping::on_button(MyGUI::Widget* sender) {
  if (sender->getName() == "selection_start")
    accept();
  else
    close();
}

void AppControllerMapping::on_gamepad_connected(const qInput::GamepadProxy& pad) {
  // Row 0 has a picture only between on_activate and on_deactivate, so this ignores a pad that
  // arrives while the screen has no widgets.
  if (!mapping_host_ || widgets_[0].picture == nullptr) return;
  const void* device = mapping_host_->pad_device(pad);
  // A device that already has a row does not get a second one.
  if (device && rows_.find(device) < 0) assign_device(-1, device, RK_GAMEPAD);
}

void AppControllerMapping::on_gamepad_disconnected(const qInput::GamepadProxy& pad) {
  if (!mapping_host_) return;
  const int row = rows_.remove(mapping_host_->pad_device(pad));
  if (row < 0) return;
  // The row is free by now, so place_row hides its picture and arrows and fits the panel to the
  // rows left.
  place_row(row, true);
}

void AppControllerMapping::on_deactivate() {
  restrict_to_menu_device_ = true;
  // The listener goes first, so that no pad event finds the rows half taken down. The widgets are
  // destroyed and their pointers reset before the base class deactivates.
  if (listening_) {
    if (qInput::InputManager* input =
            get_gui_host() ? get_gui_host()->get_input_manager() : nullptr)
      input->remove_device_listener(this);
    listening_ = false;
  }
  for (tRowWidgets& w : widgets_) {
    if (w.picture && MyGUI::Gui::getInstancePtr())
      MyGUI::Gui::getInstance().destroyWidget(w.picture);
    w = tRowWidgets();
  }
  rows_.clear();
  show_pointer(false);
  hide_widgets();
  AppGuiBaseState::on_deactivate();
}

void AppControllerMapping::on_pause() {
  AppGuiBaseState::on_pause();
  g_log << "Pause TeamSelection" << qapf::logging::info;
  // Only hides: rows, pictures and the listener stay, so on_resume shows the same choices, along
  // with pads that came or went meanwhile.
  hide_widgets();
}

void AppControllerMapping::on_resume() {
  AppGuiBaseState::on_resume();
  show_widgets();
}

}  // namespace gui
}  // namespace ov
