// The tournament's headquarters between the matches: the own nation against
// its next opponent, the tables, the schedule, the player statistics and the
// line-up editor. The match day itself is closed by the tournament's rules
// (tournament/TournamentDay.h); this screen shows what they say.
#include "gui/GuiSystem.h"
#include "gui/Localisation.h"
#include "gui/MessageBox.h"
#include "gui/SetupScreens.h"
#include "gui/TournamentScreens.h"
#include "gui/TournamentScreensWidgets.h"
#include "tournament/TournamentDay.h"

#include <MyGUI.h>
#include <qInput/Gamepad.h>
#include <qInput/Keyboard.h>
#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>
#include <qapf/Utf.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace ov {

namespace {

using namespace gui::tournament_screens;

// Text keys of the two shirts. The order matters: the position in this list is the value handed to
// the shirt callbacks, and start_match() treats 0 as the first shirt.
const std::vector<std::string> SHIRT_KEYS = {"trikot_home", "trikot_guest"};

}  // namespace

// ---------------------------------------------------------------- headquarters

AppTournamentHQ::AppTournamentHQ(unsigned seed)
    : TabMenuControl("TournamentHQ", "tournament_hq.layout"), rules_(seed) {
  accept_ = false;
}

std::wstring AppTournamentHQ::text(const std::string& key) const {
  return localised(*this, key);
}

// Adds one choice entry to the configuration manager. The texts come from a function instead of a
// finished list, so entries such as form_def can build theirs from the current line-up when asked.
// The change callback drops the entry's name and passes on just the new value; on_change is
// captured by copy because the callback is used after this call has returned.
void AppTournamentHQ::register_list(const std::string& name, const std::string& value,
                                    std::function<std::vector<std::wstring>()> values,
                                    std::function<void(const std::string&)> on_change) {
  ConfigurationManager::tEntry e(name, value, false);
  e.set_value_list_callback(std::move(values));
  e.set_change_callback([on_change](const std::string&, const std::string& v) { on_change(v); });
  manager_.set_entry(e);
}

// Turns the outcome of closing a match day into what the player sees. Nothing appears when no
// result was waiting, a failed save shows its message and ends there, and a finished tournament
// leads to the final scene or to a closing message. A day that was saved without ending the
// tournament needs no message.
void AppTournamentHQ::show_closed_day(const tMatchDayClose& day) {
  if (!day.waited) return;
  if (!day.saved) {
    // The result still waits, so nothing is lost: the next visit counts it
    // again on the record as it was.
    show_box(text("tournament_write_failed"));
    return;
  }
  if (day.finished) {
    // A won tournament just sets a flag here, because this runs in the middle of on_activate().
    // The change of state is made by the next update().
    if (day.own_nation_won)
      final_scene_pending_ = true;
    else
      show_box(text("thq_quit"));
  }
}

// Opens the screen in a fixed order: reset the choices, load the record into the rules, build the
// line-up, close a played day, register the entries, activate the base class, then connect and
// fill the widgets. The later steps read what the earlier ones set, so moving one can show results
// from before the last match.
void AppTournamentHQ::on_activate() {
  ready_ = false;
  final_scene_pending_ = false;
  player_selection_open_ = false;
  home_shirt_ = visitor_shirt_ = 0;
  playfield_colour_ = 0;
  defence_formation_index_ = 0;
  formation_view_ = "0";
  tTournament* record = menu_host_ ? menu_host_->get_tournament() : nullptr;
  std::string reason;
  // ready_ becomes true just when the rules accept the record. The remaining steps and
  // start_match() use it as the sign that rules_ holds a playable tournament.
  if (record && rules_.set_tournament(*record, &reason)) {
    ready_ = true;
  } else if (!record || record->name.empty()) {
    // Opened by name with no tournament loaded: an empty headquarters.
    g_log << "The headquarters open without a tournament" << qapf::logging::warn;
  } else {
    g_log << "The headquarters cannot play the tournament: " << reason << qapf::logging::error;
  }
  const db::TeamDatabase* teams = menu_host_ ? menu_host_->get_team_database() : nullptr;
  const proto::FormationList* formations = menu_host_ ? menu_host_->get_formations() : nullptr;
  // The line-up is built for the country named by the rules, so ready_ has to be tested first. A
  // failure is logged and the screen still opens; show_lineup() and start_match() ask
  // line_up_.ready() for themselves.
  if (ready_ && teams && formations &&
      !line_up_.reset(*teams, rules_.tournament().country, *formations, reason))
    g_log << "No line-up for " << rules_.tournament().country << ": " << reason
          << qapf::logging::error;
  // The match just played, handed over in one call: its day is closed and
  // the record stored back; the screen shows the outcome.
  if (ready_ && tournament_day_ && teams)
    show_closed_day(tournament_day_->close_day(rules_, *teams));

  // Follows close_day() because the group entry takes its starting value from the rules, which by
  // now include the match just played.
  register_entries();
  TabMenuControl::on_activate();
  if (menu_host_) menu_host_->set_music_mode(0);
  for (const char* name : {"back_to_loading", "start_match", "selection_no"})
    if (MyGUI::Widget* w = find_widget(name)) {
      w->eventMouseButtonClick += MyGUI::newDelegate(this, &AppTournamentHQ::on_click);
      register_focus_delegates(w);
    }
  // Each editor position has two buttons, named from the half, the abbreviation and "_first" or
  // "_second". The spelling "positons" is part of the widget names looked up here, in
  // show_lineup() and in on_formation_view_changed(), so it can't be changed in one place alone.
  for (const auto& [abbreviation, value] : editor_positions()) {
    const std::string half =
        is_attack_position(value) ? "form_attack_positons_" : "form_def_positons_";
    for (const char* which : {"_first", "_second"})
      if (MyGUI::Widget* w = find_widget(half + abbreviation + which)) {
        w->eventMouseButtonClick += MyGUI::newDelegate(this, &AppTournamentHQ::on_position_clicked);
        register_focus_delegates(w);
      }
  }
  // The player list is two blocks of ten rows with five cells each. All the cells share one
  // handler, so a click anywhere in a row picks that player; the handler reads block and row back
  // from the widget's name.
  for (int t = 1; t <= 2; ++t)
    for (const char* cell : {"_pos_", "_name_", "_attack_", "_def_", "_keeper_"})
      for (int r = 1; r <= 10; ++r)
        if (MyGUI::Widget* w = find_widget("form_player_selection_tab_" + std::to_string(t) + cell +
                                           std::to_string(r)))
          w->eventMouseButtonClick +=
              MyGUI::newDelegate(this, &AppTournamentHQ::on_player_row_clicked);
  // Without a playable record the start button is hidden and the panels stay unfilled, since the
  // fill functions below read the tournament from rules_.
  if (!ready_) {
    set_visible(find_widget("start_match"), false);
    show_box(text("tournament_unreadable_msg"));
    return;
  }
  // The values passed here are the same ones register_entries() gives as starting values, so the
  // panels agree with the choices shown. A new default has to be changed in both places.
  fill_team_panel();
  show_group_table(std::to_string(rules_.get_own_group_index()));
  show_statistics("0");
  on_formation_view_changed("0");
  show_ko_bracket();
  close_player_selection();
  show_lineup();
  update_shirt_images();
}

// Registers the choices of the screen. Their values are numbers written as text, counting from 0
// in the order of the list, so reordering a list changes what a value means to its callback. The
// callbacks capture this and work directly on the screen's fields and widgets.
void AppTournamentHQ::register_entries() {
  register_list(
      "form_type", "0",
      [this] {
        return std::vector<std::wstring>{text("T_HQ_FORMATION_ATTACK"), text("T_HQ_FORMATION_DEF")};
      },
      [this](const std::string& v) { on_formation_view_changed(v); });
  // "0" stands for the field players and "1" for the goalkeepers, which are the two values
  // show_statistics() accepts.
  register_list(
      "stats_player_type", "0",
      [this] {
        return std::vector<std::wstring>{text("T_HQ_PLAYER_TYPE_FIELDPLAYER"),
                                         text("T_HQ_PLAYER_TYPE_KEEPER")};
      },
      [this](const std::string& v) { show_statistics(v); });
  register_list(
      "group", std::to_string(rules_.get_own_group_index()),
      [this] { return rules_.get_group_titles([this](const std::string& k) { return text(k); }); },
      [this](const std::string& v) { show_group_table(v); });
  // The choice is merely remembered here. start_match() checks the index against the names again
  // and applies the formation then.
  register_list(
      "form_def", "0",
      [this] {
        std::vector<std::wstring> out;
        for (const std::string& n : line_up_.defence_formation_names())
          out.push_back(qapf::utf8_to_utf16(n));
        return out;
      },
      [this](const std::string& v) { defence_formation_index_ = to_int(v); });
  register_list(
      "playfield_color", "0",
      [] {
        return std::vector<std::wstring>{L"0", L"1", L"2", L"3"};
      },
      [this](const std::string& v) { playfield_colour_ = to_int(v); });
  // Both shirt entries share this list. The lambda holds just this, so copies of it can be kept by
  // the entries after the function ends.
  const auto shirts = [this] {
    std::vector<std::wstring> out;
    for (const std::string& k : SHIRT_KEYS) out.push_back(text(k));
    return out;
  };
  register_list("trikothome", "0", shirts, [this](const std::string& v) {
    home_shirt_ = to_int(v);
    update_shirt_images();
  });
  register_list("trikotvisitor", "0", shirts, [this](const std::string& v) {
    visitor_shirt_ = to_int(v);
    update_shirt_images();
  });
}

// Fills the panel that compares the own nation with its next opponent. The opponent's code may be
// empty, in which case the name stays blank and the ratings find no team. The own ratings are
// missing here because update_rating_labels() takes them from the line-up.
void AppTournamentHQ::fill_team_panel() {
  const std::string own = rules_.tournament().country;
  const std::string next = rules_.get_next_opponent();
  const std::wstring phase =
      rules_.get_phase_text([this](const std::string& k) { return text(k); });
  set_caption(find_widget("hq_round"), phase);
  set_caption(find_widget("table_round"), phase);
  set_image(find_widget("country_flag"), gui::menu_flag_index(own));
  set_image(find_widget("hq_flag_home"), gui::menu_flag_index(own));
  set_caption(find_widget("thq_home"), text(own));
  set_caption(find_widget("thq_visitor"), next.empty() ? std::wstring() : text(next));
  set_image(find_widget("hq_flag_visitor"), gui::menu_flag_index(next));
  // The opponent's ratings come from the host's list of teams, searched by code. Without a host
  // the list is empty, so the search ends in the same way as for an unknown team.
  const std::vector<gui::tTeamInfo> teams =
      menu_host_ ? menu_host_->get_teams() : std::vector<gui::tTeamInfo>();
  const auto it = std::find_if(teams.begin(), teams.end(),
                               [&](const gui::tTeamInfo& t) { return t.code == next; });
  // Without a next opponent (or one the database lacks) the ratings say "bad".
  const bool known = it != teams.end();
  set_caption(find_widget("hq_visitornum"), known ? std::to_string(it->overall) : "bad");
  set_caption(find_widget("hq_visitorattacknum"), known ? std::to_string(it->attack) : "bad");
  set_caption(find_widget("hq_visitordefensenum"), known ? std::to_string(it->defence) : "bad");
  set_caption(find_widget("hq_visitorkeepernum"), known ? std::to_string(it->keeper) : "bad");
  // Writes a record as wins-draws-losses: three wins, one draw and no loss give "3-1-0".
  const auto balance = [](const tWinDrawLoss& b) {
    return std::to_string(b.wins) + "-" + std::to_string(b.draws) + "-" + std::to_string(b.losses);
  };
  set_caption(find_widget("hq_stats_home"), balance(rules_.get_team_balance(own)));
  set_caption(find_widget("hq_stat_visitor"), balance(rules_.get_next_opponent_balance()));
  // The visitor half goes when the tournament is over, not before.
  const bool ended = rules_.get_phase() == TP_FINISHED;
  for (const char* name :
       {"hq_next_visitor", "hq_visitornum", "hq_stat_visitor", "hq_visitorattack",
        "hq_visitorattacknum", "hq_visitordefense", "hq_visitordefensenum", "hq_visitorkeeper",
        "hq_visitorkeepernum", "hq_flag_visitor", "thq_visitor", "trikotgfxvisitor"})
    set_visible(find_widget(name), !ended);
  // The start button and the closing text exclude each other. Hiding the button doesn't stop the
  // Return key or the gamepad, so start_match() tests for an opponent itself.
  set_visible(find_widget("start_match"), !ended);
  set_visible(find_widget("thq_end_text"), ended);
}

// The shirt pictures lie in blocks of four per flag index: the first two for the home side, the
// next two for the visitor. With flag index 5 and shirt 1, the home picture is 1 + 20 = 21 and the
// visitor's is 1 + 20 + 2 = 23. Called again whenever either shirt choice changes.
void AppTournamentHQ::update_shirt_images() {
  set_image(find_widget("trikotgfxvisitor"),
            visitor_shirt_ + 4 * gui::menu_flag_index(rules_.get_next_opponent()) + 2);
  set_image(find_widget("trikotgfxhome"),
            home_shirt_ + 4 * gui::menu_flag_index(rules_.tournament().country));
}

// Shows the group whose index the value names. Slots are numbered from 1 and table rows from 0, so
// slot_1 shows table[0]. Slots beyond the end of the table are hidden and skipped before the row
// is read, which keeps the index in range.
void AppTournamentHQ::show_group_table(const std::string& value) {
  const std::vector<tGroupStanding> table = rules_.get_group_table(std::size_t(to_int(value)));
  for (std::size_t i = 1; i <= 6; ++i) {
    const std::string slot = "slot_" + std::to_string(i);
    set_visible(find_widget(slot), i <= table.size());
    if (i > table.size()) continue;
    const tGroupStanding& row = table[i - 1];
    set_caption(find_widget(slot + "_country"), text(row.country));
    // The suffixes _g, _u and _v receive wins, draws and losses in that order.
    set_caption(find_widget(slot + "_g"), std::to_string(row.wins));
    set_caption(find_widget(slot + "_u"), std::to_string(row.draws));
    set_caption(find_widget(slot + "_v"), std::to_string(row.losses));
    set_caption(find_widget(slot + "_points"), std::to_string(row.points));
    set_image(find_widget(slot + "_flag"), gui::menu_flag_index(row.country));
    set_caption(find_widget(slot + "_dif"),
                goal_difference_caption(row.goals_for - row.goals_against));
  }
  // The markers depend on the phase and not on the group being viewed. A negative marker means
  // that the row has none, and its widget is hidden.
  const std::vector<int> markers = qualification_markers(rules_.get_phase());
  for (std::size_t i = 0; i < markers.size(); ++i) {
    MyGUI::Widget* w = find_widget("slot_" + std::to_string(i + 1) + "_extension");
    set_visible(w, markers[i] >= 0);
    set_image(w, markers[i]);
  }
}

// Lists the own matches in the order the rules give them, in up to eight slots, then labels the
// last two. With five matches, slots 1 to 5 are shown and 6 to 8 have all their parts hidden.
void AppTournamentHQ::show_ko_bracket() {
  const std::vector<tPlayedMatch> matches = rules_.get_own_matches();
  for (std::size_t s = 1; s <= 8; ++s) {
    const std::string slot = "ps-slot_" + std::to_string(s);
    const bool shown = s <= matches.size();
    set_visible(find_widget(slot + "_flag_home"), shown);
    set_visible(find_widget(slot + "_flag_visitor"), shown);
    set_visible(find_widget(slot + "_goals_home"), shown);
    set_visible(find_widget(slot + "_goals_visitor"), shown);
    set_visible(find_widget(slot + "_colon"), shown);
    if (!shown) continue;
    const tPlayedMatch& m = matches[s - 1];
    set_image(find_widget(slot + "_flag_home"), gui::menu_flag_index(m.home));
    set_image(find_widget(slot + "_flag_visitor"), gui::menu_flag_index(m.visitor));
    // Negative goals stand for a missing score and appear as a dash, so a real 0 can still be told
    // apart from no result.
    set_caption(find_widget(slot + "_goals_home"),
                m.goals_home < 0 ? std::string("-") : std::to_string(m.goals_home));
    set_caption(find_widget(slot + "_goals_visitor"),
                m.goals_visitor < 0 ? std::string("-") : std::to_string(m.goals_visitor));
  }
  const int phase = rules_.get_phase();
  // The placement is worked out from group 0, whatever group the table on the screen is showing.
  const tPlacement p =
      placement_of(phase, rules_.get_group_table(0), rules_.tournament().country, matches.size());
  set_caption(find_widget("ps-halffinal-text"), text(p.fifth ? "thq_place5" : "thq_semi_final"));
  set_caption(find_widget("ps-final-text"), text(p.third ? "thq_place3" : "thq_final"));
  // The two headings belong to slots 7 and 8. With seven matches the first is visible and the
  // second stays hidden, although both have received their text.
  set_visible(find_widget("ps-halffinal-text"), matches.size() >= 7);
  set_visible(find_widget("ps-final-text"), matches.size() >= 8);
  // Has to follow the loop, which turns the flags of slot 8 on again when there are eight matches.
  if (p.hide_last_slot) {
    set_visible(find_widget("ps-slot_8_flag_home"), false);
    set_visible(find_widget("ps-slot_8_flag_visitor"), false);
  }
}

// Fills one of the two statistics tables and hides the other. A value other than "0" or "1" leaves
// the screen as it is.
void AppTournamentHQ::show_statistics(const std::string& value) {
  if (value != "0" && value != "1") return;
  const bool field = value == "0";
  set_visible(find_widget("stats_field_player_table"), field);
  set_visible(find_widget("stats_goal_keeper_table"), !field);
  const tTournament& t = rules_.tournament();
  // Shirt numbers by the statistics row's short name, in the team's order:
  // the k-th row of a name is the k-th player of that name.
  std::vector<tListedPlayer> players = line_up_.listed_players();
  // Hands out each shirt once by setting it to -1 in the local copy of the list. If two players
  // share a short name and wear 7 and 11, the first row of that name gets "7 " and the second "11
  // ". It must therefore be called exactly once per row and in row order. A name without a free
  // shirt gives an empty text.
  auto shirt_of = [&players](const std::string& name) {
    for (tListedPlayer& p : players)
      if (p.short_name == name && p.shirt >= 0) {
        const int shirt = p.shirt;
        p.shirt = -1;
        return std::to_string(shirt) + " ";
      }
    return std::string();
  };
  const auto percent = [](int c, int n) { return std::to_string(success_rate(c, n)) + "%"; };
  const auto ratio = [](int a, int b) { return std::to_string(a) + "/" + std::to_string(b); };
  // One row's cells: the widget's name after the row's prefix, and its text.
  using tCells = std::initializer_list<std::pair<const char*, std::string>>;
  // The cell list is merely a view of temporaries that end with the calling statement, so it is
  // used up here and must not be kept.
  const auto fill = [this](const std::string& row, tCells cells) {
    for (const auto& cell : cells) set_caption(find_widget(row + cell.first), cell.second);
  };
  // At most 17 field players or 3 goalkeepers are shown; further statistics are left out.
  const std::size_t rows = field ? std::min<std::size_t>(t.field_player_stats.size(), 17)
                                 : std::min<std::size_t>(t.goal_keeper_stats.size(), 3);
  for (std::size_t k = 1; k <= rows; ++k) {
    // Widget names are put together from the row, the kind and the cell: the goals in row 3 are
    // "stats_slot_3_field_goals". The shirt number's cell ends in the row number instead, as in
    // "stats_slot_3_field_3".
    const std::string row = "stats_slot_" + std::to_string(k) + (field ? "_field_" : "_goal_");
    if (field) {
      const tFieldPlayerStats& r = t.field_player_stats[k - 1];
      fill(row, {{"name", r.name},
                 {"goals", std::to_string(r.goals)},
                 {"throws", std::to_string(r.throws)},
                 {"percent", percent(r.goals, r.throws)},
                 {"7m", ratio(r.seven_m_goals, r.seven_m_throws)},
                 {"2min", std::to_string(r.time_penalties)},
                 {"yellow", std::to_string(r.warning)},
                 {"red", std::to_string(r.disqualification)}});
      set_caption(find_widget(row + std::to_string(k)), shirt_of(r.name));
    } else {
      const tGoalkeeperStats& r = t.goal_keeper_stats[k - 1];
      // A goalkeeper's rates count held throws against throws faced, where a field player's count
      // goals against throws made. Seven-metre throws get both a ratio and a rate of their own.
      fill(row, {{"name", r.name},
                 {"throw", std::to_string(r.throws)},
                 {"halt", std::to_string(r.hold)},
                 {"percent", percent(r.hold, r.throws)},
                 {"7m", ratio(r.seven_m_hold, r.seven_m_throws)},
                 {"7m%", percent(r.seven_m_hold, r.seven_m_throws)},
                 {"yellow", std::to_string(r.warning)},
                 {"red", std::to_string(r.disqualification)}});
      set_caption(find_widget(row + std::to_string(k)), shirt_of(r.name));
    }
  }
}

// Switches the editor between attack for "0" and defence for anything else. The chooser for the
// defence formation is visible in the defence view alone. The value is kept because
// on_position_clicked() uses it to decide which column to highlight and which position to list.
void AppTournamentHQ::on_formation_view_changed(const std::string& value) {
  const bool attack = value == "0";
  set_visible(find_widget("form_attack_positons"), attack);
  set_visible(find_widget("form_def_positons"), !attack);
  for (const char* name : {"label_form_def", "left_form_def", "option_form_def", "right_form_def"})
    set_visible(find_widget(name), !attack);
  formation_view_ = value;
}

// Swaps the pitch for the player list. The flag lets update() show the help text for the list
// while it is open.
void AppTournamentHQ::open_player_selection() {
  set_visible(find_widget("form_selection"), false);
  set_visible(find_widget("form_player_selection"), true);
  player_selection_open_ = true;
}

void AppTournamentHQ::close_player_selection() {
  set_visible(find_widget("form_selection"), true);
  set_visible(find_widget("form_player_selection"), false);
  player_selection_open_ = false;
}

// Brings the position buttons, the player count and the ratings in line with line_up_. It runs
// after a click in the player list too, so a changed slot is reflected in the totals at once.
void AppTournamentHQ::show_lineup() {
  if (!line_up_.ready()) return;
  for (const auto& [abbreviation, value] : editor_positions()) {
    const std::string half =
        is_attack_position(value) ? "form_attack_positons_" : "form_def_positons_";
    set_caption(find_widget(half + abbreviation + "_first"), line_up_.slot_caption(value, true));
    set_caption(find_widget(half + abbreviation + "_second"), line_up_.slot_caption(value, false));
  }
  const std::string count = std::to_string(line_up_.count_players()) + "/14";
  set_caption(find_widget("form_players"), count);
  set_caption(find_widget("form_player_selection_players"), count);
  update_rating_labels();
}

void AppTournamentHQ::update_rating_labels() {
  set_caption(find_widget("hq_homenum"), std::to_string(line_up_.overall_rating()));
  set_caption(find_widget("hq_homeattacknum"), std::to_string(line_up_.attack_rating()));
  set_caption(find_widget("hq_homedefensenum"), std::to_string(line_up_.defence_rating()));
  set_caption(find_widget("hq_homekeepernum"), std::to_string(line_up_.keeper_rating()));
}

// Opens the player list for one slot and remembers which slot it is for on_player_row_clicked().
// The slot is read from the button's name: in "form_def_positons_xx_first" the end is at 20 and
// the underscore before it at 17, so the two characters from 18 are the abbreviation "xx".
void AppTournamentHQ::on_position_clicked(MyGUI::Widget* widget) {
  open_player_selection();
  const std::string name = widget ? widget->getName() : std::string();
  const std::size_t first = name.find("_first");
  edited_first_ = first != std::string::npos;
  const std::size_t end = edited_first_ ? first : name.find("_second");
  // The search starts just before the suffix, so it finds the underscore in front of the
  // abbreviation and not the suffix's own.
  const std::size_t start = name.rfind('_', end == std::string::npos ? 0 : end - 1);
  // If the name doesn't have the expected form, edited_position_ keeps its previous value.
  if (end != std::string::npos && start != std::string::npos)
    edited_position_ = position_from_abbreviation(name.substr(start + 1, end - start - 1));
  // castType(false) gives null for a widget that isn't a button instead of throwing. The caption
  // copied here is the one show_lineup() put on the slot.
  if (MyGUI::Button* b = widget ? widget->castType<MyGUI::Button>(false) : nullptr)
    set_caption(find_widget("form_player_selection_pos_name"), b->getCaption().asWStr());
  set_caption(find_widget("form_player_selection_pos"), text(position_text_key(edited_position_)));
  set_caption(find_widget("form_player_selection_players"),
              std::to_string(line_up_.count_players()) + "/14");

  const std::vector<tListedPlayer> players = line_up_.listed_players();
  const bool attack_view = formation_view_ == "0";
  // The attack view lights up the attack column. The defence view lights up the goalkeeper column
  // for position 64, the goalkeeper's, and the defence column for the others.
  const char* highlighted =
      attack_view ? "_attack_" : (edited_position_ == 64 ? "_keeper_" : "_def_");
  // Player i sits in block 1 for 0 to 9 and in block 2 after that, with rows counted from 1:
  // player 13 is block 2, row 4. on_player_row_clicked() reverses this, so both must use the same
  // layout and the same player order.
  for (std::size_t i = 0; i < TournamentLineUp::MAX_LISTED; ++i) {
    const int t = i < 10 ? 1 : 2;
    const std::string r = std::to_string(i % 10 + 1);
    const std::string prefix = "form_player_selection_tab_" + std::to_string(t);
    const bool listed = i < players.size();
    for (const char* cell : {"_pos_", "_name_", "_attack_", "_def_", "_keeper_"})
      set_visible(find_widget(prefix + cell + r), listed);
    if (!listed) continue;
    const tListedPlayer& p = players[i];
    const bool on_field = line_up_.contains(i);
    for (const char* cell : {"_pos_", "_name_", "_attack_", "_def_", "_keeper_"}) {
      MyGUI::Widget* w = find_widget(prefix + cell + r);
      if (!w) continue;
      const bool lit = std::string(cell) == highlighted;
      // The skin name grows by suffixes in a fixed order, so a highlighted cell of a fielded
      // player ends in "-selected-onfield". Each combination has to exist as a skin under exactly
      // that name.
      std::string skin = "ButtonVovuvozaT-HQ-Formation-No-bg";
      if (lit) skin += "-selected";
      if (on_field) skin += "-onfield";
      if (MyGUI::Button* b = w->castType<MyGUI::Button>(false)) b->changeWidgetSkin(skin);
    }
    const int position = attack_view ? p.attack_position : p.defence_position;
    // The short form: the cell is narrow.
    const std::string key = position_text_key(p.is_keeper ? 64 : position);
    // The short key replaces the first five characters of the long one with "pos_". The test for
    // an empty key must come first, because substr(5) throws on a shorter text.
    set_caption(find_widget(prefix + "_pos_" + r),
                key.empty() ? std::wstring(L"-") : text("pos_" + key.substr(5)));
    set_caption(find_widget(prefix + "_name_" + r), p.short_name);
    // Goalkeepers show just their goalkeeper rating and field players just the other two; the
    // unused cells are cleared. The ratings are scaled down by integer division, so an attack of
    // 85 shows 8 and a defence of 85 shows 9.
    if (p.is_keeper) {
      set_caption(find_widget(prefix + "_attack_" + r), std::string());
      set_caption(find_widget(prefix + "_def_" + r), std::string());
      set_caption(find_widget(prefix + "_keeper_" + r), std::to_string(p.keeper / 9));
    } else {
      set_caption(find_widget(prefix + "_attack_" + r), std::to_string(p.attack / 10));
      set_caption(find_widget(prefix + "_def_" + r), std::to_string(p.defence / 9));
      set_caption(find_widget(prefix + "_keeper_" + r), std::string());
    }
  }
}

// Closes the list and puts the clicked player into the remembered slot. From
// "form_player_selection_tab_2_name_4" it reads block 2 and row 4, giving player 10 * 1 + 4 - 1 =
// 13. "selection_no" or a null widget closes the list without changing the line-up.
void AppTournamentHQ::on_player_row_clicked(MyGUI::Widget* widget) {
  close_player_selection();
  const std::string name = widget ? widget->getName() : std::string();
  const std::size_t tab = name.find("tab_");
  if (widget && name != "selection_no" && tab != std::string::npos && name.size() > tab + 4) {
    const int t = name[tab + 4] - '0';
    const std::size_t last = name.rfind('_');
    const int r = to_int(name.substr(last + 1));
    // to_int() gives 0 for text that isn't a number, and the lower bound on the row rejects that
    // before it could become an index of -1.
    if ((t == 1 || t == 2) && r >= 1 && r <= 10)
      line_up_.set_player(edited_position_, std::size_t(10 * (t - 1) + r - 1), edited_first_);
  }
  show_lineup();
}

void AppTournamentHQ::update(float dt) {
  TabMenuControl::update(dt);
  if (final_scene_pending_) {
    // Cleared before the change of state, so the final scene is requested once and not on each
    // frame.
    final_scene_pending_ = false;
    if (qapf::BasicApplication* app = get_application())
      app->change_state("TournamentFinalSceneState");
  }
  // Written after the base class's update, so this text is the one that stands while the player
  // list is open.
  if (current_tab_ == LINE_UP_TAB && player_selection_open_ && get_info_text())
    set_caption(get_info_text(), text("info_center_chart_list"));
}

void AppTournamentHQ::on_deactivate() {
  close_player_selection();
  TabMenuControl::on_deactivate();
}

void AppTournamentHQ::on_back() {
  if (qapf::BasicApplication* app = get_application()) app->change_state("MainMenu");
}

void AppTournamentHQ::on_click(MyGUI::Widget* sender) {
  const std::string name = sender->getName();
  if (name == "back_to_loading")
    on_back();
  else if (name == "start_match")
    start_match();
  else if (name == "selection_no")
    on_player_row_clicked(sender);
}

// Return starts the match unless a message box is involved. The box is checked before and after
// the base class handles the key: a key that closes a box must not start the match as well, and
// neither must one that has just opened a box.
void AppTournamentHQ::key_released(const qInput::tKeyEvent& event) {
  const bool box = message_box_open();
  TabMenuControl::key_released(event);
  if (box || message_box_open()) return;
  if (event.key == KEY_RETURN && filter(event.keyboard).has_map) start_match();
}

// The same rule as in key_released(), with the confirm button of the pad's own mapping in place of
// Return.
void AppTournamentHQ::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  const bool box = message_box_open();
  TabMenuControl::gamepad_button_released(event);
  if (box || message_box_open()) return;
  const gui::tMenuCodes codes = filter(event.gamepad);
  if (codes.has_map && event.button == codes.confirm) start_match();
}

void AppTournamentHQ::show_box(const std::wstring& message) {
  show_message(*this, message, gui::MB_OK);
}

// Checks the line-up, applies the chosen defence and hands the match to the host. The first test
// returns silently because keys and pads get here even when the start button is hidden.
void AppTournamentHQ::start_match() {
  if (!ready_ || !menu_host_ || rules_.get_next_opponent().empty() || !line_up_.ready()) return;
  // 7 is the one result that lets the match go ahead. Any other is turned into its error text and
  // shown, and the line-up stays as it is for the player to correct.
  const int check = line_up_.validate();
  if (check != 7) {
    show_box(text(line_up_error_key(check)));
    return;
  }
  const std::vector<std::string> defences = line_up_.defence_formation_names();
  // An index outside the list leaves the line-up's formations unchanged instead of reading past
  // the end.
  if (defence_formation_index_ >= 0 && std::size_t(defence_formation_index_) < defences.size())
    line_up_.apply_formations(defences[std::size_t(defence_formation_index_)]);
  const tTournament& t = rules_.tournament();
  gui::tTournamentMatch match;
  match.choice.home_code = t.country;
  match.choice.visitor_code = rules_.get_next_opponent();
  match.choice.home_first_shirt = home_shirt_ == 0;
  match.choice.visitor_first_shirt = visitor_shirt_ == 0;
  match.choice.difficulty = t.difficult;
  match.choice.playfield_colour = playfield_colour_;
  match.choice.violations = t.violations;
  // The final is sent with overtime mode 1 and matches of other phases with 2.
  match.choice.overtime_mode = t.match_progress == TP_FINAL ? 1 : 2;
  match.choice.half_time_seconds = t.halftime;
  // The host receives a pointer into this screen's line-up and not a copy, so line_up_ must stay
  // alive and in place while the host reads it.
  match.home_line_up = &line_up_.get();
  menu_host_->start_tournament_match(match);
}

}  // namespace ov
