#include "RenderingTestSupport.h"

#include "rendering/RenderingPch.h"

#include <gtest/gtest.h>

#include <memory>

namespace vtest {

namespace {

std::unique_ptr<ov::SdlWindow> g_window;
std::unique_ptr<ov::Ogre3DRenderer> g_renderer;

class RenderingEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    g_renderer.reset();
    g_window.reset();
  }
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new RenderingEnvironment);

void start() {
  if (g_renderer) return;
  g_window = std::make_unique<ov::SdlWindow>("Velmora: Kestrel Cup", 1024, 768, false);
  Ogre::NameValuePairList parameters;
  parameters["parentWindowHandle"] = g_window->parent_window_handle();
  g_renderer = std::make_unique<ov::Ogre3DRenderer>(parameters);
}

}  // namespace

ov::SdlWindow& test_window() {
  start();
  return *g_window;
}

ov::Ogre3DRenderer& test_renderer() {
  start();
  return *g_renderer;
}

void render_frame() {
  test_renderer();
  Ogre::Root::getSingleton().renderOneFrame();
}

}  // namespace vtest
