/*
 * Adds two optional effects to a view space: depth of field through a compositor, and a floor that
 * mirrors the scene. The first attaches itself to the viewport on construction but stays off until
 * enabled, then feeds the focus values to the compositor's materials as they render. The second
 * does nothing until set_up(), which creates a reflection texture with its own camera and swaps
 * the floor materials for clones that read it. Each frame the mirror camera copies the main one,
 * and the floors are hidden while the texture is drawn. Both keep a reference to the view space
 * and use it in their destructors, so it must outlive them.
 */
#include "rendering/PostEffects.h"

#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DBaseView.h"
#include "rendering/Ogre3DRenderer.h"

#include <qapf/LogStream.h>

#include "rendering/RenderingPch.h"

#include <OgreCompositorManager.h>
#include <OgreMovablePlane.h>

#include <algorithm>

namespace ov::fx {

PostDOFEffect::PostDOFEffect(MVCRendererOgre3D& view_space) : view_space_(view_space) {
  Ogre::Viewport* viewport = view_space_.get_renderer()->get_viewport();
  Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
  if (viewport && compositors.resourceExists("DOF", Ogre::RGN_DEFAULT))
    compositor_ = compositors.addCompositor(viewport, "DOF");
  // Reached when there is no viewport, no "DOF" resource or no instance could be added.
  // compositor_ then stays null, and set_enabled() and the destructor's compositor part do
  // nothing.
  if (!compositor_) {
    g_log << "DOF: Not supported." << qapf::logging::warn;
    return;
  }
  compositor_->addListener(this);
  compositor_->setEnabled(false);
  Ogre::Compositor* compositor = compositor_->getCompositor();
  for (unsigned short i = 0; i < compositor->getNumTechniques(); ++i)
    g_log << "DOF technique #" << i << " is "
          << (compositor->getTechnique(i)->isSupported(false) ? "" : "not")
          << " supported natively." << qapf::logging::info;
  const Ogre::CompositionTechnique* used = compositor_->getTechnique();
  for (unsigned short i = 0; i < compositor->getNumTechniques(); ++i)
    if (compositor->getTechnique(i) == used)
      g_log << "DOF: Using technique #" << i << qapf::logging::info;
  distance_material_ = Ogre::MaterialManager::getSingleton().getByName("DOF/Distance");
  // The listener is registered only with a material to hand out; the destructor tests the same
  // pointer to decide whether to unregister.
  if (distance_material_) {
    distance_material_->load();
    Ogre::MaterialManager::getSingleton().addListener(this, DISTANCE_SCHEME);
  }
}

PostDOFEffect::~PostDOFEffect() {
  if (distance_material_)
    Ogre::MaterialManager::getSingleton().removeListener(this, DISTANCE_SCHEME);
  Ogre::Viewport* viewport = view_space_.get_renderer()->get_viewport();
  if (!compositor_ || !viewport) return;
  compositor_->removeListener(this);
  compositor_->setEnabled(false);
  // OGRE throws when no element has this name, and its absence is no error here.
  try {
    Ogre::OverlayManager::getSingleton().destroyOverlayElement("blur_target_overlay");
  } catch (const Ogre::Exception&) {
  }
  // This effect's own instance: another view space on the same viewport
  // may have added one of the same name.
  Ogre::CompositorChain* chain = compositor_->getChain();
  const Ogre::CompositorChain::Instances& instances = chain->getCompositorInstances();
  for (std::size_t i = 0; i < instances.size(); ++i)
    if (instances[i] == compositor_) {
      // Removal destroys the instance and changes the list being walked, so the loop has to stop
      // at once.
      chain->removeCompositor(i);
      break;
    }
}

void PostDOFEffect::set_enabled(bool enabled) {
  if (compositor_) compositor_->setEnabled(enabled);
}

Ogre::Technique* PostDOFEffect::handleSchemeNotFound(unsigned short /*scheme_index*/,
                                                     const Ogre::String& scheme_name,
                                                     Ogre::Material* /*original*/,
                                                     unsigned short /*lod_index*/,
                                                     const Ogre::Renderable* /*renderable*/) {
  // Null tells OGRE that this listener has no answer, which leaves other schemes to their usual
  // handling.
  if (scheme_name != DISTANCE_SCHEME || !distance_material_) return nullptr;
  // Its own technique, in the distance scheme (asking for the best one
  // would ask this listener again).
  return distance_material_->getTechnique(0);
}

void PostDOFEffect::notifyMaterialRender(Ogre::uint32 pass_id, Ogre::MaterialPtr& material) {
  // The ids are those given to the passes in the compositor script; materials of other passes are
  // left untouched.
  if (pass_id < 1 || pass_id > 3) return;
  Ogre::Camera* camera = view_space_.get_renderer()->get_camera();
  const float distance = (camera->getDerivedPosition() - focus_point).length();
  Ogre::GpuProgramParametersSharedPtr params =
      material->getTechnique(0)->getPass(0)->getFragmentProgramParameters();
  // Lets a shader that lacks one of the two constants pass without an exception.
  params->setIgnoreMissingParams(true);
  params->setNamedConstant("FocusRange", focus_range);
  // Focus is a fraction of the far clip distance: a focus point 30 units away with the far plane
  // at 300 gives 0.1. FocusRange is handed over unscaled.
  params->setNamedConstant("Focus", distance / camera->getFarClipDistance());
}

FieldMirrorEffect::FieldMirrorEffect(MVCRendererOgre3D& view_space,
                                     std::vector<Ogre::SubEntity*> surfaces,
                                     std::vector<Ogre::MovableObject*> hidden,
                                     const std::string& name)
    : view_space_(view_space), name_(name) {
  // Only pointers are stored, nothing is owned. The sub-entities must still exist at tear_down(),
  // which gives them back their materials.
  for (Ogre::SubEntity* s : surfaces) surfaces_.push_back({s, {}, {}});
  for (Ogre::MovableObject* o : hidden) hidden_.push_back({o, true});
}

FieldMirrorEffect::~FieldMirrorEffect() {
  tear_down();
}

int FieldMirrorEffect::count_mirrored_surfaces() const {
  // A clone exists only between set_up() and tear_down(), and only for surfaces whose material
  // qualified, so this can be less than the number of surfaces passed in.
  return static_cast<int>(std::count_if(surfaces_.begin(), surfaces_.end(),
                                        [](const tSurface& s) { return bool(s.clone); }));
}

void FieldMirrorEffect::set_up(unsigned size) {
  // Starting from a clean state lets set_up() be called again, for example with another size.
  tear_down();
  // 0 becomes 2, 512 stays and 5000 becomes 2048.
  size = size == 0 ? 2 : std::min(size, 2048u);
  Ogre::Root::getSingleton().addFrameListener(this);
  listening_ = true;
  Ogre::SceneManager* scene = view_space_.get_scene_manager();
  Ogre::Camera* main = view_space_.get_renderer()->get_camera();

  plane_ = new Ogre::MovablePlane(make_unique_name("ReflectPlane"));
  // The mirror is the horizontal plane y = 0 in world space, as the plane is attached to no node;
  // the reflection fits floors at that height.
  plane_->normal = Ogre::Vector3::UNIT_Y;
  plane_->d = 0;

  // With mipmaps made after each update, so that the floor can read the
  // reflection blurred at the cost of one lookup.
  texture_ = Ogre::TextureManager::getSingleton().createManual(
      make_unique_name("GroundReflectTex"), Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, size, size,
      Ogre::MIP_UNLIMITED, Ogre::PF_R8G8B8, Ogre::TU_RENDERTARGET | Ogre::TU_AUTOMIPMAP);
  Ogre::RenderTarget* target = texture_->getBuffer()->getRenderTarget();
  target->addListener(this);

  camera_ = scene->createCamera(make_unique_name("name"));
  camera_node_ = scene->getRootSceneNode()->createChildSceneNode();
  camera_node_->attachObject(camera_);
  // The clip distances are copied here only, unlike the field of view and aspect ratio, which
  // frameStarted() refreshes.
  camera_->setNearClipDistance(main->getNearClipDistance());
  camera_->setFarClipDistance(main->getFarClipDistance());
  camera_->setAspectRatio(1.0f);
  Ogre::Viewport* viewport = target->addViewport(camera_);
  viewport->setClearEveryFrame(true);
  viewport->setBackgroundColour(Ogre::ColourValue::Black);
  viewport->setOverlaysEnabled(false);
  // OGRE draws an object if its flags share any bit with the mask, so one drops out of the
  // reflection only when it has no bits besides NOT_MIRRORED.
  viewport->setVisibilityMask(~NOT_MIRRORED);

  for (std::size_t i = 0; i < surfaces_.size(); ++i) {
    tSurface& s = surfaces_[i];
    s.saved_material = s.sub_entity->getMaterialName();
    const Ogre::MaterialPtr& own = s.sub_entity->getMaterial();
    Ogre::Technique* t1 = own ? own->getTechnique("t1") : nullptr;
    Ogre::Pass* p0 = t1 ? t1->getPass("p0") : nullptr;
    // A surface skipped here keeps its own material and an empty clone, by which tear_down() and
    // the count pass over it.
    if (!p0 || !p0->getTextureUnitState("mirrormap")) {
      g_log << "field mirror: material " << s.saved_material
            << " has no technique t1 with pass p0 and unit mirrormap; that floor does not reflect"
            << qapf::logging::error;
      continue;
    }
    // Cloned because the material may be shared, and the texture and projection set below belong
    // to this mirror alone.
    s.clone = own->clone(
        make_unique_name("procedural/FieldMirroringMaterial/" + std::to_string(i) + "/"));
    Ogre::TextureUnitState* unit =
        s.clone->getTechnique("t1")->getPass("p0")->getTextureUnitState("mirrormap");
    unit->setTexture(texture_);
    // Texture coordinates come from projecting the floor through the mirror camera, so each floor
    // point finds its own reflection.
    unit->setProjectiveTexturing(true, camera_);
    // With the first technique gone OGRE can choose t1 when the clone loads. The material must
    // therefore list t1 after another technique.
    s.clone->removeTechnique(0);
    s.clone->load();
    s.sub_entity->setMaterial(s.clone);
  }
  camera_->enableReflection(plane_);
  // Clips at the mirror plane itself, otherwise geometry below the floor would show up in the
  // reflection.
  camera_->enableCustomNearClipPlane(plane_);
}

void FieldMirrorEffect::tear_down() {
  if (listening_) Ogre::Root::getSingleton().removeFrameListener(this);
  listening_ = false;
  // The clones go first because their texture unit refers to both the texture and the camera
  // released further down.
  for (tSurface& s : surfaces_) {
    if (!s.clone) continue;
    s.sub_entity->setMaterialName(s.saved_material);
    // Name and group are copied because the pointer is dropped before the manager is asked to
    // remove the material.
    const std::string name = s.clone->getName();
    const std::string group = s.clone->getGroup();
    s.clone.reset();
    Ogre::MaterialManager::getSingleton().remove(name, group);
  }
  if (texture_) {
    texture_->getBuffer()->getRenderTarget()->removeListener(this);
    const std::string name = texture_->getName();
    texture_.reset();
    Ogre::TextureManager::getSingleton().remove(name, Ogre::RGN_DEFAULT);
  }
  Ogre::SceneManager* scene = view_space_.get_scene_manager();
  if (camera_) {
    camera_node_->detachAllObjects();
    scene->destroySceneNode(camera_node_);
    scene->destroyCamera(camera_);
    camera_ = nullptr;
    camera_node_ = nullptr;
  }
  // Deleted after the camera, which held this pointer for its reflection and clipping. Deleting
  // null is fine when nothing was set up.
  delete plane_;
  plane_ = nullptr;
}

bool FieldMirrorEffect::frameStarted(const Ogre::FrameEvent&) {
  Ogre::Camera* main = view_space_.get_renderer()->get_camera();
  if (camera_ && main) {
    // The node hangs directly under the root, so the main camera's world pose can be set as its
    // local one. The mirroring itself is applied by the camera's reflection.
    camera_node_->setOrientation(main->getDerivedOrientation());
    camera_node_->setPosition(main->getDerivedPosition());
    camera_->setFOVy(main->getFOVy());
    // The texture is square, yet the stretch does not show: the floor looks it up through this
    // same projection.
    camera_->setAspectRatio(main->getAspectRatio());
  }
  // Returning false would end OGRE's rendering loop.
  return true;
}

void FieldMirrorEffect::preRenderTargetUpdate(const Ogre::RenderTargetEvent&) {
  // The floors sample the very texture being drawn, and reading a render target while writing to
  // it is undefined. Surfaces without a clone are hidden as well.
  for (tSurface& s : surfaces_) s.sub_entity->setVisible(false);
  for (tHidden& h : hidden_) {
    // Saved anew at each update, since the object's visibility may have changed in between.
    h.saved_visibility = h.object->getVisible();
    h.object->setVisible(false);
  }
}

void FieldMirrorEffect::postRenderTargetUpdate(const Ogre::RenderTargetEvent&) {
  // Surfaces are switched on unconditionally, while the other objects return to the state saved
  // before the update.
  for (tSurface& s : surfaces_) s.sub_entity->setVisible(true);
  for (tHidden& h : hidden_) h.object->setVisible(h.saved_visibility);
}

}  // namespace ov::fx
