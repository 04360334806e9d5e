// The sandboxes that drive one player body directly, without a game: by
// its locomotion module, by a whole motion controller, by the catch search
// against thrown balls, and by single clips scrubbed by hand.

#include "sandboxes/GameSandboxes.h"

#include "ball/BallModel.h"
#include "ball/ThrowToParameter.h"
#include "data/PlayerEntry.h"
#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "engine/BallTrajectory.h"
#include "game/SandboxMarkers.h"
#include "movement/LocomotionConfiguration.h"
#include "movement/MotionController.h"
#include "movement/MotionControllerModule.h"
#include "movement/MovementEnums.h"
#include "movement/MovementParametrics.h"
#include "movement/PhysicalMover.h"
#include "movement/PlayerAnimationRepository.h"
#include "movement/SpecialAnimationRequest.h"
#include "movement/TrajectoryDependantMotionSpace.h"
#include "rendering/Ogre3DBaseView.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/PlayerBody.h"

#include <qInput/Gamepad.h>
#include <qInput/InputManager.h>
#include <qapf/LogStream.h>
#include <qapf/RandomNumberGenerator.h>
#include <qomgal/AnimationPlayback.h>
#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/AnimationTrack.h>
#include <qomgal/CompositePlayback.h>
#include <qomgal/Pose.h>
#include <qomgal/SlideController.h>

#include <OgreBillboardChain.h>
#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreMath.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace ov::sb {

namespace {

constexpr int KEY_R = 19;

// --- the body on its grid -----------------------------------------------------------

class BodyState : public DeveloperState {
 public:
  BodyState(const std::string& name, const tDeveloperServices& s) : DeveloperState(name, s) {
    repository_ = &PlayerAnimationRepository::acquire();
    current_.set_identity();
    previous_.set_identity();
  }
  ~BodyState() override {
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
    qomgal::reset_skeleton(*skeleton);
    qomgal::tTransform root;
    qomgal::apply_pose_split_root(blended, *skeleton, root);
    skeleton->_updateTransforms();
    skeleton->_notifyManualBonesDirty();
    body_->get_scene_node()->setPosition(root.position);
    body_->get_scene_node()->setOrientation(root.orientation);
    if (ground_node_) ground_node_->setPosition(grid_position(root.position, grid_step_));
    root_ = root;
  }

 protected:
  virtual void update_body_pose(qomgal::tPose& pose) = 0;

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

  std::unique_ptr<PlayerBodyImplementation> body_;
  Ogre::SceneNode* ground_node_ = nullptr;
  Ogre::SceneNode* ball_node_ = nullptr;
  Ogre::Entity* ball_entity_ = nullptr;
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
    if (!sm) return;
    const db::PlayerEntry* player = nullptr;
    if (const db::TeamDatabase* teams = team_database()) {
      const db::TeamEntry* team = teams->get_team("GER");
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
    for (unsigned short i = 0; i < skeleton->getNumBones(); ++i)
      skeleton->getBone(i)->setManuallyControlled(true);

    Ogre::Entity* grid = sm->createEntity(make_unique_name("ground"), Ogre::SceneManager::PT_CUBE);
    grid->setMaterialName("Plane/Grid");
    ground_node_ = sm->getRootSceneNode()->createChildSceneNode(make_unique_name("ground_node"));
    ground_node_->attachObject(grid);
    ground_node_->setScale(grid_scale_);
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
      release_ball_from_hand();
      destroy_marker(ball_node_);
    }
    ball_entity_ = nullptr;
    ball_node_ = nullptr;
    if (sm && ground_node_) destroy_marker(ground_node_);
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
    state.move_to_look_at(p + Ogre::Vector3(10.0f, 10.0f, 10.0f), p);
    if (cut)
      cam->cut_to_state(state);
    else
      cam->set_state(state);
  }
};

// --- the locomotion module alone ----------------------------------------------------

class PhysicalMoverSandboxState : public BodyState {
 public:
  explicit PhysicalMoverSandboxState(const tDeveloperServices& s)
      : BodyState("physicalmoversb", s) {}

  void on_activate() override {
    BodyState::on_activate();
    reset_mover();
    velocity_marker_ = create_box_marker("defaultRed");
    heading_marker_ = create_box_marker("defaultBlue");
    look_marker_ = create_box_marker("defaultBlue");
    for (Ogre::SceneNode* n : {velocity_marker_, heading_marker_})
      if (n) n->setScale(0.001f, 0.001f, 0.001f);
    if (look_marker_) look_marker_->setScale(0.0015f, 0.0015f, 0.0015f);
  }
  void on_deactivate() override {
    clear_bars();
    for (Ogre::SceneNode* n : {velocity_marker_, heading_marker_, look_marker_}) destroy_marker(n);
    velocity_marker_ = heading_marker_ = look_marker_ = nullptr;
    mover_.reset();
    parametrics_.reset();
    BodyState::on_deactivate();
  }
  void update(float dt) override {
    BodyState::update(dt);
    if (!mover_) return;
    mover_->update(dt);
    update_bars();
    const Ogre::Vector3 p = current_.root_position;
    const Ogre::Vector2 h = mover_->get_heading_direction();
    const Ogre::Vector2 l = mover_->get_look_direction();
    const Ogre::Vector2 v = mover_->get_velocity();
    if (heading_marker_) heading_marker_->setPosition(p + Ogre::Vector3(1.5f * h.x, 0, 1.5f * h.y));
    if (look_marker_) look_marker_->setPosition(p + Ogre::Vector3(1.25f * l.x, 0, 1.25f * l.y));
    if (velocity_marker_) velocity_marker_->setPosition(p + Ogre::Vector3(v.x, 0, v.y));
  }
  void on_frame_end(float) override {
    qInput::Gamepad* first = pad(0);
    if (!first || !mover_) return;
    if (first->is_button_pressed(0))
      mover_->set_requested_set(next_locomotion_set(mover_->get_locomotion_set()));
    const float a0 = first->get_axis_value_with_dead_zone(0);
    const float a1 = first->get_axis_value_with_dead_zone(1);
    mover_->set_move_vector(Ogre::Vector2(a1 * 5.0f, a0 * 5.0f));
    mover_->set_look_direction(Ogre::Vector2(first->get_axis_value_with_dead_zone(3),
                                             first->get_axis_value_with_dead_zone(2)));
  }
  void key_pressed(const qInput::tKeyEvent& event) override {
    DeveloperState::key_pressed(event);
    if (event.key == KEY_R) reset_mover();
  }

 protected:
  void update_body_pose(qomgal::tPose& pose) override {
    if (mover_) mover_->get_pose(pose, 1.0f);
  }

 private:
  void reset_mover() {
    clear_bars();
    mover_.reset();
    parametrics_ = movement::load_movement_parametrics();
    mover_ =
        std::make_unique<movement::PhysicalMover>(*parametrics_->locomotion_configuration, random_);
    // One green bar per locomotion sample, around the body.
    Ogre::SceneManager* sm = scene();
    if (!sm || !body_) return;
    for (const movement::tBlendSlot& slot : mover_->get_blend_slots()) {
      Ogre::Entity* e =
          sm->createEntity(make_unique_name("sample_bar"), Ogre::SceneManager::PT_CUBE);
      e->setMaterialName("defaultGreen");
      Ogre::SceneNode* n = body_->get_scene_node()->createChildSceneNode();
      n->attachObject(e);
      n->setScale(0.0005f, 0.005f, 0.0005f);
      const Ogre::Vector2 v = slot.sample ? slot.sample->direction : Ogre::Vector2::ZERO;
      n->setPosition(v.x, 0.0f, v.y);
      bars_.push_back(n);
    }
  }
  void update_bars() {
    const auto& slots = mover_->get_blend_slots();
    for (std::size_t i = 0; i < bars_.size() && i < slots.size(); ++i) {
      bars_[i]->setScale(sample_bar_scale(slots[i].weight));
      bars_[i]->setVisible(slots[i].sample &&
                           slots[i].sample->locomotion_set == mover_->get_locomotion_set());
    }
  }
  void clear_bars() {
    for (Ogre::SceneNode* n : bars_) {
      if (Ogre::SceneNode* parent = n->getParentSceneNode()) parent->removeChild(n);
      destroy_marker(n);
    }
    bars_.clear();
  }

  qapf::RandomNumberGenerator random_;
  std::unique_ptr<movement::tMovementParametrics> parametrics_;
  std::unique_ptr<movement::PhysicalMover> mover_;
  std::vector<Ogre::SceneNode*> bars_;
  Ogre::SceneNode* velocity_marker_ = nullptr;
  Ogre::SceneNode* heading_marker_ = nullptr;
  Ogre::SceneNode* look_marker_ = nullptr;
};

// --- a whole motion controller ------------------------------------------------------

class MotionControllerSandboxState : public BodyState {
 public:
  explicit MotionControllerSandboxState(const tDeveloperServices& s,
                                        const std::string& name = "motioncontrollersb")
      : BodyState(name, s) {}

  void on_activate() override {
    BodyState::on_activate();
    reset_motion_controller();
  }
  void on_deactivate() override {
    controller_.reset();
    parametrics_.reset();
    BodyState::on_deactivate();
  }
  void update(float dt) override {
    BodyState::update(dt);
    if (controller_) controller_->update(dt);
  }
  void on_frame_end(float) override {
    qInput::Gamepad* first = pad(0);
    if (!first || !controller_) return;
    if (first->is_button_pressed(0)) {
      controller_->set_locomotion_request(locomotion_toggle_ ? 0 : 1);
      locomotion_toggle_ = !locomotion_toggle_;
    }
    const float a2 = first->get_axis_value_with_dead_zone(2);
    const float a3 = first->get_axis_value_with_dead_zone(3);
    const Ogre::Vector2 look =
        first->is_button_held(5) ? Ogre::Vector2(a3 * 5.0f, a2 * 5.0f) : get_look_direction();
    if (controller_->is_mover_locked()) return;
    controller_->get_mover().set_look_direction(look);
    controller_->get_mover().set_move_vector(Ogre::Vector2(a3 * 5.0f, a2 * 5.0f));
  }
  void key_pressed(const qInput::tKeyEvent& event) override {
    DeveloperState::key_pressed(event);
    if (event.key == KEY_R) reset_motion_controller();
  }

 protected:
  void update_body_pose(qomgal::tPose& pose) override {
    if (controller_) pose = controller_->get_pose();
  }
  virtual void reset_motion_controller() {
    controller_.reset();
    parametrics_ = movement::load_movement_parametrics();
    controller_ = std::make_unique<movement::MotionController>(
        *parametrics_->locomotion_configuration, random_);
  }
  virtual Ogre::Vector2 get_look_direction() const {
    const qInput::Gamepad* first = pad(0);
    if (!first) return Ogre::Vector2::UNIT_Y;
    return Ogre::Vector2(first->get_axis_value_with_dead_zone(3),
                         first->get_axis_value_with_dead_zone(2));
  }

  bool locomotion_toggle_ = false;
  qapf::RandomNumberGenerator random_;
  std::unique_ptr<movement::tMovementParametrics> parametrics_;
  std::unique_ptr<movement::MotionController> controller_;
};

// --- catching -----------------------------------------------------------------------

class CatchingSandboxState : public MotionControllerSandboxState {
 public:
  explicit CatchingSandboxState(const tDeveloperServices& s)
      : MotionControllerSandboxState(s, "catchingsb") {}

  void on_activate() override {
    MotionControllerSandboxState::on_activate();
    get_tweaks()->bind_float("catch_max_effort", max_effort_);
    get_tweaks()->bind_int(
        "class_mask", [this] { return class_mask_; },
        [this](int mask) {
          class_mask_ = mask;
          rebuild_catch_space();
        });
    ball_ = std::make_unique<BallModel>(nullptr);
    ball_->set_sound_flag(false);
    if (Ogre::SceneManager* sm = scene()) {
      trail_ = sm->createBillboardChain(make_unique_name("ball_trajectory"));
      trail_->setNumberOfChains(2);
      trail_->setMaxChainElements(1000);
      trail_->setMaterialName("defaultRed");
      sm->getRootSceneNode()->attachObject(trail_);
    }
    target_marker_ = create_sphere_marker("defaultRed");
    if (target_marker_) target_marker_->setScale(0.001f, 0.001f, 0.001f);
    if (body_) catch_space_node_ = body_->get_scene_node()->createChildSceneNode();
    set_window({"Catch Parameters",
                {tPanelRow::free_edit("Max. Effort", "catch_max_effort"),
                 tPanelRow::free_edit("Class. Mask", "class_mask"),
                 tPanelRow::button("Toggle CS Visibility", [this] { toggle_catch_space(); })}});
    rebuild_catch_space();
    randomise_throw();
    throw_ball();
    show_pointer(true);
  }
  void on_deactivate() override {
    ball_.reset();
    if (Ogre::SceneManager* sm = scene()) {
      if (trail_) {
        trail_->detachFromParent();
        sm->destroyBillboardChain(trail_);
      }
    }
    trail_ = nullptr;
    destroy_marker(target_marker_);
    target_marker_ = nullptr;
    clear_catch_space();
    catch_space_node_ = nullptr;
    MotionControllerSandboxState::on_deactivate();
  }

  void update(float dt) override {
    MotionControllerSandboxState::update(dt);
    if (!ball_ || !controller_) return;
    std::ostringstream text;
    ball_countdown_ -= dt;
    catch_cooldown_ = std::max(catch_cooldown_ - dt, -1.0f);
    text << "Ball Countdown: " << ball_countdown_ << "\nMax. Catch Effort: " << max_effort_
         << "\n\n";
    if (ball_countdown_ <= 0.0f) throw_ball();
    if (catch_event() && !ball_in_hand_) attach_ball_to_hand();
    ball_->update(dt);
    if (!ball_in_hand_ && parametrics_ && parametrics_->defensive_blocking) {
      candidates_.clear();
      parametrics_->defensive_blocking->find_motions(
          current_.root_position, current_.root_orientation, ball_->get_trajectory(), max_effort_,
          class_mask_, candidates_);
      text << "---- Possible Catch nodes ----\n";
      movement::TrajectoryDependantMotionSpace::sort_candidates(candidates_);
      for (const movement::tMotionCandidate& c : candidates_)
        text << (c.leaf && c.leaf->resource && c.leaf->resource->track
                     ? c.leaf->resource->track->name
                     : std::string("?"))
             << ": EFF=" << c.distance << " SLIDETARGET: " << c.position.x << " " << c.position.y
             << " " << c.position.z << " SLIDETIME=" << c.time << "\n";
      if (catch_cooldown_ <= 0.0f && !candidates_.empty() && candidates_.front().leaf) {
        const movement::tMotionCandidate& c = candidates_.front();
        qomgal::tTransform target;
        target.position = c.position;
        target.orientation = c.orientation;
        movement::tSpecialAnimationRequest request(controller_->get_root_transform(), target,
                                                   c.time, c.leaf->resource.get());
        controller_->request_special_animation(request);
        catch_cooldown_ = c.leaf->resource->get_length();
      }
    }
    update_trajectory_trail();
    debug_text_ = text.str();
  }
  void render(float interpolation) override {
    MotionControllerSandboxState::render(interpolation);
    if (ball_node_ && ball_) ball_node_->setPosition(ball_->get_position());
    if (Ogre3DRenderer* r = renderer()) {
      r->clear_debug_text();
      r->add_debug_text(debug_text_);
    }
  }

 protected:
  void reset_motion_controller() override {
    MotionControllerSandboxState::reset_motion_controller();
    rebuild_catch_space();
  }
  Ogre::Vector2 get_look_direction() const override {
    if (!ball_) return Ogre::Vector2::UNIT_Y;
    const Ogre::Vector3 d = ball_->get_position() - current_.root_position;
    Ogre::Vector2 flat(d.x, d.z);
    if (flat.squaredLength() < 1e-12f) return Ogre::Vector2::UNIT_Y;
    return flat.normalisedCopy();
  }

 private:
  bool catch_event() const {
    const movement::MotionControllerModule* now = controller_->get_current();
    const movement::MotionControllerModule* before = controller_->get_previous();
    if (now && now->has_event(movement::CATCH_BALL)) return true;
    return controller_->get_blend_weight() < 1.0f && before &&
           before->has_event(movement::CATCH_BALL);
  }
  void throw_ball() {
    ball_countdown_ = 5.0f;
    release_ball_from_hand();
    ball_->set_position(Ogre::Vector3(0.0f, 2.5f, 0.0f));
    randomise_throw();
    ball_->throw_to(throw_request_, true);
  }
  void randomise_throw() {
    throw_request_.second = Ogre::Vector3(0.0f, 1.5f, 0.0f);
    throw_request_.target =
        current_.root_position +
        Ogre::Vector3(Ogre::Math::SymmetricRandom(), 2.0f, Ogre::Math::SymmetricRandom());
    throw_request_.further2 = 20.0f + 20.0f * Ogre::Math::UnitRandom();
    throw_request_.thrower = nullptr;
    throw_request_.velocity = 0.4f + 0.1f * Ogre::Math::SymmetricRandom();
    if (target_marker_) target_marker_->setPosition(throw_request_.target);
  }
  void update_trajectory_trail() {
    if (!trail_) return;
    trail_->clearAllChains();
    const tBallTrajectory& path = ball_->get_trajectory();
    for (int i = 0; i < path.size() && i < 1000; ++i)
      trail_->addChainElement(
          0, Ogre::BillboardChain::Element(path[i].position, 0.05f, 0.0f, Ogre::ColourValue::Red,
                                           Ogre::Quaternion::IDENTITY));
  }
  void clear_catch_space() {
    if (!catch_space_node_) return;
    const Ogre::SceneNode::ChildNodeMap children = catch_space_node_->getChildren();
    for (Ogre::Node* child : children) {
      catch_space_node_->removeChild(child);
      destroy_marker(static_cast<Ogre::SceneNode*>(child));
    }
  }
  void rebuild_catch_space() {
    if (!catch_space_node_ || !parametrics_ || !parametrics_->defensive_blocking) return;
    clear_catch_space();
    for (const auto& leaf : parametrics_->defensive_blocking->leaves()) {
      if ((leaf->class_mask & class_mask_) == 0) continue;
      for (const Ogre::AxisAlignedBox& box : leaf->volumes) {
        Ogre::SceneNode* marker = create_box_marker("defaultGreen");
        if (!marker) continue;
        marker->getParentSceneNode()->removeChild(marker);
        marker->setScale(box.getHalfSize() * 0.01f);
        marker->setPosition(box.getCenter());
        catch_space_node_->addChild(marker);
      }
    }
    catch_space_node_->setVisible(catch_space_visible_, true);
  }
  void toggle_catch_space() {
    catch_space_visible_ = !catch_space_visible_;
    if (catch_space_node_) catch_space_node_->setVisible(catch_space_visible_, true);
  }

  std::unique_ptr<BallModel> ball_;
  float ball_countdown_ = 5.0f;
  float catch_cooldown_ = -1.0f;
  // A generous reach until a stored value replaces it.
  float max_effort_ = 2.0f;
  int class_mask_ = 2147483647;
  bool catch_space_visible_ = false;
  tThrowToParameter throw_request_;
  Ogre::BillboardChain* trail_ = nullptr;
  Ogre::SceneNode* target_marker_ = nullptr;
  Ogre::SceneNode* catch_space_node_ = nullptr;
  std::vector<movement::tMotionCandidate> candidates_;
  std::string debug_text_;
};

// --- clips by hand ------------------------------------------------------------------

// The arrow mesh of the trails, made once in memory (never written out).
void ensure_arrow_mesh(Ogre::SceneManager& sm) {
  if (Ogre::MeshManager::getSingleton().resourceExists("arrow.mesh")) return;
  const tArrowMesh mesh = arrow_mesh();
  Ogre::ManualObject* manual = sm.createManualObject(make_unique_name("arrow"));
  manual->begin("defaultRed", Ogre::RenderOperation::OT_TRIANGLE_LIST);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    manual->position(mesh.positions[i]);
    manual->normal(mesh.normals[i]);
  }
  for (unsigned index : mesh.indices) manual->index(index);
  manual->end();
  manual->convertToMesh("arrow.mesh");
  sm.destroyManualObject(manual);
}

class ArrowTrail {
 public:
  ArrowTrail(Ogre::SceneManager& sm, const std::string& material, float height)
      : sm_(sm), ring_(height) {
    for (std::size_t i = 0; i < ArrowRing::SIZE; ++i) {
      Ogre::Entity* e = sm.createEntity(make_unique_name("trail_arrow"), "arrow.mesh");
      e->setMaterialName(material);
      Ogre::SceneNode* n = sm.getRootSceneNode()->createChildSceneNode();
      n->attachObject(e);
      n->setScale(0.01f, 0.01f, 0.01f);
      nodes_.push_back(n);
    }
  }
  ~ArrowTrail() {
    for (Ogre::SceneNode* n : nodes_) {
      while (n->numAttachedObjects() > 0)
        sm_.destroyMovableObject(n->detachObject(static_cast<unsigned short>(0)));
      sm_.destroySceneNode(n);
    }
  }
  void add_point(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
    const int i = ring_.add_point(position, orientation);
    if (i < 0) return;
    const ArrowRing::tMarker& m = ring_.get(static_cast<std::size_t>(i));
    nodes_[static_cast<std::size_t>(i)]->setPosition(m.position);
    nodes_[static_cast<std::size_t>(i)]->setOrientation(m.orientation);
    nodes_[static_cast<std::size_t>(i)]->setVisible(true, true);
  }
  void hide_all() {
    ring_.hide_all();
    for (Ogre::SceneNode* n : nodes_) n->setVisible(false, true);
  }

 private:
  Ogre::SceneManager& sm_;
  ArrowRing ring_;
  std::vector<Ogre::SceneNode*> nodes_;
};

class AnimationSandboxState : public BodyState, public qomgal::PlaybackEventHandler {
 public:
  explicit AnimationSandboxState(const tDeveloperServices& s) : BodyState("anisandbox", s) {
    grid_step_ = 1.0f;
    grid_scale_ = Ogre::Vector3(1.0f, 0.01f, 1.0f);
  }
  ~AnimationSandboxState() override { drop_clips(); }

  void on_activate() override {
    BodyState::on_activate();
    TweakBindings& t = *get_tweaks();
    t.bind_float("animation_blend_time", blend_time_);
    t.bind_float("ani-time", clip_time_);
    t.bind_float("slide-controller-time", slide_time_);
    drop_clips();
    composite_ = std::make_unique<qomgal::CompositePlayback>();
    composite_->event_handler = this;
    slide_ = std::make_unique<qomgal::SlideController>(composite_.get());
    clip_names_.clear();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("data/motion", error))
      if (entry.path().extension() == ".qani") clip_names_.push_back(entry.path().stem().string());
    // The file system's order is arbitrary here: by name.
    std::sort(clip_names_.begin(), clip_names_.end());
    tPanelWindow animations{"Animations", {}};
    for (const std::string& name : clip_names_)
      animations.rows.push_back(tPanelRow::button(name, [this, name] { select_clip(name); }));
    set_window(std::move(animations));
    set_window({"Configuration",
                {tPanelRow::slider("Blend time", "animation_blend_time", 0.0f, 2.0f),
                 tPanelRow::slider("Slide Controller Time", "slide-controller-time", 0.0f, 2.0f)}});
    show_pointer(true);
    g_log << "anisandbox: " << clip_names_.size() << " clips" << qapf::logging::info;
    Ogre::SceneManager* sm = scene();
    if (!sm) return;
    ensure_arrow_mesh(*sm);
    arrow_node_ = sm->getRootSceneNode()->createChildSceneNode();
    Ogre::Entity* blue = sm->createEntity(make_unique_name("arrow"), "arrow.mesh");
    blue->setMaterialName("defaultBlue");
    arrow_node_->attachObject(blue);
    arrow_node_->setScale(0.04f, 0.04f, 0.04f);
    continue_node_ = sm->getRootSceneNode()->createChildSceneNode();
    Ogre::Entity* green = sm->createEntity(make_unique_name("arrow"), "arrow.mesh");
    green->setMaterialName("defaultGreen");
    continue_node_->attachObject(green);
    continue_node_->setScale(0.04f, 0.04f, 0.04f);
    continue_node_->setVisible(false, true);
    red_trail_ = std::make_unique<ArrowTrail>(*sm, "defaultRed", 0.01f);
    green_trail_ = std::make_unique<ArrowTrail>(*sm, "defaultGreen", 0.03f);
  }
  void on_deactivate() override {
    // The clips play on the body's skeleton: they go before it.
    drop_clips();
    red_trail_.reset();
    green_trail_.reset();
    destroy_marker(arrow_node_);
    destroy_marker(continue_node_);
    arrow_node_ = continue_node_ = nullptr;
    continue_mode_ = false;
    BodyState::on_deactivate();
  }
  void render(float interpolation) override {
    BodyState::render(interpolation);
    if (arrow_node_) {
      arrow_node_->setPosition(root_.position + Ogre::Vector3(0.0f, 0.2f, 0.0f));
      arrow_node_->setOrientation(root_.orientation);
    }
  }
  // Time here is the sliders' time.
  void on_frame_end(float) override {
    if (body_ && red_trail_)
      red_trail_->add_point(body_->get_scene_node()->getPosition(),
                            body_->get_scene_node()->getOrientation());
    if (current_clip_) current_clip_->set_time(clip_time_);
    if (slide_) slide_->set_time(slide_time_);
    if (composite_) composite_->advance(0.0f);
    qInput::Gamepad* first = pad(0);
    if (!first) return;
    if (first->is_button_pressed(9)) set_continue_mode(!continue_mode_);
    if (!continue_mode_ || !continue_node_) return;
    const float a0 = first->get_axis_value_with_dead_zone(0);
    const float a1 = first->get_axis_value_with_dead_zone(1);
    if (first->is_button_held(4)) {
      const Ogre::Vector3 p = slide_->get_ground_transform().position;
      continue_node_->setPosition(p + Ogre::Vector3(a0, 0.01f, a1) * 5.0f);
    } else if (first->is_button_held(5)) {
      continue_node_->setOrientation(
          Ogre::Quaternion(Ogre::Radian(std::atan2(a0, a1)), Ogre::Vector3::UNIT_Y));
    } else {
      return;
    }
    if (current_clip_) current_clip_->continue_from(arrow_ground_placement());
  }

  // The button of a clip: it is played after the one before, from where
  // that one left the ground. A clip whose track cannot be loaded is logged
  // and the choice ignored.
  void select_clip(const std::string& name) {
    qomgal::AnimationTrack* track = repository_->get_track(name);
    if (!track || !body_ || !composite_) {
      g_log << "anisandbox: the clip \"" << name << "\" cannot be loaded" << qapf::logging::warn;
      return;
    }
    Ogre::SkeletonInstance* skeleton = body_->get_body_entity()->getSkeleton();
    tClip clip;
    clip.resource = std::make_unique<qomgal::AnimationPlaybackResource>(
        track, skeleton->getBone(static_cast<unsigned short>(0)));
    clip.playback.reset(static_cast<qomgal::AnimationPlayback*>(clip.resource->create_playback()));
    qomgal::AnimationPlayback* playback = clip.playback.get();
    clips_.push_back(std::move(clip));
    current_clip_ = playback;
    remove_window("Animation-Control");
    // Where the last clip stands now.
    composite_->advance(0.0f);
    playback->continue_from(composite_->get_ground_transform());
    // The clip before ends now (and goes); the new one plays on.
    composite_->start_playback(playback, 0.0f);
    composite_->advance(0.0f);
    slide_->advance(0.0f);
    rebuild_trails();
    playback->set_time(0.0f);
    composite_->advance(0.0f);
    set_window({"Animation-Control",
                {tPanelRow::slider("Animation Time", "ani-time", 0.0f, playback->get_length())}});
    g_log << "anisandbox: " << name << ", " << playback->get_length() << " s"
          << qapf::logging::info;
  }
  // A clip left the composite: it is deleted.
  void on_playback_event(const qomgal::tPlaybackEvent& event) override {
    if (event.type != qomgal::PE_CHILD_FINISHED) return;
    if (current_clip_ == event.playback) current_clip_ = nullptr;
    clips_.erase(std::remove_if(clips_.begin(), clips_.end(),
                                [&](const tClip& c) { return c.playback.get() == event.playback; }),
                 clips_.end());
  }
  // "anisandbox: N clips, ground X Z": the clips still held (playing or
  // ending) and where the slide controller puts the body on the ground.
  std::string describe() const override {
    std::ostringstream out;
    const Ogre::Vector3 g = slide_ ? slide_->get_ground_transform().position : Ogre::Vector3::ZERO;
    out << get_name() << ": " << clips_.size() << " clips, ground " << g.x << " " << g.z;
    return out.str();
  }

 protected:
  void update_body_pose(qomgal::tPose& pose) override {
    if (slide_) slide_->evaluate(pose, 1.0f);
  }

 private:
  struct tClip {
    std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
    std::unique_ptr<qomgal::AnimationPlayback> playback;
  };

  void drop_clips() {
    current_clip_ = nullptr;
    if (composite_) composite_->event_handler = nullptr;
    slide_.reset();
    composite_.reset();
    clips_.clear();
  }
  qomgal::tTransform arrow_ground_placement() const {
    qomgal::tTransform g;
    const Ogre::Vector3 p = continue_node_->getPosition();
    g.position = Ogre::Vector3(p.x, 0.0f, p.z);
    g.orientation =
        Ogre::Quaternion(continue_node_->getOrientation().getYaw(), Ogre::Vector3::UNIT_Y);
    return g;
  }
  void set_continue_mode(bool on) {
    continue_mode_ = on;
    if (!current_clip_) return;
    if (!on) {
      current_clip_->continue_from(arrow_ground_placement());
      rebuild_trails();
    }
    if (continue_node_) continue_node_->setVisible(on, true);
  }
  void rebuild_trails() {
    if (!red_trail_ || !green_trail_) return;
    red_trail_->hide_all();
    green_trail_->hide_all();
    const float length = current_clip_ ? current_clip_->get_length() : 0.0f;
    if (!(length > 0.0f)) return;
    for (float t = 0.0f;; t += 0.001f) {
      current_clip_->set_time(t);
      composite_->advance(0.0f);
      const qomgal::tTransform ground = slide_->get_ground_transform();
      red_trail_->add_point(ground.position, ground.orientation);
      qomgal::tPose pose;
      pose.set_identity();
      slide_->evaluate(pose, 1.0f);
      green_trail_->add_point(pose.root_position, pose.root_orientation);
      if (!(length > t + 0.001f)) break;
    }
  }

  float blend_time_ = 0.5f;
  float clip_time_ = 0.0f;
  float slide_time_ = 0.0f;
  bool continue_mode_ = false;
  std::vector<std::string> clip_names_;
  std::unique_ptr<qomgal::CompositePlayback> composite_;
  std::unique_ptr<qomgal::SlideController> slide_;
  std::vector<tClip> clips_;
  qomgal::AnimationPlayback* current_clip_ = nullptr;
  Ogre::SceneNode* arrow_node_ = nullptr;
  Ogre::SceneNode* continue_node_ = nullptr;
  std::unique_ptr<ArrowTrail> red_trail_;
  std::unique_ptr<ArrowTrail> green_trail_;
};

}  // namespace

void add_body_sandboxes(const tDeveloperServices& services,
                        std::vector<std::pair<std::string, tStateFactory>>& out) {
  out.emplace_back("physicalmoversb", [services]() -> std::unique_ptr<qapf::BasicApplicationState> {
    return std::make_unique<PhysicalMoverSandboxState>(services);
  });
  out.emplace_back("motioncontrollersb",
                   [services]() -> std::unique_ptr<qapf::BasicApplicationState> {
                     return std::make_unique<MotionControllerSandboxState>(services);
                   });
  out.emplace_back("catchingsb", [services]() -> std::unique_ptr<qapf::BasicApplicationState> {
    return std::make_unique<CatchingSandboxState>(services);
  });
  out.emplace_back("anisandbox", [services]() -> std::unique_ptr<qapf::BasicApplicationState> {
    return std::make_unique<AnimationSandboxState>(services);
  });
}

std::vector<std::pair<std::string, tStateFactory>> developer_sandbox_factories(
    const tDeveloperServices& services) {
  std::vector<std::pair<std::string, tStateFactory>> out;
  add_game_sandboxes(services, out);
  add_body_sandboxes(services, out);
  return out;
}

}  // namespace ov::sb
