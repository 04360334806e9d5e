/*
 * Holds the one window, renderer and GUI that the tests share, and creates them on demand: asking
 * for the GUI or drawing a frame starts whatever is still absent, in the order window, renderer,
 * GUI. Helpers resize all three together, read the GUI's log and take pictures. The main function
 * at the end runs the tests and takes the three down in reverse order.
 */
#include "GuiTestSupport.h"

#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace vtest {

namespace {

std::unique_ptr<ov::SdlWindow> g_window;
std::unique_ptr<ov::Ogre3DRenderer> g_renderer;
std::unique_ptr<ov::gui::GuiSystem> g_gui;

// A variable that is set but empty counts as unset and gives the fallback.
std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// The window comes first, since OGRE gets its handle as the parent to draw into. Later calls
// return at once.
void start_window() {
  if (g_renderer) return;
  g_window = std::make_unique<ov::SdlWindow>("Velmora GUI tests", 1024, 768, false);
  Ogre::NameValuePairList parameters;
  parameters["parentWindowHandle"] = g_window->parent_window_handle();
  g_renderer = std::make_unique<ov::Ogre3DRenderer>(parameters);
}

}  // namespace

std::string stage_dir() {
  return env("VELMORA_STAGE_DIR", ".");
}
std::string source_dir() {
  return env("VELMORA_SOURCE_DIR", ".");
}

// A file that can't be opened gives an empty string, not an error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string gui_log_path() {
  return env("TEST_TMPDIR", "/tmp") + std::string("/MyGUI.log");
}

size_t gui_log_mark() {
  return read_file(gui_log_path()).size();
}

std::string gui_log_problems(size_t mark) {
  const std::string text = read_file(gui_log_path());
  std::istringstream log(text.substr(std::min(mark, text.size())));
  std::string line, problems;
  while (std::getline(log, line))
    // The skin names "StaticText" and "StaticImage" are the game's own, and
    // MyGUI warns about them as old names: not a problem.
    if ((line.find("Error") != std::string::npos || line.find("Critical") != std::string::npos ||
         line.find("Warning") != std::string::npos) &&
        line.find("skin is deprecated") == std::string::npos)
      problems += line + "\n";
  return problems;
}

ov::Ogre3DRenderer& gui_renderer() {
  start_window();
  return *g_renderer;
}

ov::gui::GuiSystem& gui_system() {
  start_window();
  if (!g_gui) {
    g_gui = std::make_unique<ov::gui::GuiSystem>();
    ov::gui::tGuiOptions options;
    options.log_file = gui_log_path();
    g_gui->start(g_renderer->get_window(), g_renderer->get_scene_manager(), options);
  }
  return *g_gui;
}

// The GUI is told the size OGRE's window reports after the change, not the size asked for, so the
// two agree. A GUI that hasn't started yet is not started here.
void resize_gui_window(unsigned width, unsigned height, bool tell_gui) {
  start_window();
  g_window->set_size(width, height);
  g_window->pump();
  g_renderer->window_resized();
  if (g_gui && tell_gui)
    g_gui->window_resized(int(g_renderer->get_window()->getWidth()),
                          int(g_renderer->get_window()->getHeight()));
}

void render_gui_frame() {
  // Called for its effect: the OGRE root used below exists only once the renderer has been
  // started.
  gui_system();
  Ogre::Root::getSingleton().renderOneFrame();
}

void save_gui_screenshot(const std::string& path) {
  render_gui_frame();
  render_gui_frame();
  g_renderer->get_window()->writeContentsToFile(path);
}

}  // namespace vtest

// The GUI and the renderer go before the process ends; the statics of the
// image codec plug-in must not outlive OGRE (see the rendering tests).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  vtest::g_gui.reset();
  vtest::g_renderer.reset();
  vtest::g_window.reset();
  // _Exit ends the process without running static destructors and need not flush the streams, so
  // buffered test output could be lost without these two calls.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}
