// The scene camera and the overlay texts that follow scene objects.

#include "RenderingTestSupport.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/OgreText.h"

#include "rendering/RenderingPch.h"

#include <gtest/gtest.h>

namespace vtest {
namespace {

// Each test gets its own renderer space on top of the shared test renderer. The camera is a plain
// pointer obtained from space, so it may be used only between SetUp and TearDown.
class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ov::MVCRendererOgre3D::tConstruction c;
    c.renderer = &test_renderer();
    space = qapf::SmartPtr<ov::MVCRendererOgre3D>(new ov::MVCRendererOgre3D(c));
    camera = space->get_camera();
  }
  // The space is dropped here and not left to the fixture's destructor, so a derived fixture can
  // first remove its own scene objects and then call this.
  void TearDown() override { space = nullptr; }
  Ogre::SceneManager* scene() const { return test_renderer().get_scene_manager(); }

  qapf::SmartPtr<ov::MVCRendererOgre3D> space;
  ov::Ogre3DCamera* camera = nullptr;
};

using SceneCamera = SceneFixture;

TEST_F(SceneCamera, StartsAtFiftyLookingAtTheOriginThenTakesItsFirstState) {
  Ogre::SceneNode* node = camera->get_node();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_EQ(camera->get_ogre_camera(), test_renderer().get_camera());
  EXPECT_FLOAT_EQ(camera->get_ogre_camera()->getNearClipDistance(), 0.25f);
  EXPECT_FLOAT_EQ(camera->get_ogre_camera()->getFarClipDistance(), 165.0f);
  EXPECT_EQ(node->getPosition(), Ogre::Vector3(50, 50, 50));
  const Ogre::Vector3 look = node->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
  EXPECT_TRUE(look.positionEquals(Ogre::Vector3(-1, -1, -1).normalisedCopy(), 1e-4f));

  // No state has been set yet, so the blend runs between default states and the 0.3 does not show
  // in the result. The interpolate call works out the state and frame_update then writes it to the
  // node; the starting pose at 50 is replaced only by the second call.
  camera->interpolate(0.3f);
  camera->frame_update(0.016f);
  EXPECT_TRUE(node->getPosition().positionEquals(Ogre::Vector3(10, 10, 10), 1e-5f));
  const Ogre::Vector3 down = node->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
  // The sine of 45 degrees is 0.7071, so a unit look vector has a y of about -0.7071.
  EXPECT_NEAR(down.y, -std::sin(Ogre::Math::PI / 4), 1e-4f);  // 45 degrees down
  EXPECT_NEAR(Ogre::Degree(camera->get_ogre_camera()->getFOVy()).valueDegrees(), 17.5f, 1e-4f);
  // The light goes with the camera and shines where it looks.
  Ogre::Light* light = camera->get_light();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->getName(), "camera_light");
  // No frame is drawn in this test, so the node's transform is brought up to date by hand before
  // the derived direction is read.
  light->getParentSceneNode()->_update(true, false);
  EXPECT_TRUE(light->getDerivedDirection().positionEquals(down, 1e-4f));
}

TEST_F(SceneCamera, InterpolatesBetweenTheLastTwoStatesAndCuts) {
  ov::tCameraState a, b;
  a.set_position(Ogre::Vector3(0, 5, 0));
  a.set_fov(Ogre::Degree(20));
  b.set_position(Ogre::Vector3(10, 5, 20));
  b.set_fov(Ogre::Degree(40));
  b.yaw(Ogre::Degree(90), true);
  // The cut puts a at both ends of the blend; set_state then makes b the newer end and leaves a as
  // the older one. For alpha 0.25 this gives x = 0 + 0.25 * 10 = 2.5, z = 0.25 * 20 = 5 and a
  // field of view of 20 + 0.25 * 20 = 25 degrees.
  camera->cut_to_state(a);
  camera->set_state(b);
  struct Case {
    float alpha;
    Ogre::Vector3 position;
    float fov;
  } cases[] = {{0.0f, {0, 5, 0}, 20}, {1.0f, {10, 5, 20}, 40}, {0.25f, {2.5f, 5, 5}, 25}};
  for (const Case& c : cases) {
    camera->interpolate(c.alpha);
    const ov::tCameraState& s = camera->get_interpolated_state();
    EXPECT_TRUE(s.get_position().positionEquals(c.position, 1e-5f)) << c.alpha;
    EXPECT_NEAR(Ogre::Degree(s.get_fov()).valueDegrees(), c.fov, 1e-3f) << c.alpha;
  }
  // At alpha 1 the rotation must be that of b, the 90 degree yaw included; the cases above look
  // only at position and field of view.
  camera->interpolate(1.0f);
  EXPECT_TRUE(camera->get_interpolated_state().get_orientation().equals(b.get_orientation(),
                                                                        Ogre::Radian(1e-4f)));
  // After a cut both ends are b, so the result may not depend on alpha.
  camera->cut_to_state(b);
  for (float alpha : {0.0f, 0.4f, 1.0f}) {
    camera->interpolate(alpha);
    EXPECT_TRUE(
        camera->get_interpolated_state().get_position().positionEquals(b.get_position(), 1e-6f));
  }
  // While the apply flag is off the node stays.
  camera->set_apply(false);
  // This test has not called frame_update before, so the node is still at its starting place while
  // the interpolated state is at b. An update that ignored the flag would therefore move it and be
  // noticed.
  const Ogre::Vector3 before = camera->get_node()->getPosition();
  camera->frame_update(0.0f);
  EXPECT_EQ(camera->get_node()->getPosition(), before);
  // The new angle is in the current state at once, without an interpolate call: 30 degrees are pi
  // / 6 = 0.5236 radians.
  camera->set_fov(Ogre::Degree(30));
  EXPECT_NEAR(camera->get_current_state().get_fov().valueRadians(), 0.5236f, 1e-4f);
}

class OverlayText : public SceneFixture {
 protected:
  void SetUp() override {
    // The base goes first because it sets the camera used below.
    SceneFixture::SetUp();
    ov::tCameraState s;
    s.move_to_look_at(Ogre::Vector3(0, 2, 10), Ogre::Vector3(0, 0.5f, 0.001f));
    camera->cut_to_state(s);
    camera->interpolate(1.0f);
    camera->frame_update(0.0f);
    entity = scene()->createEntity(Ogre::SceneManager::PT_CUBE);
    node = scene()->getRootSceneNode()->createChildSceneNode();
    node->setScale(0.01f, 0.01f, 0.01f);
    node->attachObject(entity);
    // Gives the cube its world transform without drawing a frame, so that a text can be placed
    // from it straight away.
    node->_update(true, false);
  }
  // The entity is detached before its node is destroyed, and the base runs last so that the space
  // outlives both.
  void TearDown() override {
    node->detachAllObjects();
    scene()->destroySceneNode(node);
    scene()->destroyEntity(entity);
    SceneFixture::TearDown();
  }
  Ogre::Entity* entity = nullptr;
  Ogre::SceneNode* node = nullptr;
};

// The width is that of the widest line and the height adds up per line: "ab\ncde" is as wide as
// "cde" and twice as high. A blank is as wide as a zero.
TEST_F(OverlayText, MeasuresLinesAndBlanks) {
  Ogre::FontPtr font = Ogre::FontManager::getSingleton().getByName("consolas");
  font->load();
  float w1 = 0, h1 = 0, w2 = 0, h2 = 0, wb = 0, hb = 0, w0 = 0, h0 = 0;
  ov::OgreText::measure(*font, "ab\ncde", w1, h1);
  ov::OgreText::measure(*font, "cde", w2, h2);
  EXPECT_FLOAT_EQ(w1, w2);
  EXPECT_FLOAT_EQ(h1, 2 * h2);
  ov::OgreText::measure(*font, "a b", wb, hb);
  ov::OgreText::measure(*font, "a0b", w0, h0);
  EXPECT_FLOAT_EQ(wb, w0);
  // A name with Latin Extended-A counts its letters, not its bytes.
  float wn = 0, hn = 0, wa = 0, ha = 0;
  // The two escaped bytes are one letter in UTF-8, so both names have six letters; a count of
  // bytes would give seven.
  ov::OgreText::measure(*font, "\xC5\x81ukasz", wn, hn);
  ov::OgreText::measure(*font, "Lukasz", wa, ha);
  EXPECT_FLOAT_EQ(wn, wa);  // a monospaced font
}

TEST_F(OverlayText, FollowsTheObjectAndHidesBehindTheCamera) {
  ov::OgreText text(test_renderer().get_camera(), "label", entity, "\xC3\x93lafsson", "consolas",
                    Ogre::ColourValue::White, 16);
  EXPECT_EQ(text.get_overlay()->getName(), "label_TitleOverlay");
  EXPECT_EQ(text.get_container()->getName(), "label_TitleContainer");
  EXPECT_EQ(text.get_text_area()->getName(), "label_TitleTextArea");
  EXPECT_EQ(text.get_text_area()->getCaption(), Ogre::DisplayString("\xC3\x93lafsson"));
  EXPECT_GT(text.get_text_width(), 0.0f);
  // Sizes are fractions of the window: 16 pixels of 768 are about 0.0208.
  EXPECT_NEAR(text.get_text_height(), 16.0f / 768.0f, 1e-5f);
  text.update();
  EXPECT_TRUE(text.get_overlay()->isVisible());
  // The object straight ahead: the text stands centred over the box's top.
  const float left = text.get_container()->getLeft();
  EXPECT_NEAR(left + text.get_text_width() / 2, 0.5f, 2.0f / 1024);
  EXPECT_NEAR(text.get_container()->getTop(), 0.5f, 2.0f / 768);
  EXPECT_FLOAT_EQ(left * 1024, std::floor(left * 1024));  // whole pixels
  const float top = text.get_container()->getTop();
  text.anchor = ov::OgreText::ANCHOR_BOTTOM;
  text.update();
  // The bottom anchor lifts the container by the text's own height, so its lower edge comes to
  // where its top was. The 1.5 pixels leave room for rounding.
  EXPECT_NEAR(text.get_container()->getTop(), top - text.get_text_height(), 1.5f / 768);

  // Behind the camera: hidden; turned back towards it: shown again.
  ov::tCameraState away;
  // The eye stays in place and looks along +z, which puts the cube at the origin behind it.
  away.move_to_look_at(Ogre::Vector3(0, 2, 10), Ogre::Vector3(0, 2, 20));
  camera->cut_to_state(away);
  camera->interpolate(1.0f);
  camera->frame_update(0.0f);
  text.update();
  EXPECT_FALSE(text.get_overlay()->isVisible());
  // Disabled: the overlay stays as it was.
  text.enabled = false;
  ov::tCameraState back;
  back.move_to_look_at(Ogre::Vector3(0, 2, 10), Ogre::Vector3(0, 0.5f, 0.001f));
  camera->cut_to_state(back);
  camera->interpolate(1.0f);
  camera->frame_update(0.0f);
  text.update();
  // The cube is in view again, yet the overlay keeps the hidden state of the last enabled update.
  // Only the update after enabling shows it.
  EXPECT_FALSE(text.get_overlay()->isVisible());
  text.enabled = true;
  text.update();
  EXPECT_TRUE(text.get_overlay()->isVisible());
  // Out of the scene: hidden.
  node->detachObject(entity);
  text.update();
  EXPECT_FALSE(text.get_overlay()->isVisible());
  node->attachObject(entity);
  text.set_text("ab\ncde");
  // Two lines of 16 pixels make 32. There is no update call in between, so set_text itself must
  // measure the text and resize the container.
  EXPECT_NEAR(text.get_text_height(), 32.0f / 768.0f, 1e-5f);
  EXPECT_NEAR(text.get_container()->getHeight(), text.get_text_height(), 1e-6f);
}

}  // namespace
}  // namespace vtest
