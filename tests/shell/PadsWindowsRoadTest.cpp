// Pads and windows on the whole road (part of the ctest entry
// "shell_window"): the real executable under the virtual X server, driven
// by an input script that plugs a virtual pad in and out over the splash,
// the main menu, the quick-match set-up, the controller assignment and the
// running match, resizes the window and switches full screen on the menu,
// in the match and over the pause menu. Nothing may crash or log an error;
// the GUI follows every window size; the controller assignment shows the
// pad while it is plugged; a pad plugged in mid-match opens the assignment;
// the pad that paused the match steers the pause menu alone, the keyboard
// takes over when it is unplugged and hands back when it returns.

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using vtest::dump_field;
using vtest::run_velmora;

namespace fs = std::filesystem;

// The quoted text after "key": in the dump.
// The number after "key": in the dump (-1 without).
int number(const std::string& json, const std::string& key) {
  const std::string mark = "\"" + key + "\": ";
  const std::size_t at = json.find(mark);
  return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + mark.size());
}

// What one dump showed: the state on top, its selected button, the GUI's
// view size and whether the pad's name was on the screen.
struct tSeen {
  std::string top;
  std::string button;
  int width = 0;
  int height = 0;
  bool pad_shown = false;
  std::string text() const {
    return top + "/" + button + "/" + std::to_string(width) + "x" + std::to_string(height) +
           (pad_shown ? "/pad" : "");
  }
  bool operator==(const tSeen& o) const { return text() == o.text(); }
};

// The states on top in the order the game's log names them (one line each
// time another state comes on top).
std::vector<std::string> tops_in_log(const std::string& log) {
  std::vector<std::string> tops;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("[RESOURCES] ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 12));
    std::string state;
    words >> state;
    tops.push_back(state);
  }
  return tops;
}

// True when `expected` appear in `seen` in this order (others between).
template <typename T, typename Match>
bool passes(const std::vector<T>& seen, const std::vector<std::string>& expected, Match match) {
  std::size_t next = 0;
  for (const T& s : seen)
    if (next < expected.size() && match(s, expected[next])) ++next;
  return next == expected.size();
}

// Two pads, plugged in and out by name; the script numbers them by plug
// step: 0 Road Pad over the splash, 1 Road Pad again over the main menu,
// 2 Spare Pad over the set-up, 3 Spare Pad over the controller assignment,
// 4 Road Pad back in the match, 5 Spare Pad over the pause menu. The main
// menu's rows: startgame, starttournament, ...; the pause menu's:
// backtogame, restart, ...
const char* const ROAD_SCRIPT =
    // The pad confirms the splash's logos, so it steers the menus.
    "state SplashScreens 300\nplug Road Pad\nwait 3\n"
    "answer SplashScreens pad 0 1 until MainMenu 3000\nstate MainMenu 300\nwait_ms 300\n"
    // The menu in a smaller window, full screen and back, smaller again.
    "window 800 600\nwait_ms 400\nfullscreen on\nwait_ms 400\nfullscreen off\nwait_ms 400\n"
    "window 640 480\nwait_ms 400\n"
    // The keyboard's Down is ignored while the pad steers; the pad goes and
    // the keyboard steers; the same pad comes back and steers alone again.
    "tap Down\nwait_ms 300\nunplug 0\nwait_ms 300\ntap Down\nwait_ms 300\n"
    "plug Road Pad\nwait_ms 400\ntap Down\nwait_ms 300\naxis 1 2 -1\nwait 3\naxis 1 2 0\n"
    "wait_ms 300\npress 1 1\n"
    // Another pad comes and goes over the set-up and the assignment.
    "state FastGameOptions 300\nwait_ms 300\nplug Spare Pad\nwait_ms 300\nunplug 2\n"
    "wait_ms 300\nwindow 800 600\nwait_ms 300\npress 1 1\n"
    "state AppControllerMapping 300\nwait_ms 300\nplug Spare Pad\nwait_ms 500\nunplug 3\n"
    "wait_ms 500\n"
    // The road pad takes the home side.
    "axis 1 3 -1\nwait 3\naxis 1 3 0\nwait_ms 400\npress 1 1\n"
    // Mid-match the window changes; the home side's pad is unplugged: the
    // assignment opens; back in the match the pad returns and pauses it.
    "state AppMatchState 900\nwait_ms 300\nwindow 720 540\nwait_ms 300\nfullscreen on\n"
    "wait_ms 400\nfullscreen off\nwait_ms 300\nunplug 1\nstate AppControllerMapping 300\n"
    "wait_ms 500\ntap Return\nstate AppMatchState 300\nwait_ms 300\nplug Road Pad\n"
    "wait_ms 500\npress 4 9\nstate AppMatchPause 300\nwait_ms 300\n"
    // The pause menu: the keyboard's Up is ignored, the pad's stick moves;
    // another pad comes and goes, the window changes; the pad's back button
    // resumes.
    "tap Up\nwait_ms 300\naxis 4 2 1\nwait 1\naxis 4 2 0\nwait_ms 300\n"
    "plug Spare Pad\nwait_ms 300\nunplug 5\nwait_ms 300\n"
    "window 1024 768\nwait_ms 300\nfullscreen on\nwait_ms 300\nfullscreen off\nwait_ms 300\n"
    "press 4 2\nstate AppMatchState 300\n"
    "wait_ms 500\n";

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++count;
  return count;
}

// The distinct selected buttons of one state, in order.
std::vector<std::string> buttons_of(const std::vector<tSeen>& seen, const std::string& state) {
  std::vector<std::string> buttons;
  for (const tSeen& s : seen)
    if (s.top == state && !s.button.empty() && (buttons.empty() || buttons.back() != s.button))
      buttons.push_back(s.button);
  return buttons;
}

TEST(WindowStartup, PadsAndWindowChangesOnEveryScreenAndMidMatch) {
  const fs::path dir = vtest::scratch_dir("pads-windows");
  const fs::path user = vtest::user_dir();
  fs::remove(user / "vovuvoza_app.log");
  fs::remove(user / "MyGUI.log");
  std::ofstream(dir / "road.txt") << ROAD_SCRIPT;
  const fs::path dump = dir / "gui.json";
  std::vector<tSeen> seen;
  const auto poll = vtest::each_dump(dump, [&](const std::string& json) {
    tSeen s;
    s.top = dump_field(json, "top_state");
    if (s.top.empty()) return;
    s.button = dump_field(json, "selected_button");
    s.width = number(json, "width");
    s.height = number(json, "height");
    s.pad_shown = json.find("Road Pad") != std::string::npos;
    if (seen.empty() || !(seen.back() == s)) seen.push_back(s);
  });
  const int status =
      run_velmora({"--screen.fullscreen=0", "--screen.vsync=0", "--screen.width=1024",
                   "--screen.height=768", "--match-half-seconds=600", "--match-overtime=2",
                   "--fan-detail=0", "--enable-field-mirror=0",
                   "--input-script=" + (dir / "road.txt").string(), "--gui-dump=" + dump.string()},
                  90.0, poll);
  poll();
  std::string walk;
  for (const tSeen& s : seen) walk += s.text() + " ";
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");

  // The script ran to its end: no crash, no wait ran out, no error.
  EXPECT_EQ(status, 0) << walk;
  EXPECT_NE(log.find("Input script done"), std::string::npos) << log;
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
  EXPECT_EQ(vtest::read_text(user / "MyGUI.log").find("Error"), std::string::npos);
  // Every plug and unplug reached the devices (the last road pad stays).
  EXPECT_EQ(occurrences(log, "Input device added: Road Pad"), 3u) << log;
  EXPECT_EQ(occurrences(log, "Input device removed: Road Pad"), 2u) << log;
  EXPECT_EQ(occurrences(log, "Input device added: Spare Pad"), 3u) << log;
  EXPECT_EQ(occurrences(log, "Input device removed: Spare Pad"), 3u) << log;

  // The states on top, from the game's log: the whole road in order; only
  // the home side's pad going opened the assignment mid-match.
  const std::vector<std::string> tops = tops_in_log(log);
  std::string top_walk;
  for (const std::string& t : tops) top_walk += t + " ";
  EXPECT_TRUE(passes(
      tops,
      {"SplashScreens", "MainMenu", "FastGameOptions", "AppControllerMapping", "AppLoading",
       "AppMatchState", "AppControllerMapping", "AppMatchState", "AppMatchPause", "AppMatchState"},
      [](const std::string& a, const std::string& b) { return a == b; }))
      << top_walk;
  EXPECT_EQ(std::count(tops.begin(), tops.end(), "AppControllerMapping"), 2) << top_walk;
  EXPECT_EQ(occurrences(log, "came or went: the controller assignment opens"), 1u) << log;

  // The GUI followed every window size, on the menus and in the match.
  // (Under the virtual X server without a window manager, full screen on
  // the desktop keeps the window's size: those steps show only that the
  // switch is survived.)
  const auto at = [](const tSeen& s, const std::string& want) {
    return s.top + "/" + std::to_string(s.width) + "x" + std::to_string(s.height) == want;
  };
  EXPECT_TRUE(passes(seen,
                     {"MainMenu/1024x768", "MainMenu/800x600", "MainMenu/640x480",
                      "FastGameOptions/800x600", "AppMatchState/720x540", "AppMatchPause/720x540",
                      "AppMatchPause/1024x768", "AppMatchState/1024x768"},
                     at))
      << walk;

  // The menus went where the steering device sent them: on the main menu
  // the keyboard moved only while the pad was unplugged; on the pause menu
  // the keyboard's Up did nothing (it would have wrapped to the last row)
  // and the pad's stick went down (a slow frame may repeat it).
  EXPECT_EQ(buttons_of(seen, "MainMenu"),
            (std::vector<std::string>{"startgame", "starttournament", "startgame"}))
      << walk;
  const std::vector<std::string> pause = buttons_of(seen, "AppMatchPause");
  ASSERT_GE(pause.size(), 2u) << walk;
  EXPECT_EQ(pause[0], "backtogame") << walk;
  EXPECT_EQ(pause[1], "restart") << walk;
  EXPECT_EQ(std::find(pause.begin(), pause.end(), "cancel"), pause.end()) << walk;
}

}  // namespace
