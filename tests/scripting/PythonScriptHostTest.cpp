// A match game given "working_dir" and "scripts_folder" runs its scripts in a
// Python binding once the scripting library has installed its factory.

#include <boost/python.hpp>

#include "ScriptTestSupport.h"
#include "engine/BasicGame.h"
#include "engine/Model.h"
#include "scripting/PythonBinding.h"
#include "scripting/PythonScriptHost.h"

#include <qapf/SmartPtr.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace bp = boost::python;
using ov::bind::PythonBinding;
using ov::bind::PythonScriptHost;
using vtest::find_line;
using vtest::read_script_log;
using vtest::ScriptFolder;

namespace {

// GoogleTest builds a new fixture for each test, so every test gets its own folder. As a member it
// outlives the games and bindings declared in the test body, which may still need the files.
class ScriptHostTest : public ::testing::Test {
 protected:
  ScriptFolder folder_;
};

TEST_F(ScriptHostTest, TheGatewayPointsAtItsOwnBinding) {
  PythonBinding binding;
  // The methods object refers back to the binding that holds it, so the pointer must be to this
  // very object and not to another binding.
  EXPECT_EQ(binding.get_script_methods().binding, &binding);

  // The first call returns the factory and the second runs it to make a host.
  auto host = ov::bind::python_script_host_factory()();
  ASSERT_NE(host, nullptr);
  auto* python = dynamic_cast<PythonScriptHost*>(host.get());
  ASSERT_NE(python, nullptr);
  ASSERT_NE(host->get_script_methods(), nullptr);
  EXPECT_EQ(host->get_script_methods()->binding, &python->get_binding());
  EXPECT_FALSE(python->get_binding().is_started()) << "creating the host starts nothing";
}

TEST_F(ScriptHostTest, AGameWithBothFoldersRunsItsScripts) {
  folder_.write("agent_ai.py", "loaded.append('agent_ai.py')\ndef twice(x):\n    return 2 * x\n");
  const int before = PythonBinding::get_live_count();
  {
    qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
    // The factory has to be set before initialize(), which is where the host is created and the
    // scripts are run.
    game->set_script_host_factory(ov::bind::python_script_host_factory());
    game->initialize({{"working_dir", folder_.working_folder()},
                      {"scripts_folder", ScriptFolder::scripts_folder()},
                      {"seed", "7"}});
    ASSERT_NE(game->get_script_host(), nullptr);
    EXPECT_EQ(PythonBinding::get_live_count(), before + 1);
    ov::bind::tScriptMethods* methods = game->get_script_host()->get_script_methods();
    ASSERT_NE(methods, nullptr);
    ASSERT_NE(methods->binding, nullptr);
    EXPECT_EQ(methods->binding->get_script_path(), folder_.script_path());
    {
      // The inner scope releases the model before the game it was built on.
      qapf::SmartPtr<ov::Model> model(new ov::Model(game.get()));
      EXPECT_EQ(model->get_script_methods(), methods)
          << "models reach the scripts through their game";
    }
    const auto doubled = methods->binding->call_function("twice", bp::make_tuple(21));
    ASSERT_TRUE(doubled.has_value());
    EXPECT_EQ(bp::extract<int>(*doubled)(), 42);
    // camera_methods.py is the last file of the start-up, so its record shows that the run got to
    // the end, past the replaced agent_ai.py.
    EXPECT_GE(find_line(read_script_log(), "Python: ran camera_methods.py"), 0);
  }
  EXPECT_EQ(PythonBinding::get_live_count(), before) << "the binding goes with its game";
}

TEST_F(ScriptHostTest, AGameMissingAFolderHasNoInterpreter) {
  const int before = PythonBinding::get_live_count();
  // Each case leaves out one of the two folders. The maps are spelled out with their type because
  // a range-for can't deduce it from bare braces.
  for (const auto& parameters :
       {std::map<std::string, std::string>{{"working_dir", folder_.working_folder()}},
        std::map<std::string, std::string>{{"scripts_folder", "scripts/"}}}) {
    vtest::RecordingOutputter recorder;
    ov::g_log.add_outputter(&recorder, false);
    qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
    game->set_script_host_factory(ov::bind::python_script_host_factory());
    game->initialize(parameters);
    // The log was given a pointer to a local object, so it must be taken out before recorder goes
    // out of scope at the end of the round.
    ov::g_log.remove_outputter(&recorder);
    EXPECT_EQ(game->get_script_host(), nullptr);
    EXPECT_EQ(PythonBinding::get_live_count(), before);
    int warnings = 0;
    // The text is compared in full, odd spelling included, so changing the message means changing
    // it here too. Counting catches a warning given twice as well as one not given.
    for (const auto& record : recorder.records)
      if (record.type == qapf::logging::LT_WARN &&
          record.text ==
              "Parameters scripts_folder or/and working_dir arent set, so no intepreter is "
              "initialised.")
        ++warnings;
    EXPECT_EQ(warnings, 1);
  }
}

}  // namespace
