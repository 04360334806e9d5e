#pragma once
// The 3D view space: creates a view for every model of a registered class,
// owns the scene's lights and the scene camera, holds the replay timeline of
// the running match and the debug display switch every 3D view reads.

#include "rendering/ArenaSettings.h"
#include "rendering/MVCRenderer.h"
#include "rendering/Ogre3DBaseView.h"
#include "rendering/Ogre3DBaseViewTimeline.h"

#include <qapf/SmartPtr.h>

#include <memory>

namespace Ogre {
class Light;
class ManualObject;
class SceneManager;
}  // namespace Ogre

namespace ov {

class BasicGame;
class Ogre3DCamera;
class Ogre3DRenderer;
namespace fx {
class PostDOFEffect;
}
class Sound;

class MVCRendererOgre3D : public MVCRenderer<tOgre3DBaseViewParams> {
  QAPF_TYPE_RECORD(MVCRendererOgre3D, MVCRendererBasic)
 public:
  // The longest replay the timelines hold, in seconds.
  static constexpr float MAX_RECORDED_TIME = 20.0f;

  struct tConstruction {
    Ogre3DRenderer* renderer = nullptr;
    bool dummy_mode = false;
    qInput::InputManager* input_manager = nullptr;
    BasicGame* game = nullptr;
    // The arena's looks from the applied options.
    tArenaSettings arena;
    // The application's sound (not owned); null: the views play nothing.
    Sound* sound = nullptr;
  };

  explicit MVCRendererOgre3D(const tConstruction& construction);
  ~MVCRendererOgre3D() override;

  qapf::SmartPtr<qapf::GenericView> create_view(qapf::SmartPtr<qapf::GenericModel> model) override;

  // Once per update after the game's tick: brings the recorded time up to
  // date and redraws the player collision body when it is shown.
  void draw_player_collision(float dt);
  void set_replay_time(float seconds);
  void set_replay_mode(bool on);
  // The 3D view of the model with that instance id, or null.
  Ogre3DBaseView* find_view(int instance_id) const;
  qapf::SmartPtr<Ogre3DViewCompoundTimeline> create_timeline();
  void set_timeline(qapf::SmartPtr<Ogre3DViewCompoundTimeline> timeline);
  Ogre3DViewCompoundTimeline* get_timeline() const { return timeline_.get(); }
  // Makes another game current: the timeline starts again and nothing is
  // recorded yet.
  void set_game(BasicGame* game);
  BasicGame* get_game() const { return game_; }

  Ogre3DRenderer* get_renderer() const { return renderer_; }
  // Where the views play their sounds; null: nowhere.
  Sound* get_sound() const { return sound_; }
  Ogre::SceneManager* get_scene_manager() const { return scene_manager_; }
  Ogre3DCamera* get_camera() const { return camera_.get(); }
  fx::PostDOFEffect* get_dof_effect() const { return dof_effect_.get(); }
  bool show_debug_views() const { return show_debug_views_; }
  void set_show_debug_views(bool show) { show_debug_views_ = show; }
  bool get_dummy_mode() const { return dummy_mode_; }
  // The arena's looks every stadium view made from now on takes: the
  // application sets them from its applied options.
  const tArenaSettings& get_arena_settings() const { return arena_settings_; }
  void set_arena_settings(const tArenaSettings& settings) { arena_settings_ = settings; }
  // Seconds of the running match the timeline holds: the ticks run while it
  // was attached, at most 20.
  float get_recorded_time() const { return recorded_time_; }
  Ogre::ManualObject* get_player_collision_object() const { return player_collision_object_; }

 private:
  void restart_recording();

  Ogre3DRenderer* renderer_ = nullptr;
  Ogre::SceneManager* scene_manager_ = nullptr;
  Ogre::ManualObject* player_collision_object_ = nullptr;
  bool show_debug_views_ = false;
  bool dummy_mode_ = false;
  qInput::InputManager* input_manager_ = nullptr;
  std::unique_ptr<Ogre3DCamera> camera_;
  std::unique_ptr<fx::PostDOFEffect> dof_effect_;  // added disabled
  BasicGame* game_ = nullptr;
  Ogre::Light* camera_light_ = nullptr;
  Ogre::Light* sun_light_ = nullptr;
  tArenaSettings arena_settings_;
  Sound* sound_ = nullptr;
  float recorded_time_ = 0.0f;
  std::uint32_t recording_start_tick_ = 0;  // the game's tick when the timeline was attached
  qapf::SmartPtr<Ogre3DViewCompoundTimeline> timeline_;
};

}  // namespace ov
