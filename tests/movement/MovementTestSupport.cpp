/*
 * Keeps one process-wide set of OGRE objects, parametrics and bone table behind a function-local
 * static, and builds the helpers of the movement tests on it. Asking for the bone table pulls in
 * the parametrics, which pull in OGRE, so a test can start at whichever level it needs. The pose
 * helpers then turn bone-local points into points at the reference scale. The remaining helpers
 * make small inputs: parametrics files on disk and clips in memory. A global test environment
 * takes the shared objects down in a fixed order after the last test.
 */
#include "MovementTestSupport.h"

#include "TestPaths.h"

#include <OgreBone.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace vtest {

namespace {

// The pointers stay null until a helper fills them. If OGRE was already started elsewhere, the
// first three stay null and resetting them in TearDown does nothing.
struct tOgre {
  std::unique_ptr<Ogre::LogManager> log;
  std::unique_ptr<Ogre::Root> root;
  std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
  std::unique_ptr<ov::movement::tMovementParametrics> parametrics;
  std::unique_ptr<qomgal::tBoneTable> table;
};

tOgre& ogre() {
  static tOgre o;
  return o;
}

// Releases the parametrics before OGRE at the end of the run.
class MovementEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    tOgre& o = ogre();
    o.parametrics.reset();
    o.root.reset();  // its meshes release their buffers into the buffer manager
    o.buffers.reset();
    o.log.reset();
  }
};

// Registered during static initialisation, so it is in place before the tests run. GoogleTest owns
// the environment and deletes it; the variable exists only to make the call happen.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new MovementEnvironment);

}  // namespace

void ensure_ogre() {
  tOgre& o = ogre();
  // One OgreMain per process: a scene's start-up may have made it already,
  // with the same resource group.
  if (o.root || Ogre::Root::getSingletonPtr()) return;
  // The log manager must exist before Root, which otherwise creates and owns one itself. Here it
  // outlives Root, so messages during shutdown still have a log.
  o.log = std::make_unique<Ogre::LogManager>();
  o.log->createLog("", true, false, true);
  o.root = std::make_unique<Ogre::Root>("", "", "");
  o.buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();  // the body meshes
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  // Both folders join the group before it is initialised, because that step parses the scripts
  // found in its locations.
  groups.addResourceLocation(stage_dir().string() + "/media/skel_info", "FileSystem", "player");
  groups.addResourceLocation(stage_dir().string() + "/media/meshes/player", "FileSystem", "player");
  groups.initialiseResourceGroup("player");
}

const ov::movement::tMovementParametrics& staged_parametrics() {
  ensure_ogre();
  tOgre& o = ogre();
  // A load that throws leaves the pointer null, so the next call tries again.
  if (!o.parametrics) o.parametrics = ov::movement::load_movement_parametrics();
  return *o.parametrics;
}

const qomgal::tBoneTable& player_bone_table() {
  tOgre& o = ogre();
  if (!o.table) {
    o.table = std::make_unique<qomgal::tBoneTable>();
    qomgal::build_bone_table(*staged_parametrics().skeleton, *o.table);
  }
  return *o.table;
}

std::vector<const qomgal::AnimationTrack*> staged_clips() {
  // The set drops clips that several sections share, comparing by address.
  std::set<const qomgal::AnimationTrack*> seen;
  const ov::movement::tMovementParametrics& p = staged_parametrics();
  for (const auto& s : p.locomotion_configuration->samples) seen.insert(s.resource->track);
  for (const auto& s : p.locomotion_configuration->idle_variations) seen.insert(s.resource->track);
  for (const auto& s : p.throwing->samples()) seen.insert(s->resource->track);
  for (const auto& s : p.keeper_block->samples()) seen.insert(s->resource->track);
  for (const auto& s : p.string_selection->samples()) seen.insert(s->resource->track);
  for (const auto& s : p.free_kick->samples()) seen.insert(s->resource->track);
  for (const auto& s : p.holding->samples()) {
    seen.insert(s->holder_resource->track);
    seen.insert(s->held_resource->track);
  }
  for (const auto& l : p.catching->leaves()) seen.insert(l->resource->track);
  for (const auto& l : p.defensive_blocking->leaves()) seen.insert(l->resource->track);
  std::vector<const qomgal::AnimationTrack*> out(seen.begin(), seen.end());
  // Addresses differ from run to run; sorting by name gives a repeatable order.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

Ogre::Vector3 scaled_point(const qomgal::tPose& pose, int handle, const Ogre::Vector3& local) {
  qomgal::tTransform t;
  qomgal::compute_model_space_pose(pose, t, static_cast<std::uint16_t>(handle),
                                   player_bone_table());
  const Ogre::Vector3 p = t.position + t.orientation * local;
  // The root stays fixed and all else shrinks towards it: root (1, 0, 0) and point (1, 2, 0) give
  // (1, 1.7, 0).
  return pose.root_position + (p - pose.root_position) * REFERENCE_SCALE;
}

std::array<Ogre::Vector3, 3> sole_points(const qomgal::tPose& pose, int ankle) {
  static const std::array<Ogre::Vector3, 3> local = [] {
    const Ogre::Skeleton& s = *staged_parametrics().skeleton;
    float height = 0.0f;  // the ankle above the floor in the binding pose
    for (const Ogre::Node* b = s.getBone(5); b; b = b->getParent())
      height += b->getInitialPosition().y;
    const float toe = s.getBone(6)->getInitialPosition().y;
    // Cancels the scaling in scaled_point: 0.06 becomes about 0.0706 rig units here and 0.06 again
    // in the result.
    const float k = 1.0f / REFERENCE_SCALE;
    // The toe bone sits at height + toe, so its floor points go down by that sum: an ankle at 0.10
    // and a toe offset of -0.06 give -0.04.
    return std::array<Ogre::Vector3, 3>{Ogre::Vector3(0, -height, -0.06f * k),
                                        Ogre::Vector3(0, -height - toe, 0),
                                        Ogre::Vector3(0, -height - toe, 0.07f * k)};
  }();
  // The handle after the ankle must be the toe bone of the same foot.
  return {scaled_point(pose, ankle, local[0]), scaled_point(pose, ankle + 1, local[1]),
          scaled_point(pose, ankle + 1, local[2])};
}

std::string write_parametrics(const std::string& name, const std::string& sections) {
  static const char* const ALL[] = {"free_kick_throw", "blocking", "throwing", "string_select",
                                    "baselocomotion",  "holding",  "catching", "def-blocking"};
  std::string text = "<movement-parametrics>\n" + sections;
  // The character after the name must end it, so a longer element name with the same start does
  // not count as the section.
  for (const char* s : ALL)
    if (sections.find(std::string("<") + s + ">") == std::string::npos &&
        sections.find(std::string("<") + s + " ") == std::string::npos &&
        sections.find(std::string("<") + s + "/") == std::string::npos)
      text += std::string("<") + s + "/>\n";
  text += "</movement-parametrics>\n";
  const std::string path = ::testing::TempDir() + name;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path) << text;
  return path;
}

std::unique_ptr<qomgal::AnimationTrack> make_clip(
    const std::string& name, std::size_t frames,
    const std::vector<std::pair<int, float>>& annotations) {
  auto t = std::make_unique<qomgal::AnimationTrack>(name, frames, 30.0f);
  for (const auto& [type, time] : annotations) {
    qomgal::tAnnotation a;
    a.type = type;
    a.start = a.end = time;
    t->annotations.push_back(a);
  }
  // Lets callers list the annotations in any order.
  t->sort_annotations();
  return t;
}

}  // namespace vtest
