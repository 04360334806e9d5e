// The game's own scripts, as staged in the game folder, start cleanly.

#include <boost/python.hpp>

#include "PythonBinding.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace bp = boost::python;
using ov::bind::PythonBinding;
using scripting_test::count_lines;
using scripting_test::join_lines;
using scripting_test::read_script_log;

TEST(GameScripts, StartWithoutErrorsAndSendPrintsToTheLog) {
  PythonBinding binding;
  binding.setup(std::string(VELMORA_STAGE_DIR) + "/", "media/scripts/");
  ASSERT_TRUE(binding.is_started());
  const auto log = read_script_log();
  // On failure the whole log is printed, so the script error can be read from the test output.
  EXPECT_EQ(count_lines(log, "[ERROR]"), 0) << join_lines(log);
  EXPECT_EQ(bp::extract<std::string>(binding.get_namespace()["working_dir"])(),
            std::string(VELMORA_STAGE_DIR) + "/media/scripts/");

  // The function is defined in the binding's own namespace, because call_function looks it up by
  // name. It checks both streams from inside a script, where sys is the one the scripts see.
  bp::exec(
      "def probe():\n"
      "    import sys, myerr\n"
      "    print('hello from the game scripts')\n"
      "    return isinstance(sys.stdout, myerr.stderr) and isinstance(sys.stderr, myerr.stderr)\n",
      binding.get_namespace(), binding.get_namespace());
  const auto probe = binding.call_function("probe", bp::tuple());
  // Stops here if the call gave no value, since the next line dereferences it.
  ASSERT_TRUE(probe.has_value());
  EXPECT_TRUE(bp::extract<bool>(*probe)()) << "inside the scripts, print() goes to the script log";
  // The log is read again because the first copy was taken before probe printed its line.
  EXPECT_EQ(count_lines(read_script_log(), "[INFO]\tPython: hello from the game scripts"), 1);
}
