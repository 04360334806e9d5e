#pragma once
// What the menu screens ask of the application beyond the GUI: the music,
// the menu device, the settings, the version and quitting. The application
// implements it; tests use a recorder.
#include <string>
#include <vector>

#include "tournament/TournamentRecord.h"

namespace qInput {
class InputDevice;
}
namespace proto {
class FormationList;
}

namespace ov {
class ConfigurationManager;
class DeviceMap;
class MetaTeamFormation;
namespace db {
class TeamDatabase;
}
namespace gui {

// A team of the database as the set-up screens show it.
struct tTeamInfo {
  std::string code;  // upper case, e.g. "GER"
  int attack = 0, defence = 0, keeper = 0, overall = 0;
};

// What a set-up screen chose. The seven-metre set-up leaves the half-time
// length, overtime and violations to the application's record.
struct tMatchChoice {
  bool seven_meter = false;
  std::string home_code, visitor_code;
  bool home_first_shirt = true, visitor_first_shirt = true;
  int difficulty = 0;
  int playfield_colour = 0;
  bool violations = true;
  int overtime_mode = 0;  // 0 seven-metre decision, 1 extra time, 2 none
  int half_time_seconds = 300;
};

// A match of the own nation in a tournament: the choice (the tournament's
// rules, kits and court colour) and the edited line-up of the home side.
struct tTournamentMatch {
  tMatchChoice choice;
  const MetaTeamFormation* home_line_up = nullptr;
};

class IMenuHost {
 public:
  virtual ~IMenuHost() = default;
  // 0 menu music, 1 match, 2 silence.
  virtual void set_music_mode(int mode) = 0;
  virtual void stop_all_sounds() = 0;
  // Makes the device's key map the menu map when there is none yet.
  virtual void offer_menu_device(const qInput::InputDevice* device) = 0;
  // Forgets the last match's result (the splash starts afresh).
  virtual void clear_match_result() = 0;
  // Applies the edited settings (window, volumes, details) and saves them.
  virtual void apply_settings() = 0;
  virtual std::string version_text() const = 0;
  virtual void quit_application() = 0;
  // The application's own settings (the options screen edits them).
  virtual ConfigurationManager* get_configuration_manager() = 0;
  // The first map of the application's list: the keyboard's.
  virtual DeviceMap* get_first_device_map() = 0;
  // The team database's teams in the order of its file.
  virtual std::vector<tTeamInfo> get_teams() const = 0;
  // Writes the choice into the application's match set-up (each side's
  // default line-up included) and opens the controller assignment, which
  // goes on to the loading screen.
  virtual void start_match_setup(const tMatchChoice& choice) = 0;

  // The tournament screens. The defaults serve hosts without tournaments.
  // The application's tournament record: the list loads it, the
  // headquarters play it.
  virtual tTournament* get_tournament() { return nullptr; }
  // The per-user tournament folder, ending in "/"; "" without one.
  virtual std::string get_tournament_folder() const { return std::string(); }
  // The names of the list file, as last read.
  virtual std::vector<std::string> get_tournament_names() const { return {}; }
  virtual void reload_tournament_list() {}
  // Writes a per-user file through a temporary file; false when it fails.
  virtual bool write_user_file(const std::string& /*path*/, const std::string& /*text*/) {
    return false;
  }
  virtual const db::TeamDatabase* get_team_database() const { return nullptr; }
  virtual const proto::FormationList* get_formations() const { return nullptr; }
  // Writes the match into the application's match set-up and opens the
  // controller assignment; the match returns to the headquarters.
  virtual void start_tournament_match(const tTournamentMatch& /*match*/) {}
};

}  // namespace gui
}  // namespace ov
