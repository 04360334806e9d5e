#pragma once
// The tournament's screens: the list of saved tournaments, the form that
// creates one, and the headquarters between the matches (the own nation
// against its next opponent, the group tables, the schedule, the player
// statistics and the line-up editor). They keep the application's
// tournament record through gui::IMenuHost; the rules are ov::Tournament,
// the match day between two matches tournament/TournamentDay.h (the
// headquarters are in TournamentScreensHQ.cpp).
#include "gui/TabMenuControl.h"
#include "tournament/Tournament.h"
#include "tournament/TournamentDay.h"
#include "tournament/TournamentDesk.h"

#include <qapf/RandomNumberGenerator.h>

#include <functional>
#include <string>
#include <vector>

namespace ov {

namespace gui {
// The file name of a typed tournament name, or "" when the name may not
// name a file (after trimming blanks: 1 to 40 bytes of letters, digits,
// blanks and -_!'()&,+).
std::string safe_tournament_file_name(const std::string& typed);
}  // namespace gui

// The list of saved tournaments: new, load, delete, back.
class AppTournamentLoad : public AppGuiBaseState {
  QAPF_TYPE_RECORD(AppTournamentLoad, AppGuiBaseState)

 public:
  static constexpr std::size_t ROWS = 6;

  AppTournamentLoad();
  void set_menu_host(gui::IMenuHost* host) { menu_host_ = host; }

  void on_activate() override;
  void on_deactivate() override;
  void on_pause() override;
  void on_resume() override;
  void on_up(const qInput::InputDevice* device) override;
  void on_down(const qInput::InputDevice* device) override;
  void on_continue(const qInput::InputDevice* device) override;
  void on_cancel(const qInput::InputDevice* device) override;
  void on_message_box_result(int button) override;

  void fill_tournament_list();
  void select_row(std::size_t row);
  void load_selected_tournament();
  void ask_delete_tournament();
  std::size_t get_selected() const { return selected_; }
  std::size_t get_count() const { return names_.size(); }

 private:
  void on_button(MyGUI::Widget* sender);
  void on_row_focus(MyGUI::Widget* sender, MyGUI::Widget* old);
  void on_button_focus(MyGUI::Widget* sender, MyGUI::Widget* old);
  void update_row_colours();
  void show_info_text(MyGUI::Widget* widget);

  gui::IMenuHost* menu_host_ = nullptr;
  std::vector<std::string> names_;
  std::size_t selected_ = 0;
  bool delete_asked_ = false;
};

// The form of a new tournament: name, difficulty, violations, half-time,
// nation and the draw of the groups.
class AppTournamentSave : public TabMenuControl {
  QAPF_TYPE_RECORD(AppTournamentSave, TabMenuControl)

 public:
  // seed: the random draw's seed (the clock's milliseconds in the game).
  explicit AppTournamentSave(unsigned seed);

  void on_activate() override;
  void on_resume() override;
  ConfigurationManager* get_configuration_manager() override { return &manager_; }
  void on_back() override;
  void on_accept(MyGUI::Widget*) override {}
  void key_released(const qInput::tKeyEvent& event) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;
  void on_message_box_result(int button) override;

  // Checks the typed name and writes the tournament and the list; shows
  // a message when the name is refused. True when created.
  bool create_tournament();
  void update_flag_image();

  int get_nation_index() const { return nation_index_; }
  bool get_violations() const { return violations_; }
  int get_difficulty() const { return difficulty_; }
  int get_half_time_index() const { return half_time_index_; }
  int get_draw_mode() const { return draw_mode_; }

 private:
  void register_list(const std::string& name, int value, std::vector<std::wstring> values,
                     std::function<void(int)> on_change);
  std::vector<std::wstring> texts_of(const std::vector<std::string>& keys) const;
  std::string team_code(int n) const;
  void on_click(MyGUI::Widget* sender);
  void show_error(const std::string& key);

  ConfigurationManager manager_;
  std::vector<gui::tTeamInfo> teams_;
  int nation_index_ = 0;
  bool violations_ = true;
  int difficulty_ = 2;
  int half_time_index_ = 0;
  int draw_mode_ = 0;
  bool error_open_ = false;
  qapf::RandomNumberGenerator random_;
};

// The headquarters between the matches of a tournament.
class AppTournamentHQ : public TabMenuControl {
  QAPF_TYPE_RECORD(AppTournamentHQ, TabMenuControl)

 public:
  static constexpr unsigned LINE_UP_TAB = 2;

  explicit AppTournamentHQ(unsigned seed);

  // Where the result of the tournament's last match waits; each activation
  // closes its day there in one call. Null: no result is ever taken.
  void set_tournament_day(TournamentDay* day) { tournament_day_ = day; }

  void on_activate() override;
  void on_deactivate() override;
  void update(float dt) override;
  ConfigurationManager* get_configuration_manager() override { return &manager_; }
  void on_back() override;
  void on_accept(MyGUI::Widget*) override {}
  void key_released(const qInput::tKeyEvent& event) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;

  void start_match();
  void show_group_table(const std::string& value);
  void show_ko_bracket();
  void show_statistics(const std::string& value);
  void show_lineup();
  void on_formation_view_changed(const std::string& value);
  // The line-up editor: a position button opens the player list, a cell
  // of the list puts that player on the position.
  void on_position_clicked(MyGUI::Widget* widget);
  void on_player_row_clicked(MyGUI::Widget* widget);
  void open_player_selection();
  void close_player_selection();

  const Tournament& get_rules() const { return rules_; }
  const TournamentLineUp& get_line_up() const { return line_up_; }
  bool is_player_selection_open() const { return player_selection_open_; }
  int get_edited_position() const { return edited_position_; }
  bool get_edited_first() const { return edited_first_; }

 private:
  // Shows what closing the day did: the file that could not be written,
  // or the end of the tournament.
  void show_closed_day(const tMatchDayClose& day);
  void register_entries();
  void register_list(const std::string& name, const std::string& value,
                     std::function<std::vector<std::wstring>()> values,
                     std::function<void(const std::string&)> on_change);
  std::wstring text(const std::string& key) const;
  void fill_team_panel();
  void update_shirt_images();
  void update_rating_labels();
  void show_box(const std::wstring& text);
  void on_click(MyGUI::Widget* sender);

  ConfigurationManager manager_;
  TournamentDay* tournament_day_ = nullptr;
  Tournament rules_;
  TournamentLineUp line_up_;
  bool ready_ = false;
  int defence_formation_index_ = 0;
  int edited_position_ = 64;
  bool edited_first_ = true;
  bool player_selection_open_ = false;
  int playfield_colour_ = 0;
  std::string formation_view_ = "0";
  bool final_scene_pending_ = false;
  int home_shirt_ = 0, visitor_shirt_ = 0;
};

}  // namespace ov
