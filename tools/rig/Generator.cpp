/*
 * Builds the rig's output files from a skeleton description and recipes. The constructor starts
 * Ogre without rendering, loads the inputs and builds the skeleton and its bone table, which later
 * steps share. A run writes the skeleton and collision mesh, turns the recipes into clips of body
 * targets, solves each clip into an animation track and measures that track. The tracks, the
 * parametrics and a report are written last, from the stored results.
 */
#include "Generator.h"

#include "Body.h"
#include "CollisionBody.h"
#include "Hands.h"
#include "SkeletonBuilder.h"

#include <qomgal/AnimationTrackWriter.h>

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMath.h>
#include <OgreMeshSerializer.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSkeletonSerializer.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <stdexcept>

namespace rig {

namespace {

const char* const GROUP = "rig";
// These numbers are stored as annotation types in the written tracks and looked up there, so clip
// events must use the same ones.
constexpr std::int32_t CATCH_BALL = 0, LEFT_FOOT = 2, RIGHT_FOOT = 3, KEEPER_BLOCK_BALL = 4,
                       THROW_BALL = 6, ANNOUNCE_THROW = 9;
// Seconds from a catch clip's CATCH_BALL to where the hands hold the ball the
// game took (the event is heard a tick later, the body moves on in that tick).
constexpr float TAKE_DELAY = 1.5f / 30.0f;

void make_parent(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
}

// Returns the first match in stored order, or null. The pointer leads into the annotations vector,
// so a later push_back can invalidate it.
const qomgal::tAnnotation* first_event(const qomgal::AnimationTrack& track, std::int32_t type) {
  for (const qomgal::tAnnotation& a : track.annotations)
    if (a.type == type) return &a;
  return nullptr;
}

Ogre::Vector2 court_vector(float angle, float length) {
  return Ogre::Vector2(std::cos(angle), std::sin(angle)) * length;
}

}  // namespace

// Zero along +Z and positive towards -X, with height ignored: (1, 0, 1) gives -45 degrees and (-1,
// 0, 0) gives 90.
float relative_court_angle(const Ogre::Vector3& v) {
  return std::atan2(-v.x, v.z);
}

// OgreMain without a render system: managers, serializers and software buffers.
struct Generator::tImpl {
  Ogre::LogManager log;
  std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
  std::unique_ptr<Ogre::Root> root;
  // The same rig in two scales: the solver's body is built from display, the skeleton and the
  // collision mesh from rig_units.
  tRigDescription display;
  tRigDescription rig_units;
  std::unique_ptr<Body> body;
  tRecipeSet recipes;
  Ogre::SkeletonPtr skeleton;
  qomgal::tBoneTable table;

  tImpl(const std::string& skeleton_path, const std::vector<std::string>& recipe_paths) {
    // The log exists before Root, so that Root uses it instead of making its own; with these
    // arguments it writes no file.
    log.createLog("", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    Ogre::ResourceGroupManager::getSingleton().createResourceGroup(GROUP);
    display = load_rig_description(skeleton_path);
    rig_units = to_rig_units(display);
    body = std::make_unique<Body>(display);
    recipes = load_recipes(recipe_paths);
    skeleton = build_skeleton(rig_units, GROUP);
    qomgal::build_bone_table(*skeleton, table);
  }

  // The skeleton goes before Root, whose managers look after it, and the buffer manager outlives
  // Root, because resources still held there may give back buffers. The members' declaration order
  // gives the same sequence when the constructor throws and this destructor does not run.
  ~tImpl() {
    skeleton.reset();
    root.reset();
    buffers.reset();
  }

  void write_body(const std::string& stage, std::ostream& out) {
    const std::string skeleton_out = stage + "/media/skel_info/player.skeleton";
    const std::string mesh_out = stage + "/media/meshes/player/player_body_collision.mesh";
    Ogre::MeshPtr mesh = build_collision_mesh(rig_units, "player_body_collision.mesh", GROUP);
    make_parent(skeleton_out);
    make_parent(mesh_out);
    Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), skeleton_out);
    Ogre::MeshSerializer().exportMesh(mesh.get(), mesh_out);
    out << "rig: " << skeleton_out << " (" << rig_units.bones.size() << " bones, written at 1/"
        << display.scale << "), " << mesh_out << "\n";
    // A manual mesh that was never loaded keeps its sub-meshes: free them.
    while (mesh->getNumSubMeshes() > 0) mesh->destroySubMesh(0);
  }

  // Takes one clip from targets to a finished result. Grips and palms are settled before the
  // frames are solved, and the probe reads the solved poses, so the measurements describe what is
  // written and not what was asked for.
  tClipResult make(tMotionClip clip) {
    tClipResult r;
    set_grips(clip);
    plan_palms(*body, clip.frames, clip.loop);
    const std::size_t n = clip.frames.size();
    r.track = std::make_unique<qomgal::AnimationTrack>(clip.name, n, clip.fps);
    for (std::size_t f = 0; f < n; ++f) {
      tSolveReport report;
      const tLocalPose pose = solve(*body, clip.frames[f], &report);
      r.track->poses[f] = body->to_clip_pose(pose);
      for (int side = 0; side < 2; ++side) {
        const tFootGoal& g = clip.frames[f].feet[side];
        // A foot's miss counts only while its ankle is within 3 cm of standing height; a swinging
        // foot may fall short. Hands count in every frame. reach_miss holds the feet at 0 and 1
        // and the hands at 2 and 3.
        if (g.ankle.y < body->ankle_height() + 0.03f)
          r.foot_reach_miss = std::max(r.foot_reach_miss, report.reach_miss[side]);
        r.hand_reach_miss = std::max(r.hand_reach_miss, report.reach_miss[2 + side]);
      }
    }
    for (const tClipEvent& e : clip.events) {
      qomgal::tAnnotation a;
      a.type = e.type;
      a.start = e.start;
      a.end = e.end;
      r.track->annotations.push_back(a);
    }
    const ClipProbe probe(*r.track, table, display.scale);
    // A gait steps in place while its stance foot moves back, so its foot slip can only be judged
    // against the clip's velocity. Clips of other spaces are measured with zero.
    const Ogre::Vector3 velocity(clip.meta.velocity.x, 0.0f, clip.meta.velocity.y);
    r.feet =
        measure_feet(probe, *body, clip.meta.space == "locomotion" ? velocity : Ogre::Vector3::ZERO,
                     clip.loop, clip.meta.stance_lift);
    // Touchdowns come from the solved frames, not from the gait's phases, and are stored as
    // instants with start equal to end.
    if (clip.foot_events)
      for (int side = 0; side < 2; ++side)
        for (float t : r.feet.touchdowns[side]) {
          qomgal::tAnnotation a;
          a.type = side == LEFT ? LEFT_FOOT : RIGHT_FOOT;
          a.start = a.end = t;
          r.track->annotations.push_back(a);
        }
    // A throw is announced before the ball leaves the hand.
    const qomgal::tAnnotation* release = first_event(*r.track, THROW_BALL);
    const bool announces =
        (clip.meta.space == "throwing" && !clip.meta.pass) || clip.meta.space == "free_kick_throw";
    if (release && announces && !first_event(*r.track, ANNOUNCE_THROW)) {
      qomgal::tAnnotation a;
      a.type = ANNOUNCE_THROW;
      // Aims 0.3 s ahead of the release but no earlier than 0.0167 s: a release at 0.2 s would
      // otherwise land before the clip starts. release must be read before the push_back below,
      // which may move the annotations.
      a.start = a.end = std::max(0.5f / 30.0f, half_tick(release->start - 0.3f));
      r.track->annotations.push_back(a);
    }
    r.track->sort_annotations();
    r.joints = measure_joints(probe);
    if (clip.loop) measure_closure(probe, r.seam, r.inner);
    // measure_parametrics reads r.clip, so the move comes first; clip itself must not be used
    // after it.
    r.clip = std::move(clip);
    measure_parametrics(probe, r);
    return r;
  }

  // Fills the fields of the result that the clip's space calls for. A release is examined in
  // whatever space it occurs, but only throws and catches of class 8 keep a direction from it.
  void measure_parametrics(const ClipProbe& probe, tClipResult& r) {
    const tMotionClip& clip = r.clip;
    const qomgal::AnimationTrack& track = *r.track;
    const tClipMeta& m = clip.meta;
    const float dt = 1.0f / 30.0f;
    // For a moving gait this is the distance covered in one cycle: 3 m/s over 0.8 s gives 2.4.
    if (m.space == "locomotion")
      r.speed = m.velocity.length() > 1e-3f ? m.velocity.length() * track.length : m.stand_speed;
    if (const qomgal::tAnnotation* release = first_event(track, THROW_BALL)) {
      r.throw_time = release->start;
      const float t = release->start;
      // The ball's travel over the frame interval that holds the release.
      const std::size_t k = std::min(static_cast<std::size_t>(t * 30.0f), track.frame_count() - 2);
      // k stops at the last interval, 18 in a track of 20 frames, so that poses[k + 1] exists. The
      // track needs at least two frames.
      const Ogre::Vector3 a = probe.point(track.poses[k], B_BALL);
      const Ogre::Vector3 b = probe.point(track.poses[k + 1], B_BALL);
      Ogre::Vector3 ball = b - a;
      ball.y = 0.0f;
      // The movement: the root's travel over the last 0.2 s before the
      // release; standing, the body's facing at the start (+Z).
      qomgal::tTransform r0, r1;
      track.sample_root(std::max(0.0f, t - 0.2f), r0);
      track.sample_root(t, r1);
      // Near the start the span is shorter than 0.2 s: a release at 0.1 s divides by 0.1. At 0
      // both samples coincide, and dt keeps the result at zero instead of 0 / 0.
      Ogre::Vector3 move = (r1.position - r0.position) / std::min(0.2f, std::max(t, dt));
      move.y = 0.0f;
      const float speed = move.length();
      // Below 0.1 m/s the direction of travel means little, so the body's facing, angle 0, is
      // used.
      const float move_angle = speed > 0.1f ? relative_court_angle(move) : 0.0f;
      float rel = relative_court_angle(ball) - move_angle;
      // Both angles lie within half a turn of zero, so one correction is enough: 170 - (-170) =
      // 340 degrees becomes -20.
      if (rel > Ogre::Math::PI) rel -= Ogre::Math::TWO_PI;
      if (rel < -Ogre::Math::PI) rel += Ogre::Math::TWO_PI;
      if (m.space == "throwing") {
        r.direction = court_vector(rel, m.distance);
        r.move_direction = court_vector(move_angle, speed);
      } else if (m.space == "catching" && m.catch_class == 8) {
        r.has_pass_direction = true;
        r.pass_direction = court_vector(relative_court_angle(ball), 1.0f);
      }
    }
    if (m.space == "catching" || m.space == "def-blocking") {
      // A CATCH_BALL event takes precedence over the recipe's contact time; a negative time means
      // that neither was given.
      float t = clip.contact_time;
      if (const qomgal::tAnnotation* c = first_event(track, CATCH_BALL)) t = c->start;
      if (t < 0.0f)
        throw std::runtime_error(clip.name +
                                 ": a catch or block clip needs CATCH_BALL or a contact time");
      const qomgal::tPose pose = probe.pose_at(t);
      r.catch_time = t;
      if (m.space == "catching") {
        // The game takes the ball into the hands a tick or two after the
        // event: the box lies where they are then (a running clip's have
        // moved on with the run). A clip that throws or passes on at once
        // meets the ball at the event.
        const bool on_at_once = (m.catch_class & (4 | 8)) != 0;
        // TAKE_DELAY is 0.05 s, so a catch at 0.5 s is measured at 0.55 s, or at the clip's end if
        // that comes first.
        const float taken = on_at_once ? t : std::min(t + TAKE_DELAY, track.length);
        r.box_centre = probe.point(probe.pose_at(taken), B_BALL);
      } else {
        r.box_centre =
            (probe.point(pose, B_BALL) + probe.point(pose, B_LEFT_HAND, body->palm(LEFT))) * 0.5f;
      }
      // The window is cut to the clip: contact at 0.1 s with a window of 0.2 s gives 0 to 0.3 s.
      r.begin = std::max(0.0f, t - m.window);
      r.end = std::min(track.length, t + m.window);
    }
    if (m.space == "blocking") {
      if (m.centre) {
        r.hold_direction = Ogre::Vector2::ZERO;
      } else {
        float t = track.length * 0.5f;
        if (const qomgal::tAnnotation* b = first_event(track, KEEPER_BLOCK_BALL)) t = b->start;
        // The limb that reached out furthest from where it stood.
        const qomgal::tPose rest = track.poses[0], pose = probe.pose_at(t);
        Ogre::Vector3 best = Ogre::Vector3::ZERO;
        // Starting below zero lets the first limb be taken even if nothing moves; on a tie the
        // earlier limb stays.
        float furthest = -1.0f;
        const std::pair<int, Ogre::Vector3> limbs[] = {{B_BALL, Ogre::Vector3::ZERO},
                                                       {B_LEFT_HAND, body->palm(LEFT)},
                                                       {B_LEFT_TOE, body->toe_tip()},
                                                       {B_RIGHT_TOE, body->toe_tip()}};
        for (const auto& [bone, local] : limbs) {
          const Ogre::Vector3 p = probe.point(pose, bone, local);
          const float d = p.distance(probe.point(rest, bone, local));
          if (d > furthest) {
            furthest = d;
            best = p;
          }
        }
        // Goal frame: x across the goal towards the keeper's left, y up, in
        // sector units (the goal's 3 m x 2 m in thirds around its centre).
        const Ogre::Vector3 centre(0.0f, 1.0f, 0.0f);
        // A reach to x = 1.5, y = 2 gives about (1.5, 1.5), which normalises to (0.71, 0.71). A
        // reach to the very centre stays near zero.
        r.hold_direction = Ogre::Vector2((best.x - centre.x) / 1.0f, (best.y - centre.y) / 0.667f);
        if (r.hold_direction.length() > 1e-4f) r.hold_direction.normalise();
      }
    }
    if (clip.meta.holder) {
      const qomgal::tPose start = track.poses[0];
      // The opponent bone supplies only the direction from the root in the first frame; the length
      // comes from the recipe's distance.
      Ogre::Vector3 p = probe.point(start, B_OPPONENT_MOVER) - start.root_position;
      Ogre::Vector2 flat(p.x, p.z);
      if (flat.length() > 1e-4f) flat.normalise();
      r.relative_position = flat * m.distance;
    }
  }

  void write_clip(const tClipResult& r, const std::string& stage) {
    const std::string out = stage + "/data/motion/" + r.clip.name + ".qani";
    make_parent(out);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write " + out);
    qomgal::AnimationTrackWriter::write(*r.track, file);
    file.close();
    // Buffered data may reach the disk only on close, so the stream is checked again afterwards.
    if (!file) throw std::runtime_error("cannot write " + out);
  }
};

Generator::Generator(const std::string& skeleton, const std::vector<std::string>& recipes)
    : impl_(std::make_unique<tImpl>(skeleton, recipes)) {}

// Defined here because destroying impl_ needs the complete tImpl.
Generator::~Generator() = default;

void Generator::run(const std::string& stage, std::ostream& log) {
  impl_->write_body(stage, log);
  const tRecipeSet& set = impl_->recipes;
  std::vector<tMotionClip> clips;
  for (const tGaitRecipe& g : set.gaits) clips.push_back(build_gait(*impl_->body, g));
  for (const tActionRecipe& a : set.actions) {
    if (a.legs.empty()) {
      clips.push_back(build_action(*impl_->body, a));
      continue;
    }
    // a.legs has to name a gait of this set, since the result of the search is dereferenced at
    // once.
    const tGaitRecipe& g = *std::find_if(set.gaits.begin(), set.gaits.end(),
                                         [&a](const tGaitRecipe& x) { return x.name == a.legs; });
    clips.push_back(
        build_action_on_legs(*impl_->body, a, build_gait(*impl_->body, g), g.meta.velocity));
  }
  for (const tPairRecipe& p : set.pairs)
    for (tMotionClip& c : build_pair(*impl_->body, p)) clips.push_back(std::move(c));
  results_.clear();
  // Every clip is made before the old motion directory is removed, so an exception while solving
  // or measuring leaves the previous clips in place. Removing it clears clips whose recipes are
  // gone; write_clip creates the directory again.
  for (tMotionClip& c : clips) results_.push_back(impl_->make(std::move(c)));
  std::filesystem::remove_all(stage + "/data/motion");
  for (const tClipResult& r : results_) impl_->write_clip(r, stage);
  write_parametrics(results_, set, stage + "/data/movement-parametrics.xml");

  // The report: what was measured on every clip, the worst of each at the end.
  const std::string report_path = stage + "/data/motion-report.txt";
  std::ofstream report(report_path, std::ios::trunc);
  report << std::fixed << std::setprecision(4);
  report << "clip frames slip_m sink_m knee_deg elbow_deg foot_miss_m hand_miss_m seam_m events\n";
  float slip = 0, sink = 0, foot_miss = 0;
  std::string slip_clip, sink_clip;
  for (const tClipResult& r : results_) {
    report << r.clip.name << " " << r.track->frame_count() << " " << r.feet.worst_slip << " "
           << r.feet.worst_sink << " " << r.joints.knee_min << ".." << r.joints.knee_max << " "
           << r.joints.elbow_min << ".." << r.joints.elbow_max << " " << r.foot_reach_miss << " "
           << r.hand_reach_miss << " " << r.seam;
    for (const qomgal::tAnnotation& a : r.track->annotations)
      report << " " << a.type << "@" << a.start;
    report << "\n";
    // The strict comparison keeps the first clip among equals, and the name stays empty if no clip
    // slips at all.
    if (r.feet.worst_slip > slip) {
      slip = r.feet.worst_slip;
      slip_clip = r.clip.name;
    }
    if (r.feet.worst_sink > sink) {
      sink = r.feet.worst_sink;
      sink_clip = r.clip.name;
    }
    foot_miss = std::max(foot_miss, r.foot_reach_miss);
  }
  report << "worst slip " << slip << " m (" << slip_clip << "), worst sink " << sink << " m ("
         << sink_clip << "), worst planted-foot reach miss " << foot_miss << " m\n";
  log << "rig: " << results_.size() << " clips, worst slip " << slip * 100 << " cm (" << slip_clip
      << "), worst sink " << sink * 100 << " cm (" << sink_clip << "); " << report_path << "\n";
}

}  // namespace rig
