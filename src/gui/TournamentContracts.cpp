// The tournament screens' layout contracts: every widget the list, the
// creation form and the headquarters look up.
#include "gui/LayoutCheck.h"

namespace ov {
namespace gui {

namespace {

// Builds the plain entry: a name and a MyGUI type, with an empty third member, so no user strings
// are listed for it.
tWidgetContract widget(const std::string& name, const std::string& type) {
  return tWidgetContract{name, type, {}, false};
}

// Builds the entry of a configuration option. The type follows from the function: "imglist" gives
// an ImageBox, other values a TextBox. For example, option("groups", "textlist") gives a TextBox
// named "option_groups" whose entryname is "groups".
tWidgetContract option(const std::string& entry, const std::string& function) {
  const std::string type = function == "imglist" ? "ImageBox" : "TextBox";
  return tWidgetContract{
      "option_" + entry,
      type,
      {{"tab", ""}, {"function", function}, {"entryname", entry}, {"element", ""}},
      false};
}

// Adds the two widgets that the creation form and the headquarters share. The list screen does not
// get them; it is no TabMenuControl.
void add_frame(tLayoutContract& c) {
  c.widgets.push_back(widget("tabs", "Widget"));
  c.widgets.push_back(tWidgetContract{"selection", "ImageBox", {{"my_name", "selection_img"}}});
}

}  // namespace

// Appends three contracts to what is already in the vector. The names must match those the screens
// pass to find_widget, so a widget renamed in a screen has to be renamed here too.
void add_tournament_contracts(std::vector<tLayoutContract>& all) {
  tLayoutContract list{"tournamentselection.layout", {}};
  // Widget numbers start at 1: the first pass gives name1, num1, date1 and save1. The 6 stands for
  // AppTournamentLoad::ROWS but is written out, so both must change together.
  for (int i = 1; i <= 6; ++i) {
    const std::string n = std::to_string(i);
    for (const char* part : {"name", "num", "date"})
      list.widgets.push_back(widget(part + n, "TextBox"));
    list.widgets.push_back(widget("save" + n, "Button"));
  }
  // These four list info_data because the list screen reads that user string when the mouse enters
  // one of them.
  for (const char* b : {"back", "del", "new", "load"})
    list.widgets.push_back(tWidgetContract{b, "Button", {{"info_data", ""}}, false});
  list.widgets.push_back(widget("no_tournament_available_text", "TextBox"));
  // The contract is copied here, so widgets added to the local variable after this line would be
  // lost.
  all.push_back(list);

  tLayoutContract create{"tournamentcreate.layout", {}};
  add_frame(create);
  // The same names are registered as entries in AppTournamentSave::on_activate.
  for (const char* e : {"difficult", "violation", "halftime", "nation", "groups"})
    create.widgets.push_back(option(e, "textlist"));
  create.widgets.push_back(widget("tournamentname", "EditBox"));
  create.widgets.push_back(widget("Flag", "ImageBox"));
  create.widgets.push_back(widget("error", "TextBox"));
  create.widgets.push_back(widget("back_1", "Button"));
  create.widgets.push_back(widget("create", "Button"));
  all.push_back(create);

  tLayoutContract hq{"tournament_hq.layout", {}};
  add_frame(hq);
  for (const char* e :
       {"form_type", "stats_player_type", "group", "form_def", "trikothome", "trikotvisitor"})
    hq.widgets.push_back(option(e, "textlist"));
  // The one option here with "imglist", so it becomes an ImageBox.
  hq.widgets.push_back(option("playfield_color", "imglist"));
  for (const char* w :
       {"country_flag", "hq_flag_home", "hq_flag_visitor", "trikotgfxhome", "trikotgfxvisitor"})
    hq.widgets.push_back(widget(w, "ImageBox"));
  for (const char* w : {"hq_homenum",
                        "hq_homeattacknum",
                        "hq_homedefensenum",
                        "hq_homekeepernum",
                        "hq_visitornum",
                        "hq_visitorattacknum",
                        "hq_visitordefensenum",
                        "hq_visitorkeepernum",
                        "hq_stats_home",
                        "hq_stat_visitor",
                        "hq_round",
                        "table_round",
                        "thq_home",
                        "thq_visitor",
                        "hq_next_visitor",
                        "hq_visitorattack",
                        "hq_visitordefense",
                        "hq_visitorkeeper",
                        "thq_end_text",
                        "ps-halffinal-text",
                        "ps-final-text",
                        "form_players",
                        "form_player_selection_pos_name",
                        "form_player_selection_pos",
                        "form_player_selection_players"})
    hq.widgets.push_back(widget(w, "TextBox"));
  for (const char* w : {"back_to_loading", "start_match", "selection_no"})
    hq.widgets.push_back(widget(w, "Button"));
  // Each slot gives nine widgets, the slot's own ImageBox among them, so the loop adds 54.
  for (int i = 1; i <= 6; ++i) {
    const std::string s = "slot_" + std::to_string(i);
    hq.widgets.push_back(widget(s, "ImageBox"));
    for (const char* t : {"_country", "_g", "_u", "_v", "_points", "_dif"})
      hq.widgets.push_back(widget(s + t, "TextBox"));
    hq.widgets.push_back(widget(s + "_flag", "ImageBox"));
    hq.widgets.push_back(widget(s + "_extension", "ImageBox"));
  }
  // Four widgets for each of eight slots, 32 in all.
  for (int i = 1; i <= 8; ++i) {
    const std::string s = "ps-slot_" + std::to_string(i);
    hq.widgets.push_back(widget(s + "_flag_home", "ImageBox"));
    hq.widgets.push_back(widget(s + "_flag_visitor", "ImageBox"));
    hq.widgets.push_back(widget(s + "_goals_home", "TextBox"));
    hq.widgets.push_back(widget(s + "_goals_visitor", "TextBox"));
  }
  hq.widgets.push_back(widget("stats_field_player_table", "Widget"));
  hq.widgets.push_back(widget("stats_goal_keeper_table", "Widget"));
  // The last cell's suffix is the row number again: row 3 ends with "stats_slot_3_field_3".
  for (int k = 1; k <= 17; ++k) {
    const std::string s = "stats_slot_" + std::to_string(k) + "_field_";
    // The vector type is spelled out because a plain braced list cannot mix string literals with
    // the std::string from to_string.
    for (const std::string& t :
         std::vector<std::string>{"name", "goals", "throws", "percent", "7m", "2min", "yellow",
                                  "red", std::to_string(k)})
      hq.widgets.push_back(widget(s + t, "TextBox"));
  }
  // The cell names differ from the field rows above: "throw" instead of "throws", and both "7m"
  // and "7m%".
  for (int k = 1; k <= 3; ++k) {
    const std::string s = "stats_slot_" + std::to_string(k) + "_goal_";
    for (const std::string& t : std::vector<std::string>{"name", "throw", "halt", "percent", "7m",
                                                         "7m%", "yellow", "red", std::to_string(k)})
      hq.widgets.push_back(widget(s + t, "TextBox"));
  }
  for (const char* w :
       {"form_attack_positons", "form_def_positons", "form_selection", "form_player_selection"})
    hq.widgets.push_back(widget(w, "Widget"));
  // Six positions with two buttons each, such as "form_attack_positons_LA_first". The std::string
  // is needed because two character pointers cannot be added.
  for (const char* p : {"LA", "RL", "RM", "RR", "RA", "KM"})
    for (const char* which : {"_first", "_second"})
      hq.widgets.push_back(widget(std::string("form_attack_positons_") + p + which, "Button"));
  for (const char* p : {"AR", "HR", "HMR", "HML", "HL", "AL", "TW"})
    for (const char* which : {"_first", "_second"})
      hq.widgets.push_back(widget(std::string("form_def_positons_") + p + which, "Button"));
  // Two tables of five columns and ten rows make 100 buttons, from
  // "form_player_selection_tab_1_pos_1" to "form_player_selection_tab_2_keeper_10". The row number
  // restarts at 1 for each column.
  for (int t = 1; t <= 2; ++t)
    for (const char* cell : {"_pos_", "_name_", "_attack_", "_def_", "_keeper_"})
      for (int r = 1; r <= 10; ++r)
        hq.widgets.push_back(widget(
            "form_player_selection_tab_" + std::to_string(t) + cell + std::to_string(r), "Button"));
  all.push_back(hq);
}

}  // namespace gui
}  // namespace ov
