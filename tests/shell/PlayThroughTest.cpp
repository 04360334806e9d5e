// Roads a player takes first, in the real executable: the version is
// printed without a display (ctest "shell_tests").

#include "rendering/OgreRootGuard.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Without a display the version goes to standard output (a message box needs
// one); the game ends at once with status 0.
TEST(ShellCommandLine, TheVersionIsPrintedWithoutADisplay) {
  const char* stage = std::getenv("VELMORA_STAGE_DIR");
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " +
                              std::string(stage ? stage : ".") + "/velmora --version 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
  const int status = pclose(out);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_EQ(text, ov::get_version_string() + "\n");
}
