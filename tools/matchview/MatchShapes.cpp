/*
 * Draws the ball as a plain sphere, lays out the court as flat coloured shapes and lines, and
 * works out a fixed camera that sees it all. The view space creates a ball view through the
 * registered creator; the view then notes its model's position before and after each tick and
 * blends the two for every frame. The court does not move: it is one manual object with three
 * sections, built once and found again by its name when it is removed. Materials are shared by
 * name and outlast the court.
 */
#include "MatchShapes.h"

#include <algorithm>

#include "ball/BallModel.h"
#include "engine/BasicGame.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DBaseView.h"

#include "rendering/RenderingPch.h"

#include <cmath>

namespace matchview {

namespace {

// Names both the manual object and its scene node, so destroy_court can find them without a stored
// pointer. It also means one court per scene at a time.
const char* const COURT = "matchview/court";

// A lit material of one colour, made once.
std::string solid_material(const std::string& name, const Ogre::ColourValue& colour,
                           bool lit = true) {
  auto& materials = Ogre::MaterialManager::getSingleton();
  // The name alone decides: a later call with the same name but another colour gets the first
  // material back unchanged.
  if (materials.resourceExists(name, Ogre::RGN_DEFAULT)) return name;
  Ogre::MaterialPtr m = materials.create(name, Ogre::RGN_DEFAULT);
  Ogre::Pass* pass = m->getTechnique(0)->getPass(0);
  pass->setLightingEnabled(lit);
  pass->setDiffuse(colour);
  pass->setAmbient(colour * 0.6f);
  pass->setSelfIllumination(lit ? colour * 0.15f : colour);
  return name;
}

// Draws a shape that follows a physical model, interpolated between ticks.
class ShapeView : public ov::Ogre3DBaseView {
 public:
  ShapeView(const ov::tOgre3DBaseViewParams& p, Ogre::SceneManager::PrefabType prefab,
            const Ogre::Vector3& size, float lift)
      : Ogre3DBaseView(p), prefab_(prefab), size_(size), lift_(lift) {}

  // The base class runs first, as its node is needed below. material() is virtual, so it is asked
  // for here and not in the constructor, where the derived class does not exist yet.
  void create_resources() override {
    Ogre3DBaseView::create_resources();
    entity_ = get_scene_manager()->createEntity(ov::make_unique_name("name"), prefab_);
    entity_->setMaterialName(material());
    body_ = get_node()->createChildSceneNode(ov::make_unique_name("name"));
    // OGRE's prefab shapes are 100 units across, so 0.01 turns size_ into metres: 0.5 gives a
    // scale of 0.005 and a ball 0.5 m wide.
    body_->setScale(size_ * 0.01f);
    body_->setPosition(0, lift_, 0);
    body_->attachObject(entity_);
    // Both ends start at the model's place, so the first frames do not slide in from the origin.
    previous_ = current_ = position();
    get_node()->setPosition(current_);
  }
  void destroy_resources() override {
    // The scene manager owns the entity, and destroying the child nodes would not free it. The
    // null pointer keeps a second call from destroying it twice.
    if (entity_) get_scene_manager()->destroyEntity(entity_);
    entity_ = nullptr;
    if (get_node()) get_node()->removeAndDestroyAllChildren();
    Ogre3DBaseView::destroy_resources();
  }
  // Runs before the tick moves the model, post_update after it. When several ticks fall into one
  // frame, the last pair stays.
  void pre_update(float dt) override {
    Ogre3DBaseView::pre_update(dt);
    previous_ = position();
  }
  void post_update(float dt) override {
    Ogre3DBaseView::post_update(dt);
    current_ = position();
  }
  void update(float alpha) override {
    Ogre3DBaseView::update(alpha);
    if (!get_node()) return;
    // Alpha 0 shows the state before the last tick, 1 the state after it: from x = 2.0 to 2.4,
    // alpha 0.25 gives 2.1.
    get_node()->setPosition(previous_ * (1.0f - alpha) + current_ * alpha);
    refresh();
  }

 protected:
  virtual std::string material() = 0;
  virtual void refresh() {}
  Ogre::Vector3 position() {
    // A missing model, or one without a physical position, puts the shape at the origin.
    auto* model = dynamic_cast<ov::PhysicalModel*>(get_model());
    return model ? model->get_position() : Ogre::Vector3::ZERO;
  }
  Ogre::Entity* entity_ = nullptr;

 private:
  Ogre::SceneManager::PrefabType prefab_;
  Ogre::Vector3 size_;
  float lift_;
  Ogre::SceneNode* body_ = nullptr;
  Ogre::Vector3 previous_ = Ogre::Vector3::ZERO;
  Ogre::Vector3 current_ = Ogre::Vector3::ZERO;
};

// Drawn larger than the ball (0.5 m across), so that it shows from afar.
class BallShapeView : public ShapeView {
 public:
  explicit BallShapeView(const ov::tOgre3DBaseViewParams& p)
      : ShapeView(p, Ogre::SceneManager::PT_SPHERE, Ogre::Vector3(0.5f), 0.0f) {}

 protected:
  std::string material() override {
    return solid_material("matchview/ball", Ogre::ColourValue(1.0f, 1.0f, 0.9f));
  }
};

void line_strip(Ogre::ManualObject& lines, const std::vector<Ogre::Vector3>& points) {
  // A line list takes its vertices in pairs, so inner points are written twice: 5 points give 8
  // vertices. Fewer than two points draw nothing.
  for (std::size_t i = 1; i < points.size(); ++i) {
    lines.position(points[i - 1]);
    lines.position(points[i]);
  }
}

// The goal-area or free-throw line at one end: quarter circles of radius r
// around both posts joined by a straight piece.
std::vector<Ogre::Vector3> area_line(float end_z, float r, float y) {
  std::vector<Ogre::Vector3> points;
  // Points from the goal line into the court, so one formula serves both ends.
  const float inward = end_z > 0 ? -1.0f : 1.0f;
  const int steps = 16;
  for (int i = 0; i <= steps; ++i) {
    const float a = Ogre::Math::HALF_PI * static_cast<float>(i) / steps;
    points.emplace_back(-1.5f - r * std::cos(a), y, end_z + inward * r * std::sin(a));
  }
  // Runs the angle backwards, so the points go on from the first arc's top, and the step between
  // the arcs is the straight piece. For r = 6 at z = -20 the line goes (-7.5, -20), (-1.5, -14),
  // (1.5, -14), (7.5, -20); for r = 9 it would start at x = -10.5, outside the court.
  for (int i = steps; i >= 0; --i) {
    const float a = Ogre::Math::HALF_PI * static_cast<float>(i) / steps;
    points.emplace_back(1.5f + r * std::cos(a), y, end_z + inward * r * std::sin(a));
  }
  // Keep the ends on the court.
  for (Ogre::Vector3& p : points) p.x = Ogre::Math::Clamp(p.x, -10.0f, 10.0f);
  return points;
}

}  // namespace

void register_match_shapes(ov::MVCRendererOgre3D& space) {
  space.register_creator<ov::BallModel>(
      [](const ov::tOgre3DBaseViewParams& p) -> ov::View* { return new BallShapeView(p); });
}

void build_court(Ogre::SceneManager& scene) {
  // The layers are stacked at heights 0, 0.005 and 0.01, so that floor, court and lines do not
  // flicker through each other.
  const float y = 0.01f;
  Ogre::ManualObject* floor = scene.createManualObject(COURT);
  floor->begin(solid_material("matchview/floor", Ogre::ColourValue(0.18f, 0.42f, 0.55f)),
               Ogre::RenderOperation::OT_TRIANGLE_LIST);
  const float fx = 14.0f, fz = 24.0f;
  // The corners run counter-clockwise seen from above, which makes the upper side the visible one;
  // the other order would be culled.
  for (const Ogre::Vector3& p : {Ogre::Vector3(-fx, 0, -fz), Ogre::Vector3(-fx, 0, fz),
                                 Ogre::Vector3(fx, 0, fz), Ogre::Vector3(fx, 0, -fz)}) {
    floor->position(p);
    floor->normal(Ogre::Vector3::UNIT_Y);
  }
  floor->quad(0, 1, 2, 3);
  floor->end();
  floor->begin(solid_material("matchview/court_floor", Ogre::ColourValue(0.75f, 0.5f, 0.25f)),
               Ogre::RenderOperation::OT_TRIANGLE_LIST);
  for (const Ogre::Vector3& p : {Ogre::Vector3(-10, 0.005f, -20), Ogre::Vector3(-10, 0.005f, 20),
                                 Ogre::Vector3(10, 0.005f, 20), Ogre::Vector3(10, 0.005f, -20)}) {
    floor->position(p);
    floor->normal(Ogre::Vector3::UNIT_Y);
  }
  // Indices start again at 0 with each begin(), so these are the court's own corners.
  floor->quad(0, 1, 2, 3);
  floor->end();
  floor->begin(solid_material("matchview/lines", Ogre::ColourValue::White, false),
               Ogre::RenderOperation::OT_LINE_LIST);
  line_strip(*floor, {{-10, y, -20}, {10, y, -20}, {10, y, 20}, {-10, y, 20}, {-10, y, -20}});
  line_strip(*floor, {{-10, y, 0}, {10, y, 0}});
  for (float end : {-20.0f, 20.0f}) {
    line_strip(*floor, area_line(end, 6.0f, y));
    line_strip(*floor, area_line(end, 9.0f, y));
    // Seven metres in from the goal line: z = -13 and 13.
    const float seven = end + (end > 0 ? -7.0f : 7.0f);
    line_strip(*floor, {{-0.5f, y, seven}, {0.5f, y, seven}});
  }
  floor->end();
  scene.getRootSceneNode()->createChildSceneNode(COURT)->attachObject(floor);
}

void destroy_court(Ogre::SceneManager& scene) {
  // The checks allow a call without a court. The node goes first, which detaches the object before
  // it is destroyed.
  if (scene.hasSceneNode(COURT)) scene.destroySceneNode(COURT);
  if (scene.hasManualObject(COURT)) scene.destroyManualObject(COURT);
}

ov::tCameraState overview_camera(float aspect_ratio) {
  ov::tCameraState s;
  // Narrower windows stand farther back, so that both goals stay in the
  // picture; at 16:9 the court's length fills it.
  const float distance = 25.0f * std::max(1.0f, (16.0f / 9.0f) / aspect_ratio);
  s.move_to_look_at(Ogre::Vector3(distance, distance * 0.8f, 0.0f),
                    Ogre::Vector3(0.0f, 0.0f, 0.001f));
  s.set_fov(Ogre::Degree(50.0f));
  return s;
}

}  // namespace matchview
