#pragma once
// The label under a marked player: his name and, under it, a bar filled to
// his condition, kept on the screen at the top of an anchor object (the
// player's floor marker). Also the box view, a debug component that draws an
// axis-aligned box as a scaled cube.

#include "rendering/Ogre3DBaseView.h"
#include "rendering/OgreText.h"

#include <OgreAxisAlignedBox.h>
#include <OgreColourValue.h>

#include <memory>
#include <string>

namespace Ogre {
class Camera;
class Entity;
class MovableObject;
class Overlay;
class OverlayContainer;
class OverlayElement;
}  // namespace Ogre

namespace ov {

// The player's label: the first character of the short name, a full stop
// and what follows the short name's first blank (the whole short name
// without one). UTF-8 in, UTF-8 out.
std::string make_player_label(const std::string& short_name);

class PlayerNamecondition {
 public:
  // The overlay template the label is cloned from.
  static constexpr const char* TEMPLATE = "ORVA/Playername";

  PlayerNamecondition(const std::string& name, Ogre::MovableObject* anchor, Ogre::Camera* camera,
                      const std::string& text, const std::string& font_name,
                      const Ogre::ColourValue& colour);
  virtual ~PlayerNamecondition();
  PlayerNamecondition(const PlayerNamecondition&) = delete;
  PlayerNamecondition& operator=(const PlayerNamecondition&) = delete;

  // Once per frame: the name text, then (when enabled) the bar under the
  // anchor's top, or hidden while the anchor is behind the camera.
  void update();
  // Clamped to [0, 1]; a fraction that is no number empties the bar.
  void set_condition(float fraction);
  float get_condition() const { return fraction_; }
  // Shows or hides the overlay and the name text together.
  void set_visible(bool visible);

  bool enabled = true;

  OgreText& get_text() { return *text_; }
  Ogre::Overlay* get_overlay() const { return overlay_; }
  Ogre::OverlayContainer* get_main_container() const { return main_; }
  Ogre::OverlayElement* get_progress() const { return progress_; }
  float get_full_width() const { return full_width_; }

 private:
  Ogre::MovableObject* anchor_;
  Ogre::Camera* camera_;
  Ogre::Overlay* overlay_ = nullptr;
  std::unique_ptr<OgreText> text_;
  Ogre::OverlayElement* bar_ = nullptr;
  Ogre::OverlayElement* progress_ = nullptr;
  Ogre::OverlayContainer* main_ = nullptr;
  Ogre::OverlayContainer* sub_ = nullptr;
  float full_width_ = 0.0f;
  float fraction_ = 1.0f;
};

class Ogre3DBoxView : public Ogre3DBaseView {
  QAPF_TYPE_RECORD(Ogre3DBoxView, View)
 public:
  Ogre3DBoxView(const tOgre3DBaseViewParams& params, const Ogre::AxisAlignedBox& box);

  void create_resources() override;
  void destroy_resources() override;
  // The node at the box's centre, scaled to its size (the prefab cube is
  // 100 units wide).
  void place();

  Ogre::AxisAlignedBox box;
  bool on_debug_node = true;
  Ogre::Entity* get_entity() const { return entity_; }
  Ogre::SceneNode* get_box_node() const { return box_node_; }

 private:
  Ogre::SceneNode* box_node_ = nullptr;
  Ogre::Entity* entity_ = nullptr;
};

}  // namespace ov
