/*
 * Sets up Ogre without a render system for the whole test run and builds the skeletons, tracks and
 * comparisons the tests share. The environment registers itself during static initialisation, so
 * Ogre's managers exist before a test body runs and the helpers can use the singletons. Tracks for
 * the repository pass through the QANI writer and reader, so tests that load them exercise the
 * file format as well.
 */
#include "TestSupport.h"
#include "TestPaths.h"

#include <qomgal/AnimationTrackSerializer.h>
#include <qomgal/AnimationTrackWriter.h>

#include <OgreBone.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSkeletonManager.h>

#include <gtest/gtest.h>

#include <sstream>

namespace vtest {

const char* const PLAYER_GROUP = "player";

namespace {

// OgreMain without a render system, for the whole test run.
class HeadlessOgre : public ::testing::Environment {
 public:
  void SetUp() override {
    // The log manager comes before Root, which would otherwise create its own. The last argument
    // of createLog() suppresses the log file, and the empty names given to Root keep it from
    // reading a plugin or config file.
    log_ = std::make_unique<Ogre::LogManager>();
    log_->createLog("", true, false, true);
    root_ = std::make_unique<Ogre::Root>("", "", "");
    buffers_ = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(vtest::stage_dir().string() + "/media/skel_info", "FileSystem",
                               PLAYER_GROUP);
    groups.addResourceLocation(vtest::stage_dir().string() + "/media/meshes/player", "FileSystem",
                               PLAYER_GROUP);
    // Both locations must be added before this call, which scans the group's files.
    groups.initialiseResourceGroup(PLAYER_GROUP);
  }

  // The order is spelled out because the members alone would be destroyed in reverse order, with
  // the buffer manager going before Root. The log goes last, so the others can still write to it.
  void TearDown() override {
    root_.reset();  // its meshes release their buffers into the buffer manager
    buffers_.reset();
    log_.reset();
  }

 private:
  std::unique_ptr<Ogre::LogManager> log_;
  std::unique_ptr<Ogre::Root> root_;
  std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers_;
};

// googletest takes ownership of the environment and deletes it, so the pointer must not be deleted
// here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new HeadlessOgre);

}  // namespace

Ogre::SkeletonPtr make_skeleton(const std::string& name, const std::vector<tBoneSetup>& bones) {
  Ogre::SkeletonManager& manager = Ogre::SkeletonManager::getSingleton();
  // create() throws on a name that is already taken, so a skeleton left by an earlier test is
  // removed first.
  if (manager.resourceExists(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME))
    manager.remove(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
  Ogre::SkeletonPtr skeleton =
      manager.create(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, true);
  for (std::size_t h = 0; h < bones.size(); ++h) {
    // The handle equals the index in the list, and a parent is looked up by its index, so parents
    // must be listed before their children. A negative parent marks a root.
    Ogre::Bone* bone = skeleton->createBone(bones[h].name, static_cast<unsigned short>(h));
    if (bones[h].parent >= 0)
      skeleton->getBone(static_cast<unsigned short>(bones[h].parent))->addChild(bone);
    bone->setPosition(bones[h].position);
    bone->setOrientation(bones[h].orientation);
  }
  // Records the current placements as the binding pose, so it has to come after the bones are
  // placed.
  skeleton->setBindingPose();
  // Loaded, so that its manager unloads it (and frees its bones) when it goes.
  skeleton->load();
  return skeleton;
}

Ogre::SkeletonPtr make_small_skeleton(const std::string& name) {
  return make_skeleton(name, {{"Root", -1, Ogre::Vector3::ZERO},
                              {"Hips", 0, Ogre::Vector3(0, 1, 0)},
                              {"Spine", 1, Ogre::Vector3(0, 0.5f, 0)},
                              {"Arm", 2, Ogre::Vector3(0.3f, 0, 0),
                               Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y)}});
}

std::unique_ptr<qomgal::AnimationTrack> make_moving_track(const std::string& name,
                                                          std::size_t frames, float fps,
                                                          float speed) {
  auto track = std::make_unique<qomgal::AnimationTrack>(name, frames, fps);
  for (std::size_t f = 0; f < frames; ++f) {
    qomgal::tPose& pose = track->poses[f];
    // With a speed of 2 at 30 fps, frame 15 of 30 has z = 1 and the first bone turned by 45
    // degrees. The last frame stops at 87, one step short of 90.
    pose.root_position = Ogre::Vector3(0, 0, speed * static_cast<float>(f) / fps);
    pose.bone_orientations[0] =
        Ogre::Quaternion(Ogre::Degree(90.0f * static_cast<float>(f) / static_cast<float>(frames)),
                         Ogre::Vector3::UNIT_X);
  }
  return track;
}

std::string qani_bytes(const qomgal::AnimationTrack& track) {
  std::ostringstream out;
  qomgal::AnimationTrackWriter::write(track, out);
  return out.str();
}

void MemoryRepository::add(std::unique_ptr<qomgal::AnimationTrack> track) {
  files_[track->name] = qani_bytes(*track);
}

std::unique_ptr<qomgal::AnimationTrack> MemoryRepository::load_track(const std::string& name) {
  // Counted before the lookup, so requests for unknown names, which return null, are counted too.
  ++loads[name];
  auto it = files_.find(name);
  if (it == files_.end()) return nullptr;
  std::istringstream in(it->second);
  return qomgal::AnimationTrackSerializer::read(in);
}

bool near(const Ogre::Vector3& a, const Ogre::Vector3& b, float tolerance) {
  return a.positionEquals(b, tolerance);
}

bool near(const Ogre::Quaternion& a, const Ogre::Quaternion& b, float tolerance) {
  // q and -q are the same rotation and have a dot product of -1, hence the inner abs. Both must be
  // unit quaternions, and the tolerance applies to the cosine of half the angle between them, not
  // to the angle.
  return std::abs(std::abs(a.Dot(b)) - 1.0f) <= tolerance;
}

}  // namespace vtest
