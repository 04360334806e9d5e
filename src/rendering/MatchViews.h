#pragma once
// The small views that complete a match's picture: the grid under a court
// without a stadium, the throw-target marker, the fade of the screen, the
// debug pictures of the court's zones and of the goals, and the match view
// that owns the field, goal and sound views of a match.

#include "rendering/Ogre3DBaseView.h"

#include <OgreMaterial.h>

#include <memory>
#include <vector>

namespace Ogre {
class Entity;
class ManualObject;
class Overlay;
}  // namespace Ogre

namespace ov {

class Fadeable;
class Goal;
class OgreText;

// A large flat grid whose top lies at height 0.
class Ogre3DFreeGroundView : public Ogre3DBaseView {
  QAPF_TYPE_RECORD(Ogre3DFreeGroundView, Ogre3DBaseView)
 public:
  explicit Ogre3DFreeGroundView(const tOgre3DBaseViewParams& params) : Ogre3DBaseView(params) {}
  void create_resources() override;
  void destroy_resources() override;
  Ogre::Entity* get_ground() const { return ground_; }

 private:
  Ogre::Entity* ground_ = nullptr;
};

// A red diamond for the claim record; never seen (hidden every frame).
class Ogre3DThrowHelperView : public Ogre3DBaseView {
  QAPF_TYPE_RECORD(Ogre3DThrowHelperView, Ogre3DBaseView)
 public:
  explicit Ogre3DThrowHelperView(const tOgre3DBaseViewParams& params) : Ogre3DBaseView(params) {}
  void create_resources() override;
  void destroy_resources() override;
  void update(float alpha) override;

 private:
  Ogre::ManualObject* target_object_ = nullptr;
  Ogre::MaterialPtr target_material_;
};

// Drives a full-screen fade overlay from the model's fade timer. While a
// fade runs, or the screen stays dark after one, the overlay is shown; once
// the level is back at 0 it is hidden.
class Ogre3DFaderView : public Ogre3DBaseView {
  QAPF_TYPE_RECORD(Ogre3DFaderView, Ogre3DBaseView)
 public:
  explicit Ogre3DFaderView(const tOgre3DBaseViewParams& params) : Ogre3DBaseView(params) {}
  void create_resources() override;
  void destroy_resources() override;
  void update(float alpha) override;
  // The fade material's transparency (0 clear .. 1 dark).
  void set_fade(float value);
  Ogre::Overlay* get_fade_overlay() const { return fade_overlay_; }

 protected:
  // The fade of the viewed model, or null.
  virtual Fadeable* get_fade() const { return nullptr; }

 private:
  Ogre::Overlay* fade_overlay_ = nullptr;
  Ogre::MaterialPtr fade_material_;
};

// Debug pictures of the court: its area and every zone's outline and
// number, turned with the home side's play direction.
class Ogre3DFieldView : public Ogre3DBaseView {
  QAPF_TYPE_RECORD(Ogre3DFieldView, Ogre3DBaseView)
 public:
  explicit Ogre3DFieldView(const tOgre3DBaseViewParams& params);
  ~Ogre3DFieldView() override;
  void create_resources() override;
  void destroy_resources() override;
  void update(float alpha) override;
  const std::vector<std::unique_ptr<OgreText>>& get_labels() const { return labels_; }
  const std::vector<Ogre::ManualObject*>& get_zone_objects() const { return zone_objects_; }

 private:
  Ogre::ManualObject* field_object_ = nullptr;
  std::vector<Ogre::ManualObject*> zone_objects_;
  Ogre::MaterialPtr lines_material_;
  Ogre::MaterialPtr field_material_;
  std::vector<std::unique_ptr<OgreText>> labels_;
};

// A debug marker of one goal.
class Ogre3DGoalView : public Ogre3DBaseView {
  QAPF_TYPE_RECORD(Ogre3DGoalView, Ogre3DBaseView)
 public:
  Ogre3DGoalView(const tOgre3DBaseViewParams& params, Goal* goal)
      : Ogre3DBaseView(params), goal_(goal) {}
  void create_resources() override;
  void destroy_resources() override;
  Goal* get_goal() const { return goal_; }

 private:
  Goal* goal_;
  std::vector<Ogre::Entity*> box_entities_;
  Ogre::Entity* marker_entity_ = nullptr;
  Ogre::SceneNode* marker_node_ = nullptr;
};

// The match's root view: fades the screen and owns the field view, the two
// goal views and the match's and the stadium's sound views.
class Ogre3DMatchView : public Ogre3DFaderView {
  QAPF_TYPE_RECORD(Ogre3DMatchView, Ogre3DFaderView)
 public:
  explicit Ogre3DMatchView(const tOgre3DBaseViewParams& params);
  void create_resources() override;
  void destroy_resources() override;

 protected:
  Fadeable* get_fade() const override;

 private:
  Ogre::SceneNode* marker_node_ = nullptr;
  Ogre::Entity* marker_entity_ = nullptr;
  Ogre::ManualObject* collision_shape_object_ = nullptr;
};

}  // namespace ov
