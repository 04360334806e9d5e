#pragma once
// Image effects over the plain scene: a depth-of-field compositor on the
// window's viewport, added disabled, and the court floor's mirror, which
// renders the scene seen from below the floor into a texture every frame
// and gives the floor's materials that texture as a projected map.

#include <OgreCompositorInstance.h>
#include <OgreFrameListener.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgreRenderTargetListener.h>
#include <OgreTexture.h>

#include <string>
#include <vector>

namespace Ogre {
class Camera;
class MovablePlane;
class MovableObject;
class SceneNode;
class SubEntity;
}  // namespace Ogre

namespace ov {

class MVCRendererOgre3D;

namespace fx {

// The compositor "DOF" (media/postprocess): the scene is drawn once more
// in the material scheme "DOFDistance", every object with the material
// "DOF/Distance", which writes its distance from the camera; the final pass
// mixes the sharp and the blurred picture by how far that distance lies
// from the focus point's. Enabled with set_enabled.
class PostDOFEffect : public Ogre::CompositorInstance::Listener,
                      public Ogre::MaterialManager::Listener {
 public:
  static constexpr const char* DISTANCE_SCHEME = "DOFDistance";

  explicit PostDOFEffect(MVCRendererOgre3D& view_space);
  ~PostDOFEffect() override;
  PostDOFEffect(const PostDOFEffect&) = delete;
  PostDOFEffect& operator=(const PostDOFEffect&) = delete;

  void notifyMaterialRender(Ogre::uint32 pass_id, Ogre::MaterialPtr& material) override;
  // The distance material for every object drawn in the distance scheme.
  Ogre::Technique* handleSchemeNotFound(unsigned short scheme_index,
                                        const Ogre::String& scheme_name, Ogre::Material* original,
                                        unsigned short lod_index,
                                        const Ogre::Renderable* renderable) override;

  // Nothing without a compositor.
  void set_enabled(bool enabled);
  Ogre::CompositorInstance* get_compositor() const { return compositor_; }
  Ogre::Vector3 focus_point = Ogre::Vector3::ZERO;
  float focus_range = 5.0f;

 private:
  Ogre::CompositorInstance* compositor_ = nullptr;
  MVCRendererOgre3D& view_space_;
  Ogre::MaterialPtr distance_material_;
};

class FieldMirrorEffect : public Ogre::RenderTargetListener, public Ogre::FrameListener {
 public:
  // Objects carrying this visibility flag are left out of the reflection.
  static constexpr Ogre::uint32 NOT_MIRRORED = 0x40000000;

  FieldMirrorEffect(MVCRendererOgre3D& view_space, std::vector<Ogre::SubEntity*> surfaces,
                    std::vector<Ogre::MovableObject*> hidden, const std::string& name);
  ~FieldMirrorEffect() override;
  FieldMirrorEffect(const FieldMirrorEffect&) = delete;
  FieldMirrorEffect& operator=(const FieldMirrorEffect&) = delete;

  // Size 0 becomes 2, more than 2048 becomes 2048. A surface whose material
  // lacks the mirror technique "t1" (pass "p0", unit "mirrormap") is logged
  // and left as it is.
  void set_up(unsigned size);
  void tear_down();

  bool frameStarted(const Ogre::FrameEvent& event) override;
  void preRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;
  void postRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;

  Ogre::Camera* get_camera() const { return camera_; }
  const Ogre::TexturePtr& get_texture() const { return texture_; }
  const std::string& get_name() const { return name_; }
  // Surfaces that reflect now (their clone is on).
  int count_mirrored_surfaces() const;

 private:
  struct tSurface {
    Ogre::SubEntity* sub_entity = nullptr;
    std::string saved_material;
    Ogre::MaterialPtr clone;
  };
  struct tHidden {
    Ogre::MovableObject* object = nullptr;
    bool saved_visibility = true;
  };

  MVCRendererOgre3D& view_space_;
  Ogre::MovablePlane* plane_ = nullptr;
  Ogre::TexturePtr texture_;
  Ogre::Camera* camera_ = nullptr;
  Ogre::SceneNode* camera_node_ = nullptr;
  std::vector<tSurface> surfaces_;
  std::string name_;
  std::vector<tHidden> hidden_;
  bool listening_ = false;
};

}  // namespace fx
}  // namespace ov
