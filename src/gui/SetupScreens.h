#pragma once
// The quick-match and seven-metre set-ups: tabbed screens over their own
// configuration manager, sharing the team selection panel (two nations
// with flags, shirts and ratings, a random pick per side, the court's
// colour). Accept hands the choice to the application.
#include "gui/TabMenuControl.h"

#include <qapf/RandomNumberGenerator.h>

#include <string>
#include <vector>

namespace ov {
namespace gui {

// The set-up screens' flag and shirt order (DEN 0, ESP 1, FRA 2, GER 3, ...);
// a code outside it counts as 0.
int menu_flag_index(const std::string& code);
// The half-time lengths offered, in minutes; the texts "time_<m>" only
// display them.
const std::vector<int>& half_time_minutes();

}  // namespace gui

class AppSetupScreen : public TabMenuControl {
  QAPF_TYPE_RECORD(AppSetupScreen, TabMenuControl)

 public:
  AppSetupScreen(const std::string& state_name, const std::string& layout_file);

  void on_activate() override;
  void on_resume() override;
  ConfigurationManager* get_configuration_manager() override { return &manager_; }

  // The n-th team's code; an index outside the list falls back to the
  // first team ("" without teams).
  std::string get_team_code(int n) const;
  void update_team_flags();
  void update_team_shirts();
  void update_team_ratings();
  void pick_random_home_team();
  void pick_random_visitor_team();

  int get_home_team() const { return home_team_; }
  int get_visitor_team() const { return visitor_team_; }
  int get_home_shirt() const { return home_shirt_; }
  int get_visitor_shirt() const { return visitor_shirt_; }
  int get_playfield_colour() const { return playfield_colour_; }
  int get_difficulty() const { return difficulty_; }
  qapf::RandomNumberGenerator& get_random() { return random_; }

 protected:
  // The screen's own entries, registered before the panel's.
  virtual void register_entries() {}
  void register_list(const std::string& name, int value, std::vector<std::wstring> values,
                     std::function<void(int)> on_change);
  std::vector<std::wstring> texts_of(const std::vector<std::string>& keys) const;
  std::vector<std::wstring> team_names() const;
  void pick_random(const char* entry);
  gui::tMatchChoice make_choice() const;
  int clamp_team(int index) const;
  // A new pairing of nations puts the visitor in his home shirt, or in his
  // away shirt when his home shirt clashes with the home side's; the
  // user's choice stands while the pairing holds. `shown`: the tabs are up
  // and their list shows the new shirt.
  void choose_visitor_shirt(bool shown);

  ConfigurationManager manager_;
  std::vector<gui::tTeamInfo> teams_;
  int home_team_ = 3, visitor_team_ = 2;
  int home_shirt_ = 0, visitor_shirt_ = 0;
  std::string kit_pairing_;  // the nations the visitor's shirt was chosen for
  int playfield_colour_ = 0;
  int difficulty_ = 0;
  qapf::RandomNumberGenerator random_;

 private:
  void on_random_click(MyGUI::Widget* sender);
  void on_back_click(MyGUI::Widget* sender);
};

class AppFastGameOptions : public AppSetupScreen {
  QAPF_TYPE_RECORD(AppFastGameOptions, AppSetupScreen)

 public:
  // seed: the random picks' seed (the clock's milliseconds in the game).
  explicit AppFastGameOptions(unsigned seed);
  void on_accept(MyGUI::Widget* widget) override;

  bool get_violations() const { return violations_; }
  int get_overtime_mode() const { return overtime_mode_; }
  int get_half_time_index() const { return half_time_index_; }

 protected:
  void register_entries() override;

 private:
  bool violations_ = true;
  int overtime_mode_ = 0;
  int half_time_index_ = 0;
};

class AppSevenmeterMenu : public AppSetupScreen {
  QAPF_TYPE_RECORD(AppSevenmeterMenu, AppSetupScreen)

 public:
  AppSevenmeterMenu();
  void on_accept(MyGUI::Widget* widget) override;

 protected:
  void register_entries() override;
};

}  // namespace ov
