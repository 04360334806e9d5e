/*
 * Makes the window, the renderer and the sound when a test first asks for them and keeps them in
 * globals, so every later request gets the same objects. Pictures off the window follow a fixed
 * path: make_picture_target, draw_picture as often as needed, then release_picture_target. The
 * main function runs the tests and then takes the globals down itself, in the reverse order of
 * their making.
 */
#include "RenderingTestSupport.h"

#include "rendering/RenderingPch.h"
#include "sound/SoundManager.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderTexture.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vtest {

std::unique_ptr<ov::SdlWindow> g_window;
std::unique_ptr<ov::Ogre3DRenderer> g_renderer;
std::unique_ptr<ov::Sound> g_sound;

namespace {

void start() {
  // The renderer is set last, so a renderer that exists means the window does too.
  if (g_renderer) return;
  g_window = std::make_unique<ov::SdlWindow>("Velmora: Kestrel Cup", 1024, 768, false);
  Ogre::NameValuePairList parameters;
  // OGRE draws into the SDL window through this handle, so the window is made first and goes after
  // the renderer.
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

ov::Sound& test_sound() {
  start();
  if (!g_sound) g_sound = std::make_unique<ov::Sound>();
  return *g_sound;
}

void render_frame() {
  test_renderer();
  Ogre::Root::getSingleton().renderOneFrame();
}

Ogre::TexturePtr make_picture_target(const std::string& name, Ogre::Camera* camera, int width,
                                     int height) {
  Ogre::TexturePtr target = Ogre::TextureManager::getSingleton().createManual(
      name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D,
      static_cast<Ogre::uint>(width), static_cast<Ogre::uint>(height), 0, Ogre::PF_BYTE_RGBA,
      Ogre::TU_RENDERTARGET);
  Ogre::Viewport* vp = target->getBuffer()->getRenderTarget()->addViewport(camera);
  vp->setOverlaysEnabled(false);
  vp->setSkiesEnabled(false);
  vp->setShadowsEnabled(false);
  vp->setBackgroundColour(Ogre::ColourValue::Black);
  return target;
}

std::vector<std::uint8_t> draw_picture(const Ogre::TexturePtr& target) {
  Ogre::RenderTarget* rt = target->getBuffer()->getRenderTarget();
  rt->update();
  const std::uint32_t width = target->getWidth(), height = target->getHeight();
  // Four bytes a pixel: 640 x 480 takes 1,228,800 bytes. Widening the first factor keeps the
  // product out of 32-bit arithmetic.
  std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
  Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGBA, pixels.data());
  rt->copyContentsToMemory(box, box);
  return pixels;
}

void release_picture_target(Ogre::TexturePtr& target) {
  target->getBuffer()->getRenderTarget()->removeAllViewports();
  Ogre::TextureManager::getSingleton().remove(target);
  target.reset();
}

}  // namespace vtest

// The renderer goes before the process ends; then the process leaves without
// running the statics' destructors: the match's motion data, read once into a
// static, holds OGRE skeletons that must not be released after the root, and
// the image codec plug-in's statics go before anything made after loading it.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  vtest::g_sound.reset();
  vtest::g_renderer.reset();
  vtest::g_window.reset();
  // std::_Exit need not flush the stdio buffers, so without these calls the end of the test report
  // could be lost.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}
