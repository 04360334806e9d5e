// The crowd as the stadium view builds it: one look for every fan of two
// rows of a side block, merged into static geometry, drawn from the court
// with the staged materials. The seats dress their fans, so that no two
// fans side by side or one behind the other look alike.

#include "RenderingTestSupport.h"

#include "rendering/RenderingPch.h"

#include <OgreStaticGeometry.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vtest {
namespace {

constexpr int CROWD_WIDTH = 1024;
constexpr int CROWD_HEIGHT = 512;
constexpr int CROWD_SEATS = 12;
constexpr int CROWD_ROWS = 2;
constexpr float CROWD_SCALE = 0.096f;  // the stadium view's scale of a fan

using tFanColour = std::array<float, 3>;

// The mean colour over the chest, an upper arm's (sleeve or skin) and a
// cheek's.
struct tFanSeen {
  tFanColour chest;
  tFanColour arm;
  tFanColour face;
};

std::ostream& operator<<(std::ostream& out, const tFanColour& c) {
  return out << "(" << c[0] << ", " << c[1] << ", " << c[2] << ")";
}

std::ostream& operator<<(std::ostream& out, const tFanSeen& f) {
  return out << "chest " << f.chest << " arm " << f.arm << " cheek " << f.face;
}

float colour_difference(const tFanColour& a, const tFanColour& b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

class CrowdFromTheCourt {
 public:
  CrowdFromTheCourt() {
    Ogre::Root& root = Ogre::Root::getSingleton();
    scene_ = root.createSceneManager();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const char* group : {"stadium_big", "fan"})
      if (!groups.isResourceGroupInitialised(group)) groups.initialiseResourceGroup(group);
    scene_->setAmbientLight(Ogre::ColourValue(0.5f, 0.5f, 0.5f));
    Ogre::Light* light = scene_->createLight("crowd-paint-light");
    light->setType(Ogre::Light::LT_DIRECTIONAL);
    light->setDiffuseColour(0.6f, 0.6f, 0.6f);
    Ogre::SceneNode* lit = scene_->getRootSceneNode()->createChildSceneNode();
    lit->setDirection(Ogre::Vector3(1, -2, 0.3f).normalisedCopy(), Ogre::Node::TS_WORLD);
    lit->attachObject(light);

    camera_ = scene_->createCamera("crowd-paint-camera");
    camera_->setNearClipDistance(0.2f);
    camera_->setFarClipDistance(200.0f);
    camera_->setAspectRatio(float(CROWD_WIDTH) / float(CROWD_HEIGHT));
    camera_->setFOVy(Ogre::Degree(40));
    camera_node_ = scene_->getRootSceneNode()->createChildSceneNode();
    camera_node_->setFixedYawAxis(true);
    camera_node_->attachObject(camera_);

    target_ = make_picture_target("crowd-paint-target", camera_, CROWD_WIDTH, CROWD_HEIGHT);
  }
  ~CrowdFromTheCourt() {
    release_picture_target(target_);
    Ogre::Root::getSingleton().destroySceneManager(scene_);
  }

  // The first rows of the block `block` (facing -x), every fan in `look`,
  // each scaled and pushed along his seat a little as the crowd places
  // them; what each fan's chest and face show, row by row.
  std::vector<tFanSeen> picture(const std::string& block, int look) {
    Ogre::SkeletonPtr stands = Ogre::static_pointer_cast<Ogre::Skeleton>(
        Ogre::SkeletonManager::getSingleton().load("stadium_big.skeleton", "stadium_big"));
    stands->reset();
    const Ogre::Vector3 first = stands->getBone(block)->_getDerivedPosition();
    const Ogre::Vector3 facing = Ogre::Vector3::NEGATIVE_UNIT_X, step(1.2f, 0.5f, 0.7f);
    const Ogre::Quaternion turn(Ogre::Vector3::UNIT_Y.crossProduct(facing), Ogre::Vector3::UNIT_Y,
                                facing);
    Ogre::Entity* fan = scene_->createEntity("crowd-paint-fan", "fan_male.mesh", "fan");
    fan->setMaterialName("fans/male0/" + std::to_string(look), "fan");
    Ogre::StaticGeometry* crowd = scene_->createStaticGeometry("crowd-paint-fans");
    struct tPlaced {
      Ogre::Vector3 position;
      float scale;
    };
    std::vector<tPlaced> placed;
    for (int i = 0; i < CROWD_ROWS; ++i)
      for (int j = 0; j < CROWD_SEATS; ++j) {
        // Scales 0.9-1.1 and pushes -0.2-0.2 of a seat, as the crowd draws them.
        const float scale = CROWD_SCALE * (0.9f + 0.2f * float((j * 7 + i * 3) % 11) / 10.0f);
        const float push = 0.4f * float((j * 5 + i) % 9) / 8.0f - 0.2f;
        const Ogre::Vector3 cell{float(i), float(i), float(j) + push};
        const Ogre::Vector3 at = first + step * cell - Ogre::Vector3(0, 0.864f, 0);
        crowd->addEntity(fan, at, turn, Ogre::Vector3(scale));
        placed.push_back({at, scale});
      }
    crowd->build();
    scene_->destroyEntity(fan);

    // From the court, high enough to see the second row over the first's
    // heads, at the block's middle.
    const float middle = first.z + step.z * float(CROWD_SEATS - 1) / 2;
    camera_node_->setPosition(first.x - 7.0f, first.y + 2.0f, middle);
    camera_node_->lookAt(Ogre::Vector3(first.x, first.y + 0.3f, middle), Ogre::Node::TS_WORLD);
    const std::vector<std::uint8_t> pixels = draw_picture(target_);
    scene_->destroyStaticGeometry(crowd);

    last_.assign(pixels.begin(), pixels.end());
    // The mean colour of the pixels within `r` of where a point of the
    // figure (metres at the crowd's scale) lands.
    const Ogre::Matrix4 to_screen = camera_->getProjectionMatrix() * camera_->getViewMatrix();
    const auto seen = [&](const tPlaced& f, const Ogre::Vector3& point, int r) {
      const Ogre::Vector3 world = f.position + turn * (point * (f.scale / CROWD_SCALE));
      const Ogre::Vector3 ndc = to_screen * world;
      const int cx = int((ndc.x * 0.5f + 0.5f) * CROWD_WIDTH),
                cy = int((0.5f - ndc.y * 0.5f) * CROWD_HEIGHT);
      tFanColour mean{};
      const float n = float((2 * r + 1) * (2 * r + 1));
      for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
          const std::uint8_t* p = &pixels[(std::size_t(y) * CROWD_WIDTH + std::size_t(x)) * 4];
          for (int c = 0; c < 3; ++c) mean[std::size_t(c)] += float(p[c]) / 255.0f / n;
        }
      return mean;
    };
    std::vector<tFanSeen> fans;
    for (const tPlaced& f : placed)
      fans.push_back({seen(f, {0, 0.8f, 0.07f}, 6), seen(f, {0.215f, 0.86f, 0.03f}, 1),
                      seen(f, {0.045f, 1.195f, 0.07f}, 1)});
    return fans;
  }

  // Keeps the last picture to look at; returns where.
  std::string keep(const std::string& name) {
    Ogre::Image image;
    image.loadDynamicImage(last_.data(), CROWD_WIDTH, CROWD_HEIGHT, 1, Ogre::PF_BYTE_RGBA);
    const std::string kept = ::testing::TempDir() + name;
    image.save(kept);
    return kept;
  }

 private:
  std::vector<std::uint8_t> last_;
  Ogre::SceneManager* scene_ = nullptr;
  Ogre::Camera* camera_ = nullptr;
  Ogre::SceneNode* camera_node_ = nullptr;
  Ogre::TexturePtr target_;
};

TEST(CrowdPaint, FansOfOneLookDifferFromTheirNeighboursInTheirShirtsOrFaces) {
  test_renderer();
  CrowdFromTheCourt court;
  for (int look = 0; look < 5; ++look) {
    SCOPED_TRACE("look " + std::to_string(look));
    const std::vector<tFanSeen> fans = court.picture("left_big_up", look);
    int shirts_alike = 0;
    for (int i = 0; i < CROWD_ROWS; ++i)
      for (int j = 0; j < CROWD_SEATS; ++j) {
        const tFanSeen& fan = fans[std::size_t(i * CROWD_SEATS + j)];
        // Something of the fan is drawn there: not the black background.
        EXPECT_GT(fan.chest[0] + fan.chest[1] + fan.chest[2], 0.05f)
            << "row " << i << " seat " << j;
        const auto apart = [&](const tFanSeen& other) {
          return std::max({colour_difference(fan.chest, other.chest),
                           colour_difference(fan.arm, other.arm),
                           colour_difference(fan.face, other.face)});
        };
        if (j > 0) {
          const tFanSeen& beside = fans[std::size_t(i * CROWD_SEATS + j - 1)];
          EXPECT_GT(apart(beside), 0.15f) << "row " << i << " seats " << j - 1 << " and " << j
                                          << ": " << beside << " and " << fan;
          if (std::max(colour_difference(fan.chest, beside.chest),
                       colour_difference(fan.arm, beside.arm)) < 0.15f)
            ++shirts_alike;
        }
        if (i > 0) {
          const tFanSeen& front = fans[std::size_t((i - 1) * CROWD_SEATS + j)];
          EXPECT_GT(apart(front), 0.15f) << "seat " << j << " rows " << i - 1 << " and " << i
                                         << ": " << front << " and " << fan;
        }
      }
    // Most neighbours wear shirts of different colours.
    EXPECT_LT(shirts_alike, CROWD_ROWS * (CROWD_SEATS - 1) / 4);
    if (::testing::Test::HasFailure())
      ADD_FAILURE() << "the picture is kept in "
                    << court.keep("crowd" + std::to_string(look) + ".png");
  }
}

}  // namespace
}  // namespace vtest
