/*
 * Checks poses by themselves, then their effect on a skeleton, then bone tables. A pose holds
 * offsets from the binding pose: the root is stored separately, and entry k belongs to bone handle
 * k + 1. apply_pose writes these offsets into a skeleton's bones, while compute_model_space_pose
 * follows a table's parents from one bone up to the root and needs no posed skeleton. The tests
 * reset the skeleton before first applying a pose and update its transforms before reading derived
 * positions.
 */
#include "TestSupport.h"

#include <qomgal/BoneTable.h>
#include <qomgal/Pose.h>
#include <qomgal/Skeleton.h>

#include <OgreBone.h>
#include <OgreException.h>
#include <OgreSkeletonManager.h>

#include <gtest/gtest.h>

using namespace qomgal;
using vtest::near;

namespace {

// Gives each bone a different turn and position, so a copy or blend that mixes up entries shows.
// With the offset (1, 2, 3), entry 10 lies at (11, 22, 33).
tPose turned_pose(float degrees, const Ogre::Vector3& offset) {
  tPose p;
  p.root_position = offset;
  p.root_orientation = Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y);
  for (std::uint32_t k = 0; k < POSE_BONE_COUNT; ++k) {
    p.bone_orientations[k] =
        Ogre::Quaternion(Ogre::Degree(degrees + float(k)), Ogre::Vector3::UNIT_X);
    p.bone_positions[k] = offset * float(k + 1);
  }
  return p;
}

}  // namespace

TEST(Pose, ConstructionCopyAndIdentity) {
  tPose fresh;
  EXPECT_EQ(fresh.bone_count, 62u);
  // Weight 0 says that nothing has been blended in yet; playbacks add their weights on top of it.
  EXPECT_EQ(fresh.weight, 0.0f);
  EXPECT_EQ(fresh.root_orientation, Ogre::Quaternion::IDENTITY);
  EXPECT_EQ(fresh.bone_positions[61], Ogre::Vector3::ZERO);

  tPose p = turned_pose(30, Ogre::Vector3(1, 2, 3));
  p.weight = 0.7f;
  tPose copy(p);
  EXPECT_EQ(copy.weight, 0.7f);
  EXPECT_EQ(copy.bone_orientations[61], p.bone_orientations[61]);

  tPose assigned;
  assigned.assign(p);
  EXPECT_EQ(assigned.root_position, p.root_position);
  EXPECT_EQ(assigned.bone_positions[10], p.bone_positions[10]);

  p.set_identity();
  EXPECT_EQ(p.weight, 0.7f) << "set_identity keeps the weight";
  EXPECT_EQ(p.root_position, Ogre::Vector3::ZERO);
  EXPECT_EQ(p.bone_orientations[5], Ogre::Quaternion::IDENTITY);
}

TEST(Pose, InterpolationEndsMiddleAndEqualPoses) {
  const tPose a = turned_pose(0, Ogre::Vector3(0, 0, 0));
  const tPose b = turned_pose(80, Ogre::Vector3(2, 4, 6));
  tPose out;
  // An arbitrary weight, set beforehand so that a change made by the interpolation would be
  // noticed.
  out.weight = 0.25f;

  interpolate_poses(out, a, b, 0.0f);
  EXPECT_EQ(out.root_position, a.root_position);
  EXPECT_EQ(out.bone_positions[3], a.bone_positions[3]);
  // At the ends the positions have to match exactly, while orientations are compared with a
  // tolerance because blending quaternions can round.
  interpolate_poses(out, a, b, 1.0f);
  EXPECT_EQ(out.root_position, b.root_position);
  EXPECT_EQ(out.bone_positions[3], b.bone_positions[3]);
  EXPECT_TRUE(near(out.bone_orientations[3], b.bone_orientations[3]));

  interpolate_poses(out, a, b, 0.5f);
  EXPECT_TRUE(near(out.root_position, Ogre::Vector3(1, 2, 3)));
  // The root takes the exact spherical middle.
  EXPECT_TRUE(
      near(out.root_orientation, Ogre::Quaternion(Ogre::Degree(40), Ogre::Vector3::UNIT_Y)));
  EXPECT_EQ(out.weight, 0.25f) << "interpolation leaves the weight";

  // Equal orientations have an angle of 0 between them, where the usual spherical formula divides
  // by a sine of 0. The result must still be the pose itself.
  for (float t : {0.1f, 0.5f, 0.9f}) {
    interpolate_poses(out, b, b, t);
    EXPECT_TRUE(near(out.bone_orientations[20], b.bone_orientations[20])) << t;
    EXPECT_TRUE(near(out.bone_positions[20], b.bone_positions[20])) << t;
  }
}

// Registers the four-bone skeleton anew for each test. In its binding pose the hips are 1 above
// the root, the spine is 0.5 above the hips and the arm is 0.3 to the side of the spine.
class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override { vtest::make_small_skeleton("pose_test.skeleton"); }
};

TEST_F(SkeletonTest, ConstructionMakesBonesManualInBindingPose) {
  Skeleton skeleton("pose_test.skeleton");
  ASSERT_EQ(skeleton.getNumBones(), 4);
  // Ogre's own skeleton reset skips manually controlled bones by default, so a pose written into
  // them stays until it is replaced.
  for (unsigned short h = 0; h < 4; ++h) EXPECT_TRUE(skeleton.getBone(h)->isManuallyControlled());
  EXPECT_EQ(skeleton.getBone("Spine")->getPosition(), Ogre::Vector3(0, 0.5f, 0));
}

TEST_F(SkeletonTest, IdentityPoseLeavesBindingPose) {
  Skeleton skeleton("pose_test.skeleton");
  // Disturbs a bone first, so the test fails if reset_skeleton does not bring the binding pose
  // back before the identity pose is applied.
  skeleton.getBone("Hips")->rotate(Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Z));
  reset_skeleton(skeleton);
  apply_pose(tPose(), skeleton);
  skeleton._updateTransforms();
  EXPECT_TRUE(near(skeleton.getBone("Arm")->_getDerivedPosition(), Ogre::Vector3(0.3f, 1.5f, 0)));
  EXPECT_TRUE(
      near(skeleton.getBone(static_cast<unsigned short>(0))->getPosition(), Ogre::Vector3::ZERO));
}

TEST_F(SkeletonTest, ApplyPoseActsAgainstBindingPose) {
  Skeleton skeleton("pose_test.skeleton");
  tPose pose;
  pose.root_position = Ogre::Vector3(1, 0, 2);
  pose.bone_positions[0] = Ogre::Vector3(0, 0.1f, 0);                                     // Hips
  pose.bone_orientations[1] = Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);  // Spine
  reset_skeleton(skeleton);
  apply_pose(pose, skeleton);
  skeleton._updateTransforms();
  // Root offset, binding height and pose offset add up: (1, 0, 2) + (0, 1, 0) + (0, 0.1, 0). The
  // arm then follows at 1.1 + 0.5 + 0.3 = 1.9.
  EXPECT_TRUE(near(skeleton.getBone("Hips")->_getDerivedPosition(), Ogre::Vector3(1, 1.1f, 2)));
  // The spine turns 90 degrees about Z: its child's +X offset points up.
  EXPECT_TRUE(near(skeleton.getBone("Arm")->_getDerivedPosition(), Ogre::Vector3(1, 1.9f, 2)));
}

TEST_F(SkeletonTest, SplitRootKeepsHeightAndHandsOverHeading) {
  Skeleton skeleton("pose_test.skeleton");
  tPose pose;
  pose.root_position = Ogre::Vector3(3, 0.2f, -4);
  const Ogre::Quaternion turn(Ogre::Degree(70), Ogre::Vector3::UNIT_Y);
  pose.root_orientation = turn;
  tTransform root_out;
  reset_skeleton(skeleton);
  apply_pose_split_root(pose, skeleton, root_out);
  Ogre::Bone* root = skeleton.getBone(static_cast<unsigned short>(0));
  EXPECT_TRUE(near(root->getOrientation(), Ogre::Quaternion::IDENTITY));
  // The bone keeps only the height of 0.2; the sideways position and the 70 degree heading go out
  // through root_out.
  EXPECT_TRUE(near(root->getPosition(), Ogre::Vector3(0, 0.2f, 0)));
  EXPECT_TRUE(near(root_out.orientation, turn));
  EXPECT_TRUE(near(root_out.position, pose.root_position));

  // A tilt stays with the root bone.
  const Ogre::Quaternion tilt(Ogre::Degree(20), Ogre::Vector3::UNIT_X);
  // The tilt is multiplied on the right, so it acts inside the turned frame, and taking the
  // heading off the left leaves exactly the tilt.
  pose.root_orientation = turn * tilt;
  apply_pose_split_root(pose, skeleton, root_out);
  EXPECT_TRUE(near(root->getOrientation(), tilt));
}

TEST_F(SkeletonTest, BoneTableAndModelSpacePose) {
  tBoneTable table;
  build_bone_table(*Ogre::SkeletonManager::getSingleton().getByName("pose_test.skeleton"), table);
  // The root is entered as its own parent, which marks where a walk up the chain ends.
  EXPECT_EQ(table.parents[0], 0);
  EXPECT_EQ(table.parents[3], 2);
  EXPECT_EQ(table.bindings[5].position, Ogre::Vector3::ZERO)
      << "entries of missing handles stay default";
  EXPECT_EQ(table.bindings[61].orientation, Ogre::Quaternion::IDENTITY);

  tPose pose;
  pose.root_position = Ogre::Vector3(1, 0, 0);
  pose.root_orientation = Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
  tTransform out;
  compute_model_space_pose(pose, out, 0, table);
  EXPECT_TRUE(near(out.position, Ogre::Vector3(1, 0, 0)));
  EXPECT_TRUE(near(out.orientation, pose.root_orientation));

  // The arm's offset (0.3, 0, 0) from the spine turns with the root: +X to -Z.
  compute_model_space_pose(pose, out, 3, table);
  EXPECT_TRUE(near(out.position, Ogre::Vector3(1, 1.5f, -0.3f)));
  // The pose leaves the bones at identity, so the second 90 degrees about Y comes from the binding
  // pose.
  EXPECT_TRUE(near(out.orientation, pose.root_orientation *
                                        Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y)));

  // Valid handles run from 0 to 61, so 62 is the first one past the end of the table.
  EXPECT_THROW(compute_model_space_pose(pose, out, 62, table), Ogre::InvalidParametersException);
}

TEST(BoneTable, ChainsThatNeverReachTheRootAreRejected) {
  tBoneTable table;
  table.parents[0] = 0;
  table.parents[1] = 1;  // a second root
  table.parents[2] = 3;  // a cycle
  table.parents[3] = 2;
  tTransform out;
  // Bone 1 ends at itself instead of at handle 0, and bones 2 and 3 point at each other, so an
  // unchecked walk up from 2 would never end. Both have to throw.
  EXPECT_THROW(compute_model_space_pose(tPose(), out, 1, table), Ogre::InvalidParametersException);
  EXPECT_THROW(compute_model_space_pose(tPose(), out, 2, table), Ogre::InvalidParametersException);
}

TEST(BoneTable, SkeletonsOutsideTheLimitsAreRejected) {
  std::vector<vtest::tBoneSetup> too_many;
  static std::vector<std::string> names;
  // All the names are stored before the first c_str() is taken. Growing the vector in between
  // could move the strings and leave the pointers in the setups dangling.
  for (int i = 0; i < 63; ++i) names.push_back("b" + std::to_string(i));
  for (int i = 0; i < 63; ++i)
    too_many.push_back(
        {names[static_cast<std::size_t>(i)].c_str(), i == 0 ? -1 : 0, Ogre::Vector3::ZERO});
  // 63 bones, one more than a pose can hold; all but the first hang directly from the root.
  auto big = vtest::make_skeleton("too_many.skeleton", too_many);
  auto two_roots = vtest::make_skeleton("two_roots.skeleton", {{"Root", -1, Ogre::Vector3::ZERO},
                                                               {"Other", -1, Ogre::Vector3::ZERO}});
  tBoneTable table;
  EXPECT_THROW(build_bone_table(*big, table), Ogre::InvalidParametersException);
  EXPECT_THROW(build_bone_table(*two_roots, table), Ogre::InvalidParametersException);
  // Constructing a Skeleton has to apply the same limits as building a table, so that neither way
  // lets such a skeleton in.
  EXPECT_THROW(Skeleton("too_many.skeleton"), Ogre::InvalidParametersException);
  EXPECT_THROW(Skeleton("two_roots.skeleton"), Ogre::InvalidParametersException);
}
