#pragma once
// The debug view space: while attached it gives the ball and each goal a
// view that draws the model's collision spheres and boxes as translucent
// white bodies in the 3D view space's scene.

#include "rendering/MVCRenderer.h"
#include "rendering/Ogre3DBaseView.h"

#include <vector>

namespace Ogre {
class Entity;
}

namespace ov {

class MVCRendererOgre3D;

class MVCDebugRenderer : public MVCRenderer<tOgre3DBaseViewParams> {
  QAPF_TYPE_RECORD(MVCDebugRenderer, MVCRendererBasic)
 public:
  explicit MVCDebugRenderer(MVCRendererOgre3D* main_renderer);
  qapf::SmartPtr<qapf::GenericView> create_view(qapf::SmartPtr<qapf::GenericModel> model) override;
  MVCRendererOgre3D* get_main_renderer() const { return main_renderer_; }

 private:
  MVCRendererOgre3D* main_renderer_;
};

// The collision bodies of a collidable model, placed once when the view
// gets its resources.
class DebugCollidabeView : public Ogre3DBaseView {
  QAPF_TYPE_RECORD(DebugCollidabeView, Ogre3DBaseView)
 public:
  explicit DebugCollidabeView(const tOgre3DBaseViewParams& params) : Ogre3DBaseView(params) {}
  ~DebugCollidabeView() override = default;
  void create_resources() override;
  void destroy_resources() override;
  const std::vector<Ogre::Entity*>& get_shape_entities() const { return shape_entities_; }

 private:
  std::vector<Ogre::Entity*> shape_entities_;
};

class BallDebugView : public DebugCollidabeView {
  QAPF_TYPE_RECORD(BallDebugView, DebugCollidabeView)
 public:
  using DebugCollidabeView::DebugCollidabeView;
};

class GoalDebugView : public DebugCollidabeView {
  QAPF_TYPE_RECORD(GoalDebugView, DebugCollidabeView)
 public:
  using DebugCollidabeView::DebugCollidabeView;
};

}  // namespace ov
