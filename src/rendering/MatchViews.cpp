/*
 * Builds, refreshes and tears down the Ogre objects behind the match's screen fade and debug
 * pictures. Each create_resources calls its base's first, and each destroy_resources gives back by
 * hand what was made. The match view adds its field, goal and sound views in its constructor and
 * feeds its model's fade to the fader's update through get_fade. Materials made here have unique
 * names and go with their view, while the fade and goal box materials are looked up by name, so
 * they are altered but not removed.
 */
#include "rendering/MatchViews.h"

#include "engine/Fadeable.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "match/MatchModel.h"
#include "player/TeamModel.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/OgreText.h"
#include "rendering/SoundView.h"
#include "rendering/StadiumViews.h"

#include <qapf/LogStream.h>

#include "rendering/RenderingPch.h"

namespace ov {

namespace {

const char* const DEBUG_GROUP = "debugger";
// Lifts the flat debug pictures off height 0, so that they do not flicker against a floor lying
// there.
constexpr float FIELD_HEIGHT = 0.0125f;

// The group is made on first use, because Ogre needs it before a resource can go in. Ogre also
// refuses a name already taken in the group, so callers pass unique names.
Ogre::MaterialPtr create_material(const std::string& name, const std::string& group) {
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  if (!groups.resourceGroupExists(group)) groups.createResourceGroup(group);
  return Ogre::MaterialManager::getSingleton().create(name, group);
}

// Name and group are copied first, since the reset gives up the handle they are read through. The
// caller's handle ends null, so a second call returns at once.
void remove_material(Ogre::MaterialPtr& material) {
  if (!material) return;
  const std::string name = material->getName();
  const std::string group = material->getGroup();
  material.reset();
  Ogre::MaterialManager::getSingleton().remove(name, group);
}

// Destroying the node only detaches the entity, which is then destroyed on its own. Both pointers
// are the caller's and end null, so a repeated teardown does nothing.
void destroy_node_and_entity(Ogre::SceneManager* scene, Ogre::SceneNode*& node,
                             Ogre::Entity*& entity) {
  if (node) scene->destroySceneNode(node);
  if (entity) scene->destroyEntity(entity);
  node = nullptr;
  entity = nullptr;
}

}  // namespace

void Ogre3DFreeGroundView::create_resources() {
  Ogre3DBaseView::create_resources();
  ground_ = get_scene_manager()->createEntity(make_unique_name("ground_ent"),
                                              Ogre::SceneManager::PT_CUBE);
  ground_->setMaterialName("Plane/Grid");
  get_node()->attachObject(ground_);
  // Ogre's prefab cube is 100 units wide: the scale makes a slab of 1000 x 0.1 x 1000, and
  // lowering it by half its thickness, 0.05, brings the top face to 0.
  get_node()->setScale(10.0f, 0.001f, 10.0f);
  get_node()->setPosition(0.0f, -0.05f, 0.0f);
}

void Ogre3DFreeGroundView::destroy_resources() {
  if (ground_) get_scene_manager()->destroyEntity(ground_);
  ground_ = nullptr;
  Ogre3DBaseView::destroy_resources();
}

void Ogre3DThrowHelperView::create_resources() {
  Ogre3DBaseView::create_resources();
  target_object_ = get_scene_manager()->createManualObject(make_unique_name("name"));
  target_material_ = create_material(make_unique_name("throw_target"), Ogre::RGN_DEFAULT);
  target_material_->setReceiveShadows(false);
  Ogre::Pass* pass = target_material_->getTechnique(0)->getPass(0);
  pass->setLightingEnabled(true);
  pass->setDiffuse(0, 0, 0, 1);
  pass->setAmbient(1, 0, 0);
  pass->setSelfIllumination(1, 0, 0);
  // The strip's first two triangles face opposite ways, so culling would drop part of the diamond
  // from either side.
  pass->setCullingMode(Ogre::CULL_NONE);
  target_object_->begin(target_material_->getName(), Ogre::RenderOperation::OT_TRIANGLE_STRIP);
  target_object_->position(0.4f, 0, 0);
  target_object_->position(-0.4f, 0, 0);
  target_object_->position(0, 0.4f, 0);
  target_object_->position(0, -0.4f, 0);
  // Five indices give three triangles: 0-1-2 fills the upper half, 1-2-3 the left half and 2-3-0
  // the right half. Without the closing 0 the lower right quarter would stay open.
  for (Ogre::uint32 i : {0u, 1u, 2u, 3u, 0u}) target_object_->index(i);
  target_object_->end();
  get_node()->attachObject(target_object_);
}

void Ogre3DThrowHelperView::destroy_resources() {
  if (target_object_) {
    get_node()->detachObject(target_object_);
    get_scene_manager()->destroyManualObject(target_object_);
  }
  target_object_ = nullptr;
  remove_material(target_material_);
  Ogre3DBaseView::destroy_resources();
}

void Ogre3DThrowHelperView::update(float alpha) {
  Ogre3DBaseView::update(alpha);
  if (get_node()) get_node()->setVisible(false, true);
}

void Ogre3DFaderView::create_resources() {
  Ogre3DBaseView::create_resources();
  fade_overlay_ = Ogre::OverlayManager::getSingleton().getByName("Overlays/FadeInOut");
  if (!fade_overlay_) {
    g_log << "fader: no overlay Overlays/FadeInOut; the screen does not fade"
          << qapf::logging::error;
  } else {
    fade_overlay_->setZOrder(0);
    fade_overlay_->hide();
  }
  fade_material_ = Ogre::MaterialManager::getSingleton().getByName("Materials/Fade");
}

void Ogre3DFaderView::destroy_resources() {
  // The overlay was looked up, not made here, so it is hidden and let go; left showing, it would
  // outlast the view.
  if (fade_overlay_) fade_overlay_->hide();
  fade_overlay_ = nullptr;
  fade_material_.reset();
  Ogre3DBaseView::destroy_resources();
}

void Ogre3DFaderView::update(float alpha) {
  Ogre3DBaseView::update(alpha);
  const Fadeable* fade = get_fade();
  if (!fade) return;
  if (fade->mode != Fadeable::FM_IDLE) set_fade(fade->level);
  if (!fade_overlay_) return;
  // A fade that ended at level 1 is idle yet still dark, so the mode alone cannot decide.
  const bool dark = fade->mode != Fadeable::FM_IDLE || fade->level > 0.0f;
  if (dark && !fade_overlay_->isVisible()) {
    // Set before showing, because an idle fade that is already dark has not passed its level to
    // the material above.
    set_fade(fade->level);
    fade_overlay_->show();
  } else if (!dark && fade_overlay_->isVisible()) {
    fade_overlay_->hide();
  }
}

void Ogre3DFaderView::set_fade(float value) {
  if (!fade_material_) return;
  Ogre::Technique* t = fade_material_->getTechnique(0);
  if (!t || t->getNumPasses() == 0 || t->getPass(0)->getNumTextureUnitStates() == 0) return;
  // Alpha becomes the given value times the texture's alpha: 0.5 over a texel of 0.8 gives 0.4.
  // The trailing 1.0 goes unread, because the second source is the texture.
  t->getPass(0)->getTextureUnitState(0)->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_MANUAL,
                                                           Ogre::LBS_TEXTURE, value, 1.0f);
}

Ogre3DFieldView::Ogre3DFieldView(const tOgre3DBaseViewParams& params) : Ogre3DBaseView(params) {}
// Defined here because the labels are unique_ptrs to OgreText, which the header only declares;
// deleting them needs the full type.
Ogre3DFieldView::~Ogre3DFieldView() = default;

void Ogre3DFieldView::create_resources() {
  Ogre3DBaseView::create_resources();
  Ogre::SceneManager* scene = get_scene_manager();
  field_object_ = scene->createManualObject(make_unique_name("field_zones"));
  lines_material_ = create_material(make_unique_name("manuallines"), DEBUG_GROUP);
  lines_material_->setReceiveShadows(false);
  Ogre::Pass* lines = lines_material_->getTechnique(0)->getPass(0);
  lines->setLightingEnabled(true);
  lines->setDiffuse(0, 0, 0, 1);
  lines->setAmbient(1, 1, 1);
  lines->setSelfIllumination(1, 1, 1);
  lines->setCullingMode(Ogre::CULL_NONE);
  field_material_ = create_material(make_unique_name("manualfield"), DEBUG_GROUP);
  field_material_->setReceiveShadows(false);
  Ogre::Pass* area = field_material_->getTechnique(0)->getPass(0);
  area->setLightingEnabled(true);
  area->setDiffuse(0, 0, 0, 0.5f);
  area->setAmbient(1, 0, 0);
  area->setSelfIllumination(0, 0, 0);
  area->setSceneBlending(Ogre::SBF_SOURCE_ALPHA, Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
  area->setCullingMode(Ogre::CULL_NONE);

  field_object_->begin(field_material_->getName(), Ogre::RenderOperation::OT_TRIANGLE_STRIP,
                       DEBUG_GROUP);
  // Four corners in zigzag order make two triangles that cover 20 x 40 units centred on the
  // origin.
  field_object_->position(10, FIELD_HEIGHT, -20);
  field_object_->position(-10, FIELD_HEIGHT, -20);
  field_object_->position(10, FIELD_HEIGHT, 20);
  field_object_->position(-10, FIELD_HEIGHT, 20);
  for (Ogre::uint32 i : {0u, 1u, 2u, 3u}) field_object_->index(i);
  field_object_->end();

  auto* match = dynamic_cast<MatchModel*>(get_model());
  Field* field = match ? match->get_field() : nullptr;
  Ogre::Camera* camera = get_renderer()->get_renderer()->get_camera();
  if (field)
    for (const Field::Zone& zone : field->get_zones()) {
      Ogre::ManualObject* object = scene->createManualObject(make_unique_name("name"));
      zone_objects_.push_back(object);
      object->begin(lines_material_->getName(), Ogre::RenderOperation::OT_LINE_STRIP, DEBUG_GROUP);
      Ogre::uint32 index = 0;
      for (const Ogre::Vector2& p : zone.points) {
        object->position(p.x, FIELD_HEIGHT, p.y);
        object->index(index++);
      }
      // Returns the line to its first point: a zone of four points gets the indices 0, 1, 2, 3, 0.
      object->index(0);
      object->end();
      labels_.push_back(std::make_unique<OgreText>(camera, make_unique_name("name"), object,
                                                   std::to_string(zone.id), "BlueHighway",
                                                   Ogre::ColourValue::White, 32.0f));
      get_debug_node()->attachObject(object);
    }
  get_debug_node()->attachObject(field_object_);
}

void Ogre3DFieldView::destroy_resources() {
  // The base goes first here, so the steps below work through the scene manager and leave the
  // view's nodes alone.
  Ogre3DBaseView::destroy_resources();
  Ogre::SceneManager* scene = get_scene_manager();
  // The labels were built on the zone objects and so go before them.
  labels_.clear();
  if (field_object_) scene->destroyManualObject(field_object_);
  field_object_ = nullptr;
  for (Ogre::ManualObject* o : zone_objects_) scene->destroyManualObject(o);
  zone_objects_.clear();
  remove_material(field_material_);
  remove_material(lines_material_);
}

void Ogre3DFieldView::update(float alpha) {
  Ogre3DBaseView::update(alpha);
  auto* match = dynamic_cast<MatchModel*>(get_model());
  if (!get_debug_node()) return;
  // A half turn about the vertical axis negates x and z: a zone point at (3, 15) shows at (-3,
  // -15). Without a match or a home side the court stays unturned.
  const bool turned =
      match && match->get_home_team() && match->get_home_team()->get_play_direction();
  get_debug_node()->setOrientation(
      Ogre::Quaternion(Ogre::Degree(turned ? 180.0f : 0.0f), Ogre::Vector3::UNIT_Y));
  const bool debug = get_renderer()->show_debug_views();
  // The labels are overlays outside the scene graph, so hiding a scene node would not hide them;
  // each is switched by hand.
  for (const auto& label : labels_) {
    label->enabled = debug;
    if (debug) {
      label->get_overlay()->show();
      label->update();
    } else {
      label->get_overlay()->hide();
    }
  }
}

void Ogre3DGoalView::create_resources() {
  Ogre3DBaseView::create_resources();
  Ogre::SceneManager* scene = get_scene_manager();
  Ogre::MaterialPtr box =
      Ogre::MaterialManager::getSingleton().getByName("Materials/DebugAlphaBox");
  // A material without a texture unit is left alone. The half transparency goes into the shared
  // material, so it shows wherever that material is used.
  if (box && box->getTechnique(0) && box->getTechnique(0)->getPass(0)->getNumTextureUnitStates())
    box->getTechnique(0)->getPass(0)->getTextureUnitState(0)->setAlphaOperation(
        Ogre::LBX_MODULATE, Ogre::LBS_MANUAL, Ogre::LBS_TEXTURE, 0.5f);
  for (int i = 0; i < 7; ++i) {
    Ogre::Entity* e = scene->createEntity(make_unique_name("name"), Ogre::SceneManager::PT_CUBE);
    if (i < 3 && box) e->setMaterial(box);
    box_entities_.push_back(e);
  }
  marker_entity_ = scene->createEntity(make_unique_name("name"), Ogre::SceneManager::PT_SPHERE);
  marker_node_ = get_debug_node()->createChildSceneNode(make_unique_name("name"));
  marker_node_->attachObject(marker_entity_);
  marker_node_->setScale(0.005f, 0.005f, 0.005f);
}

void Ogre3DGoalView::destroy_resources() {
  Ogre::SceneManager* scene = get_scene_manager();
  for (Ogre::Entity* e : box_entities_) scene->destroyEntity(e);
  box_entities_.clear();
  destroy_node_and_entity(scene, marker_node_, marker_entity_);
  Ogre3DBaseView::destroy_resources();
}

// The children share these parameters and so the same model. The goals are read from the field
// once, here: a goal view made without a field keeps a null goal.
Ogre3DMatchView::Ogre3DMatchView(const tOgre3DBaseViewParams& params) : Ogre3DFaderView(params) {
  add_child(qapf::SmartPtr<View>(new Ogre3DFieldView(params)));
  auto* match = dynamic_cast<MatchModel*>(params.model.get());
  Field* field = match ? match->get_field() : nullptr;
  add_child(
      qapf::SmartPtr<View>(new Ogre3DGoalView(params, field ? field->get_first_goal() : nullptr)));
  add_child(
      qapf::SmartPtr<View>(new Ogre3DGoalView(params, field ? field->get_second_goal() : nullptr)));
  add_child(qapf::SmartPtr<View>(new SoundView(params)));
  add_child(qapf::SmartPtr<View>(new StadiumSoundView(params)));
}

// Looked up anew on each call; null for a model that is not a match, and then the fader's update
// leaves the overlay as it is.
Fadeable* Ogre3DMatchView::get_fade() const {
  auto* match = dynamic_cast<MatchModel*>(get_model());
  return match ? &match->get_fade() : nullptr;
}

void Ogre3DMatchView::create_resources() {
  Ogre3DFaderView::create_resources();
  Ogre::SceneManager* scene = get_scene_manager();
  marker_entity_ = scene->createEntity(make_unique_name("name"), Ogre::SceneManager::PT_SPHERE);
  marker_node_ = get_debug_node()->createChildSceneNode();
  marker_node_->attachObject(marker_entity_);
  marker_node_->setScale(0.001f, 0.001f, 0.001f);
  collision_shape_object_ = scene->createManualObject(make_unique_name("collision-shape-mo"));
  // Attached to the scene's root, so this view's own node does not move it and destroy_resources
  // must remove it separately.
  scene->getRootSceneNode()->attachObject(collision_shape_object_);
}

void Ogre3DMatchView::destroy_resources() {
  Ogre::SceneManager* scene = get_scene_manager();
  if (collision_shape_object_) scene->destroyManualObject(collision_shape_object_);
  collision_shape_object_ = nullptr;
  destroy_node_and_entity(scene, marker_node_, marker_entity_);
  Ogre3DFaderView::destroy_resources();
}

}  // namespace ov
