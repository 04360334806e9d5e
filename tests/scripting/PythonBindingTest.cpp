// The binding's life: start-up, calls into the scripts, reload, several
// bindings in one process, and the interpreter's isolation.

#include <boost/python.hpp>

#include "ScriptTestSupport.h"
#include "scripting/PythonBinding.h"
#include "scripting/PythonInterpreter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace bp = boost::python;
using ov::bind::PythonBinding;
using vtest::count_lines;
using vtest::find_line;
using vtest::join_lines;
using vtest::python_check;
using vtest::read_script_log;
using vtest::ScriptFolder;

namespace {

// Reads back the list named loaded, to which the test scripts append their own file names as they
// run. The result therefore shows which files ran, in what order, and whether one ran twice. The
// name must exist in the namespace: if init.py failed before creating it, the lookup raises a
// Python KeyError, which surfaces here as a C++ exception.
std::vector<std::string> loaded_files(const PythonBinding& binding) {
  std::vector<std::string> files;
  const bp::list loaded = bp::extract<bp::list>(binding.get_namespace()["loaded"]);
  for (bp::ssize_t i = 0; i < bp::len(loaded); ++i)
    files.push_back(bp::extract<std::string>(loaded[i]));
  return files;
}

// What loaded_files() must return after a full start-up and also after a reload. The vectors are
// compared whole, so a missing, repeated or swapped name fails. A reload that kept the old list
// would give ten names instead of these five.
const std::vector<std::string> ALL_FILES = {"init.py", "ai_rate_methods.py", "agent_ai.py",
                                            "player_methods.py", "camera_methods.py"};

// Counts are compared with the value taken at the start, so the test doesn't depend on other
// bindings being absent. The inner scope makes the destructor run before the last check.
TEST(PythonBinding, ConstructionTouchesNothing) {
  const int before = PythonBinding::get_live_count();
  {
    PythonBinding binding;
    EXPECT_EQ(PythonBinding::get_live_count(), before + 1);
    EXPECT_FALSE(binding.is_started());
    EXPECT_FALSE(binding.reload()) << "reload before the start does nothing";
    // Before setup() a call reports failure through an empty optional and does not throw, the same
    // way a failing script function does later.
    EXPECT_FALSE(binding.call_function("anything", bp::tuple()).has_value());
  }
  EXPECT_EQ(PythonBinding::get_live_count(), before);
}

TEST(PythonBinding, SetupRunsInitAndTheFourFilesInOrder) {
  ScriptFolder folder;
  PythonBinding binding;
  binding.setup(folder.working_folder(), ScriptFolder::scripts_folder());

  ASSERT_TRUE(binding.is_started());
  EXPECT_EQ(binding.get_script_path(), folder.script_path());
  EXPECT_EQ(loaded_files(binding), ALL_FILES);
  // The scripts are given the full scripts path, not the working folder passed to setup().
  EXPECT_EQ(bp::extract<std::string>(binding.get_namespace()["working_dir"])(),
            folder.script_path());

  // Once init.py has handed over the streams, print() output reaches
  // python.log as info records, in order.
  const auto log = read_script_log();
  // Holds the index of the last hit, and the next search starts from there. That is what turns
  // four separate lookups into a check of their order.
  int at = 0;
  for (const std::string& file : ScriptFolder::game_files()) {
    at = find_line(log, "[INFO]\tPython: ran " + file, at);
    // This has to be an ASSERT: after a miss, at is -1 and would be a meaningless start for the
    // next search.
    ASSERT_GE(at, 0) << file << " missing or out of order in\n" << join_lines(log);
  }
  EXPECT_EQ(find_line(log, "ran init.py"), -1) << "init.py prints before it has the log's streams";

  // The log lives in the per-user folder, never in the game's folders.
  const std::string per_user =
      std::string(std::getenv("XDG_DATA_HOME")) + "/Quarnel/Velmora/python.log";
  // The expected path is built from XDG_DATA_HOME, so that variable must be set when the test
  // runs; getenv() returns null otherwise, and a std::string can't be built from null.
  EXPECT_TRUE(std::filesystem::exists(per_user)) << per_user;
  // The file name is added without a separator because working_folder() and script_path() already
  // end in a slash.
  EXPECT_FALSE(std::filesystem::exists(folder.working_folder() + "python.log"));
  EXPECT_FALSE(std::filesystem::exists(folder.script_path() + "python.log"));
  EXPECT_EQ(count_lines(log, "[ERROR]"), 0) << join_lines(log);
}

TEST(PythonBinding, LiveBindingsShareOneLog) {
  ScriptFolder folder;
  PythonBinding first;
  first.setup(folder.working_folder(), ScriptFolder::scripts_folder());
  PythonBinding second;
  second.setup(folder.working_folder(), ScriptFolder::scripts_folder());
  EXPECT_EQ(first.get_log(), second.get_log());
  // Both start-ups ran agent_ai.py once and wrote to the same file, so two records are expected.
  // Had the second binding opened the file anew, only one would be left.
  EXPECT_EQ(count_lines(read_script_log(), "Python: ran agent_ai.py"), 2)
      << "the second start-up must not truncate the first one's records";
}

TEST(PythonBinding, RunsAScriptInAGivenNamespace) {
  ScriptFolder folder;
  folder.write("extra.py", "value = 6 * 7\n");
  PythonBinding binding;
  binding.setup(folder.working_folder(), ScriptFolder::scripts_folder());
  // A separate globals dictionary for the script. It starts empty, so the builtins module is put
  // in by hand.
  bp::dict own;
  own["__builtins__"] = bp::import("builtins");
  EXPECT_TRUE(binding.run_script("extra.py", own));
  EXPECT_EQ(bp::extract<int>(own["value"])(), 42);
  // This check has to come before the next run_script(), which has no dictionary argument and so
  // puts value into the binding's own namespace.
  EXPECT_FALSE(bp::extract<bp::dict>(binding.get_namespace())().has_key("value"));
  EXPECT_TRUE(binding.run_script("extra.py"));
  EXPECT_EQ(bp::extract<int>(binding.get_namespace()["value"])(), 42);
  // A folder with a script's name exists on disk but can't be run. It must give the same "no such
  // file" error as a name that isn't there, so testing for mere existence would not be enough.
  std::filesystem::create_directory(folder.script_path() + "folder.py");
  for (const std::string name : {"missing.py", "folder.py"}) {
    EXPECT_FALSE(binding.run_script(name)) << name;
    EXPECT_GE(find_line(read_script_log(), "[ERROR]\tPython: A C++ Exception occured: " +
                                               folder.script_path() + name + " : no such file"),
              0)
        << name;
  }
}

TEST(PythonBinding, ScriptPathJoinsFoldersWithOneSlash) {
  ScriptFolder folder;
  std::string working = folder.working_folder();
  // Removes the trailing slash, and "scripts" below has none either, so setup() must supply both
  // separators. The result must equal the path built from folders that already end in a slash,
  // with no slash doubled or missing.
  working.pop_back();
  PythonBinding binding;
  binding.setup(working, "scripts");
  EXPECT_EQ(binding.get_script_path(), folder.script_path());
  EXPECT_EQ(loaded_files(binding), ALL_FILES);
}

TEST(PythonBinding, FoldersNamedInAnotherEncodingWork) {
  ScriptFolder folder;
  // The byte E9 is é in Latin-1, but on its own it is not valid UTF-8, so any strict UTF-8
  // decoding of this path would fail.
  const std::string latin1 = "scripts-caf\xe9";
  // A link gives the scripts folder a second name. The folder object goes on writing through the
  // usual name while the binding sees only the odd one.
  std::filesystem::create_directory_symlink(folder.script_path(), folder.working_folder() + latin1);
  folder.write("agent_ai.py",
               "loaded.append('agent_ai.py')\n"
               "print('working in', working_dir)\n"
               "def write_bytes():\n"
               "    import sys\n"
               "    sys.stdout.write(b'raw')\n"
               "raise ValueError('caf\\u00e9')\n");
  PythonBinding binding;
  binding.setup(folder.working_folder(), latin1 + "/");
  const std::string path = folder.working_folder() + latin1 + "/";
  EXPECT_EQ(loaded_files(binding), ALL_FILES) << "init_working_dir takes the path";
  // The path can't be compared as ordinary text, so os.fsencode() turns it back into bytes. The
  // doubled backslash leaves \xe9 for Python to read inside its bytes literal.
  EXPECT_TRUE(
      python_check(binding.get_namespace(), "import os\nresult = os.fsencode(working_dir) == b'" +
                                                folder.working_folder() + "scripts-caf\\xe9/'\n"));

  EXPECT_FALSE(binding.call_function("write_bytes", bp::tuple()).has_value());
  const auto log = read_script_log();
  EXPECT_GE(find_line(log, "[INFO]\tPython: working in " + path), 0) << join_lines(log);
  EXPECT_GE(find_line(log, "File \"" + path + "agent_ai.py\", line 6, in <module>"), 0)
      << join_lines(log);
  // The message is logged as UTF-8, so é becomes the two bytes C3 A9, whereas the path in the
  // checks above keeps its single byte E9.
  EXPECT_GE(find_line(log, "[ERROR]\tPython: ValueError: caf\xc3\xa9"), 0) << join_lines(log);
  EXPECT_GE(find_line(log, "[ERROR]\tPython: TypeError: write() argument must be str, not bytes"),
            0)
      << join_lines(log);
}

TEST(PythonBinding, CallsScriptFunctionsAndSurvivesTheirFailures) {
  ScriptFolder folder;
  folder.write("player_methods.py", R"(import sys
def add(a, b):
    print("adding", a, b)
    return a + b

def broken(x):
    return x / 0

def leave():
    sys.exit(7)

def interrupt():
    raise KeyboardInterrupt()
)");
  PythonBinding binding;
  binding.setup(folder.working_folder(), ScriptFolder::scripts_folder());
  const std::string path = folder.script_path() + "player_methods.py";

  const auto sum = binding.call_function("add", bp::make_tuple(2, 3.5));
  ASSERT_TRUE(sum.has_value());
  EXPECT_DOUBLE_EQ(bp::extract<double>(*sum)(), 5.5);

  // An empty expected_location means that no script line is checked. It is used where the failure
  // happens before any line of the function runs: the name isn't found, or the argument count is
  // wrong.
  struct tFailure {
    const char* function;
    bp::tuple arguments;
    std::string expected_last_line;
    std::string expected_location;
  };
  const tFailure failures[] = {
      {"not_defined", bp::tuple(), "KeyError: 'not_defined'", ""},
      {"broken", bp::make_tuple(1), "ZeroDivisionError: division by zero",
       "\"" + path + "\", line 7, in broken"},
      {"add", bp::make_tuple(1), "TypeError:", ""},
      {"leave", bp::tuple(), "SystemExit: 7", "\"" + path + "\", line 10, in leave"},
      {"interrupt", bp::tuple(), "KeyboardInterrupt", "\"" + path + "\", line 13, in interrupt"},
  };
  // The whole log is searched again in each round. This works because the five error texts differ,
  // so a record from an earlier failure can't satisfy a later check.
  for (const tFailure& failure : failures) {
    EXPECT_FALSE(binding.call_function(failure.function, failure.arguments).has_value())
        << failure.function;
    const auto log = read_script_log();
    EXPECT_GE(find_line(log, "[ERROR]\tPython: " + failure.expected_last_line), 0)
        << failure.function << "\n"
        << join_lines(log);
    if (!failure.expected_location.empty()) {
      EXPECT_GE(find_line(log, failure.expected_location), 0) << failure.function << "\n"
                                                              << join_lines(log);
    }
    // A Python error left set would show up in some later, unrelated Python call.
    EXPECT_FALSE(PyErr_Occurred()) << "no error is left pending";
  }

  // Still working, and the printed arguments made one info record.
  ASSERT_TRUE(binding.call_function("add", bp::make_tuple(1, 1)).has_value());
  // print() hands over its arguments, the spaces and the newline in separate writes, so the stream
  // has to gather them until the line is complete to give this single record.
  EXPECT_GE(find_line(read_script_log(), "[INFO]\tPython: adding 1 1"), 0);
}

TEST(PythonBinding, ReloadRunsEverythingAgainInAFreshNamespace) {
  ScriptFolder folder;
  PythonBinding binding;
  binding.setup(folder.working_folder(), ScriptFolder::scripts_folder());
  binding.get_namespace()["left_over"] = 1;
  // Written after setup(), so answer() can only come from the second run. The script must still
  // append its name, or the comparison with ALL_FILES fails.
  folder.write("camera_methods.py",
               "loaded.append('camera_methods.py')\ndef answer():\n    return 42\n");

  ASSERT_TRUE(binding.reload());
  EXPECT_EQ(loaded_files(binding), ALL_FILES);
  EXPECT_FALSE(bp::extract<bp::dict>(binding.get_namespace())().has_key("left_over"));
  // One record from setup() and one from reload(): reloading adds to the log and doesn't empty it.
  EXPECT_EQ(count_lines(read_script_log(), "Python: ran agent_ai.py"), 2);
  const auto answer = binding.call_function("answer", bp::tuple());
  ASSERT_TRUE(answer.has_value()) << "the reloaded file's new function is there";
  EXPECT_EQ(bp::extract<int>(*answer)(), 42);
}

TEST(PythonBinding, ReloadPicksUpAFixedInit) {
  ScriptFolder folder;
  // A syntax error stops init.py from defining anything, so the streams are not handed over and
  // the game files' output doesn't reach the log.
  folder.write("init.py", "def change_stdcout_stream(:\n");
  PythonBinding binding;
  binding.setup(folder.working_folder(), ScriptFolder::scripts_folder());
  EXPECT_EQ(find_line(read_script_log(), "Python: ran agent_ai.py"), -1);

  // The new init.py must define the functions under exactly these odd names, since the binding
  // looks them up by name. Here init_working_dir ignores its path, so this namespace gets no
  // working_dir.
  folder.write("init.py", R"(import sys
loaded = []
def change_stdcout_stream(stream):
    sys.stdout = stream
def change_stdcerr_stream(stream):
    sys.stderr = stream
def init_working_dir(path):
    pass
loaded.append("init.py")
)");
  // A failed init.py still counts as started: reload() returns true here, while before setup() it
  // returns false.
  ASSERT_TRUE(binding.reload());
  EXPECT_EQ(loaded_files(binding), ALL_FILES);
  EXPECT_GE(find_line(read_script_log(), "Python: ran agent_ai.py"), 0);
}

TEST(PythonBinding, BindingsComeAndGoAnyNumberOfTimes) {
  ScriptFolder folder;
  folder.write(
      "agent_ai.py",
      "loaded.append('agent_ai.py')\ndef twice(x):\n    print('twice', x)\n    return 2 * x\n");
  const int before = PythonBinding::get_live_count();
  // Two bindings overlap in each round and the older one goes first, so the younger must go on
  // calling and reloading without it. Each round ends with the live count back at its starting
  // value, and the next must be able to start from there.
  for (int round = 0; round < 25; ++round) {
    auto first = std::make_unique<PythonBinding>();
    first->setup(folder.working_folder(), ScriptFolder::scripts_folder());
    auto second = std::make_unique<PythonBinding>();
    second->setup(folder.working_folder(), ScriptFolder::scripts_folder());
    EXPECT_EQ(PythonBinding::get_live_count(), before + 2);

    ASSERT_TRUE(first->reload());
    // Each binding has a namespace of its own.
    first->get_namespace()["mine"] = round;
    EXPECT_FALSE(bp::extract<bp::dict>(second->get_namespace())().has_key("mine"));

    first.reset();
    ASSERT_TRUE(ov::bind::PythonInterpreter::is_running()) << "the interpreter outlives a binding";
    const auto doubled = second->call_function("twice", bp::make_tuple(round));
    ASSERT_TRUE(doubled.has_value()) << "round " << round;
    EXPECT_EQ(bp::extract<int>(*doubled)(), 2 * round);
    ASSERT_TRUE(second->reload());
    second.reset();
    EXPECT_EQ(PythonBinding::get_live_count(), before);
  }
  PythonBinding last;
  last.setup(folder.working_folder(), ScriptFolder::scripts_folder());
  const auto doubled = last.call_function("twice", bp::make_tuple(21));
  ASSERT_TRUE(doubled.has_value());
  EXPECT_EQ(bp::extract<int>(*doubled)(), 42);
  EXPECT_EQ(count_lines(read_script_log(), "[ERROR]"), 0) << join_lines(read_script_log());
}

TEST(PythonBinding, StreamsKeptByScriptsOutliveTheirBinding) {
  ScriptFolder folder;
  // The builtins module is shared by the bindings, unlike their namespaces. Each start-up that
  // runs this file overwrites kept_stream with the log stream in use at that moment.
  folder.write("player_methods.py", R"(import builtins, sys
builtins.kept_stream = sys.stdout

def write_to_kept(text):
    builtins.kept_stream.write(text)
    builtins.kept_stream.flush()
    return True
)");
  PythonBinding second;
  second.setup(folder.working_folder(), ScriptFolder::scripts_folder());
  // A later binding's start-up leaves its own stream in the kept place,
  // then the binding goes away.
  auto third = std::make_unique<PythonBinding>();
  third->setup(folder.working_folder(), ScriptFolder::scripts_folder());
  // From here kept_stream belongs to a binding that no longer exists, while write_to_kept is
  // called through the second one, which still lives.
  third.reset();
  const auto written =
      second.call_function("write_to_kept", bp::make_tuple("into a dead binding\n"));
  // A value means that neither write() nor flush() raised; the text is dropped without an error.
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(find_line(read_script_log(), "into a dead binding"), -1)
      << "a detached stream writes nowhere";
}

TEST(PythonBinding, ProcessStreamsComeBackOutsideScriptCalls) {
  ScriptFolder folder;
  PythonBinding binding;
  binding.setup(folder.working_folder(), ScriptFolder::scripts_folder());
  const bp::object stream_class = bp::import("myerr").attr("stderr");
  const bp::object sys = bp::import("sys");
  const bp::object out = sys.attr("stdout");
  const bp::object err = sys.attr("stderr");
  // PyObject_IsInstance() returns -1 on an error, which also counts as true, so only a clean "no"
  // passes.
  EXPECT_FALSE(PyObject_IsInstance(out.ptr(), stream_class.ptr()));
  EXPECT_FALSE(PyObject_IsInstance(err.ptr(), stream_class.ptr()));
  EXPECT_TRUE(python_check(binding.get_namespace(),
                           "import sys, myerr\n"
                           "result = not isinstance(sys.stdout, myerr.stderr)\n"));
  // Either outcome sets result: if the constructor succeeds it is False, and if it raises it is
  // True.
  EXPECT_TRUE(python_check(binding.get_namespace(),
                           "import myerr\n"
                           "try:\n    myerr.stderr()\n    result = False\n"
                           "except Exception:\n    result = True\n"))
      << "scripts cannot make log streams";
}

TEST(PythonInterpreter, IsIsolatedFromTheUsersEnvironment) {
  ScriptFolder folder;
  PythonBinding binding;
  binding.setup(folder.working_folder(), ScriptFolder::scripts_folder());
  // With default_int_handler installed, Ctrl-C would raise KeyboardInterrupt inside Python. The
  // dont_write_bytecode flag keeps imports from writing .pyc files.
  EXPECT_TRUE(python_check(binding.get_namespace(), R"(import sys, signal
result = (sys.flags.isolated == 1 and sys.flags.no_user_site == 1
          and sys.flags.ignore_environment == 1
          and not any('velmora-must-not-see-this' in p for p in sys.path)
          and signal.getsignal(signal.SIGINT) is not signal.default_int_handler
          and sys.dont_write_bytecode)
)"));
  struct sigaction action {};
  // With a null second argument sigaction() only reads the current setting, so the check itself
  // changes nothing.
  ASSERT_EQ(sigaction(SIGINT, nullptr, &action), 0);
  EXPECT_EQ(action.sa_handler, SIG_DFL) << "Ctrl-C stays with the game";
  EXPECT_TRUE(
      python_check(binding.get_namespace(),
                   "import json, math\nresult = math.isclose(json.loads('[1.5]')[0], 1.5)\n"))
      << "the system's standard library is there";
}

}  // namespace
