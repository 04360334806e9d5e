// The sandboxes that drive one player body directly, without a game: by
// its locomotion module, by a whole motion controller and by the catch
// search against thrown balls; the clips scrubbed by hand are in
// AnimationSandbox.cpp.

#include "sandboxes/PlayerBodyControllingSandboxState.h"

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

// --- the locomotion module alone ----------------------------------------------------

class PhysicalMoverSandboxState : public PlayerBodyControllingSandboxState {
 public:
  explicit PhysicalMoverSandboxState(const tDeveloperServices& s)
      : PlayerBodyControllingSandboxState("physicalmoversb", s) {}

  void on_activate() override {
    PlayerBodyControllingSandboxState::on_activate();
    // Runs after the base's activation, because the bars need its scene and hang on its body's
    // node.
    reset_mover();
    velocity_marker_ = create_box_marker("defaultRed");
    heading_marker_ = create_box_marker("defaultBlue");
    look_marker_ = create_box_marker("defaultBlue");
    for (Ogre::SceneNode* n : {velocity_marker_, heading_marker_})
      if (n) n->setScale(0.001f, 0.001f, 0.001f);
    if (look_marker_) look_marker_->setScale(0.0015f, 0.0015f, 0.0015f);
  }
  void on_deactivate() override {
    // The bars are children of the body's node, so they go before the base deactivates.
    clear_bars();
    for (Ogre::SceneNode* n : {velocity_marker_, heading_marker_, look_marker_}) destroy_marker(n);
    velocity_marker_ = heading_marker_ = look_marker_ = nullptr;
    mover_.reset();
    parametrics_.reset();
    PlayerBodyControllingSandboxState::on_deactivate();
  }
  void update(float dt) override {
    PlayerBodyControllingSandboxState::update(dt);
    if (!mover_) return;
    mover_->update(dt);
    update_bars();
    // A direction's x and y lie along the world's x and z. Heading and look are drawn at fixed
    // multiples of their vectors, the velocity at its full length: a velocity of (0, 3) puts the
    // red marker 3 units along z from the body.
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
    // The next set is counted from the one the mover is in now, so button 0 steps through the sets
    // one at a time.
    if (first->is_button_pressed(0))
      mover_->set_requested_set(next_locomotion_set(mover_->get_locomotion_set()));
    const float a0 = first->get_axis_value_with_dead_zone(0);
    const float a1 = first->get_axis_value_with_dead_zone(1);
    // Axis 1 drives x and axis 0 drives z, both scaled by 5: a0 at 1 and a1 at 0 ask for the move
    // vector (0, 5).
    mover_->set_move_vector(Ogre::Vector2(a1 * 5.0f, a0 * 5.0f));
    mover_->set_look_direction(Ogre::Vector2(first->get_axis_value_with_dead_zone(3),
                                             first->get_axis_value_with_dead_zone(2)));
  }
  void key_pressed(const qInput::tKeyEvent& event) override {
    // Names DeveloperState rather than the direct base, so any key handling of the class in
    // between is passed over.
    DeveloperState::key_pressed(event);
    if (unmapped(device_event(event, true)).fixed[FK_RESET]) reset_mover();
  }

 protected:
  void update_body_pose(qomgal::tPose& pose) override {
    if (mover_) mover_->get_pose(pose, 1.0f);
  }

 private:
  // Starts over with freshly loaded parametrics. The bars go first because they match the old
  // mover's blend slots by index, and the old mover goes before the parametrics it was built from
  // are replaced.
  void reset_mover() {
    clear_bars();
    mover_.reset();
    parametrics_ = movement::load_movement_parametrics();
    mover_ =
        std::make_unique<movement::PhysicalMover>(*parametrics_->locomotion_configuration, random_);
    // One green bar per locomotion sample, around the body.
    Ogre::SceneManager* sm = scene();
    // Without a scene or a body the mover still runs; bars_ stays empty and update_bars has
    // nothing to do.
    if (!sm || !body_) return;
    for (const movement::tBlendSlot& slot : mover_->get_blend_slots()) {
      Ogre::Entity* e =
          sm->createEntity(make_unique_name("sample_bar"), Ogre::SceneManager::PT_CUBE);
      e->setMaterialName("defaultGreen");
      Ogre::SceneNode* n = body_->get_scene_node()->createChildSceneNode();
      n->attachObject(e);
      // Ogre's ready-made cube is 100 units wide, so the bar starts 0.05 wide and 0.5 high.
      n->setScale(0.0005f, 0.005f, 0.0005f);
      // A slot without a sample still gets a bar, at the body's origin, because update_bars pairs
      // bars and slots by index. It is hidden there.
      const Ogre::Vector2 v = slot.sample ? slot.sample->direction : Ogre::Vector2::ZERO;
      n->setPosition(v.x, 0.0f, v.y);
      bars_.push_back(n);
    }
  }
  // The slot's weight sets the size of its bar, and only the bars whose sample belongs to the
  // mover's current locomotion set are shown. The loop stops at the shorter of the two lists.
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

  // The generator and the parametrics are declared before the mover that is built from them, so on
  // destruction the mover goes first.
  qapf::RandomNumberGenerator random_;
  std::unique_ptr<movement::tMovementParametrics> parametrics_;
  std::unique_ptr<movement::PhysicalMover> mover_;
  std::vector<Ogre::SceneNode*> bars_;
  Ogre::SceneNode* velocity_marker_ = nullptr;
  Ogre::SceneNode* heading_marker_ = nullptr;
  Ogre::SceneNode* look_marker_ = nullptr;
};

// --- a whole motion controller ------------------------------------------------------

class MotionControllerSandboxState : public PlayerBodyControllingSandboxState {
 public:
  explicit MotionControllerSandboxState(const tDeveloperServices& s,
                                        const std::string& name = "motioncontrollersb")
      : PlayerBodyControllingSandboxState(name, s) {}

  void on_activate() override {
    PlayerBodyControllingSandboxState::on_activate();
    // A virtual call: in the catching sandbox it also asks for the catch boxes, which are skipped
    // at this point because their parent node is not there yet.
    reset_motion_controller();
  }
  void on_deactivate() override {
    // The controller was built from the parametrics' configuration, so it goes first.
    controller_.reset();
    parametrics_.reset();
    PlayerBodyControllingSandboxState::on_deactivate();
  }
  void update(float dt) override {
    PlayerBodyControllingSandboxState::update(dt);
    if (controller_) controller_->update(dt);
  }
  void on_frame_end(float) override {
    qInput::Gamepad* first = pad(0);
    if (!first || !controller_) return;
    if (first->is_button_pressed(0)) {
      // The requests alternate: the first press asks for 1, the second for 0, the third for 1
      // again.
      controller_->set_locomotion_request(locomotion_toggle_ ? 0 : 1);
      locomotion_toggle_ = !locomotion_toggle_;
    }
    const float a2 = first->get_axis_value_with_dead_zone(2);
    const float a3 = first->get_axis_value_with_dead_zone(3);
    // With button 5 held the body looks where it moves, as the same vector is used for both.
    // Otherwise the virtual get_look_direction decides, which the catching sandbox turns towards
    // the ball.
    const Ogre::Vector2 look =
        first->is_button_held(5) ? Ogre::Vector2(a3 * 5.0f, a2 * 5.0f) : get_look_direction();
    // While the mover is locked, look and move input are dropped for this frame. A locomotion
    // request made above has already gone through.
    if (controller_->is_mover_locked()) return;
    controller_->get_mover().set_look_direction(look);
    controller_->get_mover().set_move_vector(Ogre::Vector2(a3 * 5.0f, a2 * 5.0f));
  }
  void key_pressed(const qInput::tKeyEvent& event) override {
    DeveloperState::key_pressed(event);
    if (unmapped(device_event(event, true)).fixed[FK_RESET]) reset_motion_controller();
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
    // Without a pad the look is along the world's z, since the vector's y stands for z.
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
    // Bound through a setter so that a changed mask redraws the boxes at once. The search reads
    // class_mask_ on its own each time it runs.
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
      // The same 1000 limits the loop in update_trajectory_trail. Change both together: a full
      // Ogre chain loses elements at its other end.
      trail_->setMaxChainElements(1000);
      trail_->setMaterialName("defaultRed");
      sm->getRootSceneNode()->attachObject(trail_);
    }
    target_marker_ = create_sphere_marker("defaultRed");
    if (target_marker_) target_marker_->setScale(0.001f, 0.001f, 0.001f);
    // As a child of the body's node, the catch boxes move and turn with the body.
    if (body_) catch_space_node_ = body_->get_scene_node()->createChildSceneNode();
    set_window({"Catch Parameters",
                {tPanelRow::free_edit("Max. Effort", "catch_max_effort"),
                 tPanelRow::free_edit("Class. Mask", "class_mask"),
                 tPanelRow::button("Toggle CS Visibility", [this] { toggle_catch_space(); })}});
    // The reset during the base's activation came before the boxes' node existed, so they are
    // built now.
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

  // One tick in a fixed order: the body moves, a due ball is thrown, a catch event puts the ball
  // in the hand, the ball moves, and then the search runs on the ball's current trajectory. The
  // best match is requested from the controller, whose modules later raise the catch event checked
  // at the top of another tick.
  void update(float dt) override {
    MotionControllerSandboxState::update(dt);
    if (!ball_ || !controller_) return;
    std::ostringstream text;
    ball_countdown_ -= dt;
    // Zero or below means ready, and the floor of -1 keeps the value from sinking further while
    // nothing is caught.
    catch_cooldown_ = std::max(catch_cooldown_ - dt, -1.0f);
    text << "Ball Countdown: " << ball_countdown_ << "\nMax. Catch Effort: " << max_effort_
         << "\n\n";
    if (ball_countdown_ <= 0.0f) throw_ball();
    // The event may last for several ticks; the flag makes sure the ball is attached only once.
    if (catch_event() && !ball_in_hand_) attach_ball_to_hand();
    ball_->update(dt);
    // A ball in the hand needs no search, so the list of candidates is left out of the text as
    // well.
    if (!ball_in_hand_ && parametrics_ && parametrics_->defensive_blocking) {
      candidates_.clear();
      parametrics_->defensive_blocking->find_motions(
          current_.root_position, current_.root_orientation, ball_->get_trajectory(), max_effort_,
          class_mask_, candidates_);
      text << "---- Possible Catch nodes ----\n";
      // Sorting comes before both uses: the text lists the candidates in this order, and the
      // request below takes the front one.
      movement::TrajectoryDependantMotionSpace::sort_candidates(candidates_);
      for (const movement::tMotionCandidate& c : candidates_)
        text << (c.leaf && c.leaf->resource && c.leaf->resource->track
                     ? c.leaf->resource->track->name
                     : std::string("?"))
             << ": EFF=" << c.distance << " SLIDETARGET: " << c.position.x << " " << c.position.y
             << " " << c.position.z << " SLIDETIME=" << c.time << "\n";
      // A request goes out only when the last requested clip has had time to play. A clip of 1.2 s
      // blocks new requests for 1.2 s; without this a new one would be made on every tick with a
      // candidate.
      if (catch_cooldown_ <= 0.0f && !candidates_.empty() && candidates_.front().leaf) {
        const movement::tMotionCandidate& c = candidates_.front();
        qomgal::tTransform target;
        target.position = c.position;
        target.orientation = c.orientation;
        // The request leads from the controller's present root to the candidate's place, to be
        // reached in the candidate's time.
        movement::tSpecialAnimationRequest request(controller_->get_root_transform(), target,
                                                   c.time, c.leaf->resource.get());
        controller_->request_special_animation(request);
        catch_cooldown_ = c.leaf->resource->get_length();
      }
    }
    update_trajectory_trail();
    // Kept for render, which can then draw the text again without another search.
    debug_text_ = text.str();
  }
  void render(float interpolation) override {
    MotionControllerSandboxState::render(interpolation);
    if (ball_node_ && ball_) ball_node_->setPosition(ball_->get_position());
    if (Ogre3DRenderer* r = renderer()) {
      // Debug text is added to what is there, so the last frame's text is cleared first.
      r->clear_debug_text();
      r->add_debug_text(debug_text_);
    }
  }

 protected:
  void reset_motion_controller() override {
    MotionControllerSandboxState::reset_motion_controller();
    // The boxes are drawn from the leaves of the parametrics, which the reset has just replaced.
    rebuild_catch_space();
  }
  Ogre::Vector2 get_look_direction() const override {
    if (!ball_) return Ogre::Vector2::UNIT_Y;
    // The direction to the ball with the height left out. A ball 3 along x, 2 up and 4 along z
    // from the root gives (0.6, 0.8).
    const Ogre::Vector3 d = ball_->get_position() - current_.root_position;
    Ogre::Vector2 flat(d.x, d.z);
    // A ball straight above the body gives no direction to normalise, so a fixed one is used.
    if (flat.squaredLength() < 1e-12f) return Ogre::Vector2::UNIT_Y;
    return flat.normalisedCopy();
  }

 private:
  // While the controller blends between two modules, the one before still counts, so a catch event
  // is not lost when the next module takes over. Once the blend weight reaches 1 only the current
  // module is asked. The controller must exist, which update checks before calling.
  bool catch_event() const {
    const movement::MotionControllerModule* now = controller_->get_current();
    const movement::MotionControllerModule* before = controller_->get_previous();
    if (now && now->has_event(movement::CATCH_BALL)) return true;
    return controller_->get_blend_weight() < 1.0f && before &&
           before->has_event(movement::CATCH_BALL);
  }
  void throw_ball() {
    ball_countdown_ = 5.0f;
    // The ball leaves the hand before it is placed at the throw's starting point, 2.5 above the
    // origin.
    release_ball_from_hand();
    ball_->set_position(Ogre::Vector3(0.0f, 2.5f, 0.0f));
    randomise_throw();
    ball_->throw_to(throw_request_, true);
  }
  void randomise_throw() {
    throw_request_.second = Ogre::Vector3(0.0f, 1.5f, 0.0f);
    // The target lies 2 above the body's root and up to 1 to either side in x and z. With the root
    // at (1, 0, 1), x and z fall between 0 and 2 and the height is 2.
    throw_request_.target =
        current_.root_position +
        Ogre::Vector3(Ogre::Math::SymmetricRandom(), 2.0f, Ogre::Math::SymmetricRandom());
    // Gives a value between 20 and 40; the velocity below falls between 0.3 and 0.5.
    throw_request_.further2 = 20.0f + 20.0f * Ogre::Math::UnitRandom();
    throw_request_.thrower = nullptr;
    throw_request_.velocity = 0.4f + 0.1f * Ogre::Math::SymmetricRandom();
    if (target_marker_) target_marker_->setPosition(throw_request_.target);
  }
  void update_trajectory_trail() {
    if (!trail_) return;
    // The chain is filled anew each time, as a throw or a catch can change the whole path. Only
    // the first 1000 points are drawn.
    trail_->clearAllChains();
    const tBallTrajectory& path = ball_->get_trajectory();
    for (int i = 0; i < path.size() && i < 1000; ++i)
      trail_->addChainElement(
          0, Ogre::BillboardChain::Element(path[i].position, 0.05f, 0.0f, Ogre::ColourValue::Red,
                                           Ogre::Quaternion::IDENTITY));
  }
  void clear_catch_space() {
    if (!catch_space_node_) return;
    // A copy of the children, because removeChild changes the node's own container while the loop
    // runs.
    const Ogre::SceneNode::ChildNodeMap children = catch_space_node_->getChildren();
    for (Ogre::Node* child : children) {
      catch_space_node_->removeChild(child);
      destroy_marker(static_cast<Ogre::SceneNode*>(child));
    }
  }
  void rebuild_catch_space() {
    // Called from several places, also before the node or the parametrics exist; then there is
    // nothing to draw yet.
    if (!catch_space_node_ || !parametrics_ || !parametrics_->defensive_blocking) return;
    clear_catch_space();
    for (const auto& leaf : parametrics_->defensive_blocking->leaves()) {
      // One shared bit is enough. With class_mask_ at 6 a leaf of class 4 is drawn and a leaf of
      // class 1 is not; a mask of 0 draws none.
      if ((leaf->class_mask & class_mask_) == 0) continue;
      for (const Ogre::AxisAlignedBox& box : leaf->volumes) {
        Ogre::SceneNode* marker = create_box_marker("defaultGreen");
        if (!marker) continue;
        // The marker comes with a parent, and Ogre lets a node have only one, so it is taken off
        // before it is added to the catch space.
        marker->getParentSceneNode()->removeChild(marker);
        marker->setScale(box.getHalfSize() * 0.01f);
        marker->setPosition(box.getCenter());
        catch_space_node_->addChild(marker);
      }
    }
    // Newly made boxes do not know the switch, so the current choice is applied to them again.
    catch_space_node_->setVisible(catch_space_visible_, true);
  }
  void toggle_catch_space() {
    catch_space_visible_ = !catch_space_visible_;
    if (catch_space_node_) catch_space_node_->setVisible(catch_space_visible_, true);
  }

  std::unique_ptr<BallModel> ball_;
  float ball_countdown_ = 5.0f;
  // Starts below zero, so the first candidate can be requested without waiting.
  float catch_cooldown_ = -1.0f;
  // A generous reach until a stored value replaces it.
  float max_effort_ = 2.0f;
  // The largest 32-bit signed number has all bits but the sign set, so at first a leaf with any of
  // these bits passes.
  int class_mask_ = 2147483647;
  bool catch_space_visible_ = false;
  tThrowToParameter throw_request_;
  Ogre::BillboardChain* trail_ = nullptr;
  Ogre::SceneNode* target_marker_ = nullptr;
  Ogre::SceneNode* catch_space_node_ = nullptr;
  // Cleared and filled again by each search; a member so that its memory is reused.
  std::vector<movement::tMotionCandidate> candidates_;
  std::string debug_text_;
};

}  // namespace

// Each factory holds its own copy of the services, so the list stays usable after the caller's
// object is gone. The names given here are those the states themselves are constructed with.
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
    return make_animation_sandbox(services);
  });
}

// The game sandboxes come first in the list and the body sandboxes after them, since both
// functions append to the same vector.
std::vector<std::pair<std::string, tStateFactory>> developer_sandbox_factories(
    const tDeveloperServices& services) {
  std::vector<std::pair<std::string, tStateFactory>> out;
  add_game_sandboxes(services, out);
  add_body_sandboxes(services, out);
  return out;
}

}  // namespace ov::sb
