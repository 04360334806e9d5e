/*
 * Runs the staged game from a text script, or builds the application inside the test process.
 * run_script writes the script, polls the GUI dump while the game runs, folds each dump into a
 * tScriptedRun and reads the log last. tHeadlessGame takes no script: it wires the application,
 * GUI and input services together without a window.
 */
#include "WindowTestSupport.h"

#include "shell/GamePlayHost.h"

#include <fstream>
#include <memory>

namespace vtest {

namespace fs = std::filesystem;

tScriptedRun run_script(const fs::path& dir, const std::string& name, const std::string& script,
                        const std::vector<std::string>& arguments, double timeout_seconds,
                        const std::function<void(const std::string&, const std::string&)>& each) {
  const fs::path script_file = dir / (name + ".txt");
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the game starts.
  std::ofstream(script_file) << script;
  tScriptedRun run;
  run.dump = dir / (name + ".json");
  // A dump left by an earlier run of the same name would otherwise be read as this run's first
  // state.
  fs::remove(run.dump);
  fs::remove(user_dir() / "vovuvoza_app.log");
  const auto poll = each_dump(run.dump, [&](const std::string& json) {
    const std::string top = dump_field(json, "top_state");
    if (top.empty()) return;
    const std::string entry = top + "/" + dump_field(json, "selected_button");
    // Only repeats in a row are dropped: A, A, B, A is kept as A, B, A, so going back to a screen
    // shows in the walk.
    if (run.walk.empty() || run.walk.back() != entry) run.walk.push_back(entry);
    if (run.tops.empty() || run.tops.back() != top) run.tops.push_back(top);
    run.last_json[top] = json;
    if (each) each(top, json);
  });
  std::vector<std::string> all = {"--screen.fullscreen=0", "--screen.vsync=0"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  all.push_back("--input-script=" + script_file.string());
  all.push_back("--gui-dump=" + run.dump.string());
  run.status = run_velmora(all, timeout_seconds, poll);
  // One more look after the game has ended picks up a dump written since the last poll.
  poll();
  run.log = read_text(user_dir() / "vovuvoza_app.log");
  return run;
}

const char* const SPLASH_BY_KEYS =
    "state SplashScreens 300\n"
    "answer SplashScreens Return until MainMenu 3000\n"
    "state MainMenu 300\nwait_ms 150\n";

std::string caption_in_dump(const std::string& json, const std::string& name) {
  // Cutting the dump at the name leaves out the widgets before it; this needs the name to be
  // written ahead of the caption.
  const std::size_t at = json.find("\"name\": \"" + name + "\"");
  if (at == std::string::npos) return "";
  return dump_field(json.substr(at), "caption");
}

namespace {

ov::VovuvozaApplication::tOptions headless_options(const std::string& start_state) {
  ov::VovuvozaApplication::tOptions options;
  options.window = false;
  options.start_state = start_state;
  return options;
}

}  // namespace

tHeadlessGame::tHeadlessGame(const std::string& arguments, const std::string& start_state,
                             bool play_screens)
    : parser(arguments, "velmora", "./"),
      app(parser, headless_options(start_state)),
      gui(app, "en"),
      input(app, gui) {
  // Members are built in the header's order, parser, app, gui, input, because each is made from
  // earlier ones.
  gui.load_language();
  if (play_screens)
    ov::register_play_screens(app, gui, std::make_unique<ov::GamePlayHost>(app, input));
  app.initialize();
}

}  // namespace vtest
