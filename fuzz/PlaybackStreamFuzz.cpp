// Playback stream reader: a stream type (u32) followed by one playback
// record, read against a small skeleton and two clips held in memory.
// Damaged streams raise std::runtime_error and nothing else; a playback that
// loads writes back to bytes that read the same, and runs, evaluates and
// poses a skeleton whatever numbers the stream held.

#include "FuzzSupport.h"

#include <qomgal/AnimationRepository.h>
#include <qomgal/AnimationTrack.h>
#include <qomgal/Playback.h>
#include <qomgal/PlaybackFactory.h>
#include <qomgal/Skeleton.h>

#include <OgreBone.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>
#include <OgreSkeletonManager.h>

#include <memory>
#include <sstream>

namespace {

// Clips built in code: "walk" moves its root along +z, "jump" has two frames
// and an annotation.
class MemoryRepository : public qomgal::AnimationRepository {
 public:
  std::unique_ptr<qomgal::AnimationTrack> load_track(const std::string& name) override {
    if (name == "walk") {
      auto track = std::make_unique<qomgal::AnimationTrack>(name, 30, 30.0f);
      for (std::size_t f = 0; f < 30; ++f) {
        track->poses[f].root_position = Ogre::Vector3(0, 0, 0.1f * static_cast<float>(f));
        track->poses[f].bone_orientations[0] =
            Ogre::Quaternion(Ogre::Degree(3.0f * static_cast<float>(f)), Ogre::Vector3::UNIT_X);
      }
      return track;
    }
    if (name == "jump") {
      auto track = std::make_unique<qomgal::AnimationTrack>(name, 2, 10.0f);
      track->poses[1].root_position = Ogre::Vector3(0, 1, 0);
      qomgal::tAnnotation an;
      an.type = 3;
      an.start = 0.05f;
      an.end = 0.15f;
      track->annotations.push_back(an);
      return track;
    }
    return nullptr;
  }
};

struct tWorld {
  Ogre::LogManager* log = nullptr;
  Ogre::Root* root = nullptr;
  Ogre::SkeletonPtr master;
  qomgal::Skeleton* instance = nullptr;
  MemoryRepository repository;
};

// Kept for the whole run, never freed.
tWorld* g_world = nullptr;

void make_world() {
  g_world = new tWorld;
  g_world->log = new Ogre::LogManager;
  g_world->log->createLog("", true, false, true);
  g_world->root = new Ogre::Root("", "", "");
  Ogre::SkeletonManager& manager = Ogre::SkeletonManager::getSingleton();
  const std::string group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
  Ogre::SkeletonPtr skeleton = manager.create("fuzz.skeleton", group, true);
  const char* names[] = {"Root", "Hips", "Spine", "Arm"};
  const Ogre::Vector3 offsets[] = {Ogre::Vector3::ZERO, Ogre::Vector3(0, 1, 0),
                                   Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3(0.3f, 0, 0)};
  for (unsigned short h = 0; h < 4; ++h) {
    Ogre::Bone* bone = skeleton->createBone(names[h], h);
    if (h > 0) skeleton->getBone(static_cast<unsigned short>(h - 1))->addChild(bone);
    bone->setPosition(offsets[h]);
  }
  skeleton->setBindingPose();
  skeleton->load();
  g_world->master = skeleton;
  g_world->instance = new qomgal::Skeleton("fuzz.skeleton");
}

// The playback of the stream, or none when the stream is refused.
std::unique_ptr<qomgal::Playback> read(const std::string& bytes) {
  std::istringstream in(bytes);
  qapf::tArchive archive(in);
  const qomgal::tPlaybackReadContext context{*g_world->master, g_world->repository};
  try {
    std::unique_ptr<qomgal::Playback> playback =
        qomgal::create_playback(archive.read<std::uint32_t>());
    if (!playback) return nullptr;
    playback->deserialize(archive, context);
    return playback;
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

std::string write(qomgal::Playback& playback) {
  std::ostringstream out;
  qapf::tArchive archive(out);
  archive.write<std::uint32_t>(playback.get_stream_type());
  playback.serialize(archive);
  return out.str();
}

void run(qomgal::Playback& playback) {
  const float steps[] = {0.0f, 1.0f / 60.0f, 0.5f, 3.0f};
  for (float dt : steps) {
    playback.advance(dt);
    qomgal::tPose pose;
    playback.evaluate(pose, 1.0f);
    playback.get_ground_transform();
    playback.get_length();
    playback.has_annotation_fired(3);
  }
  playback.continue_from(qomgal::tTransform(Ogre::Vector3(1, 0, 1), Ogre::Quaternion::IDENTITY));
  playback.set_time(2.5f);
  playback.apply_to_skeleton(*g_world->instance, 1.0f);
  playback.reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  make_world();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<qomgal::Playback> playback =
      read(std::string(reinterpret_cast<const char*>(data), size));
  if (!playback) return 0;
  const std::string written = write(*playback);
  std::unique_ptr<qomgal::Playback> again = read(written);
  VFUZZ_CHECK(again != nullptr);
  VFUZZ_CHECK(write(*again) == written);
  run(*playback);
  return 0;
}
