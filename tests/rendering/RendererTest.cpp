// OGRE's start-up, the resource groups and the renderer with its window.

#include "LogCapture.h"
#include "RenderingTestSupport.h"
#include "TestPaths.h"
#include "rendering/OgreRootGuard.h"

#include "rendering/RenderingPch.h"

#include <OgreCodec.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace vtest {
namespace {

TEST(OgreRootGuard, VersionTextAndLocationTable) {
  EXPECT_EQ(ov::get_version_string(), "P3010G");
  const auto locations = ov::startup_resource_locations("C:\\games\\velmora");
  // An assertion, since the entries below are read by fixed index up to 28. Those indices also
  // hold the order of the table in place.
  ASSERT_EQ(locations.size(), 29u);
  EXPECT_EQ(locations[0].location, "./packed/OgreCore.zip");
  EXPECT_EQ(locations[0].type, "Zip");
  EXPECT_EQ(locations[0].group, "Bootstrap");
  EXPECT_EQ(locations[14].group, "stadium_big");
  EXPECT_EQ(locations[24].group, "SoundFiles");
  EXPECT_EQ(locations[27].group, "TempSounds");
  // The game's own folder comes last, with its backslashes turned into forward slashes.
  EXPECT_EQ(locations[28].location, "C:/games/velmora");
  // Every declared folder of the table exists in the staged game.
  for (std::size_t i = 0; i + 1 < locations.size(); ++i)
    EXPECT_TRUE(std::filesystem::exists(stage_dir() / locations[i].location))
        << locations[i].location;
}

TEST(OgreRootGuard, SecondGuardOwnsNothingAndDeletesNothing) {
  test_renderer();
  Ogre::Root* root = Ogre::Root::getSingletonPtr();
  ASSERT_NE(root, nullptr);
  // A copy of the group names, to show that the second guard neither adds a group nor removes one.
  const auto groups = Ogre::ResourceGroupManager::getSingleton().getResourceGroups();
  {
    // The block ends the second guard's life before the checks. OGRE allows one root at a time, so
    // a guard that finds one running must leave it alone when it goes.
    ov::OgreRootGuard second;
    EXPECT_FALSE(second.owns_root());
  }
  EXPECT_EQ(Ogre::Root::getSingletonPtr(), root);
  EXPECT_EQ(Ogre::ResourceGroupManager::getSingleton().getResourceGroups(), groups);
  EXPECT_TRUE(test_renderer().get_root_guard().owns_root());
}

TEST(OgreRootGuard, RenderSystemCodecAndGroupsAreUp) {
  test_renderer();
  Ogre::Root& root = Ogre::Root::getSingleton();
  ASSERT_NE(root.getRenderSystem(), nullptr);
  EXPECT_NE(root.getRenderSystem()->getName().find("OpenGL"), std::string::npos);
  EXPECT_TRUE(Ogre::Codec::isCodecRegistered("png"));
  auto& groups = Ogre::ResourceGroupManager::getSingleton();
  for (const char* group : {"Bootstrap", "ball", "stadiums", "stadium_big", "player", "fan",
                            "trikots", "SoundFiles", "MenuSound", "GameSound", "TempSounds"})
    EXPECT_TRUE(groups.resourceGroupExists(group)) << group;
  EXPECT_NE(Ogre::MaterialManager::getSingleton().getByName("defaultWhiteTransparent"), nullptr);
  EXPECT_NE(Ogre::MaterialManager::getSingleton().getByName("Core/StatsPanel", "Bootstrap"),
            nullptr);
}

TEST(OgreRootGuard, FontsCoverLatin1AndLatinExtendedA) {
  test_renderer();
  for (const char* name : {"consolas", "consolas_", "BlueHighway"}) {
    Ogre::FontPtr font = Ogre::FontManager::getSingleton().getByName(name);
    ASSERT_TRUE(font) << name;
    EXPECT_EQ(font->getType(), Ogre::FT_TRUETYPE);
    // The glyphs' places in the font texture are known after loading, when the texture is drawn
    // from the font file.
    font->load();
    // Ł (U+0141), Ó (U+00D3), ß (U+00DF) and ž (U+017E) have glyphs of their own.
    for (Ogre::Font::CodePoint cp : {0x141u, 0xD3u, 0xDFu, 0x17Eu, 0x41u}) {
      const Ogre::Font::UVRect& uv = font->getGlyphTexCoords(cp);
      // A glyph with a place in the texture has a width above 0. Plain A, U+0041, is checked along
      // with the accented letters as the ordinary case.
      EXPECT_GT(uv.right - uv.left, 0.0f) << name << " U+" << std::hex << cp;
    }
  }
}

TEST(OgreRootGuard, AFileOfAnotherGroupIsFound) {
  test_renderer();
  // A shirt texture in "trikots" used by a material of the group "player".
  const char* tmp = std::getenv("TEST_TMPDIR");
  const std::filesystem::path folder = std::filesystem::path(tmp ? tmp : "/tmp") / "trikots";
  std::filesystem::create_directories(folder);
  Ogre::Image image(Ogre::PF_BYTE_RGBA, 4, 2);
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) image.setColourAt(Ogre::ColourValue::Red, x, y, 0);
  image.save((folder / "cross_group_shirt.png").string());
  auto& groups = Ogre::ResourceGroupManager::getSingleton();
  // The folder is added to "trikots" alone. The material below belongs to "player", so its texture
  // can be found only if the search goes on into other groups.
  groups.addResourceLocation(folder.string(), "FileSystem", "trikots");
  Ogre::MaterialPtr material =
      Ogre::MaterialManager::getSingleton().create("cross_group_material", "player");
  material->getTechnique(0)->getPass(0)->createTextureUnitState("cross_group_shirt.png");
  material->load();
  // The texture is registered under the group of the material that asked for it, although its file
  // lies in another one. It is looked up, and later removed, under "player".
  Ogre::TexturePtr texture =
      Ogre::TextureManager::getSingleton().getByName("cross_group_shirt.png", "player");
  ASSERT_TRUE(texture);
  EXPECT_TRUE(texture->isLoaded());
  EXPECT_EQ(texture->getWidth(), 4u);
  EXPECT_EQ(texture->getHeight(), 2u);
  // A file no group has stays missing.
  EXPECT_THROW(groups.openResource("no_such_file.png", "player"), Ogre::FileNotFoundException);
  // The test's own pointers are let go along with the managers' entries, so that nothing keeps the
  // texture or the material alive. The location is removed last, which leaves the groups as other
  // tests expect them.
  texture.reset();
  Ogre::MaterialManager::getSingleton().remove(material);
  material.reset();
  Ogre::TextureManager::getSingleton().remove("cross_group_shirt.png", "player");
  groups.removeResourceLocation(folder.string(), "trikots");
}

TEST(Ogre3DRenderer, WindowSceneCameraAndViewport) {
  ov::Ogre3DRenderer& r = test_renderer();
  ASSERT_NE(r.get_window(), nullptr);
  EXPECT_EQ(r.get_window()->getName(), "Velmora: Kestrel Cup");
  EXPECT_NE(r.get_window_handle(), 0u);
  EXPECT_EQ(r.get_scene_manager()->getName(), "camera_scene");
  EXPECT_EQ(r.get_camera()->getName(), "primary_camera");
  EXPECT_EQ(r.get_viewport()->getCamera(), r.get_camera());
  EXPECT_EQ(r.get_viewport()->getBackgroundColour(), Ogre::ColourValue(0, 0, 0, 1));
  EXPECT_NE(r.get_debug_overlay(), nullptr);
  EXPECT_TRUE(Ogre::OverlayManager::getSingleton().getByName("Debug/Info")->isVisible());
}

TEST(Ogre3DRenderer, WindowSizeFromParameters) {
  using P = Ogre::NameValuePairList;
  // With no sizes given the window is 1024 by 768. A zero in either size drops both and gives 1024
  // by 576, so 1280 by 0 does not keep its 1280. The fullscreen flag is read independently of
  // that.
  struct Case {
    P parameters;
    unsigned width, height;
    bool fullscreen;
  } cases[] = {
      {P{}, 1024, 768, false},
      {P{{"width", "800"}, {"height", "600"}}, 800, 600, false},
      {P{{"width", "0"}, {"height", "600"}}, 1024, 576, false},
      {P{{"width", "1280"}, {"height", "0"}, {"fullscreen", "true"}}, 1024, 576, true},
  };
  for (const Case& c : cases) {
    const auto size = ov::Ogre3DRenderer::window_size(c.parameters);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_EQ(size.fullscreen, c.fullscreen);
  }
}

TEST(Ogre3DRenderer, TextureQualityFoldersAndRefusal) {
  ov::Ogre3DRenderer& r = test_renderer();
  auto& groups = Ogre::ResourceGroupManager::getSingleton();
  const auto has_location = [&](const std::string& group, const std::string& folder) {
    // Folder names are compared as plain text, so a slash at the end counts: "stadium_big/" has to
    // be asked for with it.
    for (const auto& l : groups.getResourceLocationList(group))
      if (l.archive->getName() == folder) return true;
    return false;
  };
  // The renderer is shared between the tests, and the steps below count on starting at the lowest
  // quality. Each test that changes it has to set it back.
  ASSERT_EQ(r.get_texture_quality(), 0);
  {
    LogCapture log;
    // Asking for the quality already in use succeeds but does no work, which the missing log line
    // shows.
    EXPECT_TRUE(r.set_texture_quality(0));
    EXPECT_FALSE(log.contains("CHANGE_TEXTURE_QUALITY"));
  }
  {
    LogCapture log;
    EXPECT_TRUE(r.set_texture_quality(3));
    EXPECT_TRUE(log.contains("CHANGE_TEXTURE_QUALITY"));
  }
  EXPECT_TRUE(has_location("trikots", "./media/textures/dev/player/trikots/TeamNumbers"));
  EXPECT_TRUE(has_location("stadium_big", "./media/textures/dev/stadium/stadium_big/"));
  // A switch replaces the folders and does not just add new ones. With both in the group, a
  // texture could still be read from the old folder.
  EXPECT_FALSE(has_location("ball", "./media/textures/low/ball"));
  // Out of range: refused before anything changes.
  for (int bad : {4, -1, 99}) {
    LogCapture log;
    EXPECT_FALSE(r.set_texture_quality(bad));
    EXPECT_EQ(r.get_texture_quality(), 3);
    // The quality is 3 from the step above, and its folder must still be in place after a refused
    // value.
    EXPECT_TRUE(has_location("ball", "./media/textures/dev/ball"));
    EXPECT_FALSE(log.contains("CHANGE_TEXTURE_QUALITY"));
  }
  EXPECT_THROW(ov::Ogre3DRenderer::texture_quality_to_string(4), Ogre::UnimplementedException);
  EXPECT_TRUE(r.set_texture_quality(0));
  EXPECT_TRUE(has_location("ball", "./media/textures/low/ball"));
  EXPECT_FALSE(has_location("ball", "./media/textures/dev/ball"));
}

TEST(Ogre3DRenderer, LoadedTexturesFollowTheQualityAtOnce) {
  ov::Ogre3DRenderer& r = test_renderer();
  const int start = r.get_texture_quality();
  ASSERT_TRUE(r.set_texture_quality(0));
  auto& textures = Ogre::TextureManager::getSingleton();
  Ogre::TexturePtr field = textures.load("field_0.png", "stadium_big");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->getWidth(), 550u);
  // A texture made in code has no file to come back from: it is kept.
  Ogre::TexturePtr made = textures.createManual("quality_switch_made", Ogre::RGN_DEFAULT,
                                                Ogre::TEX_TYPE_2D, 8, 4, 0, Ogre::PF_BYTE_RGBA);
  ASSERT_TRUE(made);
  // Whether OGRE calls a texture made by hand loaded is not laid down here. The state is noted as
  // found and must stay the same through the switches.
  const bool made_loaded = made->isLoaded();
  // The staged court paint is 550x300 low, 1100x600 medium, 2200x1200 high
  // and dev; each switch reads the loaded texture from the new folder.
  const struct {
    // Each step has another size than the one before it, 550 to 2200 to 1100 to 550 to 2200 to
    // 550, so a switch that did not read the file again would be seen. Qualities 2 and 3 share a
    // size and therefore do not follow each other.
    int quality;
    unsigned width, height;
  } steps[] = {{2, 2200, 1200}, {1, 1100, 600}, {0, 550, 300}, {3, 2200, 1200}, {0, 550, 300}};
  for (const auto& s : steps) {
    SCOPED_TRACE("quality " + std::to_string(s.quality));
    ASSERT_TRUE(r.set_texture_quality(s.quality));
    EXPECT_TRUE(field->isLoaded());
    EXPECT_EQ(field->getWidth(), s.width);
    EXPECT_EQ(field->getHeight(), s.height);
    // The texture object stays the same and has its content replaced, so materials that hold a
    // pointer to it show the new quality without being set again.
    EXPECT_EQ(textures.getByName("field_0.png", "stadium_big"), field);
    EXPECT_EQ(made->isLoaded(), made_loaded);
    EXPECT_EQ(made->getWidth(), 8u);
  }
  textures.remove(made);
  r.set_texture_quality(start);
}

TEST(Ogre3DRenderer, DebugTextShowsOnlyWhileSwitchedOn) {
  ov::Ogre3DRenderer& r = test_renderer();
  auto& overlays = Ogre::OverlayManager::getSingleton();
  Ogre::OverlayElement* text = overlays.getOverlayElement("Debug/InfoText");
  // Text and caption may be left over from other users of the shared renderer, so both are emptied
  // before the first check.
  r.clear_debug_text();
  text->setCaption("");
  r.add_debug_text("first");
  r.add_debug_text("second");
  // While the display is off, the update leaves the caption alone. The two lines are kept, and
  // appear after the switch below without being added again.
  r.update_stats();
  EXPECT_EQ(std::string(text->getCaption()), "");
  r.show_debug_info(true);
  EXPECT_TRUE(r.get_debug_overlay()->isVisible());
  // The panels' fonts are set when they first show, not at start-up.
  for (const char* name : {"Debug/InfoText", "Core/AverageFps", "Core/NumBatches"}) {
    auto* area = dynamic_cast<Ogre::TextAreaOverlayElement*>(overlays.getOverlayElement(name));
    ASSERT_NE(area, nullptr) << name;
    EXPECT_TRUE(area->getFont()) << name;
  }
  r.update_stats();
  EXPECT_EQ(std::string(text->getCaption()), "first\nsecond\n");
  // Only the start of the caption is compared, as the number after it depends on what was last
  // rendered.
  EXPECT_EQ(std::string(overlays.getOverlayElement("Core/NumBatches")->getCaption())
                .rfind("Batch Count: ", 0),
            0u);
  render_frame();
  r.show_debug_info(false);
  EXPECT_FALSE(r.get_debug_overlay()->isVisible());
  r.clear_debug_text();
}

TEST(Ogre3DRenderer, MissingStatisticsElementIsLoggedOnceAndNeverThrows) {
  ov::Ogre3DRenderer& r = test_renderer();
  auto& overlays = Ogre::OverlayManager::getSingleton();
  Ogre::OverlayElement* tris = overlays.getOverlayElement("Core/NumTris");
  Ogre::OverlayContainer* parent = tris->getParent();
  // The element is taken out of its parent before it is destroyed, so the parent keeps no pointer
  // to it. The parent itself is remembered to put the new element in the same place.
  parent->removeChild("Core/NumTris");
  overlays.destroyOverlayElement(tris);
  {
    LogCapture log;
    // Three updates fail in the same way, but the log may hold one report: with one per frame it
    // would soon be full. The failure is shown in the caption instead.
    for (int frame = 0; frame < 3; ++frame) EXPECT_NO_THROW(r.update_stats());
    EXPECT_EQ(std::string(overlays.getOverlayElement("Debug/InfoText")->getCaption()),
              "FAILED UPDATING STATS DISPLAY");
    int reports = 0;
    for (const auto& record : log.records)
      if (record.text.find("FAILED UPDATING STATS DISPLAY") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
  }
  // The element comes back; the captions are written again.
  auto* again = overlays.createOverlayElement("TextArea", "Core/NumTris");
  // The new element has the old name, by which the update finds it. It also puts the shared panel
  // back in order for other tests.
  parent->addChild(again);
  r.update_stats();
  EXPECT_EQ(std::string(again->getCaption()).rfind("Triangle Count: ", 0), 0u);
}

TEST(SdlWindow, ResizeReachesOgreAndClosingEndsTheLoop) {
  ov::Ogre3DRenderer& r = test_renderer();
  ov::SdlWindow& window = test_window();
  // Takes the events already waiting out of the queue, so that the resize seen below is the one
  // asked for next.
  window.pump();
  window.set_size(800, 600);
  ov::SdlWindow::tEvents events;
  // The window system may report the new size with a delay. Up to 200 tries with 5 milliseconds
  // between them wait about a second before the test gives up.
  for (int i = 0; i < 200 && !events.resized; ++i) {
    events = window.pump();
    if (!events.resized) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(events.resized);
  EXPECT_EQ(events.width, 800u);
  EXPECT_EQ(events.height, 600u);
  // The event alone does not change OGRE's window. The caller has to pass it on with this call,
  // after which the render window and the camera's aspect ratio follow.
  r.window_resized();
  render_frame();
  EXPECT_EQ(r.get_window()->getWidth(), 800u);
  EXPECT_EQ(r.get_window()->getHeight(), 600u);
  EXPECT_FLOAT_EQ(r.get_camera()->getAspectRatio(), 800.0f / 600.0f);
  window.set_size(1024, 768);
  // The old size is restored for the other tests and waited for in the same way, so that OGRE is
  // told once the window has really changed.
  for (int i = 0; i < 200 && !window.pump().resized; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  r.window_resized();

  ov::SdlWindow::request_quit();
  // The request is reported by one pump and is then used up. If it stayed set, a later loop over
  // the same window would end at once.
  EXPECT_TRUE(window.pump().quit);
  EXPECT_FALSE(window.pump().quit);
}

}  // namespace
}  // namespace vtest
