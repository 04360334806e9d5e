// The clip sandbox: single clips of the animation repository played on one
// body and scrubbed by hand, with the trails of both hands.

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

// --- clips by hand ------------------------------------------------------------------

// The arrow mesh of the trails, made once in memory (never written out).
void ensure_arrow_mesh(Ogre::SceneManager& sm) {
  // The mesh manager keeps the mesh by name, so later activations find it here. Making a second
  // one of the same name would clash.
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
  // The converted mesh stands on its own, so the manual object has done its work.
  sm.destroyManualObject(manual);
}

// A fixed pool of arrow nodes, one for each slot of the ring. The ring decides which slot a new
// point takes and the node of the same index is moved there, so no entity is made or freed while a
// trail is drawn. The scene manager is held by reference and must outlive the trail.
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
      // Ogre does not destroy attached objects along with their node, so they are destroyed one by
      // one. The list shrinks with each detach, hence index 0 every time; the cast picks the
      // overload by index, as a plain 0 could also be a null pointer.
      while (n->numAttachedObjects() > 0)
        sm_.destroyMovableObject(n->detachObject(static_cast<unsigned short>(0)));
      sm_.destroySceneNode(n);
    }
  }
  void add_point(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
    const int i = ring_.add_point(position, orientation);
    // A negative slot means the ring took no marker for this point, and the nodes stay as they
    // are.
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

// The current clip plays in composite_, slide_ reads the composite, and update_body_pose takes the
// body's pose from slide_. No clock drives the clips: on_frame_end writes the sliders' times into
// the clip and the slide controller and advances the composite by zero. The composite reports
// finished clips back to this class, which owns them in clips_.
class AnimationSandboxState : public PlayerBodyControllingSandboxState,
                              public qomgal::PlaybackEventHandler {
 public:
  explicit AnimationSandboxState(const tDeveloperServices& s)
      : PlayerBodyControllingSandboxState("anisandbox", s) {
    grid_step_ = 1.0f;
    grid_scale_ = Ogre::Vector3(1.0f, 0.01f, 1.0f);
  }
  // Covers a state destroyed while still active. After on_deactivate the pointers are already
  // empty and the second call changes nothing.
  ~AnimationSandboxState() override { drop_clips(); }

  void on_activate() override {
    PlayerBodyControllingSandboxState::on_activate();
    TweakBindings& t = *get_tweaks();
    // The slider rows further down find these values by name, so the names there and here have to
    // match.
    t.bind_float("animation_blend_time", blend_time_);
    t.bind_float("ani-time", clip_time_);
    t.bind_float("slide-controller-time", slide_time_);
    // Old clips and controllers go first. Assigning composite_ alone would free the old composite
    // while the old slide_ still points to it.
    drop_clips();
    composite_ = std::make_unique<qomgal::CompositePlayback>();
    composite_->event_handler = this;
    slide_ = std::make_unique<qomgal::SlideController>(composite_.get());
    clip_names_.clear();
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and the window simply has no buttons.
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
    // From here on only arrows and trails are made. Without a scene they stay null, which render
    // and rebuild_trails check for.
    Ogre::SceneManager* sm = scene();
    if (!sm) return;
    // Has to come before the first entity, which looks the mesh up by its name.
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
    PlayerBodyControllingSandboxState::on_deactivate();
  }
  void render(float interpolation) override {
    PlayerBodyControllingSandboxState::render(interpolation);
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
    // Both slider times are set before the composite is advanced. The zero step adds no time of
    // its own, so the pose stands still until a slider moves.
    if (current_clip_) current_clip_->set_time(clip_time_);
    if (slide_) slide_->set_time(slide_time_);
    if (composite_) composite_->advance(0.0f);
    qInput::Gamepad* first = pad(0);
    if (!first) return;
    // Button 9 flips the continue mode. While it is on, holding button 4 moves the green arrow
    // with axes 0 and 1 and holding button 5 turns it; with both held, button 4 wins.
    if (first->is_button_pressed(9)) set_continue_mode(!continue_mode_);
    if (!continue_mode_ || !continue_node_) return;
    const float a0 = first->get_axis_value_with_dead_zone(0);
    const float a1 = first->get_axis_value_with_dead_zone(1);
    if (first->is_button_held(4)) {
      // The factor covers the whole vector: axis 0 at 1 and axis 1 at 0 put the arrow 5 units
      // along x from the body's ground position and 0.05 above it, not 0.01.
      const Ogre::Vector3 p = slide_->get_ground_transform().position;
      continue_node_->setPosition(p + Ogre::Vector3(a0, 0.01f, a1) * 5.0f);
    } else if (first->is_button_held(5)) {
      // The stick's direction becomes a turn about the vertical axis: (a0, a1) of (0, 1) gives 0
      // degrees and (1, 0) gives 90. A centred stick gives atan2(0, 0), which is 0, so the arrow
      // turns back to zero.
      continue_node_->setOrientation(
          Ogre::Quaternion(Ogre::Radian(std::atan2(a0, a1)), Ogre::Vector3::UNIT_Y));
    } else {
      // With neither button held the arrow has not moved, so the clip keeps its starting place.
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
    // Moving the clip into the vector moves only the owning pointers. The playback itself stays at
    // its address, so the plain pointer stays valid here and when the vector grows.
    clips_.push_back(std::move(clip));
    // Set before the new clip starts: the finishing event of the clip before clears current_clip_
    // only when it still names that clip.
    current_clip_ = playback;
    // The old slider ends at the length of the clip before; the window is set again below with the
    // new length.
    remove_window("Animation-Control");
    // Where the last clip stands now.
    composite_->advance(0.0f);
    playback->continue_from(composite_->get_ground_transform());
    // The clip before ends now (and goes); the new one plays on.
    composite_->start_playback(playback, 0.0f);
    composite_->advance(0.0f);
    slide_->advance(0.0f);
    rebuild_trails();
    // rebuild_trails leaves the clip at its last sampled time, so it is put back to its start.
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
    // The erase below deletes the playback, so the plain pointer to it is cleared first.
    if (current_clip_ == event.playback) current_clip_ = nullptr;
    clips_.erase(std::remove_if(clips_.begin(), clips_.end(),
                                [&](const tClip& c) { return c.playback.get() == event.playback; }),
                 clips_.end());
  }
  // "anisandbox: N clips, ground X Z": the clips still held (playing or
  // ending) and where the slide controller puts the body on the ground.
  std::string describe() const override {
    std::ostringstream out;
    // Outside an activation there is no slide controller, and the ground is given as 0 0.
    const Ogre::Vector3 g = slide_ ? slide_->get_ground_transform().position : Ogre::Vector3::ZERO;
    out << get_name() << ": " << clips_.size() << " clips, ground " << g.x << " " << g.z;
    return out.str();
  }

 protected:
  void update_body_pose(qomgal::tPose& pose) override {
    if (slide_) slide_->evaluate(pose, 1.0f);
  }

 private:
  // A playback together with the resource that created it. Both are kept until the composite
  // reports the playback finished or drop_clips runs.
  struct tClip {
    std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
    std::unique_ptr<qomgal::AnimationPlayback> playback;
  };

  // The order matters. The handler is unhooked first, so an event raised during the teardown
  // cannot erase from clips_. Then slide_ goes before the composite it was built on, and the
  // composite before the clips it plays.
  void drop_clips() {
    current_clip_ = nullptr;
    if (composite_) composite_->event_handler = nullptr;
    slide_.reset();
    composite_.reset();
    clips_.clear();
  }
  // The arrow's placement brought down to the ground: the height is dropped and only the turn
  // about the vertical axis is kept. An arrow at (2, 0.05, -1) gives the position (2, 0, -1).
  qomgal::tTransform arrow_ground_placement() const {
    qomgal::tTransform g;
    const Ogre::Vector3 p = continue_node_->getPosition();
    g.position = Ogre::Vector3(p.x, 0.0f, p.z);
    g.orientation =
        Ogre::Quaternion(continue_node_->getOrientation().getYaw(), Ogre::Vector3::UNIT_Y);
    return g;
  }
  // Switching on only shows the arrow; switching off starts the clip from the arrow's last
  // placement and redraws the trails. Without a clip the flag alone changes and the arrow's
  // visibility stays as it was.
  void set_continue_mode(bool on) {
    continue_mode_ = on;
    if (!current_clip_) return;
    if (!on) {
      current_clip_->continue_from(arrow_ground_placement());
      rebuild_trails();
    }
    if (continue_node_) continue_node_->setVisible(on, true);
  }
  // Samples the whole current clip by really moving its time, so a caller that needs another time
  // has to set it afterwards. Red follows the slide controller's ground placement and green the
  // root of the evaluated pose, which shows where the two part.
  void rebuild_trails() {
    if (!red_trail_ || !green_trail_) return;
    red_trail_->hide_all();
    green_trail_->hide_all();
    const float length = current_clip_ ? current_clip_->get_length() : 0.0f;
    // Written as a negation so that a length that is not a number returns here too, like zero.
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
      // The next step is tested before it is taken. With a length of 0.0025 the samples are 0,
      // 0.001 and 0.002, and 0.003 would lie past the end.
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
  // Points to a playback owned by clips_, or is null.
  qomgal::AnimationPlayback* current_clip_ = nullptr;
  Ogre::SceneNode* arrow_node_ = nullptr;
  Ogre::SceneNode* continue_node_ = nullptr;
  std::unique_ptr<ArrowTrail> red_trail_;
  std::unique_ptr<ArrowTrail> green_trail_;
};

}  // namespace

std::unique_ptr<qapf::BasicApplicationState> make_animation_sandbox(
    const tDeveloperServices& services) {
  return std::make_unique<AnimationSandboxState>(services);
}

}  // namespace ov::sb
