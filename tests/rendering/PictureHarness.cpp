/*
 * Draws a camera's view into an offscreen texture and either stores it as the golden PNG or judges
 * it against the stored one. The check renders first, then counts the differing pixels and turns
 * their share into a verdict, with an empty text for success. Rendering borrows the caller's
 * camera and the global overlays, so the settings it changes there are put back before the image
 * is returned.
 */
#include "PictureHarness.h"

#include "TestPaths.h"

#include "rendering/RenderingPch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vtest {

namespace {
// The stored PNGs have this size too; after a change here each comparison fails on size until they
// are written again.
const unsigned WIDTH = 320, HEIGHT = 240;
// The texture is looked up by this name, so it is created once and reused by later pictures.
const char* const TEXTURE = "golden_picture_target";
}  // namespace

tPictureDifference compare_pictures(const Ogre::Image& actual, const Ogre::Image& expected,
                                    int tolerance) {
  tPictureDifference d;
  // The early return leaves pixels at 0, for which share() gives 1.0.
  if (actual.getWidth() != expected.getWidth() || actual.getHeight() != expected.getHeight()) {
    d.same_size = false;
    return d;
  }
  d.pixels = static_cast<long>(actual.getWidth() * actual.getHeight());
  for (std::uint32_t y = 0; y < actual.getHeight(); ++y)
    for (std::uint32_t x = 0; x < actual.getWidth(); ++x) {
      const Ogre::ColourValue a = actual.getColourAt(x, y, 0);
      const Ogre::ColourValue b = expected.getColourAt(x, y, 0);
      int step = 0;
      // Only red, green and blue count, alpha is ignored. Channels are floats from 0 to 1, so a
      // difference of 0.0353 becomes 9 steps; rounding keeps float noise from pushing a step of 8
      // over the tolerance.
      for (int c = 0; c < 3; ++c)
        step = std::max(step, static_cast<int>(std::lround(std::abs(a[c] - b[c]) * 255.0f)));
      // Steps within the tolerance are recorded here as well, so this can be above 0 with no
      // differing pixel.
      d.largest_step = std::max(d.largest_step, step);
      if (step > tolerance) ++d.differing_pixels;
    }
  return d;
}

bool pictures_match(const tPictureDifference& d, double max_share) {
  return d.same_size && d.share() <= max_share;
}

Ogre::Image render_picture(Ogre::Camera* camera) {
  auto& textures = Ogre::TextureManager::getSingleton();
  Ogre::TexturePtr texture = textures.getByName(TEXTURE, Ogre::RGN_INTERNAL);
  if (!texture)
    texture = textures.createManual(TEXTURE, Ogre::RGN_INTERNAL, Ogre::TEX_TYPE_2D, WIDTH, HEIGHT,
                                    0, Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET);
  Ogre::RenderTexture* target = texture->getBuffer()->getRenderTarget();
  // Ogre refuses a second viewport at the same z-order, so the reused texture has to start without
  // one.
  target->removeAllViewports();
  // The camera remembers the viewport it was last drawn into; it gets its
  // own back afterwards.
  Ogre::Viewport* previous = camera->getViewport();
  Ogre::Viewport* viewport = target->addViewport(camera);
  viewport->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 1));
  viewport->setClearEveryFrame(true);
  const Ogre::Real aspect = camera->getAspectRatio();
  const bool automatic = camera->getAutoAspectRatio();
  camera->setAutoAspectRatio(false);
  // The cast matters: 320 / 240 in unsigned numbers is 1, not 1.333.
  camera->setAspectRatio(static_cast<Ogre::Real>(WIDTH) / HEIGHT);
  // The debug panels show whatever earlier frames left in them: not in a
  // golden picture.
  std::vector<Ogre::Overlay*> hidden;
  for (const char* name : {"Debug/Info", "Core/DebugOverlay"}) {
    Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName(name);
    // Only panels that were visible are remembered, so one that was already hidden is not shown
    // afterwards.
    if (overlay && overlay->isVisible()) {
      overlay->hide();
      hidden.push_back(overlay);
    }
  }
  target->update();
  for (Ogre::Overlay* overlay : hidden) overlay->show();
  Ogre::Image image(Ogre::PF_BYTE_RGBA, WIDTH, HEIGHT);
  texture->getBuffer()->blitToMemory(image.getPixelBox());
  // This destroys the viewport the camera now points to, so the previous one has to be handed back
  // right after.
  target->removeAllViewports();
  camera->_notifyViewport(previous);
  camera->setAspectRatio(aspect);
  camera->setAutoAspectRatio(automatic);
  return image;
}

std::string check_golden_picture(Ogre::Camera* camera, const std::string& name) {
  Ogre::Image picture = render_picture(camera);
  const std::filesystem::path golden =
      source_dir() / "tests" / "rendering" / "golden" / (name + ".png");
  const char* update = std::getenv("VELMORA_UPDATE_GOLDEN");
  // Only the exact value 1 writes pictures. This comes before the check for the file, so a new
  // picture can be created this way.
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    picture.save(golden.string());
    return {};
  }
  if (!std::filesystem::exists(golden))
    return "no golden picture " + golden.string() + " (VELMORA_UPDATE_GOLDEN=1 writes it)";
  Ogre::Image expected;
  std::ifstream file(golden, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string data = bytes.str();
  // The stream reads the bytes in place and does not free them, so data must stay alive until the
  // load is done.
  Ogre::DataStreamPtr stream(
      new Ogre::MemoryDataStream(const_cast<char*>(data.data()), data.size(), false, true));
  expected.load(stream, "png");
  const tPictureDifference d = compare_pictures(picture, expected);
  if (pictures_match(d)) return {};
  const char* tmp = std::getenv("TEST_TMPDIR");
  const std::filesystem::path kept =
      std::filesystem::path(tmp ? tmp : "/tmp") / (name + "_actual.png");
  picture.save(kept.string());
  std::ostringstream what;
  what << name << ": " << d.differing_pixels << " of " << d.pixels
       << " pixels differ (largest step " << d.largest_step << "); the picture is in " << kept;
  return what.str();
}

}  // namespace vtest
