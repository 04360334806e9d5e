// The generated rig and clips: what the game's movement, match and views
// rely on.

#include "TestSupport.h"

#include <qomgal/AnimationPlayback.h>
#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/BoneTable.h>
#include <qomgal/Skeleton.h>

#include <OgreBone.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace qomgal;

namespace {

// These are annotation types, the numbers has_annotation_fired is asked about. They are not bone
// handles; the ankles of the same feet are handles 5 and 10.
constexpr std::int32_t LEFT_FOOT = 2, RIGHT_FOOT = 3;

// getByName only looks up a resource that is already registered, and the result is dereferenced at
// once, so player.skeleton has to exist in the player group before this is called.
tBoneTable player_table() {
  tBoneTable table;
  build_bone_table(
      *Ogre::SkeletonManager::getSingleton().getByName("player.skeleton", vtest::PLAYER_GROUP),
      table);
  return table;
}

}  // namespace

TEST(PlayerRig, SkeletonServesItsUsers) {
  Skeleton skeleton("player.skeleton");
  // Poses and bone tables have 62 entries, so a handle above 61 would have no place in them.
  ASSERT_LE(skeleton.getNumBones(), 62);
  Ogre::Bone* root = skeleton.getBone(static_cast<unsigned short>(0));
  // With no parent and an identity binding, the root bone adds no offset or turn of its own to the
  // root placement a pose carries.
  EXPECT_EQ(root->getParent(), nullptr);
  EXPECT_EQ(root->getInitialPosition(), Ogre::Vector3::ZERO);
  EXPECT_EQ(root->getInitialOrientation(), Ogre::Quaternion::IDENTITY);
  for (const char* name : {"ball", "OpponentMover", "Hips", "Neck"})
    EXPECT_TRUE(skeleton.hasBone(name)) << name;

  // The leg chains at the handles the match reads: knee, ankle, toe.
  for (unsigned short first : {4, 9}) {
    const char* side = first == 4 ? "Left" : "Right";
    for (unsigned short h = first; h < first + 3; ++h)
      EXPECT_NE(skeleton.getBone(h)->getName().find(side), std::string::npos) << h;
    // Handles alone do not prove a chain, so the parents are checked too: 5 hangs from 4 and 6
    // from 5 on the left, 10 from 9 and 11 from 10 on the right.
    EXPECT_EQ(skeleton.getBone(static_cast<unsigned short>(first + 1))->getParent(),
              skeleton.getBone(first));
    EXPECT_EQ(skeleton.getBone(static_cast<unsigned short>(first + 2))->getParent(),
              skeleton.getBone(static_cast<unsigned short>(first + 1)));
  }

  // Derived positions are worked out from the parents down, so the hierarchy is updated once
  // before the heights and directions are read.
  skeleton._updateTransforms();
  auto at = [&](const char* name) { return skeleton.getBone(name)->_getDerivedPosition(); };
  // The rig is stored enlarged: 1.02 / 0.85 = 1.2 units here, which comes back to 1.02 when the
  // body is drawn at 0.85.
  EXPECT_NEAR(at("Hips").y, 1.02f / 0.85f, 1e-4f) << "written at 1 / the reference scale";
  EXPECT_GT(at("Neck").y, 1.6f);
  EXPECT_GT(at("LeftUpLeg").x, 0.0f) << "the player's left is +X";
  EXPECT_GT(at("LeftToeBase").z, at("LeftFoot").z) << "the body faces +Z";
  EXPECT_LT(at("LeftToeBase").y, 0.05f) << "the feet stand on the floor";
  EXPECT_NEAR(at("OpponentMover").y, 0.0f, 1e-6f);
  EXPECT_GT(at("OpponentMover").z, 0.3f);
}

TEST(PlayerRig, CollisionBodyIsSkinnedAndFineEnough) {
  // The buffers are write-only, so the last two arguments ask for shadow copies in main memory;
  // the read-only locks further down read from those.
  Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(
      "player_body_collision.mesh", vtest::PLAYER_GROUP,
      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
      true, true);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->getSkeletonName(), "player.skeleton");
  const Ogre::SubMesh* sub = mesh->getSubMesh(0);
  // A submesh either borrows the mesh's shared vertices or owns its own, and the unused pointer
  // may be null, so the flag decides which one is read.
  const Ogre::VertexData* data = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
  const std::size_t indices = sub->indexData->indexCount;
  ASSERT_EQ(indices % 3, 0u);
  ASSERT_GT(indices, 0u);
  EXPECT_EQ(sub->getBoneAssignments().size(), data->vertexCount) << "every vertex follows one bone";
  for (const auto& assignment : sub->getBoneAssignments()) {
    ASSERT_LT(assignment.second.boneIndex, 24) << "a bone of the player skeleton";
    // Full weight on an assignment means its vertex moves rigidly with that bone, with no blending
    // between neighbours.
    ASSERT_EQ(assignment.second.weight, 1.0f);
  }

  // Software skinning needs blend indices, which compiling the assignments adds.
  mesh->_updateCompiledBoneAssignments();
  EXPECT_NE(data->vertexDeclaration->findElementBySemantic(Ogre::VES_BLEND_INDICES), nullptr);
  // The blend indices stored in the vertices point into this map, which leads on to the bone
  // handles; an empty map would leave them without a bone.
  EXPECT_FALSE(sub->blendIndexToBoneIndexMap.empty());

  // Positions, normals and triangle centres.
  const Ogre::VertexElement* pos =
      data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
  const Ogre::VertexElement* nrm = data->vertexDeclaration->findElementBySemantic(Ogre::VES_NORMAL);
  ASSERT_NE(nrm, nullptr);
  // Positions and normals are both read through this one buffer, each at its own element's offset,
  // so the two elements have to share a source.
  Ogre::HardwareVertexBufferSharedPtr vbuf = data->vertexBufferBinding->getBuffer(pos->getSource());
  std::vector<Ogre::Vector3> positions, normals;
  {
    Ogre::HardwareBufferLockGuard lock(vbuf, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const auto* base = static_cast<const unsigned char*>(lock.pData);
    for (std::size_t v = 0; v < data->vertexCount; ++v) {
      const unsigned char* vertex = base + v * vbuf->getVertexSize();
      float* p;
      // Ogre's accessor takes a non-const pointer, hence the cast. It only sets p to the element's
      // address, and nothing is written under this read-only lock.
      pos->baseVertexPointerToElement(const_cast<unsigned char*>(vertex), &p);
      positions.emplace_back(p[0], p[1], p[2]);
      nrm->baseVertexPointerToElement(const_cast<unsigned char*>(vertex), &p);
      normals.emplace_back(p[0], p[1], p[2]);
    }
  }
  std::vector<std::uint32_t> index(indices);
  {
    Ogre::HardwareBufferLockGuard lock(sub->indexData->indexBuffer,
                                       Ogre::HardwareBuffer::HBL_READ_ONLY);
    // Index buffers come in 16 and 32 bit forms; both are widened to 32 bits so that the lookups
    // below need only one type.
    const bool wide = sub->indexData->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    for (std::size_t i = 0; i < indices; ++i)
      index[i] = wide ? static_cast<const std::uint32_t*>(lock.pData)[i]
                      : static_cast<const std::uint16_t*>(lock.pData)[i];
  }
  std::vector<Ogre::Vector3> centres;
  for (std::size_t t = 0; t < indices; t += 3)
    centres.push_back((positions[index[t]] + positions[index[t + 1]] + positions[index[t + 2]]) /
                      3.0f);

  // A ball of radius 0.12 that has sunk 2 cm into the body anywhere has a
  // triangle centre within the contact test's reach (squared 0.0144 + 0.000625).
  for (std::size_t v = 0; v < positions.size(); v += 7) {
    // The ball's centre lies 0.10 out along the normal. On a flat patch the squared distance to a
    // triangle centre is 0.01 + d * d, which stays under 0.015025 while the centre is within about
    // 0.07 sideways, so larger triangles would let the ball slip through. Every seventh vertex is
    // tried.
    const Ogre::Vector3 ball = positions[v] + normals[v] * (0.12f - 0.02f);
    float best = 1e9f;
    for (const Ogre::Vector3& c : centres) best = std::min(best, c.squaredDistance(ball));
    ASSERT_LT(best, 0.0144f + 0.000625f) << "vertex " << v;
  }
}

// The body drawn at the reference scale 0.85 (the team data's default) is a
// handball player: about 1.92 m tall, under the goal's 2 m crossbar standing,
// above it with an arm raised, with an arm span close to the height.
TEST(PlayerRig, ReferenceScaleFitsTheGoal) {
  Skeleton skeleton("player.skeleton");
  skeleton._updateTransforms();
  const float scale = 0.85f;
  auto at = [&](const char* name) { return skeleton.getBone(name)->_getDerivedPosition() * scale; };
  // A bone's initial position is its offset from its parent, so the length for RightHand is that
  // of the forearm, not of the hand.
  auto length = [&](const char* name) {
    return skeleton.getBone(name)->getInitialPosition().length() * scale;
  };
  const float head_top = at("Head").y + 0.2f;  // the head sphere's top above the head bone
  EXPECT_GT(head_top, 1.85f);
  EXPECT_LT(head_top, 1.98f) << "standing under the crossbar";
  const float arm = length("RightForeArm") + length("RightHand") + length("ball");
  // Shoulder height plus the straight arm, as if the arm pointed directly upwards.
  const float overhead = at("RightArm").y + arm;
  EXPECT_GT(overhead, 2.2f) << "the raised ball hand reaches above the 2 m crossbar";
  EXPECT_LT(overhead, 2.45f);
  // Left is +X, so the difference is the positive shoulder width. The right arm's length stands
  // for both sides. For a head top of 1.92 the accepted span runs from about 1.86 to 2.09.
  const float span = at("LeftArm").x - at("RightArm").x + 2.0f * (arm + 0.08f);
  EXPECT_NEAR(span / head_top, 1.03f, 0.06f) << "arm span about the height";
}

TEST(PlayerClips, ClipsLoadWithTheirNamesAndRate) {
  FileAnimationRepository repository("data/motion");
  for (const char* name : {"run_stand", "run_walk_fwd", "run_fwd", "throw_stand_front"}) {
    AnimationTrack* track = repository.get_track(name);
    ASSERT_NE(track, nullptr) << name;
    EXPECT_EQ(track->name, name);
    EXPECT_EQ(track->fps, 30.0f);
  }
}

// Locomotion clips keep the root still (the mover carries the body) and fire
// each foot's event once a cycle with that foot on the floor.
TEST(PlayerClips, CyclesStepOncePerFootWithTheFootDown) {
  FileAnimationRepository repository("data/motion");
  Skeleton skeleton("player.skeleton");
  const tBoneTable table = player_table();
  for (const char* name : {"run_walk_fwd", "run_fwd", "dribble_run", "guard_left"}) {
    AnimationTrack* track = repository.get_track(name);
    ASSERT_NE(track, nullptr);
    for (const tPose& pose : track->poses)
      ASSERT_EQ(pose.root_position, Ogre::Vector3::ZERO) << name;
    AnimationPlaybackResource resource(track, skeleton.getBone(static_cast<unsigned short>(0)));
    AnimationPlayback playback(&resource);
    // Three whole cycles: a clip of 1 s gives 30 * 3 = 90 ticks. Rounding keeps a length stored as
    // slightly less than a whole number of frames from losing a tick.
    const int ticks = static_cast<int>(std::lround(track->length * 30.0f)) * 3;
    int left = 0, right = 0;
    for (int tick = 0; tick < ticks; ++tick) {
      playback.advance(1.0f / 30.0f);
      for (std::int32_t foot : {LEFT_FOOT, RIGHT_FOOT}) {
        if (!playback.has_annotation_fired(foot)) continue;
        (foot == LEFT_FOOT ? left : right)++;
        // A new pose starts at weight 0, so evaluating at full weight yields this clip alone,
        // sampled at the end of the tick in which the event fired.
        tPose pose;
        playback.evaluate(pose, 1.0f);
        tTransform ankle;
        // Handles 5 and 10 are the middle bones of the two leg chains. The table lets the ankle be
        // placed from the pose without posing the skeleton, and the factor 0.85 below turns its
        // height into the drawn one.
        compute_model_space_pose(pose, ankle, foot == LEFT_FOOT ? 5 : 10, table);
        EXPECT_LT(ankle.position.y * 0.85f, 0.15f) << name << " foot " << foot;
      }
    }
    // Exactly three, one per cycle: a missed event gives fewer, and one that fires again at the
    // loop point gives more.
    EXPECT_EQ(left, 3) << name;
    EXPECT_EQ(right, 3) << name;
  }
}
