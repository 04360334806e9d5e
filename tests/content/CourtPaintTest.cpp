// The painted court against the court the simulation plays on: the arena's
// floor, as staged and at the game's default texture quality, drawn from
// straight above by an orthographic camera at 2 cm a pixel, in each of the
// four court colours. Every line must lie where the court's geometry puts
// it, to within one pixel, unbroken and at least a pixel wide; the areas
// between the lines show their own colours.

#include "RenderingTestSupport.h"
#include "TestPaths.h"
#include "engine/CourtGeometry.h"

#include "rendering/RenderingPch.h"

#include <OgreConfigFile.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderTexture.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace vtest {
namespace {

namespace court = ov::court;

constexpr float PAINT_PIXEL = 0.02f;  // metres a pixel
// The painted floor the picture covers: the whole court and its surround.
constexpr float PAINT_HALF_LENGTH = 22.0f;
constexpr float PAINT_HALF_WIDTH = 12.0f;
constexpr int PAINT_COLUMNS = 2200;  // along z
constexpr int PAINT_ROWS = 1200;     // across x
// Lines are 5 cm wide, the goal line 8 cm between and under the posts; each
// lies inside the area it bounds, measured to its outer edge (the 6 m, 7 m
// and 4 m lines alike: their far edge from the goal at 6, 7 and 4 m).
constexpr float LINE = 0.05f;
constexpr float GOAL_LINE = 0.08f;
constexpr float POST = 0.08f;
constexpr float DASH = 0.15f;               // free-throw line: 15 cm painted, 15 cm not
constexpr float SUBSTITUTION_MARK = 0.15f;  // either side of the side line
constexpr float SUBSTITUTION_FROM_CENTRE = 4.5f;

// How deep a point lies inside a painted shape (metres; negative: how far
// outside it).
using tDepth = std::function<float(float x, float z)>;

struct tPaintLine {
  const char* name;
  tDepth depth;
  // Points this deep inside the shape's band but between dashes are bare
  // floor (dashed lines only; else null).
  tDepth gap;
};

float box_depth(float v, float lo, float hi) {
  return std::min(v - lo, hi - v);
}

// Distance of (x, z) from the goal-mouth segment of the goal at the end
// `sign` (the goal-area and free-throw lines are drawn around it), and the
// distance in front of that goal line.
float mouth_distance(float x, float z, float sign) {
  const float in_front = court::GOAL_LINE_Z - sign * z;
  const float off = std::max(0.0f, std::fabs(x) - court::GOAL_AREA_ARC_CENTRE_X);
  return std::hypot(off, in_front);
}

// Where a point lies along a free-throw line from the middle of the goal.
float along_free_throw_line(float x, float z, float sign) {
  const float in_front = court::GOAL_LINE_Z - sign * z;
  const float off = std::fabs(x) - court::GOAL_AREA_ARC_CENTRE_X;
  if (off <= 0.0f) return std::fabs(x);
  return court::GOAL_AREA_ARC_CENTRE_X + court::FREE_THROW_RADIUS * std::atan2(off, in_front);
}

float inside_court(float x, float z) {
  return std::min(court::SIDE_LINE_X - std::fabs(x), court::GOAL_LINE_Z - std::fabs(z));
}

std::vector<tPaintLine> court_lines() {
  const float W = court::SIDE_LINE_X, L = court::GOAL_LINE_Z;
  std::vector<tPaintLine> lines;
  for (float sign : {1.0f, -1.0f}) {
    lines.push_back({sign > 0 ? "side line +x" : "side line -x",
                     [=](float x, float z) {
                       return std::min(box_depth(sign * x, W - LINE, W), box_depth(z, -L, L));
                     },
                     nullptr});
    lines.push_back({sign > 0 ? "goal line +z" : "goal line -z",
                     [=](float x, float z) {
                       const float mouth = court::GOAL_AREA_ARC_CENTRE_X + POST;
                       const float width = std::fabs(x) <= mouth ? GOAL_LINE : LINE;
                       return std::min(box_depth(sign * z, L - width, L), box_depth(x, -W, W));
                     },
                     nullptr});
    lines.push_back({sign > 0 ? "goal-area line +z" : "goal-area line -z",
                     [=](float x, float z) {
                       const float r = mouth_distance(x, z, sign);
                       return std::min(
                           {box_depth(r, court::GOAL_AREA_RADIUS - LINE, court::GOAL_AREA_RADIUS),
                            L - sign * z, inside_court(x, z)});
                     },
                     nullptr});
    const auto free_throw_band = [=](float x, float z) {
      const float r = mouth_distance(x, z, sign);
      return std::min({box_depth(r, court::FREE_THROW_RADIUS - LINE, court::FREE_THROW_RADIUS),
                       L - sign * z, inside_court(x, z)});
    };
    const auto dash_depth = [=](float x, float z) {
      const float a = along_free_throw_line(x, z, sign);
      return DASH / 2 - std::fabs(a - 2 * DASH * std::round(a / (2 * DASH)));
    };
    lines.push_back(
        {sign > 0 ? "free-throw line +z" : "free-throw line -z",
         [=](float x, float z) { return std::min(free_throw_band(x, z), dash_depth(x, z)); },
         [=](float x, float z) { return std::min(free_throw_band(x, z), -dash_depth(x, z)); }});
    lines.push_back({sign > 0 ? "7 m line +z" : "7 m line -z",
                     [=](float x, float z) {
                       return std::min(box_depth(L - sign * z, 7.0f - LINE, 7.0f),
                                       box_depth(x, -0.5f, 0.5f));
                     },
                     nullptr});
    lines.push_back({sign > 0 ? "keeper's 4 m line +z" : "keeper's 4 m line -z",
                     [=](float x, float z) {
                       return std::min(box_depth(L - sign * z, 4.0f - LINE, 4.0f),
                                       box_depth(x, -0.075f, 0.075f));
                     },
                     nullptr});
    lines.push_back({sign > 0 ? "substitution mark +z" : "substitution mark -z",
                     [=](float x, float z) {
                       return std::min(box_depth(x, -W - SUBSTITUTION_MARK, -W + SUBSTITUTION_MARK),
                                       box_depth(sign * z, SUBSTITUTION_FROM_CENTRE - LINE,
                                                 SUBSTITUTION_FROM_CENTRE));
                     },
                     nullptr});
  }
  lines.push_back({"centre line",
                   [=](float x, float z) {
                     return std::min(box_depth(z, -LINE / 2, LINE / 2), box_depth(x, -W, W));
                   },
                   nullptr});
  return lines;
}

// The areas between the lines: 0 surround, 1 court, 2 goal areas; and how
// far the point lies from the nearest edge between areas.
std::pair<int, float> court_area(float x, float z) {
  const float in_court = inside_court(x, z);
  if (in_court < 0) return {0, -in_court};
  const float sign = z >= 0 ? 1.0f : -1.0f;
  const float r = mouth_distance(x, z, sign) - court::GOAL_AREA_RADIUS;
  return {r < 0 ? 2 : 1, std::min(in_court, std::fabs(r))};
}

using tRgb = std::array<float, 3>;

tRgb parse_rgb(const std::string& hex) {
  const unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
  return {float((v >> 16) & 0xff) / 255, float((v >> 8) & 0xff) / 255, float(v & 0xff) / 255};
}

// The four paints of a court colour: surround, court, goal area, lines.
std::array<tRgb, 4> court_paints(int colour) {
  Ogre::ConfigFile ini;
  ini.load((source_dir() / "content/models/court.ini").string(), "=", true);
  const std::string section = "colour" + std::to_string(colour);
  std::array<tRgb, 4> paints;
  const char* keys[4] = {"surround", "court", "goal_area", "lines"};
  for (int i = 0; i < 4; ++i) {
    std::string value = ini.getSetting(keys[i], section);
    value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
    paints[std::size_t(i)] = parse_rgb(value);
  }
  return paints;
}

int nearest_paint(const std::array<tRgb, 4>& paints, const std::uint8_t* p) {
  int best = 0;
  float best_d = 1e9f;
  for (int i = 0; i < 4; ++i) {
    float d = 0;
    for (int c = 0; c < 3; ++c) {
      const float e = float(p[c]) / 255 - paints[std::size_t(i)][std::size_t(c)];
      d += e * e;
    }
    if (d < best_d) best_d = d, best = i;
  }
  return best;
}

// The floor of the staged arena alone, seen from above at 2 cm a pixel.
class CourtFromAbove {
 public:
  CourtFromAbove() {
    Ogre::Root& root = Ogre::Root::getSingleton();
    scene_ = root.createSceneManager();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.isResourceGroupInitialised("stadium_big"))
      groups.initialiseResourceGroup("stadium_big");
    entity_ = scene_->createEntity("court-paint-floor", "stadium_big.mesh", "stadium_big");
    const auto& names = entity_->getMesh()->getSubMeshNameMap();
    const auto floor = names.find("Stadion_meshes|field_mesh|field_mesh");
    if (floor == names.end()) throw std::runtime_error("the arena has no floor sub-mesh");
    for (unsigned i = 0; i < entity_->getNumSubEntities(); ++i)
      entity_->getSubEntity(i)->setVisible(i == floor->second);
    floor_ = entity_->getSubEntity(floor->second);
    scene_->getRootSceneNode()->attachObject(entity_);

    camera_ = scene_->createCamera("court-paint-camera");
    camera_->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    camera_->setNearClipDistance(1.0f);
    camera_->setFarClipDistance(100.0f);
    camera_->setOrthoWindow(2 * PAINT_HALF_LENGTH, 2 * PAINT_HALF_WIDTH);
    Ogre::SceneNode* node = scene_->getRootSceneNode()->createChildSceneNode();
    node->attachObject(camera_);
    node->setPosition(0.0f, 30.0f, 0.0f);
    // Looking down: the picture's right is +z, its top +x.
    node->setOrientation(
        Ogre::Quaternion(Ogre::Vector3::UNIT_Z, Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y));

    target_ = make_picture_target("court-paint-target", camera_, PAINT_COLUMNS, PAINT_ROWS);
  }
  ~CourtFromAbove() {
    release_picture_target(target_);
    for (const std::string& m : materials_)
      Ogre::MaterialManager::getSingleton().remove(m, "stadium_big");
    Ogre::Root::getSingleton().destroySceneManager(scene_);
  }

  // The floor in court colour `colour`, its paint unlit, as RGBA rows from
  // the top (+x) down.
  std::vector<std::uint8_t> picture(int colour) {
    const std::string name = "stadion_big/field_texture" + std::to_string(colour);
    Ogre::MaterialPtr staged = Ogre::MaterialManager::getSingleton().getByName(name, "stadium_big");
    if (!staged) throw std::runtime_error("no material " + name);
    // The staged paint, unlit and read texel for pixel without filtering.
    const std::string texture =
        staged->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getTextureName();
    // Read again from the quality's folder, whatever drew it before.
    if (Ogre::TexturePtr before =
            Ogre::TextureManager::getSingleton().getByName(texture, "stadium_big"))
      before->reload();
    const std::string copy = "court-paint/" + name;
    Ogre::MaterialPtr unlit = Ogre::MaterialManager::getSingleton().create(copy, "stadium_big");
    materials_.push_back(copy);
    Ogre::Pass* pass = unlit->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    Ogre::TextureUnitState* unit = pass->createTextureUnitState(texture);
    unit->setTextureFiltering(Ogre::TFO_NONE);
    unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    unlit->load();
    const Ogre::TexturePtr& paint = unit->_getTexturePtr();
    if (!paint) throw std::runtime_error(name + ": no paint");
    if (paint->getWidth() != PAINT_COLUMNS || paint->getHeight() != PAINT_ROWS)
      throw std::runtime_error(name + ": the paint is " + std::to_string(paint->getWidth()) +
                               " x " + std::to_string(paint->getHeight()) + ", not 2 cm a texel");
    floor_->setMaterial(unlit);
    return draw_picture(target_);
  }

 private:
  Ogre::SceneManager* scene_ = nullptr;
  Ogre::Entity* entity_ = nullptr;
  Ogre::SubEntity* floor_ = nullptr;
  Ogre::Camera* camera_ = nullptr;
  Ogre::TexturePtr target_;
  std::vector<std::string> materials_;
};

// What the court's geometry asks of each pixel of the picture.
struct tPaintPlan {
  std::vector<std::string> names;
  std::vector<float> deepest;               // per pixel: depth inside the nearest line
  std::vector<std::int8_t> inside_line;     // per pixel: a line it lies well inside, or -1
  std::vector<std::int8_t> between_dashes;  // per pixel: a dashed line it lies between dashes of
  std::vector<std::int8_t> area;            // per pixel: the area it shows, or -1 when near an edge
  std::vector<long> inner_pixels;           // per line: pixels well inside it
};

std::pair<float, float> pixel_centre(std::size_t pixel) {
  const auto row = static_cast<float>(pixel / PAINT_COLUMNS);
  const auto col = static_cast<float>(pixel % PAINT_COLUMNS);
  return {PAINT_HALF_WIDTH - (row + 0.5f) * PAINT_PIXEL,
          -PAINT_HALF_LENGTH + (col + 0.5f) * PAINT_PIXEL};
}

// A pixel whose centre lies half a pixel inside a line is painted; none is
// painted further than a pixel off every line.
constexpr float INNER = PAINT_PIXEL / 2;
constexpr float OUTER = PAINT_PIXEL;

tPaintPlan plan_paint(const std::vector<tPaintLine>& lines) {
  tPaintPlan plan;
  const std::size_t n = std::size_t(PAINT_COLUMNS) * PAINT_ROWS;
  plan.deepest.assign(n, -1e9f);
  plan.inside_line.assign(n, -1);
  plan.between_dashes.assign(n, -1);
  plan.area.assign(n, -1);
  plan.inner_pixels.assign(lines.size(), 0);
  for (const tPaintLine& line : lines) plan.names.push_back(line.name);
  for (std::size_t p = 0; p < n; ++p) {
    const auto [x, z] = pixel_centre(p);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const float d = lines[i].depth(x, z);
      plan.deepest[p] = std::max(plan.deepest[p], d);
      if (d >= INNER) {
        plan.inside_line[p] = std::int8_t(i);
        ++plan.inner_pixels[i];
      }
      if (lines[i].gap && lines[i].gap(x, z) >= OUTER) plan.between_dashes[p] = std::int8_t(i);
    }
    const auto [area, margin] = court_area(x, z);
    if (plan.deepest[p] < -OUTER && margin >= OUTER) plan.area[p] = std::int8_t(area);
  }
  return plan;
}

// What the picture of one court colour shows against the plan.
struct tPaintFindings {
  std::vector<std::string> faults;  // the first few, with where
  long line_pixels = 0;
  long stray_pixels = 0;          // painted more than a pixel off every line
  float worst_outside = 0.0f;     // metres, of the painted pixels
  std::vector<long> missed;       // per line: pixels well inside it not painted
  std::vector<long> gap_painted;  // per line: painted between dashes
  long area_pixels = 0, area_wrong = 0;

  void fault(const std::string& text) {
    if (faults.size() < 12) faults.push_back(text);
  }
};

std::string where(std::size_t pixel) {
  const auto [x, z] = pixel_centre(pixel);
  std::ostringstream out;
  out.precision(3);
  out << std::fixed << "(x " << x << ", z " << z << ")";
  return out.str();
}

tPaintFindings check_paint(const std::vector<std::uint8_t>& pixels,
                           const std::array<tRgb, 4>& paints, const tPaintPlan& plan) {
  tPaintFindings f;
  f.missed.assign(plan.names.size(), 0);
  f.gap_painted.assign(plan.names.size(), 0);
  for (std::size_t p = 0; p < plan.deepest.size(); ++p) {
    const int paint = nearest_paint(paints, &pixels[p * 4]);
    const bool painted = paint == 3;
    if (plan.inside_line[p] >= 0 && !painted) {
      ++f.missed[std::size_t(plan.inside_line[p])];
      f.fault(plan.names[std::size_t(plan.inside_line[p])] + " not painted at " + where(p));
    }
    if (plan.between_dashes[p] >= 0 && painted) {
      ++f.gap_painted[std::size_t(plan.between_dashes[p])];
      f.fault(plan.names[std::size_t(plan.between_dashes[p])] + " painted between dashes at " +
              where(p));
    }
    if (painted) {
      ++f.line_pixels;
      f.worst_outside = std::max(f.worst_outside, -plan.deepest[p]);
      if (plan.deepest[p] < -OUTER) {
        ++f.stray_pixels;
        f.fault("paint off every line at " + where(p));
      }
    } else if (plan.area[p] >= 0) {
      ++f.area_pixels;
      if (paint != plan.area[p]) {
        ++f.area_wrong;
        f.fault("area " + std::to_string(plan.area[p]) + " shows paint " + std::to_string(paint) +
                " at " + where(p));
      }
    }
  }
  return f;
}

// How much of a pixel shows the line's paint over the area's (0 to 1).
float line_share(const std::array<tRgb, 4>& paints, int area, const std::uint8_t* p) {
  float along = 0, length = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    const float d = paints[3][c] - paints[std::size_t(area)][c];
    along += (float(p[c]) / 255 - paints[std::size_t(area)][c]) * d;
    length += d * d;
  }
  return std::clamp(along / length, 0.0f, 1.0f);
}

// A line across the court's length, measured on the picture along z at a
// given x: its painted width (the pixels' shares of line paint, summed) and
// where its middle lies.
struct tCrossLine {
  const char* name;
  float x, z_from, z_to;  // the cut
  int area;               // the paint around it
  float middle;           // where the rules put the line's middle
};

struct tPaintedSpan {
  float width = 0, middle = 0;
};

tPaintedSpan painted_span(const std::vector<std::uint8_t>& pixels,
                          const std::array<tRgb, 4>& paints, const tCrossLine& cut) {
  const auto row = static_cast<std::size_t>((PAINT_HALF_WIDTH - cut.x) / PAINT_PIXEL);
  const auto first = static_cast<std::size_t>((cut.z_from + PAINT_HALF_LENGTH) / PAINT_PIXEL);
  const auto last = static_cast<std::size_t>((cut.z_to + PAINT_HALF_LENGTH) / PAINT_PIXEL);
  float sum = 0, moment = 0;
  for (std::size_t col = first; col <= last; ++col) {
    const std::size_t p = row * PAINT_COLUMNS + col;
    const float share = line_share(paints, cut.area, &pixels[p * 4]);
    sum += share;
    moment += share * pixel_centre(p).second;
  }
  tPaintedSpan span;
  span.width = sum * PAINT_PIXEL;
  span.middle = sum > 0 ? moment / sum : 0.0f;
  return span;
}

// The lines across the court's length are as wide as the rules paint them
// (5 cm, to within 5 mm of paint summed over the pixels that show it) and
// lie where they measure them, to within 5 mm: the centre line on the
// middle, the 7 m and 4 m lines as the 6 m line, with their far edge from
// the goal at 7 and 4 m.
TEST(CourtPaint, LinesAcrossTheCourtAreFiveCentimetresWideWhereTheRulesPutThem) {
  ov::Ogre3DRenderer& renderer = test_renderer();
  const int quality = renderer.get_texture_quality();
  ASSERT_TRUE(renderer.set_texture_quality(2));
  const float L = court::GOAL_LINE_Z;
  std::vector<tCrossLine> cuts;
  for (float x : {-7.3f, -0.21f, 0.27f, 5.5f})
    cuts.push_back({"centre line", x, -0.2f, 0.2f, 1, 0});
  for (float sign : {1.0f, -1.0f})
    for (float x : {-0.31f, 0.03f}) {
      const float mid = L + LINE / 2;  // the line's middle, its far edge at 0
      cuts.push_back({"7 m line", x, sign * (L - 7 - 0.2f), sign * (L - 7 + 0.2f), 1, 0});
      cuts.back().middle = sign * (mid - 7);
      cuts.push_back(
          {"keeper's 4 m line", x * 0.1f, sign * (L - 4 - 0.2f), sign * (L - 4 + 0.2f), 2, 0});
      cuts.back().middle = sign * (mid - 4);
    }
  for (tCrossLine& cut : cuts)
    if (cut.z_from > cut.z_to) std::swap(cut.z_from, cut.z_to);
  {
    CourtFromAbove above;
    for (int colour = 0; colour < 4; ++colour) {
      const std::vector<std::uint8_t> picture = above.picture(colour);
      const std::array<tRgb, 4> paints = court_paints(colour);
      float worst_width = 0, worst_place = 0;
      for (const tCrossLine& cut : cuts) {
        const tPaintedSpan span = painted_span(picture, paints, cut);
        EXPECT_NEAR(span.width, LINE, 0.005f)
            << cut.name << " at x " << cut.x << " z " << cut.middle << ", colour " << colour;
        EXPECT_NEAR(span.middle, cut.middle, 0.005f)
            << cut.name << " at x " << cut.x << ", colour " << colour;
        worst_width = std::max(worst_width, std::fabs(span.width - LINE));
        worst_place = std::max(worst_place, std::fabs(span.middle - cut.middle));
      }
      std::cout << "court colour " << colour << ": lines across " << worst_width * 100
                << " cm off 5 cm wide at most, their middles at most " << worst_place * 100
                << " cm off\n";
    }
  }
  renderer.set_texture_quality(quality);
  for (int colour = 0; colour < 4; ++colour)
    if (Ogre::TexturePtr paint = Ogre::TextureManager::getSingleton().getByName(
            "field_" + std::to_string(colour) + ".png", "stadium_big"))
      paint->reload();
}

TEST(CourtPaint, EveryLineWithinOnePixelOfTheCourtAtTwoCentimetresAPixel) {
  ov::Ogre3DRenderer& renderer = test_renderer();
  const int quality = renderer.get_texture_quality();
  ASSERT_TRUE(renderer.set_texture_quality(2));  // the game's default
  const tPaintPlan plan = plan_paint(court_lines());
  {
    CourtFromAbove above;
    for (int colour = 0; colour < 4; ++colour) {
      SCOPED_TRACE("court colour " + std::to_string(colour));
      std::vector<std::uint8_t> picture = above.picture(colour);
      const tPaintFindings f = check_paint(picture, court_paints(colour), plan);
      if (!f.faults.empty()) {
        // Keep the picture to look at.
        Ogre::Image image;
        image.loadDynamicImage(picture.data(), PAINT_COLUMNS, PAINT_ROWS, 1, Ogre::PF_BYTE_RGBA);
        const std::string kept =
            ::testing::TempDir() + "court_paint" + std::to_string(colour) + ".png";
        image.save(kept);
        ADD_FAILURE() << "the picture is kept in " << kept;
      }
      for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
      EXPECT_EQ(f.stray_pixels, 0);
      EXPECT_LE(f.worst_outside, PAINT_PIXEL + 1e-4f);
      for (std::size_t i = 0; i < plan.names.size(); ++i) {
        // Every line has pixels well inside it all along (at least its
        // length in pixels), and they are all painted.
        EXPECT_GT(plan.inner_pixels[i], 4) << plan.names[i];
        EXPECT_EQ(f.missed[i], 0) << plan.names[i];
        EXPECT_EQ(f.gap_painted[i], 0) << plan.names[i];
      }
      EXPECT_GT(f.area_pixels, PAINT_COLUMNS * PAINT_ROWS / 2);
      EXPECT_EQ(f.area_wrong, 0);
      std::cout << "court colour " << colour << ": " << f.line_pixels << " line pixels, worst "
                << f.worst_outside / PAINT_PIXEL << " px outside a line, " << f.area_pixels
                << " area pixels checked\n";
    }
  }
  // Back to the quality the other pictures are drawn at, paint included.
  renderer.set_texture_quality(quality);
  for (int colour = 0; colour < 4; ++colour)
    if (Ogre::TexturePtr paint = Ogre::TextureManager::getSingleton().getByName(
            "field_" + std::to_string(colour) + ".png", "stadium_big"))
      paint->reload();
}

}  // namespace
}  // namespace vtest
