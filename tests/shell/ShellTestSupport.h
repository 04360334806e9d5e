#pragma once
// A fresh scratch folder per test below the run's TEST_TMPDIR.

#include "devices/ActionEvent.h"
#include "tournament/TournamentRecord.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vtest {

std::filesystem::path scratch_dir(const std::string& name);
std::string read_text(const std::filesystem::path& path);
// The per-user folder of the game ("$XDG_DATA_HOME/Quarnel/Velmora/").
std::filesystem::path user_dir();
// The crash folders ("ex-...") below the documents' "screenshots".
std::set<std::filesystem::path> crash_folders();

// Runs the staged game with the arguments: its exit status, -1 when it had
// to be killed after the time-out, -2 when it could not start. poll (if
// any) runs every 20 ms while the game runs. The time-out counts the game's
// processor time (all its threads, three times the figure: the software GL
// draws on threads of its own), so a loaded machine that gives the game
// less of its cores never ends a run that works; a game that waits on
// nothing is ended after ten times the figure of wall time.
// With `errors`, the game's standard error output goes into that file.
int run_velmora(const std::vector<std::string>& arguments, double timeout_seconds = 60.0,
                const std::function<void()>& poll = nullptr,
                const std::filesystem::path& errors = {});
// A poll for run_velmora over the GUI dump at `dump`: each call hands every
// dump the game wrote since the last call (read from the dump's history,
// gui::gui_dump_history_path, one a line) to `each`, in order, so a screen
// shown for one frame is seen however slowly the poll runs. A history left
// by an earlier run is removed first.
std::function<void()> each_dump(const std::filesystem::path& dump,
                                std::function<void(const std::string& json)> each);
// A field of a GUI dump's JSON: the quoted text after "key": , or "".
std::string dump_field(const std::string& json, const std::string& key);

// True when `expected` appear in `seen` in this order (others between).
bool appear_in_order(const std::vector<std::string>& seen,
                     const std::vector<std::string>& expected);
// The entries, each followed by a blank (for failure messages).
std::string joined(const std::vector<std::string>& entries);

// The tournament results the game's log says were handed to the
// headquarters, in order.
std::vector<ov::tPlayedMatch> kept_tournament_results(const std::string& log);

// A key of a keyboard without a key map, as the application hears it: its
// fixed keys only.
inline ov::tActionEvent unmapped_key(int scan_code) {
  ov::tDeviceEvent event;
  event.code = scan_code;
  return ov::unmapped(event);
}

}  // namespace vtest
