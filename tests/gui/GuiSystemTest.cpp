// MyGUI's start-up on our core files, the layers and the scaled screen
// layer with the mouse mapped back through it.
#include "GuiTestSupport.h"
#include "gui/LayerScale.h"
#include "gui/ScaledLayer.h"

#include <MyGUI.h>
#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgrePass.h>
#include <OgreRenderWindow.h>
#include <OgreTechnique.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using ov::gui::compute_layer_scale;
using ov::gui::tLayerScale;

// The scale is layout units per window pixel, 768 / height, and the offset centres the 1024 units
// of the design width: (1024 - width * scale) / 2. For 1280x720 that is 768 / 720 = 1.0667 and
// (1024 - 1365.33) / 2 = -170.67.
TEST(LayerScale, FillsTheHeightAndCentresTheDesignArea) {
  struct tCase {
    int width, height;
    float scale, offset_x;
  };
  const tCase cases[] = {
      {1024, 768, 1.0f, 0.0f},               // 4:3 at design size
      {1280, 720, 1.0666667f, -170.66667f},  // 16:9: bands either side
      {1280, 800, 0.96f, -102.4f},           // 16:10
      {800, 600, 1.28f, 0.0f},               // 4:3, smaller
      {1280, 1024, 0.75f, 32.0f},            // 5:4: the sides are cut
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const tLayerScale s = compute_layer_scale(c.width, c.height);
    EXPECT_NEAR(s.scale_x, c.scale, 1e-4f);
    EXPECT_NEAR(s.scale_y, c.scale, 1e-4f);
    EXPECT_NEAR(s.offset_x, c.offset_x, 1e-3f);
    EXPECT_EQ(s.offset_y, 0.0f);
    // The design area's corners land on the window's height and centre.
    EXPECT_NEAR(s.to_window_y(768.0f), float(c.height), 1e-2f);
    // Equal margins on both sides prove the centring. At 1280x720 the design area runs from 160 to
    // 1120, which leaves 160 pixels either side; at 1280x1024 both margins are negative, as the
    // sides are cut.
    const float left = s.to_window_x(0.0f), right = s.to_window_x(1024.0f);
    EXPECT_NEAR(left, float(c.width) - right, 1e-2f);
    // And back.
    EXPECT_NEAR(s.to_layout_x(s.to_window_x(300.0f)), 300.0f, 1e-3f);
  }
  // A window without width or height has no usable scale, so the mapping falls back to identity.
  EXPECT_TRUE(compute_layer_scale(0, 768).is_identity());
  EXPECT_TRUE(compute_layer_scale(1024, 0).is_identity());
}

// Where the log is read from (past errors a test caused on purpose).
size_t g_log_mark = 0;

// Every "Error" line of MyGUI's log past the mark, joined.
std::string mygui_errors() {
  // The mark is clamped to the text's size because substr throws when its start lies past the end.
  // A log that is now shorter than the mark therefore reads as having no errors.
  const std::string text = vtest::read_file(vtest::gui_log_path());
  std::istringstream log(text.substr(std::min(g_log_mark, text.size())));
  std::string line, errors;
  while (std::getline(log, line))
    if (line.find("Error") != std::string::npos || line.find("Critical") != std::string::npos)
      errors += line + "\n";
  return errors;
}

// A frame is drawn before the log is read, so that errors raised while drawing count as well as
// those of the start-up.
TEST(GuiSystem, StartsOnOurResourcesWithoutErrors) {
  ov::gui::GuiSystem& gui = vtest::gui_system();
  ASSERT_TRUE(gui.is_started());
  vtest::render_gui_frame();
  EXPECT_EQ(mygui_errors(), "");

  MyGUI::LayerManager& layers = MyGUI::LayerManager::getInstance();
  const char* order[] = {"Back", "RTT_Test", "Main", "Popup", "Pointer"};
  // The count is asserted first, so the loop can't ask for a layer that doesn't exist. The order
  // matters, since MyGUI draws the layers from first to last and the pointer has to come out on
  // top.
  ASSERT_EQ(layers.getLayerCount(), std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(layers.getLayer(i)->getName(), order[i]);
  // With false, castType gives null for a layer of another type instead of throwing, so the check
  // fails cleanly.
  EXPECT_NE(layers.getByName("RTT_Test")->castType<ov::gui::ScaledLayer>(false), nullptr);

  for (const char* skin : {"StaticImage", "StaticText", "VovuvozaMessage", "ButtonVovuvozaBack",
                           "VovuvozaButton", "VovuvozaWrapText"})
    EXPECT_TRUE(MyGUI::SkinManager::getInstance().isExist(skin)) << skin;
  for (const char* font : {"VovuvozaMenu", "VovuvozaText"})
    EXPECT_NE(MyGUI::FontManager::getInstance().getByName(font), nullptr) << font;
  EXPECT_FALSE(MyGUI::PointerManager::getInstance().isVisible());
}

TEST(GuiSystem, AWidgetOnAMissingSkinShowsInTheLog) {
  // The log check above would catch a broken skin: MyGUI reports it there only.
  vtest::gui_system();
  MyGUI::Widget* w = MyGUI::Gui::getInstance().createWidget<MyGUI::Widget>(
      "NoSuchSkin", MyGUI::IntCoord(0, 0, 10, 10), MyGUI::Align::Default, "RTT_Test", "probe");
  vtest::render_gui_frame();
  const std::string errors = mygui_errors();
  // The widget goes before the check, so a failure doesn't leave it behind in the GUI that the
  // other tests share.
  MyGUI::Gui::getInstance().destroyWidget(w);
  EXPECT_NE(errors.find("NoSuchSkin"), std::string::npos) << errors;
  // Later tests check the log again, past this error.
  g_log_mark = vtest::read_file(vtest::gui_log_path()).size();
}

// The button covers 900 to 1000 by 700 to 740 in layout units, so its centre is (950, 720). At
// 1280x720 that maps to x = (950 + 170.67) / 1.0667 = 1050.6, rounded to 1051, and y = 720 /
// 1.0667 = 675.
TEST(GuiSystem, TheMouseFindsScaledWidgetsAtAnyAspect) {
  ov::gui::GuiSystem& gui = vtest::gui_system();
  MyGUI::Button* button = MyGUI::Gui::getInstance().createWidget<MyGUI::Button>(
      "VovuvozaButton", MyGUI::IntCoord(900, 700, 100, 40), MyGUI::Align::Default, "RTT_Test",
      "probe_button");
  struct tSize {
    unsigned width, height;
  };
  for (const tSize size : {tSize{1024, 768}, tSize{1280, 720}, tSize{800, 600}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    vtest::resize_gui_window(size.width, size.height);
    vtest::render_gui_frame();
    ASSERT_EQ(gui.get_view_width(), int(size.width));
    // Read anew for each size, because the resize above changes it.
    const tLayerScale s = gui.get_layer_scale();
    EXPECT_NEAR(s.scale_y, 768.0f / float(size.height), 1e-4f);
    // The button's centre and a point just left of it, in window pixels.
    const int cx = int(std::lround(s.to_window_x(950.0f)));
    const int cy = int(std::lround(s.to_window_y(720.0f)));
    // 898 lies two units left of the button's edge, and rounding down can only move the point
    // further away from it. At 1280x720 the point is pixel 1001, while the edge is at 1003.75.
    const int outside = int(std::floor(s.to_window_x(898.0f)));
    gui.inject_mouse_move(cx, cy);
    EXPECT_EQ(MyGUI::InputManager::getInstance().getMouseFocusWidget(), button);
    gui.inject_mouse_move(outside, cy);
    EXPECT_NE(MyGUI::InputManager::getInstance().getMouseFocusWidget(), button);
  }
  // The window outlives this test, so the design size is put back for the next one.
  MyGUI::Gui::getInstance().destroyWidget(button);
  vtest::resize_gui_window(1024, 768);
  EXPECT_EQ(mygui_errors(), "");
}

TEST(GuiSystem, AFrameFollowsAWindowResizedBehindItsBack) {
  ov::gui::GuiSystem& gui = vtest::gui_system();
  // Resize without telling the GUI (as if a resize event was missed).
  vtest::resize_gui_window(1280, 720, false);
  ASSERT_EQ(vtest::gui_renderer().get_window()->getWidth(), 1280u);
  EXPECT_EQ(gui.get_view_width(), 1024);
  // The frame itself compares the view with the window and takes over the new size; up to here the
  // GUI still works with the old width of 1024.
  gui.frame(0.016f);
  EXPECT_EQ(gui.get_view_width(), 1280);
  EXPECT_EQ(gui.get_view_height(), int(vtest::gui_renderer().get_window()->getHeight()));
  EXPECT_NEAR(gui.get_layer_scale().scale_y,
              768.0f / float(vtest::gui_renderer().get_window()->getHeight()), 1e-4f);
  vtest::resize_gui_window(1024, 768);
  gui.frame(0.016f);
  EXPECT_EQ(gui.get_view_width(), 1024);
}

// The brightest channel of the window's pixel at (x, y).
int window_brightness(int x, int y) {
  // Copies the whole window into RGBA bytes, four to a pixel, and leaves alpha out of the maximum.
  // In a window 1024 wide, pixel (512, 384) starts at byte (384 * 1024 + 512) * 4 = 1574912. The
  // coordinates aren't checked, so they must lie inside the window.
  Ogre::RenderWindow* window = vtest::gui_renderer().get_window();
  std::vector<unsigned char> pixels(size_t(window->getWidth()) * window->getHeight() * 4);
  Ogre::PixelBox box(window->getWidth(), window->getHeight(), 1, Ogre::PF_BYTE_RGBA, pixels.data());
  window->copyContentsToMemory(box, box);
  const unsigned char* p = &pixels[(size_t(y) * window->getWidth() + size_t(x)) * 4];
  return std::max({int(p[0]), int(p[1]), int(p[2])});
}

// A screen over a faded-out match: the scene's overlays (the fade, the
// players' name labels) lie under the GUI, never over it.
TEST(GuiSystem, TheGuiIsDrawnOverTheScenesOverlays) {
  vtest::gui_system();
  // At the design size a layout unit is one pixel, so the pixels probed below can be given in the
  // panel's own coordinates.
  vtest::resize_gui_window(1024, 768);
  Ogre::MaterialPtr black = Ogre::MaterialManager::getSingleton().create(
      "GuiTestBlackFade", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
  Ogre::Pass* pass = black->getTechnique(0)->getPass(0);
  pass->setLightingEnabled(false);
  pass->setDepthCheckEnabled(false);
  // Takes the manual black as the result whatever lies beneath, so the pass needs no texture.
  pass->createTextureUnitState()->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL,
                                                       Ogre::LBS_CURRENT, Ogre::ColourValue::Black);
  Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
  auto* panel = static_cast<Ogre::OverlayContainer*>(
      overlays.createOverlayElement("Panel", "GuiTestBlackPanel"));
  // Relative metrics make 1.0 by 1.0 the full window.
  panel->setMetricsMode(Ogre::GMM_RELATIVE);
  panel->setDimensions(1.0f, 1.0f);
  panel->setMaterialName("GuiTestBlackFade");
  Ogre::Overlay* fade = overlays.create("GuiTestFade");
  fade->add2D(panel);
  // OGRE allows overlay orders up to 650, so this one is close to the top of the scene's overlays.
  fade->setZOrder(600);

  // The panel covers 312 to 712 by 284 to 484, so (512, 384) is its centre and (100, 100) is well
  // outside it.
  MyGUI::Widget* box = MyGUI::Gui::getInstance().createWidget<MyGUI::Widget>(
      "VovuvozaPanel", MyGUI::IntCoord(312, 284, 400, 200), MyGUI::Align::Default, "RTT_Test",
      "probe_panel");
  vtest::render_gui_frame();
  const int panel_alone = window_brightness(512, 384);
  fade->show();
  vtest::render_gui_frame();
  const int panel_over_fade = window_brightness(512, 384);
  const int fade_beside = window_brightness(100, 100);
  // Everything is taken down before the checks, because a failing ASSERT returns at once and would
  // leave the black fade's objects in the shared scene.
  fade->hide();
  MyGUI::Gui::getInstance().destroyWidget(box);
  overlays.destroy(fade);
  overlays.destroyOverlayElement(panel);
  Ogre::MaterialManager::getSingleton().remove(black);

  // Without this a panel that draws nothing would be black both times, and the comparison with the
  // fade would pass without proving anything.
  ASSERT_GT(panel_alone, 40) << "the probe panel draws something";
  EXPECT_EQ(fade_beside, 0) << "the fade covers the scene";
  EXPECT_EQ(panel_over_fade, panel_alone);
}

// The shared GuiSystem object is stopped and started in place, so the reference other tests get
// from the support code stays valid and they find a running GUI again.
TEST(GuiSystem, ShutsDownAndStartsAgain) {
  ov::gui::GuiSystem& gui = vtest::gui_system();
  gui.shutdown();
  EXPECT_FALSE(gui.is_started());
  EXPECT_EQ(MyGUI::Gui::getInstancePtr(), nullptr);
  gui.shutdown();  // a second shut-down does nothing
  ov::gui::tGuiOptions options;
  options.log_file = vtest::gui_log_path();
  gui.start(vtest::gui_renderer().get_window(), vtest::gui_renderer().get_scene_manager(), options);
  EXPECT_TRUE(gui.is_started());
  vtest::render_gui_frame();
  EXPECT_EQ(mygui_errors(), "");
}

}  // namespace
