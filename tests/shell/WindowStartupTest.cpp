// The real executable under the virtual X server (the ctest entry
// "shell_window"): it opens its window, draws the first frame, closes
// through the window's quit event and exits 0; a failed start exits
// non-zero; a second instance is refused.

#include "ShellTestSupport.h"

#include "shell/UserFiles.h"

#include <qapf/Paths.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the staged game with the arguments; its exit status, or -1 when it
// had to be killed after the time-out.
int run_game(const std::vector<std::string>& arguments, double timeout_seconds = 60.0) {
  return vtest::run_velmora(arguments, timeout_seconds, nullptr);
}

const std::vector<std::string> WINDOWED = {"--screen.fullscreen=0", "--screen.vsync=0"};

TEST(WindowStartup, FirstFrameThenClosedThroughTheWindow) {
  const fs::path user = vtest::user_dir();
  fs::remove(user / "config.ini");
  fs::remove(user / "vovuvoza_app.log");
  std::vector<std::string> args = WINDOWED;
  args.push_back("--quit-after-frames=3");
  EXPECT_EQ(run_game(args), 0);
  const std::string log = vtest::read_text(user / "vovuvoza_app.log");
  EXPECT_NE(log.find("First frame after"), std::string::npos);
  // The real splash, no placeholder.
  EXPECT_EQ(log.find("SplashScreens is a placeholder"), std::string::npos);
  EXPECT_NE(vtest::read_text(user / "config.ini").find("Fullscreen:false"), std::string::npos);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n') > 0, true);
  EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;

  // A start state nobody registered is a usage error (exit 2) before the
  // window opens: no crash folder. (A failed start's crash folder and its
  // pictures: the application and crash handler tests.)
  args = WINDOWED;
  args.push_back("--start-state=NoSuchState");
  const fs::path crashes = qapf::get_documents_path("screenshots");
  const auto folders = [&] {
    std::size_t n = 0;
    if (fs::exists(crashes))
      for ([[maybe_unused]] const auto& entry : fs::directory_iterator(crashes)) ++n;
    return n;
  };
  const std::size_t before = folders();
  EXPECT_EQ(run_game(args), 2);
  EXPECT_EQ(folders(), before);

  // While one instance runs, a second one is refused at once (exit 0).
  {
    ov::SingleInstanceLock running(ov::SingleInstanceLock::default_path());
    ASSERT_EQ(running.get_result(), ov::SingleInstanceLock::ACQUIRED);
    fs::remove(user / "config.ini");
    EXPECT_EQ(run_game(WINDOWED, 20.0), 0);
    EXPECT_FALSE(fs::exists(user / "config.ini"));
  }
}

}  // namespace
