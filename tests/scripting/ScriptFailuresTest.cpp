// Broken script sets: every failure is logged with its file and line, and the
// start-up goes on as far as it can. Nothing ends the process.

#include <boost/python.hpp>

#include "ScriptTestSupport.h"
#include "scripting/PythonBinding.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using ov::bind::PythonBinding;
using vtest::find_line;
using vtest::join_lines;
using vtest::read_script_log;
using vtest::ScriptFolder;

namespace {

// One row of the table: a way to damage a fresh script folder, and what the log must then show.
// break_scripts runs before the binding starts.
struct tBrokenScripts {
  const char* name;
  std::function<void(const ScriptFolder&)> break_scripts;
  // Texts that must appear in the log, in this order; "@" stands for the
  // scripts folder path.
  std::vector<std::string> expected;
  // The game files whose "ran ..." line must appear; the others must not.
  std::vector<std::string> ran;
};

// Replaces the first "@" only, and a text without one comes back unchanged. With the path
// "/t/scripts/", "@init.py : no such file" becomes "/t/scripts/init.py : no such file".
std::string expand(const std::string& text, const std::string& script_path) {
  const auto at = text.find('@');
  return at == std::string::npos ? text : text.substr(0, at) + script_path + text.substr(at + 1);
}

class BrokenScriptsTest : public ::testing::TestWithParam<tBrokenScripts> {};

TEST_P(BrokenScriptsTest, AreLoggedAndTheRestRuns) {
  ScriptFolder folder;
  GetParam().break_scripts(folder);
  {
    // The scope ends the binding before the log is read, so tearing down after a broken start is
    // covered too.
    PythonBinding binding;
    binding.setup(folder.working_folder(), ScriptFolder::scripts_folder());
    EXPECT_FALSE(PyErr_Occurred());
  }
  const auto log = read_script_log();
  int at = 0;
  for (const std::string& text : GetParam().expected) {
    const std::string wanted = expand(text, folder.script_path());
    const int found = find_line(log, wanted, at);
    EXPECT_GE(found, 0) << "missing (or out of order): " << wanted << "\n" << join_lines(log);
    // Moves on only after a hit. A missing text leaves the position where it was, so the remaining
    // texts are still checked and -1 is not used as a start.
    if (found >= 0) at = found;
  }
  for (const std::string& file : ScriptFolder::game_files()) {
    const bool expected =
        std::find(GetParam().ran.begin(), GetParam().ran.end(), file) != GetParam().ran.end();
    // Compares both ways: a listed file must have its line, and an unlisted one must not.
    EXPECT_EQ(find_line(log, "Python: ran " + file) >= 0, expected) << file << "\n"
                                                                    << join_lines(log);
  }
}

const std::vector<std::string> OTHERS_OF_AGENT_AI = {"ai_rate_methods.py", "player_methods.py",
                                                     "camera_methods.py"};

// The last argument names each case after its row, so names must be unique and hold only letters,
// digits and underscores. In the NullBytes row the length 8 is needed because a plain C string
// would end at the null: six characters for "x = 1" and its newline, then the null and another
// newline. The rows that exit expect SystemExit to be logged like other errors, with the remaining
// files still run when it is agent_ai.py that exits.
INSTANTIATE_TEST_SUITE_P(
    StartUp, BrokenScriptsTest,
    ::testing::Values(
        tBrokenScripts{"MissingInit",
                       [](const ScriptFolder& f) { f.remove("init.py"); },
                       {"[ERROR]\tPython: A C++ Exception occured: @init.py : no such file",
                        "[ERROR]\tPython: KeyError: 'change_stdcout_stream'"},
                       {}},
        tBrokenScripts{
            "InitFailsHalfWay",
            [](const ScriptFolder& f) {
              // The raise comes after the first function is defined, so that lookup succeeds and
              // the KeyError names change_stdcerr_stream. In the rows where nothing gets defined,
              // it names change_stdcout_stream.
              f.write("init.py",
                      "import sys\ndef change_stdcout_stream(s):\n    sys.stdout = s\n"
                      "raise ValueError('half done')\n");
            },
            {"[ERROR]\tPython: Traceback (most recent call last):",
             "File \"@init.py\", line 4, in <module>", "[ERROR]\tPython: ValueError: half done",
             "[ERROR]\tPython: KeyError: 'change_stdcerr_stream'"},
            {}},
        tBrokenScripts{"MissingAgentAi",
                       [](const ScriptFolder& f) { f.remove("agent_ai.py"); },
                       {"[ERROR]\tPython: A C++ Exception occured: @agent_ai.py : no such file"},
                       OTHERS_OF_AGENT_AI},
        tBrokenScripts{"SyntaxError",
                       [](const ScriptFolder& f) {
                         f.write("agent_ai.py", "print('ran agent_ai.py')\ndef broken(:\n");
                       },
                       {"File \"@agent_ai.py\", line 2", "[ERROR]\tPython: SyntaxError:"},
                       OTHERS_OF_AGENT_AI},
        tBrokenScripts{"Raises",
                       [](const ScriptFolder& f) {
                         f.write("agent_ai.py", "x = 1\nraise RuntimeError('no values today')\n");
                       },
                       {"File \"@agent_ai.py\", line 2, in <module>",
                        "[ERROR]\tPython: RuntimeError: no values today"},
                       OTHERS_OF_AGENT_AI},
        tBrokenScripts{
            "CallsSysExit",
            [](const ScriptFolder& f) { f.write("agent_ai.py", "import sys\n\nsys.exit(3)\n"); },
            {"File \"@agent_ai.py\", line 3, in <module>", "[ERROR]\tPython: SystemExit: 3"},
            OTHERS_OF_AGENT_AI},
        tBrokenScripts{
            "InitCallsSysExit",
            [](const ScriptFolder& f) { f.write("init.py", "raise SystemExit('bye')\n"); },
            {"File \"@init.py\", line 1, in <module>", "[ERROR]\tPython: SystemExit: bye",
             "[ERROR]\tPython: KeyError: 'change_stdcout_stream'"},
            {}},
        tBrokenScripts{
            "NullBytes",
            [](const ScriptFolder& f) { f.write("agent_ai.py", std::string("x = 1\n\0\n", 8)); },
            {"@agent_ai.py: source code cannot contain null bytes"},
            OTHERS_OF_AGENT_AI}),
    [](const ::testing::TestParamInfo<tBrokenScripts>& info) { return info.param.name; });

}  // namespace
