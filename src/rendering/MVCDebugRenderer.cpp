/*
 * Draws collision shapes as scaled prefab meshes for the ball and the goals. The space makes the
 * debug views and remembers them itself, but gives them the main renderer, so their bodies land in
 * its scene. A view builds its entities once in create_resources and keeps a list of them for
 * destroy_resources.
 */
#include "rendering/MVCDebugRenderer.h"

#include "ball/BallModel.h"
#include "collision/Collidable.h"
#include "engine/Goal.h"
#include "rendering/MVCRendererOgre3D.h"

#include "rendering/RenderingPch.h"

#include <btBulletCollisionCommon.h>

namespace ov {

namespace {
const char* const BODY_MATERIAL = "defaultWhiteTransparent";

Ogre::Vector3 to_ogre(const btVector3& v) {
  return Ogre::Vector3(v.x(), v.y(), v.z());
}
}  // namespace

MVCDebugRenderer::MVCDebugRenderer(MVCRendererOgre3D* main_renderer)
    : main_renderer_(main_renderer) {
  register_creator<BallModel>(
      [](const tOgre3DBaseViewParams& p) -> View* { return new BallDebugView(p); });
  register_creator<Goal>(
      [](const tOgre3DBaseViewParams& p) -> View* { return new GoalDebugView(p); });
}

qapf::SmartPtr<qapf::GenericView> MVCDebugRenderer::create_view(
    qapf::SmartPtr<qapf::GenericModel> model) {
  tOgre3DBaseViewParams params;
  params.renderer = main_renderer_;
  qapf::SmartPtr<View> view = make_view(model, params);
  // Without a model or a creator for its class the view is null; the cast then yields null too,
  // nothing is remembered and the caller gets null.
  if (auto* ogre_view = dynamic_cast<Ogre3DBaseView*>(view.get())) remember_view(ogre_view);
  return qapf::SmartPtr<qapf::GenericView>(view.get());
}

void DebugCollidabeView::create_resources() {
  Ogre3DBaseView::create_resources();
  auto* collidable = dynamic_cast<collision::Collidable*>(get_model());
  // A model that is not collidable keeps a view without bodies.
  if (!collidable) return;
  Ogre::SceneManager* scene = get_scene_manager();
  for (const collision::CollisionObject& entry : collidable->get_collision_objects()) {
    const btCollisionObject* object = entry.object;
    if (!object || !object->getCollisionShape()) continue;
    const btCollisionShape* shape = object->getCollisionShape();
    Ogre::Vector3 scale;
    Ogre::SceneManager::PrefabType prefab;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      // The extents leave out Bullet's collision margin. Half extents of (1, 0.5, 2) give a scale
      // of (0.02, 0.01, 0.04), which makes the prefab cube 2 by 1 by 4 units.
      const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithoutMargin();
      // The prefab cube is 100 units wide.
      scale = to_ogre(half) * 2.0f * 0.01f;
      prefab = Ogre::SceneManager::PT_CUBE;
    } else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      // The prefab sphere has a radius of 50 units: twice the radius in
      // hundredths draws the body at its collision size.
      const float r = static_cast<const btSphereShape*>(shape)->getRadius();
      scale = Ogre::Vector3(2.0f * r * 0.01f);
      prefab = Ogre::SceneManager::PT_SPHERE;
    } else {
      // Other shapes have no prefab here and are left out; scale and prefab would be unset below.
      continue;
    }
    Ogre::Entity* entity = scene->createEntity(make_unique_name("name"), prefab);
    entity->setMaterialName(BODY_MATERIAL);
    // Kept in a list because destroying a scene node does not destroy the entities attached to it.
    shape_entities_.push_back(entity);
    Ogre::SceneNode* node = get_node()->createChildSceneNode(
        make_unique_name("name"), to_ogre(object->getWorldTransform().getOrigin()));
    node->setScale(scale);
    node->attachObject(entity);
  }
}

// Entities go first, then the child nodes that carried them, and the base class last, since the
// view's own node is still needed here.
void DebugCollidabeView::destroy_resources() {
  Ogre::SceneManager* scene = get_scene_manager();
  for (Ogre::Entity* entity : shape_entities_) scene->destroyEntity(entity);
  shape_entities_.clear();
  if (Ogre::SceneNode* node = get_node()) node->removeAndDestroyAllChildren();
  Ogre3DBaseView::destroy_resources();
}

}  // namespace ov
