// The players' hands in the staged content: the palm and finger bones of
// both hands in the skeleton, the body's hands skinned to them at every
// level of detail, and clips that close them round a held ball and leave
// them open without one. Runs in content_tests (its OGRE world).

#include "TestPaths.h"

#include <qomgal/AnimationTrack.h>
#include <qomgal/AnimationTrackSerializer.h>

#include <OgreBone.h>
#include <OgreHardwareBuffer.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const SIDES[] = {"Left", "Right"};
const char* const DIGITS[] = {"Thumb", "Index", "Middle", "Ring", "Pinky"};

Ogre::SkeletonPtr player_skeleton() {
  return Ogre::static_pointer_cast<Ogre::Skeleton>(
      Ogre::SkeletonManager::getSingleton().load("player.skeleton", "player"));
}

// Handles of a digit's three joints, knuckle first; empty when the
// skeleton lacks one.
std::vector<unsigned short> digit_bones(const Ogre::Skeleton& s, const std::string& side,
                                        const std::string& digit) {
  std::vector<unsigned short> out;
  for (int j = 1; j <= 3; ++j) {
    const std::string name = side + digit + std::to_string(j);
    if (!s.hasBone(name)) return {};
    out.push_back(s.getBone(name)->getHandle());
  }
  return out;
}

// The index list of a sub-mesh at a level of detail (0: the full one).
std::vector<std::uint32_t> level_indices(const Ogre::SubMesh& sub, std::size_t level) {
  const Ogre::IndexData* data = level == 0 ? sub.indexData : sub.mLodFaceList[level - 1];
  std::vector<std::uint32_t> out(data->indexCount);
  Ogre::HardwareBufferLockGuard lock(data->indexBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
  const bool wide = data->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t k = data->indexStart + i;
    out[i] = wide ? static_cast<const std::uint32_t*>(lock.pData)[k]
                  : static_cast<const std::uint16_t*>(lock.pData)[k];
  }
  return out;
}

// Degrees a digit is curled in a pose: the sum of its joints' turns.
float curl(const qomgal::tPose& pose, const std::vector<unsigned short>& joints) {
  float sum = 0.0f;
  for (unsigned short h : joints) {
    const float w = std::min(1.0f, std::fabs(pose.bone_orientations[h - 1u].w));
    sum += 2.0f * std::acos(w) * 180.0f / 3.14159265f;
  }
  return sum;
}

std::unique_ptr<qomgal::AnimationTrack> staged_clip(const std::string& name) {
  std::ifstream in(vtest::stage_dir() / "data/motion" / (name + ".qani"), std::ios::binary);
  if (!in) return nullptr;
  return qomgal::AnimationTrackSerializer::read(in);
}

// The clip's pose at `time` seconds, or every frame's when it is below 0.
std::vector<qomgal::tPose> poses_at(const qomgal::AnimationTrack& clip, float time) {
  if (time < 0.0f) return clip.poses;
  std::vector<qomgal::tPose> one(1);
  clip.sample_pose(time, one.front());
  return one;
}

}  // namespace

// Each hand: a palm under the hand bone and five digits of three joints,
// each joint under the one before; the skeleton stays within 62 bones.
TEST(ContentHands, SkeletonHasThePalmAndFingerBonesOfBothHands) {
  Ogre::SkeletonPtr s = player_skeleton();
  EXPECT_LE(s->getNumBones(), 62u);
  for (const std::string side : SIDES) {
    ASSERT_TRUE(s->hasBone(side + "Palm")) << side;
    EXPECT_EQ(s->getBone(side + "Palm")->getParent()->getName(), side + "Hand");
    for (const std::string digit : DIGITS) {
      const std::vector<unsigned short> joints = digit_bones(*s, side, digit);
      ASSERT_EQ(joints.size(), 3u) << side << digit;
      std::string parent = side + "Palm";
      for (unsigned short h : joints) {
        EXPECT_EQ(s->getBone(h)->getParent()->getName(), parent) << s->getBone(h)->getName();
        parent = s->getBone(h)->getName();
      }
    }
  }
}

// The skin of both bodies holds the hands: at every level of detail each
// digit of each hand has triangles that its joints move, and the palm too.
TEST(ContentHands, BodiesSkinTheirHandsToTheFingerBonesAtEveryLevel) {
  Ogre::SkeletonPtr s = player_skeleton();
  for (const char* name : {"player_body.mesh", "goalkeeper_body.mesh"}) {
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(name, "player");
    const Ogre::SubMesh* skin = mesh->getSubMesh("body");
    ASSERT_NE(skin, nullptr) << name;
    std::vector<std::set<unsigned short>> bones_of(skin->vertexData->vertexCount);
    for (const auto& [v, a] : skin->getBoneAssignments())
      if (a.weight > 0.05f) bones_of[v].insert(a.boneIndex);
    ASSERT_GE(mesh->getNumLodLevels(), 3u) << name;
    for (std::size_t level = 0; level < mesh->getNumLodLevels(); ++level) {
      std::set<unsigned short> moved;
      for (std::uint32_t v : level_indices(*skin, level))
        moved.insert(bones_of[v].begin(), bones_of[v].end());
      for (const std::string side : SIDES) {
        EXPECT_TRUE(moved.count(s->getBone(side + "Palm")->getHandle()))
            << name << " level " << level << ": no " << side << " palm";
        for (const std::string digit : DIGITS) {
          bool any = false;
          for (unsigned short h : digit_bones(*s, side, digit)) any = any || moved.count(h) > 0;
          EXPECT_TRUE(any) << name << " level " << level << ": no " << side << digit;
        }
      }
    }
    Ogre::MeshManager::getSingleton().remove(mesh);
  }
}

// A throwing hand before the release, a caught ball held and a free throw
// waited with the ball close the throwing hand's fingers round the ball; a
// run and a sprint without it leave every digit of both hands open.
TEST(ContentHands, ClipsThatHoldTheBallCloseTheFingersOthersLeaveThemOpen) {
  Ogre::SkeletonPtr s = player_skeleton();
  struct tCase {
    const char* clip;
    float time;  // seconds; below 0: every frame
    bool holds;
  };
  const tCase cases[] = {{"throw_stand_front", 0.5f, true}, {"jump_throw_front", 0.3f, true},
                         {"catch_front", 0.8f, true},       {"free_kick_stand_idle", 0.5f, true},
                         {"run_fwd", -1.0f, false},         {"run_sprint", -1.0f, false},
                         {"run_stand", -1.0f, false}};
  // Degrees over a finger's joints: closing on the ball (or spread on it in
  // both hands) takes more than half a right angle beyond the open hand's
  // relaxed curl of about 20; an open finger stays near that.
  constexpr float CLOSED = 55.0f, OPEN = 35.0f;
  for (const tCase& c : cases) {
    const auto clip = staged_clip(c.clip);
    ASSERT_NE(clip, nullptr) << c.clip;
    const std::vector<qomgal::tPose> poses = poses_at(*clip, c.time);
    for (const qomgal::tPose& pose : poses) {
      if (c.holds) {
        float fingers = 0.0f;
        for (const char* digit : {"Index", "Middle", "Ring", "Pinky"}) {
          const auto joints = digit_bones(*s, "Right", digit);
          ASSERT_EQ(joints.size(), 3u) << digit;
          fingers += curl(pose, joints) / 4.0f;
        }
        EXPECT_GT(fingers, CLOSED) << c.clip << " at " << c.time << " s";
        continue;
      }
      for (const std::string side : SIDES)
        for (const std::string digit : DIGITS) {
          const auto joints = digit_bones(*s, side, digit);
          ASSERT_EQ(joints.size(), 3u) << side << digit;
          EXPECT_LT(curl(pose, joints), OPEN) << c.clip << " " << side << digit;
        }
    }
  }
}

// Fingers fan out over a ball they lie on: a dribbling hand's on the ball
// the most, both hands' in a free throw's wait; a run without the ball
// leaves them side by side. The fan is the angle between the index's and
// the little finger's first bones across the palm (about its normal).
TEST(ContentHands, HandsOnTheBallSpreadTheirFingers) {
  Ogre::SkeletonPtr s = player_skeleton();
  // Degrees a digit's first bone turns towards the thumb's side (+Z) in
  // the palm's frame.
  const auto fan = [&](const qomgal::tPose& pose, const std::string& side, const char* digit) {
    const auto joints = digit_bones(*s, side, digit);
    const Ogre::Vector3 bone =
        pose.bone_orientations[joints[0] - 1u] * s->getBone(joints[1])->getInitialPosition();
    return std::atan2(bone.z, -bone.y) * 180.0f / 3.14159265f;
  };
  struct tCase {
    const char* clip;
    float time;  // seconds; below 0: every frame
    std::vector<std::string> sides;
    float least, most;  // the fan's range, degrees
  };
  const tCase cases[] = {{"dribble_stand", 0.0f, {"Right"}, 30.0f, 60.0f},
                         {"free_kick_stand_idle", 0.5f, {"Left", "Right"}, 18.0f, 40.0f},
                         {"run_fwd", -1.0f, {"Left", "Right"}, -3.0f, 3.0f}};
  for (const tCase& c : cases) {
    const auto clip = staged_clip(c.clip);
    ASSERT_NE(clip, nullptr) << c.clip;
    const std::vector<qomgal::tPose> poses = poses_at(*clip, c.time);
    for (const qomgal::tPose& pose : poses)
      for (const std::string& side : c.sides) {
        ASSERT_EQ(digit_bones(*s, side, "Index").size(), 3u) << side;
        const float spread = fan(pose, side, "Index") - fan(pose, side, "Pinky");
        EXPECT_GE(spread, c.least) << c.clip << " " << side;
        EXPECT_LE(spread, c.most) << c.clip << " " << side;
      }
  }
}
