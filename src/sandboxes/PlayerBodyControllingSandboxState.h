/*
 * Activation detaches any game from the host and builds the scene, while deactivation and
 * destruction both tear it down through clear_scene(). In between, each update() shifts the
 * current pose into the previous one and has the subclass write a fresh one. render() then blends
 * the two by the interpolation factor, puts the root part on the body's scene node and the rest on
 * the bones. The camera is moved in update() but reads that scene node, so it follows the position
 * render() last set.
 */
#pragma once
// The base of the sandboxes that drive one player body directly, without a
// game: the body of the team database's first German player on a grid, a
// ball it can hold, the camera following it; the subclass writes the pose.
#include "data/PlayerEntry.h"
#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "game/SandboxMarkers.h"
#include "movement/PlayerAnimationRepository.h"
#include "rendering/Ogre3DBaseView.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/PlayerBody.h"
#include "sandboxes/GameSandboxes.h"

#include <qapf/LogStream.h>
#include <qomgal/Pose.h>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

#include <memory>
#include <string>

namespace ov::sb {

class PlayerBodyControllingSandboxState : public DeveloperState {
 public:
  // The repository acquired here is released in the destructor, so the two must stay paired. Both
  // poses start as identity because the first update copies current_ into previous_ before
  // anything has written it.
  PlayerBodyControllingSandboxState(const std::string& name, const tDeveloperServices& s)
      : DeveloperState(name, s) {
    repository_ = &PlayerAnimationRepository::acquire();
    current_.set_identity();
    previous_.set_identity();
  }
  ~PlayerBodyControllingSandboxState() override {
    clear_scene();
    PlayerAnimationRepository::release();
  }

  void on_activate() override {
    DeveloperState::on_activate();
    if (get_sandbox_host()) {
      get_sandbox_host()->set_game(nullptr);
      get_sandbox_host()->set_game_running(false);
    }
    build_scene();
  }
  void on_deactivate() override {
    clear_scene();
    DeveloperState::on_deactivate();
  }

  // Once per fixed update: the subclass writes the body's pose.
  void update(float dt) override {
    AppGuiBaseState::update(dt);
    previous_ = current_;
    // The subclass gets a clean identity pose of weight zero on every update, so nothing it wrote
    // in the last step carries over.
    current_.set_identity();
    current_.weight = 0.0f;
    update_body_pose(current_);
    if (Ogre3DRenderer* r = renderer()) r->add_debug_text("");
    follow_body(false);
  }
  void render(float interpolation) override {
    if (!body_) return;
    Ogre::SkeletonInstance* skeleton = body_->get_body_entity()->getSkeleton();
    qomgal::tPose blended;
    blended.set_identity();
    qomgal::interpolate_poses(blended, previous_, current_, interpolation);
    // The skeleton is reset before the blended pose goes on, so bones don't build on the last
    // frame's values.
    qomgal::reset_skeleton(*skeleton);
    qomgal::tTransform root;
    qomgal::apply_pose_split_root(blended, *skeleton, root);
    skeleton->_updateTransforms();
    // The bones are set by hand and no animation state changes, so Ogre has to be told that the
    // skeleton needs evaluating again.
    skeleton->_notifyManualBonesDirty();
    body_->get_scene_node()->setPosition(root.position);
    body_->get_scene_node()->setOrientation(root.orientation);
    if (ground_node_) ground_node_->setPosition(grid_position(root.position, grid_step_));
    root_ = root;
  }

 protected:
  virtual void update_body_pose(qomgal::tPose& pose) = 0;

  // Does nothing when the ball is already held or the scene isn't built. An Ogre object can have
  // only one parent, so the ball leaves its own node before it goes on the bone;
  // release_ball_from_hand() does the reverse.
  void attach_ball_to_hand() {
    if (ball_in_hand_ || !body_ || !ball_entity_) return;
    try {
      ball_node_->detachObject(ball_entity_);
      body_->get_body_entity()->attachObjectToBone("ball", ball_entity_);
    } catch (const Ogre::Exception& e) {
      g_log << "Ogre : " << e.getDescription() << qapf::logging::error;
    }
    ball_in_hand_ = true;
  }
  void release_ball_from_hand() {
    if (!ball_in_hand_ || !body_ || !ball_entity_) return;
    try {
      body_->get_body_entity()->detachObjectFromBone(ball_entity_);
      ball_node_->attachObject(ball_entity_);
    } catch (const Ogre::Exception& e) {
      g_log << "Ogre : " << e.getDescription() << qapf::logging::error;
    }
    ball_in_hand_ = false;
  }

  // Only the body is owned here; the node and entity pointers below are plain ones that
  // clear_scene() must null.
  std::unique_ptr<PlayerBodyImplementation> body_;
  Ogre::SceneNode* ground_node_ = nullptr;
  Ogre::SceneNode* ball_node_ = nullptr;
  Ogre::Entity* ball_entity_ = nullptr;
  // Tells which parent ball_entity_ has: the "ball" bone when true, ball_node_ when false.
  bool ball_in_hand_ = false;
  qomgal::tPose current_;
  qomgal::tPose previous_;
  qomgal::tTransform root_;
  PlayerAnimationRepository* repository_ = nullptr;
  // The grid: 10 m across in 2 m steps, or (the clip sandbox) 1 m steps.
  float grid_step_ = 2.0f;
  Ogre::Vector3 grid_scale_{10.0f, 0.01f, 10.0f};

 private:
  void build_scene() {
    Ogre::SceneManager* sm = scene();
    // Without a scene manager the members stay null, and render(), follow_body() and the ball
    // methods return early on that.
    if (!sm) return;
    const db::PlayerEntry* player = nullptr;
    if (const db::TeamDatabase* teams = team_database()) {
      const db::TeamEntry* team = teams->get_team("GER");
      // Falls back to the first team in the database; if no player is found either,
      // description.visual is simply not set.
      if (!team && !teams->get_teams().empty()) team = teams->get_teams().front();
      if (team && !team->get_players().empty()) player = team->get_players().front();
    }
    tPlayerBodyDescription description;
    description.team_code = "GER";
    if (player && player->get_definition().has_visual_definition())
      description.visual = &player->get_definition().visual_definition();
    PlayerBodyFactory factory(sm);
    body_ = factory.create_body(description);
    Ogre::SceneNode* node = body_->get_scene_node();
    if (!node->getParentSceneNode()) sm->getRootSceneNode()->addChild(node);
    Ogre::SkeletonInstance* skeleton = body_->get_body_entity()->getSkeleton();
    // Manually controlled bones are left alone when Ogre resets a skeleton to apply animations, so
    // the pose written in render() survives.
    for (unsigned short i = 0; i < skeleton->getNumBones(); ++i)
      skeleton->getBone(i)->setManuallyControlled(true);

    Ogre::Entity* grid = sm->createEntity(make_unique_name("ground"), Ogre::SceneManager::PT_CUBE);
    grid->setMaterialName("Plane/Grid");
    ground_node_ = sm->getRootSceneNode()->createChildSceneNode(make_unique_name("ground_node"));
    ground_node_->attachObject(grid);
    ground_node_->setScale(grid_scale_);
    // Ogre's prefab cube is 100 units a side, so the default y scale of 0.01 gives a slab 1 unit
    // thick; centred at -0.5, its top lies at y = 0.
    ground_node_->setPosition(0.0f, -0.5f, 0.0f);

    ball_entity_ = sm->createEntity(make_unique_name("ball"), "ball.mesh");
    ball_node_ = sm->getRootSceneNode()->createChildSceneNode();
    ball_node_->attachObject(ball_entity_);
    ball_in_hand_ = false;
    attach_ball_to_hand();
    follow_body(true);
    g_log << get_name() << ": body ready" << qapf::logging::info;
  }
  // Entering the state again builds everything anew, so nothing stays.
  void clear_scene() {
    // Nothing left (the usual case at shut-down, when the host may be gone).
    if (!body_ && !ball_entity_ && !ground_node_) return;
    Ogre::SceneManager* sm = scene();
    if (sm && ball_entity_) {
      // The ball must be back on its own node before that node is destroyed and before the body,
      // whose bone may hold it, goes away.
      release_ball_from_hand();
      destroy_marker(ball_node_);
    }
    ball_entity_ = nullptr;
    ball_node_ = nullptr;
    if (sm && ground_node_) destroy_marker(ground_node_);
    // Nulling the pointers, even without a scene manager, lets the destructor's call return early
    // after on_deactivate() has already cleared up.
    ground_node_ = nullptr;
    if (body_ && sm && body_->get_scene_node()->getParentSceneNode())
      body_->get_scene_node()->getParentSceneNode()->removeChild(body_->get_scene_node());
    body_.reset();
  }
  // The camera keeps 10 m up and 10 m aside on both axes, looking at the body.
  void follow_body(bool cut) {
    Ogre3DCamera* cam = camera();
    if (!cam || !body_) return;
    const Ogre::Vector3 p = body_->get_scene_node()->_getDerivedPosition();
    tCameraState state = cam->get_current_state();
    state.set_fov(Ogre::Radian(Ogre::Degree(50.0f)));
    // For a body at the origin the camera sits at (10, 10, 10), about 17.3 m away, looking down at
    // roughly 35 degrees.
    state.move_to_look_at(p + Ogre::Vector3(10.0f, 10.0f, 10.0f), p);
    if (cut)
      cam->cut_to_state(state);
    else
      cam->set_state(state);
  }
};

// The clip sandbox ("anisandbox"): single clips scrubbed by hand.
std::unique_ptr<qapf::BasicApplicationState> make_animation_sandbox(
    const tDeveloperServices& services);

}  // namespace ov::sb
