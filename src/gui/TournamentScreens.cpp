/*
 * Runs the list of saved tournaments and the form that creates one, on top of small widget helpers
 * that tolerate missing widgets. The list takes its names from the menu host, reads each shown
 * file, and copies the chosen record into the host's tournament before it pushes TournamentHQ. The
 * form keeps its choices as list indexes, changed through configuration callbacks, and turns them
 * into a record when the player confirms. Creating and deleting both write through the host and
 * then have it reload its list, which the list screen reads again. Message boxes report their
 * button to on_message_box_result of the screen that opened them.
 */
#include "gui/TournamentScreens.h"

#include "gui/GuiSystem.h"
#include "gui/Localisation.h"
#include "gui/MessageBox.h"
#include "gui/SetupScreens.h"
#include "gui/TournamentScreensWidgets.h"
#include "tournament/TournamentFiles.h"
#include "tournament/TournamentXml.h"

#include <MyGUI.h>
#include <qInput/Gamepad.h>
#include <qInput/Keyboard.h>
#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>
#include <qapf/Utf.h>

#include <algorithm>

namespace ov {

namespace gui {

// Trimming comes before the check, so blanks around the typed name do not reach the file name: "
// Cup " gives "Cup.xml".
std::string safe_tournament_file_name(const std::string& typed) {
  const std::string name = trim_tournament_name(typed);
  return is_valid_tournament_name(name) ? name + ".xml" : std::string();
}

}  // namespace gui

namespace gui {
namespace tournament_screens {

// Text without a leading number and numbers out of range make std::stoi throw and give 0. Trailing
// text is ignored and a minus sign is kept, so "7m" gives 7 and "-1" gives -1; callers must check
// the range themselves.
int to_int(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

// castType(false) gives null instead of raising an error when the widget has another type. A null
// widget or one that is no TextBox is thus skipped silently, which lets callers pass find_widget
// results straight in.
void set_caption(MyGUI::Widget* w, const std::string& utf8) {
  if (MyGUI::TextBox* t = w ? w->castType<MyGUI::TextBox>(false) : nullptr)
    t->setCaption(MyGUI::UString(utf8));
}

void set_caption(MyGUI::Widget* w, const std::wstring& text) {
  if (MyGUI::TextBox* t = w ? w->castType<MyGUI::TextBox>(false) : nullptr)
    t->setCaption(MyGUI::UString(text));
}

// A negative index is raised to 0 before the conversion, since -1 as a size_t would be a huge
// number.
void set_image(MyGUI::Widget* w, int index) {
  if (MyGUI::ImageBox* i = w ? w->castType<MyGUI::ImageBox>(false) : nullptr)
    i->setImageIndex(std::size_t(std::max(index, 0)));
}

void set_visible(MyGUI::Widget* w, bool on) {
  if (w) w->setVisible(on);
}

void set_colour(MyGUI::Widget* w, const char* colour) {
  if (MyGUI::TextBox* t = w ? w->castType<MyGUI::TextBox>(false) : nullptr)
    t->setTextColour(MyGUI::Colour::parse(colour));
}

// The pointer manager exists only while MyGUI is set up, so its presence is tested before
// getInstance is used.
void show_pointer(bool on) {
  if (MyGUI::PointerManager::getInstancePtr()) MyGUI::PointerManager::getInstance().setVisible(on);
}

// Without a host or its text table the key itself is returned, widened byte by byte. That is right
// for plain ASCII keys, not for other UTF-8 text.
std::wstring localised(const AppGuiBaseState& state, const std::string& key) {
  const LocalisationManager* texts =
      state.get_gui_host() ? state.get_gui_host()->get_localisation() : nullptr;
  return texts ? texts->get_text(key) : std::wstring(key.begin(), key.end());
}

// The text is logged before the GUI is tested, so it leaves a trace even when no box can be shown.
// The callback holds a bare pointer to the state, which must therefore live as long as the box can
// still answer.
void show_message(AppGuiBaseState& state, const std::wstring& text, int style) {
  IGuiHost* host = state.get_gui_host();
  GuiSystem* gui = host ? host->get_gui_system() : nullptr;
  g_log << "Tournament message: " << qapf::utf16_to_utf8(text) << qapf::logging::info;
  if (!gui) return;
  const qapf::BasicApplicationState* owner = &state;
  AppGuiBaseState* target = &state;
  gui->get_message_box().show(text, style, std::wstring(), false, owner,
                              [target](int button) { target->on_message_box_result(button); });
}

// A missing host counts as a failed write, so callers report it like any other write failure.
bool write_through(IMenuHost* host, const std::string& path, const std::string& text) {
  return host && host->write_user_file(path, text);
}

}  // namespace tournament_screens
}  // namespace gui

namespace {

using namespace gui::tournament_screens;

// The order matters: the position in the list is the difficulty value, so 0 is "dif_easy" and the
// form's default of 2 is "dif_havy".
const std::vector<std::string> DIFFICULTY_KEYS = {"dif_easy", "dif_normal", "dif_havy", "dif_profi",
                                                  "dif_fullprofi"};
// "On" comes first, so index 0 means that violations count; on_activate converts in both
// directions.
const std::vector<std::string> VIOLATION_KEYS = {"violation_on", "violation_off"};
// Index 1, "group_normal", is what create_tournament turns into fixed_draw.
const std::vector<std::string> DRAW_KEYS = {"group_rnd", "group_normal"};

const char* const SELECTED_COLOUR = "#d27400";
const char* const ROW_COLOUR = "#FFFFFF";

}  // namespace

// ---------------------------------------------------------------- the list

AppTournamentLoad::AppTournamentLoad()
    : AppGuiBaseState("AppTournamentLoad", "tournamentselection.layout", true) {}

void AppTournamentLoad::on_activate() {
  AppGuiBaseState::on_activate();
  for (const char* name : {"back", "del", "new", "load"})
    if (MyGUI::Widget* w = find_widget(name)) {
      w->eventMouseButtonClick += MyGUI::newDelegate(this, &AppTournamentLoad::on_button);
      w->eventMouseSetFocus += MyGUI::newDelegate(this, &AppTournamentLoad::on_button_focus);
    }
  // Widget names count from 1 but the "row" user string from 0: save1, date1, num1 and name1 all
  // carry "0". The handlers can then use it as an index into names_ whichever part of the row was
  // hit.
  for (std::size_t row = 1; row <= ROWS; ++row)
    for (const char* part : {"save", "date", "num", "name"})
      if (MyGUI::Widget* w = find_widget(part + std::to_string(row))) {
        w->setUserString("row", std::to_string(row - 1));
        w->eventMouseSetFocus += MyGUI::newDelegate(this, &AppTournamentLoad::on_row_focus);
        w->eventMouseButtonClick += MyGUI::newDelegate(this, &AppTournamentLoad::on_button);
      }
  // Cleared before the list is filled, because filling may ask the delete question and sets the
  // flag. on_resume leaves it alone, which keeps the question to one per activation.
  delete_asked_ = false;
  fill_tournament_list();
  show_pointer(true);
}

void AppTournamentLoad::on_deactivate() {
  AppGuiBaseState::on_deactivate();
  show_pointer(false);
}

void AppTournamentLoad::on_pause() {
  AppGuiBaseState::on_pause();
  show_pointer(false);
}

void AppTournamentLoad::on_resume() {
  AppGuiBaseState::on_resume();
  // The form may have added a tournament while this screen was covered, so the names are fetched
  // again.
  fill_tournament_list();
  show_pointer(true);
}

// Rebuilds names_ and the rows from the host. Each listed file is loaded just to show its date and
// to learn whether it can be read; the record is then dropped.
void AppTournamentLoad::fill_tournament_list() {
  names_ = menu_host_ ? menu_host_->get_tournament_names() : std::vector<std::string>();
  // Names beyond the sixth are cut off, so selected_ cannot reach a tournament that has no row.
  if (names_.size() > ROWS) names_.resize(ROWS);
  const std::string folder = menu_host_ ? menu_host_->get_tournament_folder() : std::string();
  const db::TeamDatabase* teams = menu_host_ ? menu_host_->get_team_database() : nullptr;
  // ROWS stands for "none found", as valid rows end at ROWS - 1. The loop keeps the first
  // unreadable row.
  std::size_t unreadable = ROWS;
  for (std::size_t i = 0; i < ROWS; ++i) {
    const std::string row = std::to_string(i + 1);
    const bool used = i < names_.size();
    set_visible(find_widget("save" + row), used);
    if (!used) continue;
    tTournament record;
    std::string reason;
    const eTournamentRead read = load_tournament(folder, names_[i], record, reason, teams);
    set_caption(find_widget("name" + row), names_[i]);
    if (read == TR_READ) {
      set_caption(find_widget("date" + row), record.date);
    } else {
      set_caption(find_widget("date" + row), localised(*this, "tournament_unreadable"));
      if (unreadable == ROWS) unreadable = i;
    }
  }
  const bool any = !names_.empty();
  set_visible(find_widget("load"), any);
  set_visible(find_widget("del"), any);
  set_visible(find_widget("no_tournament_available_text"), !any);
  // The list may have shrunk: with the last of three selected and one deleted, index 2 no longer
  // fits two names and goes back to 0.
  if (selected_ >= names_.size()) selected_ = 0;
  // A file of another version or a damaged one can only be deleted: the
  // question comes once per visit.
  if (unreadable != ROWS && !delete_asked_) {
    // The question and the deletion both work on selected_, so the damaged row has to be selected
    // first. The flag is set before asking, so the refill after a deletion does not ask about
    // another file.
    selected_ = unreadable;
    delete_asked_ = true;
    update_row_colours();
    ask_delete_tournament();
    return;
  }
  update_row_colours();
}

void AppTournamentLoad::update_row_colours() {
  for (std::size_t i = 0; i < ROWS; ++i) {
    const std::string row = std::to_string(i + 1);
    const char* colour = i == selected_ ? SELECTED_COLOUR : ROW_COLOUR;
    for (const char* part : {"name", "num", "date"}) set_colour(find_widget(part + row), colour);
  }
  // Puts the info text back to that of the rows, taken from save1, in case a button's text was
  // showing.
  show_info_text(find_widget("save1"));
}

void AppTournamentLoad::show_info_text(MyGUI::Widget* widget) {
  if (!widget || !get_info_text()) return;
  const std::string key = widget->getUserString("info_data");
  // The info_data user string is a text key; a widget without one clears the text.
  set_caption(get_info_text(), key.empty() ? std::wstring() : localised(*this, key));
}

void AppTournamentLoad::select_row(std::size_t row) {
  // Also catches a negative row number, which becomes a huge value when converted to size_t.
  if (row >= names_.size()) return;
  selected_ = row;
  update_row_colours();
}

void AppTournamentLoad::on_up(const qInput::InputDevice* device) {
  AppGuiBaseState::on_up(device);
  if (names_.empty()) return;
  // Wraps around: with three names, up from 0 gives 2. The test for an empty list above keeps
  // size() - 1 from underflowing.
  selected_ = selected_ == 0 ? names_.size() - 1 : selected_ - 1;
  update_row_colours();
}

void AppTournamentLoad::on_down(const qInput::InputDevice* device) {
  AppGuiBaseState::on_down(device);
  if (names_.empty()) return;
  // Wraps the other way: with three names, down from 2 gives 0.
  selected_ = selected_ + 1 >= names_.size() ? 0 : selected_ + 1;
  update_row_colours();
}

void AppTournamentLoad::on_continue(const qInput::InputDevice*) {
  // With nothing to load, the confirm key starts a new tournament.
  if (!names_.empty())
    load_selected_tournament();
  else if (qapf::BasicApplication* app = get_application())
    app->push_state("AppTournamentSave");
}

void AppTournamentLoad::on_cancel(const qInput::InputDevice*) {
  if (qapf::BasicApplication* app = get_application()) app->pop_state();
}

// Tells the senders apart by widget name. The row test comes last and relies on the user string
// set in on_activate.
void AppTournamentLoad::on_button(MyGUI::Widget* sender) {
  const std::string name = sender->getName();
  qapf::BasicApplication* app = get_application();
  if (name == "back") {
    if (app) app->pop_state();
  } else if (name == "new") {
    if (app) app->push_state("AppTournamentSave");
  } else if (name == "load") {
    load_selected_tournament();
  } else if (name == "del") {
    ask_delete_tournament();
  } else if (!sender->getUserString("row").empty()) {
    // A click on a row loads it.
    select_row(std::size_t(to_int(sender->getUserString("row"))));
    load_selected_tournament();
  }
}

void AppTournamentLoad::on_row_focus(MyGUI::Widget* sender, MyGUI::Widget*) {
  select_row(std::size_t(to_int(sender->getUserString("row"))));
}

void AppTournamentLoad::on_button_focus(MyGUI::Widget* sender, MyGUI::Widget*) {
  show_info_text(sender);
}

// Reads the file again, as the list keeps only names. The record goes into a local variable first,
// so a failed read leaves the host's tournament untouched.
void AppTournamentLoad::load_selected_tournament() {
  if (selected_ >= names_.size() || !menu_host_ || !menu_host_->get_tournament()) return;
  tTournament record;
  std::string reason;
  if (load_tournament(menu_host_->get_tournament_folder(), names_[selected_], record, reason,
                      menu_host_->get_team_database()) != TR_READ) {
    g_log << "The tournament " << names_[selected_] << " cannot be loaded: " << reason
          << qapf::logging::warn;
    show_message(*this, localised(*this, "tournament_unreadable_msg"), gui::MB_OK);
    return;
  }
  // The file names the tournament as the list does.
  record.name = names_[selected_];
  *menu_host_->get_tournament() = record;
  // Pushed after the copy, so that the headquarters start with the new record.
  if (qapf::BasicApplication* app = get_application()) app->push_state("TournamentHQ");
}

// Only asks; the file is removed in on_message_box_result once the answer is yes.
void AppTournamentLoad::ask_delete_tournament() {
  if (selected_ >= names_.size()) return;
  show_message(*this, localised(*this, "del_tournament"), gui::MB_YES | gui::MB_NO);
}

// The plain OK messages of this screen answer here too, and are dropped because their button is
// not MB_YES.
void AppTournamentLoad::on_message_box_result(int button) {
  if (button != gui::MB_YES || selected_ >= names_.size() || !menu_host_) return;
  const std::string name = names_[selected_];
  gui::IMenuHost* host = menu_host_;
  // Passes the host's full list of names, not names_, which was cut to the visible rows.
  if (!remove_tournament(host->get_tournament_folder(), host->get_tournament_names(), name,
                         [host](const std::string& p, const std::string& t) {
                           return write_through(host, p, t);
                         })) {
    show_message(*this, localised(*this, "tournament_write_failed"), gui::MB_OK);
    return;
  }
  g_log << "Tournament " << name << " deleted" << qapf::logging::info;
  // The host must reload first, since fill_tournament_list takes the names from it.
  host->reload_tournament_list();
  fill_tournament_list();
}

// ---------------------------------------------------------------- creation

AppTournamentSave::AppTournamentSave(unsigned seed)
    : TabMenuControl("AppTournamentSave", "tournamentcreate.layout") {
  accept_ = false;
  // Seeded once per form and not at each activation, so later draws carry on with the same
  // sequence.
  random_.seed(seed);
}

std::vector<std::wstring> AppTournamentSave::texts_of(const std::vector<std::string>& keys) const {
  std::vector<std::wstring> out;
  for (const std::string& k : keys) out.push_back(localised(*this, k));
  return out;
}

// Any index outside the team list, as with an empty list, falls back to "GER", so callers need no
// check of their own.
std::string AppTournamentSave::team_code(int n) const {
  if (n >= 0 && n < int(teams_.size())) return teams_[std::size_t(n)].code;
  return "GER";
}

// Adds an entry whose value is a list index kept as text. The texts are copied into the callback,
// so they stay as they were at registration until on_activate registers them anew. A change
// arrives as text and reaches on_change as a number.
void AppTournamentSave::register_list(const std::string& name, int value,
                                      std::vector<std::wstring> values,
                                      std::function<void(int)> on_change) {
  ConfigurationManager::tEntry e(name, std::to_string(value), false);
  e.set_value_list_callback([values] { return values; });
  e.set_change_callback(
      [on_change](const std::string&, const std::string& text) { on_change(to_int(text)); });
  manager_.set_entry(e);
}

// The entries are registered before TabMenuControl::on_activate, which can reach manager_ through
// get_configuration_manager. Starting values come from the members, so earlier choices survive a
// new activation.
void AppTournamentSave::on_activate() {
  teams_ = menu_host_ ? menu_host_->get_teams() : std::vector<gui::tTeamInfo>();
  if (nation_index_ >= int(teams_.size())) nation_index_ = 0;
  register_list("difficult", difficulty_, texts_of(DIFFICULTY_KEYS),
                [this](int v) { difficulty_ = std::clamp(v, 0, 4); });
  // The index is the reverse of the flag: true is stored as 0 and false as 1, and the callback
  // turns it back.
  register_list("violation", violations_ ? 0 : 1, texts_of(VIOLATION_KEYS),
                [this](int v) { violations_ = v == 0; });
  std::vector<std::string> time_keys;
  // The texts follow the order of half_time_minutes(), so one index serves both lists. A length of
  // 10 needs the text key "time_10".
  for (int m : gui::half_time_minutes()) time_keys.push_back("time_" + std::to_string(m));
  register_list("halftime", half_time_index_, texts_of(time_keys), [this](int v) {
    half_time_index_ = std::clamp(v, 0, int(gui::half_time_minutes().size()) - 1);
  });
  std::vector<std::string> codes;
  for (const gui::tTeamInfo& t : teams_) codes.push_back(t.code);
  register_list("nation", nation_index_, texts_of(codes), [this](int v) {
    // Stored without a clamp; team_code deals with an index that fits no team.
    nation_index_ = v;
    update_flag_image();
  });
  register_list("groups", draw_mode_, texts_of(DRAW_KEYS), [this](int v) { draw_mode_ = v; });

  TabMenuControl::on_activate();
  for (const char* name : {"back_1", "create"})
    if (MyGUI::Widget* w = find_widget(name)) {
      w->eventMouseButtonClick += MyGUI::newDelegate(this, &AppTournamentSave::on_click);
      register_focus_delegates(w);
    }
  set_visible(find_widget("error"), false);
  error_open_ = false;
  // Gives the name field the keyboard focus, so the player can type without clicking it first.
  if (MyGUI::Widget* edit = find_widget("tournamentname"))
    if (MyGUI::InputManager::getInstancePtr())
      MyGUI::InputManager::getInstance().setKeyFocusWidget(edit);
  update_flag_image();
}

void AppTournamentSave::on_resume() {
  TabMenuControl::on_resume();
  update_flag_image();
}

void AppTournamentSave::update_flag_image() {
  set_image(find_widget("Flag"), gui::menu_flag_index(team_code(nation_index_)));
}

void AppTournamentSave::on_click(MyGUI::Widget* sender) {
  // Clicks are ignored while an error message is up. After that, a sender other than "create"
  // counts as back.
  if (error_open_) return;
  if (sender->getName() == "create")
    create_tournament();
  else
    on_back();
}

void AppTournamentSave::on_back() {
  if (error_open_) return;
  TabMenuControl::on_back();
}

void AppTournamentSave::key_released(const qInput::tKeyEvent& event) {
  // Return closes an open message; it must not create at once as well.
  const bool box = message_box_open();
  TabMenuControl::key_released(event);
  // Three cases stop here: a box that was open before the key was handled, an error still showing,
  // and a box opened during the handling.
  if (box || error_open_ || message_box_open()) return;
  const tActionEvent key = filter(device_event(event, false));
  // Tests the fixed Return key and not IA_CONTINUE as the gamepad handler does, so a letter mapped
  // to that action does not create the tournament while a name is typed.
  if (key.mapped && key.fixed[FK_RETURN]) create_tournament();
}

void AppTournamentSave::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  const bool box = message_box_open();
  TabMenuControl::gamepad_button_released(event);
  if (box || error_open_ || message_box_open()) return;
  const tActionEvent button = filter(device_event(event, false));
  if (button.mapped && button.actions[IA_CONTINUE]) create_tournament();
}

// Hides both buttons and blocks input until the message is answered; on_message_box_result undoes
// this. The flag is set before the box is shown, so the answer clears it and not the other way
// round.
void AppTournamentSave::show_error(const std::string& key) {
  error_open_ = true;
  set_visible(find_widget("create"), false);
  set_visible(find_widget("back_1"), false);
  show_message(*this, localised(*this, key), gui::MB_OK);
}

void AppTournamentSave::on_message_box_result(int) {
  error_open_ = false;
  set_visible(find_widget("create"), true);
  set_visible(find_widget("back_1"), true);
}

// Builds the record from the form's choices and leaves it to add_tournament to judge the name and
// to write. On failure the form stays open with the typed name kept.
bool AppTournamentSave::create_tournament() {
  if (!menu_host_) return false;
  MyGUI::Widget* edit = find_widget("tournamentname");
  MyGUI::EditBox* box = edit ? edit->castType<MyGUI::EditBox>(false) : nullptr;
  // getOnlyText leaves out MyGUI's colour tags, so they do not end up in the name.
  const std::string typed = box ? box->getOnlyText().asUTF8() : std::string();
  const std::string name = trim_tournament_name(typed);
  const std::vector<std::string> names = menu_host_->get_tournament_names();
  const db::TeamDatabase* teams = menu_host_->get_team_database();
  if (!teams) {
    show_error("tournament_no_teams");
    return false;
  }
  tNewTournament choice;
  choice.name = name;
  choice.country = team_code(nation_index_);
  // half_time_minutes() must hold at least one entry, as neither the clamp nor the access works on
  // an empty list.
  choice.half_time_minutes = gui::half_time_minutes()[std::size_t(
      std::clamp(half_time_index_, 0, int(gui::half_time_minutes().size()) - 1))];
  choice.violations = violations_;
  choice.difficulty = difficulty_;
  choice.fixed_draw = draw_mode_ == 1;
  const tTournament record = make_new_tournament(*teams, choice, random_, today_tournament_date());
  gui::IMenuHost* host = menu_host_;
  const eTournamentCreate result = add_tournament(
      host->get_tournament_folder(), names, record,
      [host](const std::string& p, const std::string& t) { return write_through(host, p, t); });
  switch (result) {
    case TC_CREATED:
      break;
    case TC_TOO_MANY:
      show_error("ERROR_MSG_CREATE_TURNAMENT_TO_MANY_TOURNAMENTS");
      return false;
    case TC_BAD_NAME:
      // A name of nothing but blanks is empty after trimming and gets the general text; otherwise
      // the message is about the characters.
      show_error(name.empty() ? "ERROR_MSG_CREATE_TURNAMENT" : "tournament_name_chars");
      return false;
    case TC_NAME_TAKEN:
      show_error("ERROR_MSG_CREATE_TURNAMENT");
      return false;
    case TC_WRITE_FAILED:
      show_error("tournament_write_failed");
      return false;
  }
  g_log << "Tournament " << name << " created for " << choice.country << qapf::logging::info;
  if (box) box->setOnlyText("");
  // Reloaded before the state is popped, because the list screen reads the names from the host
  // when it resumes.
  host->reload_tournament_list();
  if (qapf::BasicApplication* app = get_application()) app->pop_state();
  return true;
}

}  // namespace ov
