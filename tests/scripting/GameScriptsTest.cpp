// The game's own scripts, as staged in the game folder, start cleanly.

#include <boost/python.hpp>
#include "TestPaths.h"

#include "ScriptTestSupport.h"
#include "scripting/PythonBinding.h"

#include <gtest/gtest.h>

namespace bp = boost::python;
using ov::bind::PythonBinding;
using vtest::count_lines;
using vtest::join_lines;
using vtest::read_script_log;

TEST(GameScripts, StartWithoutErrorsAndSendPrintsToTheLog) {
  PythonBinding binding;
  binding.setup(vtest::stage_dir().string() + "/", "media/scripts/");
  ASSERT_TRUE(binding.is_started());
  const auto log = read_script_log();
  EXPECT_EQ(count_lines(log, "[ERROR]"), 0) << join_lines(log);
  EXPECT_EQ(bp::extract<std::string>(binding.get_namespace()["working_dir"])(),
            vtest::stage_dir().string() + "/media/scripts/");

  bp::exec(
      "def probe():\n"
      "    import sys, myerr\n"
      "    print('hello from the game scripts')\n"
      "    return isinstance(sys.stdout, myerr.stderr) and isinstance(sys.stderr, myerr.stderr)\n",
      binding.get_namespace(), binding.get_namespace());
  const auto probe = binding.call_function("probe", bp::tuple());
  ASSERT_TRUE(probe.has_value());
  EXPECT_TRUE(bp::extract<bool>(*probe)()) << "inside the scripts, print() goes to the script log";
  EXPECT_EQ(count_lines(read_script_log(), "[INFO]\tPython: hello from the game scripts"), 1);
}
