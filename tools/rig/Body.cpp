/*
 * Checks a rig against the fixed bone handles, then computes poses on it. The constructor caches
 * what it derives from the binding pose: rest positions, finger handles, foot and leg measures. A
 * tLocalPose then goes one of two ways: through forward into root-frame transforms, or through
 * to_clip_pose into the clip format. Both walk the handles from 1 up and treat the root, handle 0,
 * apart.
 */
#include "Body.h"

#include <OgreMath.h>

#include <stdexcept>

namespace rig {

namespace {

const char* const BONE_NAMES[BONE_COUNT] = {
    "Root",          "Hips",     "Spine",        "LeftUpLeg", "LeftLeg",     "LeftFoot",
    "LeftToeBase",   "Spine1",   "RightUpLeg",   "RightLeg",  "RightFoot",   "RightToeBase",
    "Neck",          "Head",     "LeftShoulder", "LeftArm",   "LeftForeArm", "LeftHand",
    "RightShoulder", "RightArm", "RightForeArm", "RightHand", "ball",        "OpponentMover"};

const char* const DIGIT_NAMES[DIGITS] = {"Thumb", "Index", "Middle", "Ring", "Pinky"};

}  // namespace

Ogre::Quaternion yaw_rotation(float degrees) {
  return Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y);
}
Ogre::Quaternion pitch_rotation(float degrees) {
  return Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_X);
}
Ogre::Quaternion roll_rotation(float degrees) {
  return Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Z);
}

tLocalPose::tLocalPose() {
  rotation.fill(Ogre::Quaternion::IDENTITY);
  offset.fill(Ogre::Vector3::ZERO);
}

Body::Body(const tRigDescription& display) : rig_(display) {
  // The lower bound lets the name check below index every fixed handle; the upper one keeps
  // handles inside the MAX_BONES arrays.
  if (rig_.bones.size() < BONE_COUNT || rig_.bones.size() > MAX_BONES)
    throw std::runtime_error("the motion generator needs the rig's " +
                             std::to_string(static_cast<int>(BONE_COUNT)) + " bones, found " +
                             std::to_string(rig_.bones.size()));
  // The eBone constants index the rig directly, so each bone must sit at its exact handle, not
  // merely exist.
  for (int h = 0; h < BONE_COUNT; ++h)
    if (rig_.bones[static_cast<std::size_t>(h)].name != BONE_NAMES[h])
      throw std::runtime_error(std::string("the rig needs bone ") + BONE_NAMES[h] + " at handle " +
                               std::to_string(h));
  for (int h = 0; h < bone_count(); ++h)
    rest_[static_cast<std::size_t>(h)] = rig_.model_position(h);
  // The hands' bones, all of them or none; each hangs from the one before.
  if (bone_count() > BONE_COUNT) {
    for (int side = 0; side < 2; ++side) {
      const std::string s = side == LEFT ? "Left" : "Right";
      tHandBones& hand = hands_[static_cast<std::size_t>(side)];
      const auto find = [&](const std::string& name, int parent) {
        const int h = rig_.find_bone(name);
        // The lower bound turns away a negative handle as well as a hand bone placed among the
        // driven ones.
        if (h < BONE_COUNT || rig_.bones[static_cast<std::size_t>(h)].parent != parent)
          throw std::runtime_error("the rig's hand needs bone " + name + " under " +
                                   rig_.bones[static_cast<std::size_t>(parent)].name);
        return h;
      };
      hand.palm = find(s + "Palm", side == LEFT ? B_LEFT_HAND : B_RIGHT_HAND);
      // Joints go in order because each looks up its parent in the slot just filled: LeftIndex2
      // must hang from LeftIndex1, and that from LeftPalm.
      for (int d = 0; d < DIGITS; ++d)
        for (int j = 0; j < DIGIT_JOINTS; ++j)
          hand.digits[static_cast<std::size_t>(d)][static_cast<std::size_t>(j)] = find(
              s + DIGIT_NAMES[d] + std::to_string(j + 1),
              j == 0 ? hand.palm
                     : hand.digits[static_cast<std::size_t>(d)][static_cast<std::size_t>(j - 1)]);
    }
  }
  ankle_height_ = rest(B_LEFT_FOOT).y;
  toe_ = binding(B_LEFT_TOE);
  // A binding is the offset from the parent, so these lengths are thigh and shin; the left leg's
  // measures serve both sides.
  leg_reach_ = binding(B_LEFT_LEG).length() + binding(B_LEFT_FOOT).length();
}

Ogre::Vector3 Body::palm(int side) const {
  const Ogre::Vector3 b = binding(B_BALL);
  return side == RIGHT ? b : Ogre::Vector3(-b.x, b.y, b.z);
}

void Body::forward(const tLocalPose& pose, tBodyFrame& out) const {
  out.position[0] = Ogre::Vector3::ZERO;
  out.orientation[0] = Ogre::Quaternion::IDENTITY;
  // Reads the parent's finished transform, so a parent needs a lower handle than its children. A
  // bone's own rotation moves only what hangs from it.
  for (int h = 1; h < bone_count(); ++h) {
    const int p = parent(h);
    const std::size_t i = static_cast<std::size_t>(h), pi = static_cast<std::size_t>(p);
    out.position[i] = out.position[pi] + out.orientation[pi] * (binding(h) + pose.offset[i]);
    out.orientation[i] = out.orientation[pi] * pose.rotation[i];
  }
}

qomgal::tPose Body::to_clip_pose(const tLocalPose& pose) const {
  qomgal::tPose out;
  out.root_position = pose.root_position;
  out.root_orientation = yaw_rotation(pose.root_yaw);
  const float k = 1.0f / rig_.scale;
  for (int h = 1; h < bone_count(); ++h) {
    const std::size_t i = static_cast<std::size_t>(h);
    Ogre::Quaternion q = pose.rotation[i];
    q.normalise();
    // The clip's bone arrays leave out the root, so handle h goes to slot h - 1.
    out.bone_orientations[i - 1] = q;
    out.bone_positions[i - 1] = pose.offset[i] * k;
  }
  return out;
}

}  // namespace rig
