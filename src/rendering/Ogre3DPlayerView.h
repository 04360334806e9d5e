#pragma once
// Draws one player of a match: his body in his nation's kit, posed every
// frame from the skeleton poses the simulation played in the last two ticks,
// a blob shadow, a ring under marked players with his name and condition,
// and in debug mode his AI and action state. Turns his groans and landings
// into sound requests, and records one state a tick for replays.

#include "rendering/Ogre3DBaseView.h"
#include "rendering/Ogre3DBaseViewTimeline.h"

#include <qapf/Archive.h>
#include <qomgal/BoneTable.h>
#include <qomgal/Pose.h>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Ogre {
class Entity;
class SceneNode;
}  // namespace Ogre

namespace ov {

class MVCRendererOgre3D;
class Ogre3DBoxView;
class OgreText;
class PlayerBodyImplementation;
class PlayerModel;
class PlayerNamecondition;
class SoundView;

class Ogre3DPlayerView : public Ogre3DBaseView {
  QAPF_TYPE_RECORD(Ogre3DPlayerView, View)
 public:
  // What the view draws of one tick.
  struct tViewState {
    bool on_field = false;
    qomgal::tPose pose;
    float condition = 0.0f;   // stamina / stamina rating
    std::int32_t marker = 0;  // 0: no marker
    // The body's bones, for feet kept in place between ticks (not streamed:
    // a state read back blends its legs plainly).
    const qomgal::tBoneTable* bones = nullptr;
    float scale = 1.0f;  // the body's scale about the root

    // Pose and condition blended from a towards b by t; the flags are a's.
    // A foot that stays in place from a to b stays there in between.
    static tViewState interpolate(const tViewState& a, const tViewState& b, float t);
    static void interpolate(tViewState& out, const tViewState& a, const tViewState& b, float t);
    void serialize(qapf::tArchive& archive);
  };
  using Timeline = Ogre3DBaseViewTimelineRingBuffered<tViewState>;

  // Sound rows of the player's events.
  static constexpr std::int32_t SOUND_GROAN = 23;
  static constexpr std::int32_t SOUND_LANDING = 2;

  Ogre3DPlayerView(const tOgre3DBaseViewParams& params);
  ~Ogre3DPlayerView() override;

  void create_resources() override;
  void destroy_resources() override;
  void update(float alpha) override;
  void post_update(float dt) override;

  std::unique_ptr<Ogre3DBaseViewTimeline> create_timeline(int frames) override;
  void set_timeline(Ogre3DBaseViewTimeline* timeline) override;
  Ogre3DBaseViewTimeline* get_timeline() const override { return timeline_; }

  static const char* agent_goal_name(int id);
  static const char* action_name(int id);
  static const char* look_at_interest_name(int kind);
  // The debug text of the player (see the player view's debug display).
  std::string build_debug_text() const;

  PlayerModel* get_player() const { return player_; }
  const tViewState& get_previous_state() const { return previous_; }
  const tViewState& get_latest_state() const { return latest_; }
  const tViewState& get_current_state() const { return current_; }
  PlayerBodyImplementation* get_body() const { return body_.get(); }
  Ogre::Entity* get_body_entity() const { return body_entity_; }
  Ogre::Entity* get_marker_entity() const { return marker_entity_; }
  Ogre::SceneNode* get_marker_node() const { return marker_node_; }
  Ogre::SceneNode* get_shadow_node() const { return shadow_node_; }
  PlayerNamecondition* get_name_overlay() const { return name_overlay_.get(); }
  OgreText* get_debug_text() const { return debug_text_.get(); }
  Ogre3DBoxView* get_left_foot_view() const { return left_foot_; }
  Ogre3DBoxView* get_right_foot_view() const { return right_foot_; }
  SoundView* get_sound_view() const { return sound_view_; }
  const std::string& get_label() const { return label_; }

 private:
  void place_body();
  void update_name_overlay();
  void update_debug_text();
  tViewState& take_state(tViewState& state);
  void notify_sound(std::int32_t group, float volume);
  Ogre::SceneNode* root_child(Ogre::Entity* entity);
  // An entity of the mesh, or null (logged) when the mesh cannot be loaded.
  Ogre::Entity* create_entity(const char* prefix, const char* mesh);
  void destroy_node(Ogre::SceneNode*& node);

  PlayerModel* player_ = nullptr;
  Ogre::Entity* body_entity_ = nullptr;
  Ogre::Entity* marker_entity_ = nullptr;
  Ogre::Entity* shadow_entity_ = nullptr;
  Ogre::Entity* look_entity_ = nullptr;
  Ogre::Entity* arrow_entity_ = nullptr;
  Ogre::Entity* debug_sphere_entity_ = nullptr;
  Ogre::Entity* debug_box_entity_ = nullptr;
  Ogre::SceneNode* marker_node_ = nullptr;
  Ogre::SceneNode* shadow_node_ = nullptr;
  Ogre::SceneNode* look_node_ = nullptr;
  Ogre::SceneNode* arrow_node_ = nullptr;
  Ogre::SceneNode* debug_sphere_node_ = nullptr;
  Ogre::SceneNode* debug_box_node_ = nullptr;
  Ogre::Vector3 previous_ball_position_ = Ogre::Vector3::ZERO;
  Ogre::Quaternion previous_ball_orientation_ = Ogre::Quaternion::IDENTITY;
  Ogre::Vector3 latest_ball_position_ = Ogre::Vector3::ZERO;
  Ogre::Quaternion latest_ball_orientation_ = Ogre::Quaternion::IDENTITY;
  Ogre3DBoxView* left_foot_ = nullptr;  // children of the view
  Ogre3DBoxView* right_foot_ = nullptr;
  SoundView* sound_view_ = nullptr;  // a child of the view
  std::unique_ptr<OgreText> debug_text_;
  std::unique_ptr<PlayerNamecondition> name_overlay_;
  std::unique_ptr<PlayerBodyImplementation> body_;
  std::uint16_t ball_handle_ = 0;
  std::uint16_t hips_handle_ = 0;
  Timeline* timeline_ = nullptr;
  tViewState previous_;
  tViewState latest_;
  tViewState current_;
  std::int32_t shown_marker_ = -1;  // the marker whose material the ring wears
  std::string label_;
  std::string debug_text_cache_;
};

// Makes the view space draw every player of its games with this view.
void register_player_views(MVCRendererOgre3D& space);

}  // namespace ov
