#pragma once
// The match ball: its mesh, a flat shadow on the floor, and while the debug
// display is on its predicted flight, a bar from the centre spot and a label
// with its owner. Interpolates between the states before and after each
// tick, records one state per tick for replays, asks its sound child for the
// catch sound, and offers what it drew to the camera scripts.

#include "rendering/Ogre3DBaseView.h"
#include "rendering/Ogre3DBaseViewTimeline.h"
#include "scripting/BallView.h"

#include <OgreMaterial.h>

#include <memory>

namespace Ogre {
class Entity;
class ManualObject;
class RibbonTrail;
}  // namespace Ogre

namespace ov {

class BallModel;
class OgreText;

class Ogre3DBallView : public Ogre3DBaseView, public IBallView {
  QAPF_TYPE_RECORD(Ogre3DBallView, Ogre3DBaseView)
 public:
  struct tViewState : tBallViewState {
    // Position and side linear, orientation by the shortest slerp.
    static tViewState interpolate(const tViewState& a, const tViewState& b, float x);
    void serialize(qapf::tArchive& archive);
  };
  using Timeline = Ogre3DBaseViewTimelineRingBuffered<tViewState>;

  explicit Ogre3DBallView(const tOgre3DBaseViewParams& params);
  ~Ogre3DBallView() override;

  void create_resources() override;
  void destroy_resources() override;
  void update(float alpha) override;
  void post_update(float dt) override;

  std::unique_ptr<Ogre3DBaseViewTimeline> create_timeline(int frames) override;
  void set_timeline(Ogre3DBaseViewTimeline* timeline) override;
  Ogre3DBaseViewTimeline* get_timeline() const override { return timeline_; }

  const tBallViewState& get_interpolated_state() const override { return interpolated_; }
  bool is_widescreen() const override;
  BallModel* get_ball_model() const override { return ball(); }
  // Whether an aspect ratio is neither 4:3 nor 5:4.
  static bool is_widescreen_aspect(float aspect);

  Ogre::SceneNode* get_ball_node() const { return ball_node_; }
  Ogre::SceneNode* get_shadow_node() const { return shadow_node_; }
  Ogre::Entity* get_ball_entity() const { return ball_entity_; }
  Ogre::RibbonTrail* get_trail() const { return trail_; }
  Ogre::ManualObject* get_prediction() const { return prediction_; }
  OgreText* get_label() const { return label_.get(); }
  const tViewState& get_previous_state() const { return previous_; }
  const tViewState& get_current_state() const { return current_; }

 private:
  BallModel* ball() const;
  tViewState model_state(float side) const;
  void update_debug(const tViewState& drawn);
  void update_label(bool debug);

  Ogre::Entity* ball_entity_ = nullptr;
  Ogre::SceneNode* ball_node_ = nullptr;
  Ogre::Entity* bar_entity_ = nullptr;
  Ogre::SceneNode* bar_node_ = nullptr;
  std::unique_ptr<OgreText> label_;
  Ogre::Entity* shadow_entity_ = nullptr;
  Ogre::SceneNode* shadow_node_ = nullptr;
  Ogre::ManualObject* prediction_ = nullptr;
  Ogre::RibbonTrail* trail_ = nullptr;
  bool has_holder_ = false;
  tViewState previous_;
  tViewState current_;
  tViewState interpolated_;
  Timeline* timeline_ = nullptr;
  Ogre::MaterialPtr ball_material_;  // the mesh's own, shown without the debug display
  std::string label_text_;           // kept so that an unchanged label is not measured again
};

}  // namespace ov
