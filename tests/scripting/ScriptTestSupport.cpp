/*
 * Prepares the surroundings of the scripting tests, builds their temporary script folders, reads
 * the script log and runs Python snippets. A global test environment sets the application folder
 * name and two Python variables before the first test runs. Each ScriptFolder then gets the game's
 * init.py, wrapped so that it records its run, and stubs in place of the other scripts. The log
 * helpers work on plain lists of lines, and python_check turns a snippet's result or error into a
 * test outcome.
 */
#include "ScriptTestSupport.h"
#include "TestPaths.h"

#include "scripting/PythonInterpreter.h"

#include <qapf/Paths.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
namespace bp = boost::python;

namespace vtest {

namespace {

// Before the interpreter starts: the per-user folder of the game, and a
// PYTHONPATH that an isolated interpreter must ignore.
class ScriptingEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qapf::set_app_folder_name("Quarnel/Velmora");
    setenv("PYTHONPATH", "/velmora-must-not-see-this", 1);
    setenv("PYTHONSTARTUP", "/velmora-must-not-run-this.py", 1);
  }
};

// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest takes ownership of the object and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ScriptingEnvironment);

// The game's own init.py, with a record of which scripts ran.
std::string default_init() {
  // A file that cannot be opened gives an empty text here, not an error.
  std::ifstream file(source_dir() / "scripts" / "init.py", std::ios::binary);
  const std::string game_init((std::istreambuf_iterator<char>(file)), {});
  // The list is made before the game's code, and the file's own name is added after it, so
  // "init.py" is recorded only if that code ran to its end.
  return "loaded = []\n" + game_init + "\nloaded.append(\"init.py\")\nprint(\"ran init.py\")\n";
}

}  // namespace

ScriptFolder::ScriptFolder() {
  static std::atomic<int> counter{0};
  // The process id keeps test programs running side by side apart, and the counter separates the
  // folders of one process. Process ids are reused, so a leftover folder of the same name is
  // deleted first.
  root_ = fs::temp_directory_path() /
          ("velmora-scripts-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(root_);
  fs::create_directories(root_ / "scripts");
  write("init.py", default_init());
  for (const std::string& name : game_files())
    write(name, "loaded.append(\"" + name + "\")\nprint(\"ran " + name + "\")\n");
}

ScriptFolder::~ScriptFolder() {
  // The overload with an error code does not throw, which matters because an exception leaving a
  // destructor ends the program.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void ScriptFolder::write(const std::string& file_name, const std::string& text) const {
  // An existing file is replaced as a whole, which is how a test swaps a default script for its
  // own.
  std::ofstream file(root_ / "scripts" / file_name, std::ios::binary | std::ios::trunc);
  file << text;
}

void ScriptFolder::remove(const std::string& file_name) const {
  fs::remove(root_ / "scripts" / file_name);
}

const std::vector<std::string>& ScriptFolder::game_files() {
  static const std::vector<std::string> files = {"ai_rate_methods.py", "agent_ai.py",
                                                 "player_methods.py", "camera_methods.py"};
  return files;
}

std::vector<std::string> read_script_log() {
  // A missing log reads as an empty list.
  std::ifstream file(qapf::user_file_path("python.log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// A negative start counts as 0, and a start past the end finds nothing and gives -1.
int find_line(const std::vector<std::string>& lines, const std::string& text, int from) {
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<std::size_t>(i)].find(text) != std::string::npos) return i;
  return -1;
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
int count_lines(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) ++count;
  return count;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool python_check(const bp::object& name_space, const std::string& code, std::string* error) {
  try {
    bp::dict scope = bp::extract<bp::dict>(name_space)().copy();
    // One dictionary serves as globals and locals, so functions and comprehensions in the snippet
    // can see the names it defines at its top level.
    bp::exec(code.c_str(), scope, scope);
    // A snippet that never sets result raises KeyError here, which is handled like an error in the
    // script.
    return bp::extract<bool>(scope["result"])();
  } catch (const bp::error_already_set&) {
    // With an error pointer the caller gets the text and judges it; without one the test is marked
    // as failed. False is returned in both cases.
    const std::string text = ov::bind::PythonInterpreter::take_error_text();
    if (error)
      *error = text;
    else
      ADD_FAILURE() << "script error in:\n" << code << "\n" << text;
    return false;
  }
}

}  // namespace vtest
