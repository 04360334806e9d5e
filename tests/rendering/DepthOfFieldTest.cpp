// The depth-of-field compositor on the window's viewport: it is there
// (added disabled, the log names the technique used), and once enabled with
// a focus point the picture stays sharp within the focus range and blurs
// outside it.

#include "LogCapture.h"
#include "RenderingTestSupport.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/PostEffects.h"
#include "scripting/CameraState.h"

#include "rendering/RenderingPch.h"

#include <OgreCompositorInstance.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace vtest {
namespace {

// Black and white vertical stripes, `stripes` of them, on a rectangle
// facing the camera (+z) at depth z.
Ogre::ManualObject* make_stripes(Ogre::SceneManager* scene, float left, float right, float bottom,
                                 float top, float z, int stripes) {
  Ogre::ManualObject* object = scene->createManualObject();
  object->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
  const float width = (right - left) / static_cast<float>(stripes);
  for (int i = 0; i < stripes; ++i) {
    const Ogre::ColourValue colour = i % 2 ? Ogre::ColourValue::White : Ogre::ColourValue::Black;
    const float x0 = left + width * static_cast<float>(i), x1 = x0 + width;
    const Ogre::uint32 base = static_cast<Ogre::uint32>(i * 4);
    for (const auto& [x, y] : {std::pair{x0, bottom}, {x1, bottom}, {x1, top}, {x0, top}}) {
      object->position(x, y, z);
      object->colour(colour);
    }
    object->quad(base, base + 1, base + 2, base + 3);
  }
  object->end();
  return object;
}

// The window's picture after one update without a swap.
std::vector<unsigned char> window_picture(int& width, int& height) {
  Ogre::RenderWindow* window = test_renderer().get_window();
  window->update(false);
  width = static_cast<int>(window->getWidth());
  height = static_cast<int>(window->getHeight());
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  const Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGB, rgb.data());
  window->copyContentsToMemory(Ogre::Box(0, 0, width, height), box);
  return rgb;
}

// Mean step of the green channel between neighbouring pixels of a row, over
// the middle rows of the columns from x0 to x1 (fractions of the width):
// high for sharp stripes, low for blurred ones.
double sharpness(const std::vector<unsigned char>& rgb, int width, int height, double x0,
                 double x1) {
  double sum = 0.0;
  long count = 0;
  for (int y = height * 2 / 5; y < height * 3 / 5; ++y)
    for (int x = static_cast<int>(width * x0); x < static_cast<int>(width * x1) - 1; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3 + 1;
      sum += std::abs(int(rgb[at + 3]) - int(rgb[at]));
      ++count;
    }
  return count ? sum / static_cast<double>(count) : 0.0;
}

TEST(DepthOfField, BlursOutsideTheFocusRangeAndKeepsItSharpInside) {
  LogCapture log;
  ov::MVCRendererOgre3D::tConstruction c;
  c.renderer = &test_renderer();
  qapf::SmartPtr<ov::MVCRendererOgre3D> space(new ov::MVCRendererOgre3D(c));
  ov::fx::PostDOFEffect* dof = space->get_dof_effect();
  ASSERT_NE(dof, nullptr);
  ASSERT_NE(dof->get_compositor(), nullptr) << "no compositor DOF";
  EXPECT_FALSE(log.contains("DOF: Not supported."));
  EXPECT_TRUE(log.contains("DOF: Using technique #")) << "the log names no technique";
  EXPECT_FALSE(dof->get_compositor()->getEnabled()) << "added enabled";

  // The camera at the origin looks down -z: near stripes 6 units away on
  // the left, far ones 40 units away on the right, each filling its half.
  Ogre::SceneManager* scene = test_renderer().get_scene_manager();
  Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode();
  Ogre::ManualObject* near_stripes = make_stripes(scene, -3.0f, 0.0f, -2.0f, 2.0f, -6.0f, 80);
  Ogre::ManualObject* far_stripes = make_stripes(scene, 0.0f, 20.0f, -14.0f, 14.0f, -40.0f, 80);
  node->attachObject(near_stripes);
  node->attachObject(far_stripes);
  ov::tCameraState state;
  state.move_to_look_at(Ogre::Vector3::ZERO, Ogre::Vector3(0.0f, 0.0f, -1.0f));
  state.set_fov(Ogre::Degree(45.0f));
  space->get_camera()->cut_to_state(state);
  space->get_camera()->interpolate(1.0f);
  space->get_camera()->frame_update(0.0f);
  Ogre::Camera* camera = test_renderer().get_camera();
  const float near_clip = camera->getNearClipDistance(), far_clip = camera->getFarClipDistance();
  camera->setNearClipDistance(0.1f);
  camera->setFarClipDistance(200.0f);

  int width = 0, height = 0;
  const std::vector<unsigned char> plain = window_picture(width, height);
  // Focus on the near stripes, 2 units either side.
  dof->focus_point = Ogre::Vector3(0.0f, 0.0f, -6.0f);
  dof->focus_range = 2.0f;
  dof->set_enabled(true);
  const std::vector<unsigned char> focused = window_picture(width, height);
  dof->set_enabled(false);

  const double near_plain = sharpness(plain, width, height, 0.1, 0.45);
  const double far_plain = sharpness(plain, width, height, 0.55, 0.9);
  const double near_focused = sharpness(focused, width, height, 0.1, 0.45);
  const double far_focused = sharpness(focused, width, height, 0.55, 0.9);
  ASSERT_GT(near_plain, 5.0) << "no stripes near";
  ASSERT_GT(far_plain, 5.0) << "no stripes far";
  EXPECT_GT(near_focused, near_plain * 0.8) << near_focused << " of " << near_plain;
  EXPECT_LT(far_focused, far_plain * 0.5) << far_focused << " of " << far_plain;

  camera->setNearClipDistance(near_clip);
  camera->setFarClipDistance(far_clip);
  node->detachAllObjects();
  scene->destroyManualObject(near_stripes);
  scene->destroyManualObject(far_stripes);
  scene->destroySceneNode(node);
  space = nullptr;
}

}  // namespace
}  // namespace vtest
