#pragma once
// The player body as the motion generator sees it: the rig in display metres
// (at its reference body scale), local bone rotations and offsets, forward
// kinematics, and the conversion into the clip format (rig units).

#include "RigDescription.h"

#include <qomgal/Pose.h>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <array>

namespace rig {

// Handles of the bones the generator drives, fixed by the rig.
enum eBone : int {
  B_ROOT = 0,
  B_HIPS = 1,
  B_SPINE = 2,
  B_LEFT_UP_LEG = 3,
  B_LEFT_LEG = 4,
  B_LEFT_FOOT = 5,
  B_LEFT_TOE = 6,
  B_SPINE1 = 7,
  B_RIGHT_UP_LEG = 8,
  B_RIGHT_LEG = 9,
  B_RIGHT_FOOT = 10,
  B_RIGHT_TOE = 11,
  B_NECK = 12,
  B_HEAD = 13,
  B_LEFT_SHOULDER = 14,
  B_LEFT_ARM = 15,
  B_LEFT_FORE_ARM = 16,
  B_LEFT_HAND = 17,
  B_RIGHT_SHOULDER = 18,
  B_RIGHT_ARM = 19,
  B_RIGHT_FORE_ARM = 20,
  B_RIGHT_HAND = 21,
  B_BALL = 22,
  B_OPPONENT_MOVER = 23,
  BONE_COUNT = 24
};

// Side indices: 0 left, 1 right.
constexpr int LEFT = 0, RIGHT = 1;

// Bones a rig may have (the clips' frames hold 62 bone elements after the root).
constexpr int MAX_BONES = 62;
// The hands' own bones after the generator's: per side a palm and five
// digits (thumb first) of three joints each.
constexpr int DIGITS = 5, DIGIT_JOINTS = 3;
struct tHandBones {
  int palm = -1;
  std::array<std::array<int, DIGIT_JOINTS>, DIGITS> digits{};
};
// A size-3 ball's radius (0.59 m around), display metres.
constexpr float BALL_RADIUS = 0.0939f;
// The drawn palm in its bone's frame: its face lies this far towards the
// body's midline from the hand's axis, its middle this far below the wrist.
constexpr float PALM_HALF_THICKNESS = 0.02f, PALM_MIDDLE = 0.06f;

// Rotation about +Y (turns +Z towards +X, the body's left), degrees.
Ogre::Quaternion yaw_rotation(float degrees);
// Rotation about +X (turns +Y towards +Z: a forward lean, a toe going down).
Ogre::Quaternion pitch_rotation(float degrees);
// Rotation about +Z (turns +Y towards -X: a lean to the body's right).
Ogre::Quaternion roll_rotation(float degrees);

// Local rotations and offsets (display metres) per bone handle, and the
// root's place in the clip-start frame.
struct tLocalPose {
  Ogre::Vector3 root_position = Ogre::Vector3::ZERO;
  float root_yaw = 0.0f;  // degrees about +Y
  std::array<Ogre::Quaternion, MAX_BONES> rotation;
  std::array<Ogre::Vector3, MAX_BONES> offset;

  tLocalPose();
};

// Model-space (root frame) transforms of every bone.
struct tBodyFrame {
  std::array<Ogre::Vector3, MAX_BONES> position;
  std::array<Ogre::Quaternion, MAX_BONES> orientation;
};

class Body {
 public:
  // Checks that the description has the generator's bones at their handles;
  // the hands' bones follow them when the rig has fingers.
  explicit Body(const tRigDescription& display);

  int bone_count() const { return static_cast<int>(rig_.bones.size()); }
  bool has_fingers() const { return hands_[LEFT].palm >= 0; }
  const tHandBones& hand_bones(int side) const { return hands_[static_cast<std::size_t>(side)]; }

  const tRigDescription& description() const { return rig_; }
  float scale() const { return rig_.scale; }
  int parent(int h) const { return rig_.bones[static_cast<std::size_t>(h)].parent; }
  const Ogre::Vector3& binding(int h) const {
    return rig_.bones[static_cast<std::size_t>(h)].position;
  }
  // Binding position in model space.
  Ogre::Vector3 rest(int h) const { return rest_[static_cast<std::size_t>(h)]; }

  // Forward kinematics in the root frame (the root at the origin, no yaw).
  void forward(const tLocalPose& pose, tBodyFrame& out) const;

  // The pose in the clip format: offsets divided by the scale, the root as is.
  qomgal::tPose to_clip_pose(const tLocalPose& pose) const;

  // Foot geometry (display metres, in the foot bone's frame): the sole lies
  // at the ankle's binding height below the ankle.
  float ankle_height() const { return ankle_height_; }
  Ogre::Vector3 heel_point() const { return {0.0f, -ankle_height_, -0.06f}; }
  // The toe joint in the foot's frame: the foot rolls about it while the
  // toes stay flat on the floor.
  Ogre::Vector3 ball_point() const { return toe_; }
  // Sole under the toe joint and toe tip, in the toe bone's frame.
  Ogre::Vector3 toe_pad() const { return {0.0f, -ankle_height_ - toe_.y, 0.0f}; }
  Ogre::Vector3 toe_tip() const { return {0.0f, -ankle_height_ - toe_.y, 0.07f}; }
  // Height of a foot-frame point above the floor when the foot stands flat.
  float floor_height(const Ogre::Vector3& p) const { return ankle_height_ + p.y; }

  // Palm point (where the ball sits) in the hand bone's frame.
  Ogre::Vector3 palm(int side) const;
  float leg_reach() const { return leg_reach_; }

 private:
  tRigDescription rig_;
  std::array<Ogre::Vector3, MAX_BONES> rest_;
  std::array<tHandBones, 2> hands_;
  float ankle_height_ = 0.08f;
  Ogre::Vector3 toe_;
  float leg_reach_ = 0.0f;
};

}  // namespace rig
