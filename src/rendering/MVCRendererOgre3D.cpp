/*
 * Sets up the main 3D scene and makes, remembers and walks the views in it. The constructor
 * empties the scene, then adds lights, camera and the player collision object; the destructor
 * takes these down again. Replay calls are passed on to the remembered views. An attached timeline
 * and the game's tick counter together tell how many seconds have been recorded, counted from the
 * last restart_recording.
 */
#include "rendering/MVCRendererOgre3D.h"

#include "engine/BasicGame.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DPlayerView.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/PostEffects.h"

#include "rendering/RenderingPch.h"

#include <algorithm>

namespace ov {

namespace {

Ogre::Light* create_directional_light(Ogre::SceneManager* scene, const std::string& name,
                                      const Ogre::Vector3& direction,
                                      const Ogre::ColourValue& colour) {
  Ogre::Light* light = scene->createLight(name);
  light->setType(Ogre::Light::LT_DIRECTIONAL);
  light->setDiffuseColour(colour);
  // The direction comes from the node, so the light needs one of its own. The node gets a
  // generated name, while the light keeps the given one.
  Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(make_unique_name("name"));
  node->setDirection(direction.normalisedCopy(), Ogre::Node::TS_WORLD);
  node->attachObject(light);
  return light;
}

// Removes the light together with its node and clears the caller's pointer. A null light is left
// alone, so a second call does nothing.
void destroy_light(Ogre::SceneManager* scene, Ogre::Light*& light) {
  if (!light) return;
  if (Ogre::SceneNode* node = light->getParentSceneNode()) {
    node->detachObject(light);
    scene->destroySceneNode(node);
  }
  scene->destroyLight(light);
  light = nullptr;
}

}  // namespace

MVCRendererOgre3D::MVCRendererOgre3D(const tConstruction& construction)
    : renderer_(construction.renderer),
      dummy_mode_(construction.dummy_mode),
      input_manager_(construction.input_manager),
      game_(construction.game),
      arena_settings_(construction.arena),
      sound_(construction.sound) {
  // The views of the match's models are registered by their owners through
  // register_creator.
  dof_effect_ = std::make_unique<fx::PostDOFEffect>(*this);
  // The scene belongs to the renderer, which must therefore outlive this object: the destructor
  // still works on it.
  scene_manager_ = renderer_->get_scene_manager();
  // Nothing of an earlier view space stays in the scene.
  scene_manager_->getRootSceneNode()->removeAndDestroyAllChildren();
  // The clearing has to come before lights, camera and manual object are made, or it would take
  // their nodes away.
  scene_manager_->destroyAllEntities();

  camera_light_ =
      create_directional_light(scene_manager_, "camera_light", Ogre::Vector3(-50.0f, -1.2f, 30.0f),
                               Ogre::ColourValue(0.8f, 0.8f, 0.8f, 1.0f));
  // The factor halves the colour to about (0.33, 0.28, 0.17), well below the camera light's 0.8.
  sun_light_ = create_directional_light(scene_manager_, "sun_light", Ogre::Vector3(6, -2, -3),
                                        Ogre::ColourValue(0.655f, 0.56f, 0.345f, 1.0f) * 0.5f);
  scene_manager_->setAmbientLight(Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));

  camera_ = std::make_unique<Ogre3DCamera>(*this);
  camera_->create();

  player_collision_object_ = scene_manager_->createManualObject("player-collision-object");
  // Tells OGRE that the geometry will be updated often.
  player_collision_object_->setDynamic(true);

  register_player_views(*this);
}

MVCRendererOgre3D::~MVCRendererOgre3D() {
  // The timeline is detached first, while the camera, the lights and the list of views still exist
  // for it.
  set_timeline(nullptr);
  dof_effect_.reset();
  if (camera_) camera_->destroy();
  camera_.reset();
  // The fixed names are freed, so that a later view space can take them.
  if (player_collision_object_) scene_manager_->destroyManualObject(player_collision_object_);
  destroy_light(scene_manager_, camera_light_);
  destroy_light(scene_manager_, sun_light_);
}

// Returns null for no model or a class without a creator, which is no error. A creator that
// returns a view of another family is one, and throws, because such a view could not be remembered
// or replayed.
qapf::SmartPtr<qapf::GenericView> MVCRendererOgre3D::create_view(
    qapf::SmartPtr<qapf::GenericModel> model) {
  tOgre3DBaseViewParams params;
  params.input_manager = input_manager_;
  params.renderer = this;
  qapf::SmartPtr<View> view = make_view(model, params);
  if (!view) return nullptr;
  auto* ogre_view = dynamic_cast<Ogre3DBaseView*>(view.get());
  if (!ogre_view)
    OGRE_EXCEPT(Ogre::Exception::ERR_DUPLICATE_ITEM,
                "A Ogre View is NO Ogre View? Confusing? Definitely.", "");
  remember_view(ogre_view);
  return qapf::SmartPtr<qapf::GenericView>(view.get());
}

// Only updates the recorded time; the argument is not used. Without a game the old value stays.
void MVCRendererOgre3D::draw_player_collision(float) {
  if (!game_) return;
  // Only ticks that ran while the timeline was attached were recorded.
  if (timeline_) {
    // With recording started at tick 1000, tick 1300 and 0.01 seconds per tick give 300 ticks or 3
    // seconds, cut off at MAX_RECORDED_TIME.
    const std::uint32_t ticks = game_->get_tick() - recording_start_tick_;
    recorded_time_ =
        std::min(static_cast<float>(ticks) * game_->get_seconds_per_tick(), MAX_RECORDED_TIME);
  } else {
    recorded_time_ = 0.0f;
  }
}

void MVCRendererOgre3D::set_replay_time(float seconds) {
  for (Ogre3DBaseView* view : get_views()) view->set_replay_time(seconds);
}

void MVCRendererOgre3D::set_replay_mode(bool on) {
  for (Ogre3DBaseView* view : get_views()) view->set_replay_mode(on);
}

// Searches from the oldest view on and returns the first whose model has the id, or null. Views
// without a model are passed over.
Ogre3DBaseView* MVCRendererOgre3D::find_view(int instance_id) const {
  for (Ogre3DBaseView* view : get_views())
    if (view->get_model() && view->get_model()->get_instance_id() == instance_id) return view;
  return nullptr;
}

qapf::SmartPtr<Ogre3DViewCompoundTimeline> MVCRendererOgre3D::create_timeline() {
  return qapf::SmartPtr<Ogre3DViewCompoundTimeline>(new Ogre3DViewCompoundTimeline(*this));
}

// The old timeline is detached before the new one is attached, and the recorded time starts again
// from zero. Null just detaches; draw_player_collision then sets the time to zero on its next run
// with a game.
void MVCRendererOgre3D::set_timeline(qapf::SmartPtr<Ogre3DViewCompoundTimeline> timeline) {
  if (timeline_) timeline_->detach(*this);
  timeline_ = std::move(timeline);
  if (timeline_) {
    timeline_->attach(*this);
    restart_recording();
  }
}

// The start tick belongs to the old game's counter, so it is taken afresh from the new one, and an
// attached timeline is reset with it.
void MVCRendererOgre3D::set_game(BasicGame* game) {
  game_ = game;
  if (timeline_) timeline_->reset();
  restart_recording();
}

void MVCRendererOgre3D::restart_recording() {
  recorded_time_ = 0.0f;
  // Without a game the start is 0 until set_game calls this again.
  recording_start_tick_ = game_ ? game_->get_tick() : 0;
}

}  // namespace ov
