/*
 * Runs the two match set-up menus, where an option's value is the position of its caption in a
 * list. Activation fetches the teams from the host, registers the subclass's entries, then the
 * shared team panel's, and only then activates the base class and looks up the widgets. When an
 * entry changes, its callback stores the new index in a member; a change of team also picks the
 * visitor's shirt again and repaints flags, shirts and ratings. Accepting copies the members into
 * a match choice, which each menu completes with its own rules before handing it to the host.
 */
#include "gui/SetupScreens.h"

#include "data/KitShirts.h"
#include "gui/Localisation.h"

#include <MyGUI.h>
#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>

#include <algorithm>

namespace ov {

namespace gui {

// The result picks the flag picture directly and, times four, the shirt picture, so a nation's
// number must agree with the order of both picture sets. An unknown code is drawn like DEN, which
// also has 0.
int menu_flag_index(const std::string& code) {
  static const std::pair<const char*, int> MAP[] = {
      {"DEN", 0},  {"ESP", 1},  {"FRA", 2},  {"GER", 3}, {"SRB", 4},  {"HUN", 5},
      {"UKR", 6},  {"CRO", 7},  {"RUS", 8},  {"AUT", 9}, {"NOR", 10}, {"POL", 11},
      {"SLO", 12}, {"ISL", 13}, {"CZE", 14}, {"SWE", 15}};
  for (const auto& [c, i] : MAP)
    if (code == c) return i;
  return 0;
}

// The half-time option stores an index into this vector and its captions are built from it in the
// same order, so a new length also needs its own "time_" text.
const std::vector<int>& half_time_minutes() {
  static const std::vector<int> minutes = {5, 8, 10, 15, 30};
  return minutes;
}

}  // namespace gui

namespace {

// In these key lists the position is the value the option stores: difficulty 2 is "dif_havy".
// Reordering the keys changes what a chosen index means.
const std::vector<std::string> DIFFICULTY_KEYS = {"dif_easy", "dif_normal", "dif_havy", "dif_profi",
                                                  "dif_fullprofi"};
const std::vector<std::string> OVERTIME_KEYS = {"T_HQ_OVERTIMES_7M", "T_HQ_OVERTIMES_2MIN",
                                                "T_HQ_OVERTIMES_NO"};
const std::vector<std::string> SHIRT_KEYS = {"trikot_home", "trikot_guest"};
const std::vector<std::string> VIOLATION_KEYS = {"violation_on", "violation_off"};

// Text that starts with no number, or with one too large for an int, makes std::stoi throw; it
// then counts as 0, the first item of a list.
int to_int(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

// A missing widget or one of another type is skipped, because castType with false returns null
// instead of throwing. A layout may therefore leave out any of these widgets.
void set_caption(MyGUI::Widget* w, const std::string& text) {
  if (MyGUI::TextBox* t = w ? w->castType<MyGUI::TextBox>(false) : nullptr) t->setCaption(text);
}

// A negative index becomes 0 first; cast to size_t as it is, it would turn into a huge picture
// number.
void set_image(MyGUI::Widget* w, int index) {
  if (MyGUI::ImageBox* i = w ? w->castType<MyGUI::ImageBox>(false) : nullptr)
    i->setImageIndex(size_t(std::max(index, 0)));
}

}  // namespace

AppSetupScreen::AppSetupScreen(const std::string& state_name, const std::string& layout_file)
    : TabMenuControl(state_name, layout_file) {}

// Gives one text per key in the same order, so that list positions still match the key lists.
// Without a localisation the key itself is widened character by character and shown.
std::vector<std::wstring> AppSetupScreen::texts_of(const std::vector<std::string>& keys) const {
  const LocalisationManager* texts = get_gui_host() ? get_gui_host()->get_localisation() : nullptr;
  std::vector<std::wstring> out;
  for (const std::string& k : keys)
    out.push_back(texts ? texts->get_text(k) : std::wstring(k.begin(), k.end()));
  return out;
}

std::vector<std::wstring> AppSetupScreen::team_names() const {
  std::vector<std::string> codes;
  for (const gui::tTeamInfo& t : teams_) codes.push_back(t.code);
  return texts_of(codes);
}

// The entry holds the index as text and gets its captions from a callback that owns a copy of
// them, so the caller's vector need not outlive this call. Changes arrive as text and reach
// on_change as an int.
void AppSetupScreen::register_list(const std::string& name, int value,
                                   std::vector<std::wstring> values,
                                   std::function<void(int)> on_change) {
  ConfigurationManager::tEntry e(name, std::to_string(value), false);
  e.set_value_list_callback([values] { return values; });
  e.set_change_callback(
      [on_change](const std::string&, const std::string& text) { on_change(to_int(text)); });
  manager_.set_entry(e);
}

// Also returns 0 for an empty list, so a caller must check teams_ for emptiness before indexing
// with the result.
int AppSetupScreen::clamp_team(int index) const {
  return index >= 0 && index < int(teams_.size()) ? index : 0;
}

std::string AppSetupScreen::get_team_code(int n) const {
  if (teams_.empty()) return std::string();
  return teams_[size_t(clamp_team(n))].code;
}

// The teams come first because the clamping, the team names and the shirt choice all read them.
// The chosen teams and the home shirt survive from an earlier activation, while the court's colour
// starts again at 0.
void AppSetupScreen::on_activate() {
  teams_ = menu_host_ ? menu_host_->get_teams() : std::vector<gui::tTeamInfo>();
  home_team_ = clamp_team(home_team_);
  visitor_team_ = clamp_team(visitor_team_);
  playfield_colour_ = 0;
  // Comes before the lists are registered, so that "trikotvisitor" starts with the shirt chosen
  // here; the tabs are not up yet, hence false.
  choose_visitor_shirt(false);
  register_entries();
  register_list("trikothome", home_shirt_, texts_of(SHIRT_KEYS), [this](int v) {
    home_shirt_ = v;
    update_team_shirts();
  });
  register_list("trikotvisitor", visitor_shirt_, texts_of(SHIRT_KEYS), [this](int v) {
    visitor_shirt_ = v;
    update_team_shirts();
  });
  register_list("playfield_color", 0, {L"0", L"1", L"2", L"3"},
                [this](int v) { playfield_colour_ = v; });
  // Builds the same callback for either side; `side` refers to the member home_team_ or
  // visitor_team_, not to a copy. The shirt is chosen before the pictures are drawn because the
  // visitor's picture depends on it.
  auto on_team = [this](int& side) {
    return [this, &side](int v) {
      side = clamp_team(v);
      choose_visitor_shirt(true);
      update_team_flags();
      update_team_shirts();
      update_team_ratings();
    };
  };
  register_list("landhome", home_team_, team_names(), on_team(home_team_));
  register_list("landvisitor", visitor_team_, team_names(), on_team(visitor_team_));

  TabMenuControl::on_activate();

  for (const char* name : {"random_home", "random_visitor"})
    if (MyGUI::Widget* w = find_widget(name)) {
      w->eventMouseButtonClick += MyGUI::newDelegate(this, &AppSetupScreen::on_random_click);
      register_focus_delegates(w);
    }
  if (MyGUI::Widget* w = find_widget("back_to_loading"))
    w->eventMouseButtonClick += MyGUI::newDelegate(this, &AppSetupScreen::on_back_click);
  update_team_flags();
  update_team_shirts();
  update_team_ratings();
}

void AppSetupScreen::on_resume() {
  TabMenuControl::on_resume();
  update_team_shirts();
  update_team_flags();
  update_team_ratings();
}

void AppSetupScreen::on_random_click(MyGUI::Widget* sender) {
  if (sender->getName() == "random_home")
    pick_random_home_team();
  else
    pick_random_visitor_team();
}

void AppSetupScreen::on_back_click(MyGUI::Widget*) {
  on_back();
}

void AppSetupScreen::update_team_flags() {
  set_image(find_widget("flaghome"), gui::menu_flag_index(get_team_code(home_team_)));
  set_image(find_widget("flagvisitor"), gui::menu_flag_index(get_team_code(visitor_team_)));
}

// Each nation has four consecutive pictures: two for its shirts as home side, then two as visitor.
// GER (3) at home in shirt 1 shows 4 * 3 + 1 = 13; FRA (2) visiting in shirt 0 shows 4 * 2 + 0 + 2
// = 10.
void AppSetupScreen::update_team_shirts() {
  set_image(find_widget("trikotgfxhome"),
            4 * gui::menu_flag_index(get_team_code(home_team_)) + home_shirt_);
  set_image(find_widget("trikotgfxvisitor"),
            4 * gui::menu_flag_index(get_team_code(visitor_team_)) + visitor_shirt_ + 2);
}

// Widget names are the side plus a suffix, such as "homeattacknum", and plain "homenum" for the
// overall rating. Without teams the captions stay as they are.
void AppSetupScreen::update_team_ratings() {
  const struct {
    const char* side;
    int team;
  } sides[] = {{"home", home_team_}, {"visitor", visitor_team_}};
  for (const auto& s : sides) {
    if (teams_.empty()) return;
    const gui::tTeamInfo& t = teams_[size_t(clamp_team(s.team))];
    const std::string side = s.side;
    set_caption(find_widget(side + "attacknum"), std::to_string(t.attack));
    set_caption(find_widget(side + "defensenum"), std::to_string(t.defence));
    set_caption(find_widget(side + "keepernum"), std::to_string(t.keeper));
    set_caption(find_widget(side + "num"), std::to_string(t.overall));
  }
}

// Works through the option on the first tab rather than setting the team member itself. Without
// tabs, or when that tab lacks the entry, nothing happens.
void AppSetupScreen::pick_random(const char* entry) {
  if (get_tabs().empty()) return;
  OptionsTab& first = *get_tabs().front();
  const int option = first.find_option(entry);
  if (option < 0) return;
  const size_t n = manager_.get_entry(entry).get_value_list().size();
  const int r = random_.draw();
  // Scales the draw to the length of the list: with 16 teams, a draw of 1073741824 is about half
  // the range and gives index 8.
  const int index = int(double(r) / 2147483647.0 * double(n));
  first.set_option_value(option, index);
}

void AppSetupScreen::pick_random_home_team() {
  pick_random("landhome");
}
void AppSetupScreen::pick_random_visitor_team() {
  pick_random("landvisitor");
}

// Compares the pairing with the one the shirt was last chosen for, such as "GER FRA". The first
// call always chooses, since a pairing contains at least the space and kit_pairing_ starts empty.
void AppSetupScreen::choose_visitor_shirt(bool shown) {
  const std::string home = get_team_code(home_team_), visitor = get_team_code(visitor_team_);
  const std::string pairing = home + " " + visitor;
  // Returning here keeps a shirt the user picked, even when the screen is activated again with the
  // same two nations.
  if (pairing == kit_pairing_) return;
  kit_pairing_ = pairing;
  // Without a host there are no kit data to compare, and the visitor wears his home shirt.
  const bool wears_home =
      !menu_host_ || db::visitor_wears_home_by_default(menu_host_->get_kit_shirts(), home, visitor);
  visitor_shirt_ = wears_home ? 0 : 1;
  if (!shown) return;
  for (const auto& tab : get_tabs())
    if (const int option = tab->find_option("trikotvisitor"); option >= 0)
      tab->set_option_value(option, visitor_shirt_);
}

// Fills only what both menus share; seven_meter and the match rules are left to each on_accept.
// Shirt index 0 means the first shirt.
gui::tMatchChoice AppSetupScreen::make_choice() const {
  gui::tMatchChoice c;
  c.home_code = get_team_code(home_team_);
  c.visitor_code = get_team_code(visitor_team_);
  c.home_first_shirt = home_shirt_ == 0;
  c.visitor_first_shirt = visitor_shirt_ == 0;
  c.difficulty = difficulty_;
  c.playfield_colour = playfield_colour_;
  return c;
}

// ---------------------------------------------------------------- quick match

AppFastGameOptions::AppFastGameOptions(unsigned seed)
    : AppSetupScreen("FastGameOptions", "fastplaymenu.layout") {
  difficulty_ = 2;
  random_.seed(seed);
}

void AppFastGameOptions::register_entries() {
  register_list("difficult", difficulty_, texts_of(DIFFICULTY_KEYS),
                [this](int v) { difficulty_ = v; });
  // The list shows "on" first, so the flag is inverted both ways: true is index 0, false is index
  // 1.
  register_list("violation", violations_ ? 0 : 1, texts_of(VIOLATION_KEYS),
                [this](int v) { violations_ = v == 0; });
  std::vector<std::string> time_keys;
  for (int m : gui::half_time_minutes()) time_keys.push_back("time_" + std::to_string(m));
  half_time_index_ = std::clamp(half_time_index_, 0, int(time_keys.size()) - 1);
  register_list("timeperhalf", half_time_index_, texts_of(time_keys), [this](int v) {
    // The clamp keeps the index valid for on_accept, which uses it on the vector without another
    // check.
    half_time_index_ = std::clamp(v, 0, int(gui::half_time_minutes().size()) - 1);
  });
  register_list("overtime", overtime_mode_, texts_of(OVERTIME_KEYS),
                [this](int v) { overtime_mode_ = v; });
}

void AppFastGameOptions::on_accept(MyGUI::Widget*) {
  gui::tMatchChoice c = make_choice();
  c.seven_meter = false;
  c.violations = violations_;
  c.overtime_mode = overtime_mode_;
  // Index 2, for example, is 10 minutes and gives 600 seconds.
  c.half_time_seconds = 60 * gui::half_time_minutes()[size_t(half_time_index_)];
  if (menu_host_) menu_host_->start_match_setup(c);
}

// ---------------------------------------------------------------- seven-metre

AppSevenmeterMenu::AppSevenmeterMenu() : AppSetupScreen("SevenmeterMenu", "7metermenu.layout") {}

void AppSevenmeterMenu::register_entries() {
  register_list("difficult", difficulty_, texts_of(DIFFICULTY_KEYS),
                [this](int v) { difficulty_ = v; });
}

// Sets no violations, overtime or half-time length; those fields keep the values a new
// tMatchChoice has.
void AppSevenmeterMenu::on_accept(MyGUI::Widget*) {
  gui::tMatchChoice c = make_choice();
  c.seven_meter = true;
  if (menu_host_) menu_host_->start_match_setup(c);
}

}  // namespace ov
