// What a viewer sees of the limbs in the generated motion, measured on the
// staged clips at the reference body scale: limbs that never spin about
// their own axis or flick between frames, standing arms that stay still,
// sideways gaits that keep the legs apart, idle variations that fade in.
// Each test prints its worst figure for the record.

#include "MotionFiguresSupport.h"
#include "MovementTestSupport.h"
#include "TestPaths.h"
#include "ball/BallModel.h"
#include "game/HeadlessOgre.h"
#include "game/MatchBuilder.h"
#include "match/MatchModel.h"
#include "match/ModelClasses.h"
#include "movement/BoneSelection.h"
#include "movement/Heading.h"
#include "movement/MotionController.h"
#include "movement/MovementEnums.h"
#include "movement/PhysicalMover.h"
#include "movement/SpecialAnimationController.h"
#include "movement/ThrowingMotionSpace.h"
#include "movement/TrajectoryDependantMotionSpace.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <qomgal/BoneTable.h>

#include <OgreBone.h>
#include <OgreMath.h>
#include <OgreSkeleton.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace ov::movement;
namespace figures {

// Knees and elbows are hinges: the shin never turns about its own axis by more
// than 30 degrees and the forearm stays within a quarter turn either way.
TEST(MotionFigures, LimbsNeverTwist) {
  tWorst knee, forearm;
  for (const qomgal::AnimationTrack* t : vtest::staged_clips())
    for (std::size_t f = 0; f < t->frame_count(); ++f) {
      const qomgal::tPose& pose = t->poses[f];
      for (int bone : {LEFT_LEG, RIGHT_LEG}) {
        const float a = std::fabs(twist(pose, bone));
        EXPECT_LE(a, 30.0f) << t->name << " frame " << f << " bone " << bone;
        knee.see(a, t->name);
      }
      for (int bone : {LEFT_FORE_ARM, RIGHT_FORE_ARM}) {
        const float a = std::fabs(twist(pose, bone));
        EXPECT_LE(a, 90.0f) << t->name << " frame " << f << " bone " << bone;
        forearm.see(a, t->name);
      }
    }
  std::cout << "worst knee twist " << knee.value << " deg (" << knee.clip << "), forearm twist "
            << forearm.value << " deg (" << forearm.clip << ")\n";
}

namespace {

// A bone's orientation against the body's root.
Ogre::Quaternion body_orientation(const qomgal::tPose& pose, int handle) {
  qomgal::tTransform t;
  qomgal::compute_model_space_pose(pose, t, static_cast<std::uint16_t>(handle),
                                   vtest::player_bone_table());
  return pose.root_orientation.Inverse() * t.orientation;
}

// How a limb's bone turns from one pose to the next, as the eye sees it
// against the body: the swing of its own axis and the twist about it,
// degrees.
struct tTurn {
  float swing;
  float twist;
};

tTurn limb_turn(const qomgal::tPose& a, const qomgal::tPose& b, int handle) {
  const Ogre::Vector3 axis = bone_axis(handle);
  const Ogre::Quaternion qa = body_orientation(a, handle), qb = body_orientation(b, handle);
  const float cos_swing = std::clamp((qa * axis).dotProduct(qb * axis), -1.0f, 1.0f);
  const Ogre::Quaternion d = qa.Inverse() * qb;  // in the bone's frame at `a`
  const float along = d.x * axis.x + d.y * axis.y + d.z * axis.z;
  float twist = degrees(2.0f * std::atan2(along, d.w));
  if (twist > 180.0f) twist -= 360.0f;
  if (twist < -180.0f) twist += 360.0f;
  return {degrees(std::acos(cos_swing)), std::fabs(twist)};
}

}  // namespace

// Between two frames (1/30 s) no bone of a limb (upper arm, forearm, hand,
// thigh, shin, foot) swings its axis or twists about it by more than 30
// degrees against the body, a locomotion clip's last frame to its first
// included (it loops); the throwing arm is free from a tenth of a second
// before its release to a tenth after.
TEST(MotionFigures, LimbsNeverFlickBetweenFrames) {
  constexpr int LIMBS[] = {LEFT_ARM,        LEFT_FORE_ARM, LEFT_HAND,   RIGHT_ARM,
                           RIGHT_FORE_ARM,  RIGHT_HAND,    LEFT_UP_LEG, LEFT_LEG,
                           LEFT_ANKLE_BONE, RIGHT_UP_LEG,  RIGHT_LEG,   RIGHT_ANKLE_BONE};
  std::set<const qomgal::AnimationTrack*> loops;
  for (const auto& s : vtest::staged_parametrics().locomotion_configuration->samples)
    loops.insert(s.resource->track);
  tWorst swing, twist;
  int frames = 0, seams = 0;
  for (const qomgal::AnimationTrack* t : vtest::staged_clips()) {
    const qomgal::tAnnotation* release = first_of(*t, THROW_BALL);
    const std::size_t n = t->frame_count(), intervals = loops.count(t) ? n : n - 1;
    seams += loops.count(t) ? 1 : 0;
    for (std::size_t f = 0; f < intervals; ++f) {
      const float time = static_cast<float>(f) / 30.0f;
      const bool releasing = release && std::fabs(time - release->start) <= 0.1f;
      ++frames;
      for (int bone : LIMBS) {
        if (releasing && bone >= RIGHT_ARM && bone <= RIGHT_HAND) continue;
        const tTurn turn = limb_turn(t->poses[f], t->poses[(f + 1) % n], bone);
        EXPECT_LE(turn.swing, 30.0f) << t->name << " frame " << f << " bone " << bone;
        EXPECT_LE(turn.twist, 30.0f) << t->name << " frame " << f << " bone " << bone;
        swing.see(turn.swing, t->name + " bone " + std::to_string(bone));
        twist.see(turn.twist, t->name + " bone " + std::to_string(bone));
      }
    }
  }
  EXPECT_GT(frames, 3000);
  EXPECT_GE(seams, 30) << "locomotion clips' seams measured";
  std::cout << "limbs between frames: swing at most " << swing.value << " deg (" << swing.clip
            << "), twist at most " << twist.value << " deg (" << twist.clip << ")\n";
}

// A standing player's hands stay where they are (the dribbling hand aside):
// less than 5 cm between any two frames of a standing clip.
TEST(MotionFigures, StandingClipsKeepTheArmsStill) {
  tWorst worst;
  for (const auto& s : vtest::staged_parametrics().locomotion_configuration->samples) {
    if (!s.direction.isZeroLength()) continue;
    const qomgal::AnimationTrack& t = *s.resource->track;
    for (int hand : {LEFT_HAND, RIGHT_HAND}) {
      if (hand == RIGHT_HAND && s.locomotion_set == LS_DRIBBLING) continue;
      float travel = 0.0f;
      for (const qomgal::tPose& a : t.poses)
        for (const qomgal::tPose& b : t.poses)
          travel = std::max(travel, body_point(a, hand).distance(body_point(b, hand)));
      EXPECT_LT(travel, 0.05f) << t.name << " hand " << hand;
      worst.see(travel, t.name);
    }
  }
  std::cout << "standing hands move at most " << worst.value * 100.0f << " cm (" << worst.clip
            << ")\n";
}

// Sideways gaits (more to the side than forward) never cross the feet: the
// left ankle stays 10 cm or more to the left of the right one. Neither they
// nor the diagonal gaits (45 degrees off forward or backward) pass one thigh
// through the other: the thighs' capsules (8 cm) never overlap.
TEST(MotionFigures, SidewaysAndDiagonalGaitsKeepTheLegsApart) {
  constexpr float THIGH_RADIUS = 0.08f;
  int sideways = 0, diagonal = 0;
  float closest_feet = 1.0f, closest_thighs = 1.0f;
  std::string feet_clip, thigh_clip;
  for (const auto& s : vtest::staged_parametrics().locomotion_configuration->samples) {
    const float ax = std::fabs(s.direction.x), ay = std::fabs(s.direction.y);
    const bool side = ax > ay, slant = ax > 0.3f * ay && ax <= ay;
    if (!side && !slant) continue;
    ++(side ? sideways : diagonal);
    const qomgal::AnimationTrack& t = *s.resource->track;
    for (const qomgal::tPose& pose : t.poses) {
      const float thighs =
          segment_distance(body_point(pose, LEFT_UP_LEG), body_point(pose, LEFT_LEG),
                           body_point(pose, RIGHT_UP_LEG), body_point(pose, RIGHT_LEG)) -
          2.0f * THIGH_RADIUS;
      EXPECT_GE(thighs, 0.0f) << t.name;
      if (thighs < closest_thighs) {
        closest_thighs = thighs;
        thigh_clip = t.name;
      }
      if (!side) continue;
      const float feet = body_point(pose, LEFT_ANKLE_BONE).x - body_point(pose, RIGHT_ANKLE_BONE).x;
      EXPECT_GE(feet, 0.10f) << t.name;
      if (feet < closest_feet) {
        closest_feet = feet;
        feet_clip = t.name;
      }
    }
  }
  EXPECT_GE(sideways, 10);
  EXPECT_GE(diagonal, 20);
  std::cout << "sideways gaits: ankles at least " << closest_feet * 100.0f << " cm apart ("
            << feet_clip << "); " << sideways + diagonal
            << " sideways and diagonal gaits: thighs at least " << closest_thighs * 100.0f
            << " cm apart (" << thigh_clip << ")\n";
}

// Through the game's mover: a body standing for a while plays its idle
// variations, and no hand jumps more than 5 cm in a tick as one fades in or
// out.
TEST(MotionFigures, IdleVariationsBlendIn) {
  const tMovementParametrics& p = vtest::staged_parametrics();
  qapf::RandomNumberGenerator random;
  PhysicalMover mover(*p.locomotion_configuration, random);
  const tBoneSelection& all = tBoneSelection::all();
  qomgal::tPose before, now;
  mover.get_bones(before, all, 1.0f);
  int idle_ticks = 0;
  float worst = 0.0f;
  for (int tick = 0; tick < 30 * 30; ++tick) {
    mover.update(1.0f / 30.0f);
    if (mover.get_idle_variation()) ++idle_ticks;
    mover.get_bones(now, all, 1.0f);
    for (int hand : {LEFT_HAND, RIGHT_HAND}) {
      const float jump = body_point(now, hand).distance(body_point(before, hand));
      EXPECT_LT(jump, 0.05f) << "tick " << tick << " hand " << hand;
      worst = std::max(worst, jump);
    }
    before = now;
  }
  EXPECT_GT(idle_ticks, 30 * 3) << "idle variations play";
  std::cout << "standing with idle variations: a hand moves at most " << worst * 100.0f
            << " cm in a tick\n";
}

}  // namespace figures
