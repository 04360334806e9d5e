#pragma once
// Target-driven posing: analytic two-bone IK for legs and arms with pole
// vectors, foot roll against the floor, a spine twist spread over the spine
// bones and a limited head look-at. Every target is in the root frame
// (display metres, the body faces +Z, its left is +X).

#include <string>
#include "Body.h"

namespace rig {

struct tFootGoal {
  Ogre::Vector3 ankle = Ogre::Vector3::ZERO;  // ankle position
  float yaw = 0.0f;                           // degrees about +Y
  float pitch = 0.0f;                         // degrees, > 0 toe down
  float toe_bend = 0.0f;                      // degrees the toes bend back up
};

struct tHandGoal {
  bool ik = false;
  Ogre::Vector3 palm = Ogre::Vector3::ZERO;           // palm point (the ball for the right hand)
  Ogre::Vector3 pole = Ogre::Vector3::ZERO;           // where the elbow points; zero: back and out
  float swing = 0.0f, spread = 10.0f, elbow = 15.0f;  // free arm, degrees
};

struct tBodyTargets {
  Ogre::Vector3 root = Ogre::Vector3::ZERO;  // clip-start frame, y 0
  float root_yaw = 0.0f;
  Ogre::Vector3 pelvis = Ogre::Vector3::ZERO;  // hips offset from their binding
  float pelvis_yaw = 0.0f, pelvis_pitch = 0.0f, pelvis_roll = 0.0f;
  float twist = 0.0f, lean = 0.0f, side = 0.0f;  // spine: yaw, forward, to the left
  bool look = false;
  Ogre::Vector3 look_at = Ogre::Vector3::ZERO;
  float head_pitch = 0.0f;  // without a look target
  tFootGoal feet[2];
  tHandGoal hands[2];
  Ogre::Vector3 ball_offset = Ogre::Vector3::ZERO;  // ball bone, hand frame
  bool ball_free = false;  // the ball bone is moved to ball_position (root frame)
  Ogre::Vector3 ball_position = Ogre::Vector3::ZERO;
  // Share (0..1) of a two-handed hold, and where the ball's centre lies from
  // the right palm (root frame): towards the left palm, so that each palm
  // lies on its surface instead of inside it.
  float two_hands = 0.0f;
  Ogre::Vector3 ball_from_palm = Ogre::Vector3::ZERO;
  Ogre::Vector3 opponent = Ogre::Vector3(0.0f, 0.0f, 0.7f);
  // How far each hand closes on the ball (0 open, 1 round it), left first.
  float grip[2] = {0.0f, 0.0f};
  // How far each hand's fingers fan out over the ball (1: a holding hand's),
  // and how far its palm has turned onto it (ahead of the fingers in a catch).
  float spread[2] = {0.0f, 0.0f};
  float palm_turn[2] = {0.0f, 0.0f};
  // How far each wrist moves onto the ball held in both hands (0..1; below
  // 0: the solver works it out from this frame alone).
  float palm_weight[2] = {-1.0f, -1.0f};
};

struct tSolveReport {
  float reach_miss[4] = {0, 0, 0, 0};  // left foot, right foot, left hand, right hand
  float knee[2] = {0, 0};              // flexion, degrees
  float elbow[2] = {0, 0};
};

// The hip joint of a leg (root frame) for the targets' pelvis.
Ogre::Vector3 hip_position(const Body& body, const tBodyTargets& t, int side);

// Largest hips height offset at which the ankle target stays reachable from
// the hip (with `margin` of the leg left); +inf for a foot in the air or out
// of reach along the floor.
float max_pelvis_offset(const Body& body, const tBodyTargets& t, int side, float margin);

// Sets every frame's palm weights from its own and its neighbours' (a
// looping clip's last frame neighbours its first).
void plan_palms(const Body& body, std::vector<tBodyTargets>& frames, bool loop);

tLocalPose solve(const Body& body, const tBodyTargets& targets, tSolveReport* report = nullptr);

// Ankle position of a foot whose sole point `pivot` (foot frame) lies at
// `ground` with the foot turned by yaw and pitch.
Ogre::Vector3 ankle_from_pivot(const Ogre::Vector3& ground, const Ogre::Vector3& pivot, float yaw,
                               float pitch);

}  // namespace rig
