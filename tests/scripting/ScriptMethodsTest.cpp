// The game's script calls: good, failing and missing script functions, the
// defaults, repeated errors in the log and scripts that run too long.

#include <boost/python.hpp>

#include "ScriptTestSupport.h"
#include "scripting/CameraState.h"
#include "scripting/PythonBinding.h"
#include "scripting/ScriptMethods.h"
#include "scripting/ScriptWatchdog.h"

#include <qapf/Paths.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bp = boost::python;
using ov::tCameraState;
using ov::bind::PythonBinding;
using ov::bind::tScriptMethods;
using vtest::count_lines;
using vtest::find_line;
using vtest::join_lines;
using vtest::read_script_log;
using vtest::ScriptFolder;

namespace {

// Goes in front of the script text of each test, which is why those scripts can use ov, ogre and
// sys without importing them. The append needs a list named loaded to be in the script namespace
// already when agent_ai.py runs.
const std::string HEADER = "import ov, ogre, sys\nloaded.append('agent_ai.py')\n";

// The comparison is exact, without a tolerance, so it suits states that came through a call
// untouched. A script that returns a plain ov.tCameraState() also counts as default here, so a
// script meant to succeed has to change something.
bool is_default(const tCameraState& state) {
  const tCameraState fresh;
  return state.position == fresh.position && state.fov == fresh.fov &&
         state.orientation == fresh.orientation;
}

// A binding that runs the given agent_ai.py.
struct tScripted {
  // The file has to be written before setup, which loads the scripts from that folder. With an
  // empty agent_ai the file holds the header alone and so defines no functions.
  explicit tScripted(const std::string& agent_ai) {
    folder.write("agent_ai.py", HEADER + agent_ai);
    binding.setup(folder.working_folder(), ScriptFolder::scripts_folder());
  }
  const tScriptMethods& methods() const { return binding.get_script_methods(); }
  // Declared before the binding, so it is built first and destroyed last: the script files exist
  // for as long as the binding does.
  ScriptFolder folder;
  PythonBinding binding;
};

// Covers the two ways to have no scripts: methods that belong to no binding, and a binding whose
// setup was not called. Null players and views are passed on purpose, since the calls must reach
// their defaults without touching them.
TEST(ScriptMethods, WithoutBindingOrScriptsEveryCallGivesItsDefault) {
  const tScriptMethods none;  // a game without an interpreter
  PythonBinding never_started;
  // The braces copy both method objects into a temporary list. The binding is declared outside the
  // loop, so it outlives the copies.
  for (const tScriptMethods& methods : {none, never_started.get_script_methods()}) {
    EXPECT_EQ(methods.rate_pass_partner(nullptr, nullptr), 0.0f);
    EXPECT_EQ(methods.calc_state_change_reaction_time(nullptr, ov::TS_DEFEND), 0.0f);
    EXPECT_EQ(methods.calc_defense_value_generic(1, 6, 0.5f), 0.0f);
    EXPECT_TRUE(is_default(methods.init_game_cam(nullptr)));
    EXPECT_TRUE(is_default(methods.update_game_cam(tCameraState(), 0.1f, 1.0f, nullptr)));
    EXPECT_TRUE(is_default(methods.init_7m_cam(ov::FS_LEFT)));
    EXPECT_TRUE(is_default(methods.update_7m_cam(tCameraState(), 0.1f, 1.0f)));
  }
  // The checks above compare with a fresh state and would pass whatever its values are, so the
  // values themselves are pinned here.
  const tCameraState fresh;
  EXPECT_EQ(fresh.position, Ogre::Vector3::ZERO);
  // The angle is read back in degrees, so a small rounding error is allowed. Position and
  // orientation are plain constants and compare exactly.
  EXPECT_NEAR(fresh.fov.valueDegrees(), 45.0f, 1e-4f);
  EXPECT_EQ(fresh.orientation, Ogre::Quaternion::IDENTITY);
}

// One row of the number table: a script, the call to make on it, and what the call must return and
// log.
struct tNumberCase {
  const char* name;
  std::string script;
  // A function object rather than a method pointer, so that rows can call different script methods
  // with their own arguments.
  std::function<float(const tScriptMethods&)> call;
  float expected;
  std::string logged;  // "" for nothing in the log
};

class NumberCallTest : public ::testing::TestWithParam<tNumberCase> {};

// Runs one script and one call, then checks three things: the number, that no Python error is left
// pending, and what the call added to the log.
TEST_P(NumberCallTest, GivesTheScriptsNumberOrTheDefault) {
  const tNumberCase& c = GetParam();
  tScripted scripts(c.script);
  // Read after the scripts are loaded, so that lines written during setup are not taken for lines
  // of the call.
  const auto before = read_script_log();
  EXPECT_FLOAT_EQ(c.call(scripts.methods()), c.expected);
  // A pending error would surface in some later, unrelated Python call, so a failed script call
  // has to clear it before it returns.
  EXPECT_FALSE(PyErr_Occurred());
  const auto log = read_script_log();
  // Keeps only the new lines: with 40 lines before and 43 after, the last 3 remain. This needs a
  // log that only grows between the two reads.
  const std::vector<std::string> added(log.begin() + static_cast<long>(before.size()), log.end());
  // A case that expects no message still allows other log lines, as long as none has the error
  // mark. Otherwise one matching line is enough; find_line gives a negative number when there is
  // none.
  if (c.logged.empty())
    EXPECT_EQ(count_lines(added, "[ERROR]"), 0) << join_lines(added);
  else
    EXPECT_GE(find_line(added, c.logged), 0) << join_lines(added);
}

// The values are captured by copy because the returned function is kept in the test table and runs
// long after this call has returned.
auto defense(int index, int count, float value) {
  return [=](const tScriptMethods& m) { return m.calc_defense_value_generic(index, count, value); };
}

// The first case gives each argument its own weight: 2 * 10 + 5 + 0.25 = 25.25, while swapped
// index and count would give 52.25. The failing cases all expect 0 and differ in the logged text.
// Text such as '1' is not converted to a number, and NaN is refused although it is a float.
// SystemExit does not derive from Python's Exception, so it needs its own case: a script that
// calls sys.exit must not end the game.
INSTANTIATE_TEST_SUITE_P(
    Calls, NumberCallTest,
    ::testing::Values(
        tNumberCase{"ArgumentsInOrder",
                    "def calc_defense_value_generic(i, n, v):\n    return i * 10 + n + v\n",
                    defense(2, 5, 0.25f), 25.25f, ""},
        tNumberCase{"IntResult", "def calc_defense_value_generic(i, n, v):\n    return 3\n",
                    defense(0, 1, 0.0f), 3.0f, ""},
        tNumberCase{"Raises",
                    "def calc_defense_value_generic(i, n, v):\n    raise ValueError('no line')\n",
                    defense(0, 1, 0.0f), 0.0f, "[ERROR]\tPython: ValueError: no line"},
        tNumberCase{"Missing", "", defense(0, 1, 0.0f), 0.0f,
                    "[ERROR]\tPython: KeyError: 'calc_defense_value_generic'"},
        tNumberCase{"ReturnsNone", "def calc_defense_value_generic(i, n, v):\n    pass\n",
                    defense(0, 1, 0.0f), 0.0f,
                    "TypeError: calc_defense_value_generic must return a number, not NoneType"},
        tNumberCase{"ReturnsText", "def calc_defense_value_generic(i, n, v):\n    return '1'\n",
                    defense(0, 1, 0.0f), 0.0f, "must return a number, not str"},
        tNumberCase{"ReturnsNaN",
                    "def calc_defense_value_generic(i, n, v):\n    return float('nan')\n",
                    defense(0, 1, 0.0f), 0.0f,
                    "ValueError: calc_defense_value_generic must return a finite number"},
        tNumberCase{"WrongArgumentCount", "def calc_defense_value_generic(i):\n    return 1\n",
                    defense(0, 1, 0.0f), 0.0f, "TypeError: calc_defense_value_generic() takes"},
        tNumberCase{"SysExit", "def calc_defense_value_generic(i, n, v):\n    sys.exit(4)\n",
                    defense(0, 1, 0.0f), 0.0f, "[ERROR]\tPython: SystemExit: 4"},
        tNumberCase{"ReactionTimeGetsAnEnumValue",
                    "def calc_state_change_reaction_time(p, s):\n"
                    "    ok = p is None and isinstance(s, ov.eTeamState) and "
                    "s == ov.eTeamState.TS_DEFEND\n"
                    "    return 1.5 if ok else -1\n",
                    [](const tScriptMethods& m) {
                      // The script answers 1.5 only if the null player arrived as None and the
                      // state as an ov.eTeamState. Wrong arguments give -1 and a failed call gives
                      // 0, so the three outcomes can be told apart.
                      return m.calc_state_change_reaction_time(nullptr, ov::TS_DEFEND);
                    },
                    1.5f, ""},
        tNumberCase{
            "RatingOfNobodyGetsNone",
            "def rate_pass_partner(h, c):\n    return 2 if h is None and c is None else 0\n",
            [](const tScriptMethods& m) { return m.rate_pass_partner(nullptr, nullptr); }, 2.0f,
            ""}),
    [](const ::testing::TestParamInfo<tNumberCase>& info) { return info.param.name; });

// The camera counterpart of the number table. Only the position is listed as expected, since the
// test checks the rest of the state against the default.
struct tCameraCase {
  const char* name;
  std::string script;
  std::function<tCameraState(const tScriptMethods&)> call;
  Ogre::Vector3 position;  // expected; a failing call gives the default state
  std::string logged;
};

class CameraCallTest : public ::testing::TestWithParam<tCameraCase> {};

// The logged text decides which way a case is checked: without one the script must have succeeded,
// with one the call must have failed and given the default.
TEST_P(CameraCallTest, GivesTheScriptsStateOrTheDefault) {
  const tCameraCase& c = GetParam();
  tScripted scripts(c.script);
  const tCameraState state = c.call(scripts.methods());
  EXPECT_FALSE(PyErr_Occurred());
  EXPECT_TRUE(state.position.positionEquals(c.position, 1e-5f)) << state.position;
  if (c.logged.empty()) {
    // A script that should succeed has to return something other than the default state; otherwise
    // a silent failure would look the same.
    EXPECT_FALSE(is_default(state));
  } else {
    // The position alone would not show that field of view and orientation are also back at their
    // defaults.
    EXPECT_TRUE(is_default(state));
    EXPECT_GE(find_line(read_script_log(), c.logged), 0) << join_lines(read_script_log());
  }
}

// In the first case the script picks the position by comparing the side with the enumeration
// value, so a side passed as the wrong value gives (-1, 0, 0) instead of (1, 2, 3).
INSTANTIATE_TEST_SUITE_P(
    Calls, CameraCallTest,
    ::testing::Values(
        tCameraCase{"SevenMetreBySide",
                    "def init_7m_cam(side):\n"
                    "    s = ov.tCameraState()\n"
                    "    s.move_abs(ogre.Vector3(1, 2, 3) if side == ov.eFieldSide.FS_LEFT "
                    "else ogre.Vector3(-1, 0, 0))\n"
                    "    s.fov = ogre.Radian(1.0)\n"
                    "    return s\n",
                    [](const tScriptMethods& m) { return m.init_7m_cam(ov::FS_LEFT); },
                    Ogre::Vector3(1, 2, 3), ""},
        tCameraCase{"ChangedArgumentComesBack",
                    "def update_7m_cam(state, dt, time):\n"
                    "    state.position.x = dt + time\n"
                    "    return state\n",
                    [](const tScriptMethods& m) {
                      // The script writes 0.5 + 2.0 = 2.5 into x and leaves y alone, so (2.5, 7,
                      // 0) shows that the passed state arrived, was changed in place and came
                      // back.
                      tCameraState mine;
                      mine.position = Ogre::Vector3(0, 7, 0);
                      const tCameraState out = m.update_7m_cam(mine, 0.5f, 2.0f);
                      EXPECT_EQ(mine.position, Ogre::Vector3(0, 7, 0)) << "the call's copy";
                      return out;
                    },
                    Ogre::Vector3(2.5f, 7, 0), ""},
        tCameraCase{"GameCamWithoutView",
                    "def init_game_cam(view):\n"
                    "    s = ov.tCameraState()\n"
                    "    s.position = ogre.Vector3(0, 9 if view is None else 1, 0)\n"
                    "    return s\n",
                    [](const tScriptMethods& m) { return m.init_game_cam(nullptr); },
                    Ogre::Vector3(0, 9, 0), ""},
        tCameraCase{"WrongResultType",
                    "def update_game_cam(state, dt, time, view):\n    return 5\n",
                    [](const tScriptMethods& m) {
                      // The script returns the int 5, which cannot become a camera state, so the
                      // call falls back to the default and names the type it got.
                      return m.update_game_cam(tCameraState(), 0.1f, 0.1f, nullptr);
                    },
                    Ogre::Vector3::ZERO, "must return an ov.tCameraState, not int"},
        tCameraCase{
            "Missing", "",
            [](const tScriptMethods& m) { return m.update_7m_cam(tCameraState(), 0.1f, 0.1f); },
            Ogre::Vector3::ZERO, "KeyError: 'update_7m_cam'"}),
    [](const ::testing::TestParamInfo<tCameraCase>& info) { return info.param.name; });

// The same error comes 250 times. The first is logged in full, the repeats show up as counts at 10
// and 100, and after the next good call one line sums up the other 249.
TEST(ScriptMethods, ARepeatedErrorIsLoggedOnceThenCounted) {
  tScripted scripts("def calc_defense_value_generic(i, n, v):\n    raise ValueError('same')\n");
  // A call held up by a loaded machine must not be stopped as a runaway
  // script here: its timeout would be another error in the run.
  ov::bind::ScriptWatchdog::set_limit(std::chrono::seconds(10));
  const auto before = read_script_log().size();
  for (int i = 0; i < 250; ++i)
    EXPECT_EQ(scripts.methods().calc_defense_value_generic(0, 1, 0.5f), 0.0f);
  // Using the namespace as both globals and locals makes the new function replace the old one
  // under the same name. The next call has to look the name up again, not use a function it kept.
  bp::exec("def calc_defense_value_generic(i, n, v):\n    return 0.75\n",
           scripts.binding.get_namespace(), scripts.binding.get_namespace());
  EXPECT_EQ(scripts.methods().calc_defense_value_generic(0, 1, 0.5f), 0.75f)
      << "a replaced function is called at once";
  // The limit is static and so shared with the tests that follow; it has to be put back.
  ov::bind::ScriptWatchdog::set_limit(ov::bind::ScriptWatchdog::DEFAULT_LIMIT);
  const auto all = read_script_log();
  const std::vector<std::string> log(all.begin() + static_cast<long>(before), all.end());
  EXPECT_EQ(count_lines(log, "ValueError: same"), 1) << join_lines(log);
  EXPECT_EQ(count_lines(log, "Traceback"), 1);
  EXPECT_EQ(count_lines(log, "the same error in calc_defense_value_generic again, 10 times"), 1);
  EXPECT_EQ(count_lines(log, "again, 100 times so far"), 1);
  EXPECT_EQ(count_lines(log, "the same error in calc_defense_value_generic came 249 more times"), 1)
      << join_lines(log);
  // An upper bound on the whole run: one traceback, two counts and a summary fit in, 250 full
  // reports would not.
  EXPECT_LT(log.size(), 12u) << join_lines(log);
}

TEST(ScriptMethods, DifferentErrorsAreEachLoggedInFull) {
  // The counter makes each message different while the function and the failing line stay the
  // same, so the message has to be part of what counts as a repeat.
  tScripted scripts(
      "calls = 0\n"
      "def calc_defense_value_generic(i, n, v):\n"
      "    global calls\n"
      "    calls += 1\n"
      "    raise ValueError('call %d' % calls)\n");
  for (int i = 0; i < 3; ++i) scripts.methods().calc_defense_value_generic(0, 1, 0.5f);
  const auto log = read_script_log();
  for (const char* text : {"ValueError: call 1", "ValueError: call 2", "ValueError: call 3"})
    EXPECT_EQ(count_lines(log, text), 1) << text;
}

TEST(ScriptMethods, AScriptThatLoopsIsStoppedAndTheMatchGoesOn) {
  // TimeoutError is an Exception, so the second function catches the first stop and loops on.
  // SystemExit is not, so it gets past the handler and ends the call. The third function is
  // harmless and shows the state afterwards.
  tScripted scripts(
      "def calc_defense_value_generic(i, n, v):\n"
      "    while True:\n"
      "        pass\n"
      "def rate_pass_partner(h, c):\n"
      "    while True:\n"
      "        try:\n"
      "            while True:\n"
      "                pass\n"
      "        except Exception:\n"
      "            pass\n"
      "def calc_state_change_reaction_time(p, s):\n"
      "    return 0.5\n");
  // Set after the scripts are loaded, so loading them does not run under the short limit.
  ov::bind::ScriptWatchdog::set_limit(std::chrono::milliseconds(30));
  EXPECT_EQ(scripts.methods().calc_defense_value_generic(0, 1, 0.5f), 0.0f);
  EXPECT_EQ(scripts.methods().rate_pass_partner(nullptr, nullptr), 0.0f)
      << "swallowing the first stop does not keep it running";
  // Comes after the two stopped calls on purpose: a stop still waiting from one of them would hit
  // this call and turn 0.5 into 0.
  EXPECT_EQ(scripts.methods().calc_state_change_reaction_time(nullptr, ov::TS_ATTACK), 0.5f);
  ov::bind::ScriptWatchdog::set_limit(ov::bind::ScriptWatchdog::DEFAULT_LIMIT);
  const auto log = read_script_log();
  EXPECT_GE(find_line(log, "TimeoutError: script call ran longer than 30 ms"), 0)
      << join_lines(log);
  EXPECT_GE(find_line(log, "SystemExit: script call stopped"), 0) << join_lines(log);
}

// The watcher's call waits for the script to run Python again: a script
// that loops after a sleep still gets the catchable error first.
TEST(ScriptMethods, AScriptPastTwiceTheLimitIsWarnedBeforeItIsStopped) {
  // The sleep takes 100 ms, more than three times the 30 ms limit, and runs no Python code
  // meanwhile. The handler catches only TimeoutError, so if SystemExit came first the call would
  // give 0 instead of 2.
  tScripted scripts(
      "import time\n"
      "def calc_defense_value_generic(i, n, v):\n"
      "    try:\n"
      "        time.sleep(0.1)\n"
      "        while True:\n"
      "            pass\n"
      "    except TimeoutError:\n"
      "        return 2.0\n");
  ov::bind::ScriptWatchdog::set_limit(std::chrono::milliseconds(30));
  EXPECT_EQ(scripts.methods().calc_defense_value_generic(0, 1, 0.5f), 2.0f);
  ov::bind::ScriptWatchdog::set_limit(ov::bind::ScriptWatchdog::DEFAULT_LIMIT);
}

// The limit counts the script's own running: a call held up past the
// limit (here by a sleep, as by a loaded machine that runs other work) is
// no stuck script, and its result stands, so that a replay made on a busy
// machine decides the same.
TEST(ScriptMethods, ACallHeldUpWithoutRunningIsNotStopped) {
  // Sleeping for 100 ms goes well past the 30 ms limit in elapsed time but uses hardly any
  // processor time.
  tScripted scripts(
      "import time\n"
      "def calc_defense_value_generic(i, n, v):\n"
      "    time.sleep(0.1)\n"
      "    return 0.75\n");
  const auto before = read_script_log().size();
  ov::bind::ScriptWatchdog::set_limit(std::chrono::milliseconds(30));
  EXPECT_EQ(scripts.methods().calc_defense_value_generic(0, 1, 0.5f), 0.75f);
  ov::bind::ScriptWatchdog::set_limit(ov::bind::ScriptWatchdog::DEFAULT_LIMIT);
  const auto all = read_script_log();
  const std::vector<std::string> log(all.begin() + static_cast<long>(before), all.end());
  // A negative index means that no line matched. Only lines added since the script was loaded are
  // searched.
  EXPECT_LT(find_line(log, "TimeoutError"), 0) << join_lines(log);
}

TEST(ScriptMethods, ScriptsInThePerUserFolderAreNeverRun) {
  ScriptFolder folder;
  const std::string user = qapf::get_app_data_path();
  std::filesystem::create_directories(user + "/scripts");
  // Copies a complete pair of script files, so the refusal cannot come from a missing one.
  // Overwriting lets the test run again over files left by an earlier run.
  for (const char* file : {"init.py", "agent_ai.py"})
    std::filesystem::copy_file(folder.script_path() + file, user + "/scripts/" + file,
                               std::filesystem::copy_options::overwrite_existing);
  PythonBinding binding;
  binding.setup(user, "scripts/");
  // Refusing the folder leaves the binding not started, the same state as one that was never set
  // up.
  EXPECT_FALSE(binding.is_started());
  EXPECT_GE(find_line(read_script_log(), "scripts are never run from the per-user folder"), 0);
}

}  // namespace
