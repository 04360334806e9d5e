#pragma once
// The window cases' two set-ups: the staged game run on an input script
// with its GUI dump followed, and the application without a window in
// this process with the game's GUI and input services.

#include "ShellTestSupport.h"
#include "shell/Application.h"
#include "shell/GameServices.h"

#include <qapf/CommandlineParser.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vtest {

// What a scripted run of the game showed: every distinct (top state,
// selected button) in order, every distinct top state in order, the last
// dump seen over each state, and the game's log.
struct tScriptedRun {
  int status = -2;
  std::vector<std::string> walk;                 // "top/selected"
  std::vector<std::string> tops;                 // top states alone
  std::map<std::string, std::string> last_json;  // top state -> dump
  std::string log;
  std::filesystem::path dump;  // the dump file, its last state

  bool passes(const std::vector<std::string>& expected) const {
    return appear_in_order(walk, expected);
  }
  bool passes_tops(const std::vector<std::string>& expected) const {
    return appear_in_order(tops, expected);
  }
  std::string walk_text() const { return joined(walk); }
  std::string tops_text() const { return joined(tops); }
};

// Runs the staged game in a window on `script` (written to dir/name.txt)
// with the GUI dump (dir/name.json) and the game's log removed first; the
// arguments go after the window's. `each` (if any) sees every dump with a
// top state, as each_dump hands them on.
tScriptedRun run_script(
    const std::filesystem::path& dir, const std::string& name, const std::string& script,
    const std::vector<std::string>& arguments = {}, double timeout_seconds = 60.0,
    const std::function<void(const std::string& top, const std::string& json)>& each = nullptr);

// Skips the splash's three logos with the keyboard's Return.
extern const char* const SPLASH_BY_KEYS;

// The caption of the widget of that name in a dump ("" when missing).
std::string caption_in_dump(const std::string& json, const std::string& name);

// The application without a window on `arguments`, starting at
// `start_state`, with the GUI (English texts loaded) and input services
// of the game; with `play_screens`, the match's screens on a play host.
// Initialized; the case shuts it down.
struct tHeadlessGame {
  tHeadlessGame(const std::string& arguments, const std::string& start_state,
                bool play_screens = true);

  qapf::CommandlineParser parser;
  ov::VovuvozaApplication app;
  ov::GameGuiService gui;
  ov::GameInputService input;
};

}  // namespace vtest
