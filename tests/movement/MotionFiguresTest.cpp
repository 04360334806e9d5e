// What a viewer sees of the generated motion, measured on the staged clips at
// the reference body scale: limbs that never spin about their own axis or
// flick between frames, standing arms that stay still, sideways gaits that
// keep the legs apart, idle variations that fade in; and feet that hold the
// floor in a seeded match. Each test prints its worst figure for the record.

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

namespace {

// The value a share `p` of `v` lies at or under.
float percentile(std::vector<float> v, float p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<float>(v.size() - 1))];
}

// Bone handles of the rig.
constexpr int LEFT_UP_LEG = 3, LEFT_LEG = 4, LEFT_ANKLE_BONE = 5, RIGHT_UP_LEG = 8, RIGHT_LEG = 9,
              RIGHT_ANKLE_BONE = 10, LEFT_ARM = 15, LEFT_FORE_ARM = 16, LEFT_HAND = 17,
              RIGHT_ARM = 19, RIGHT_FORE_ARM = 20, RIGHT_HAND = 21, BALL = 22;
float degrees(float radians) {
  return Ogre::Radian(radians).valueDegrees();
}

// A bone's own axis in its frame: towards its child's binding.
Ogre::Vector3 bone_axis(int handle) {
  const Ogre::Skeleton& s = *vtest::staged_parametrics().skeleton;
  return s.getBone(static_cast<unsigned short>(handle + 1))->getInitialPosition().normalisedCopy();
}

// Turn of a bone's local rotation about its own axis, degrees in [-180, 180].
float twist(const qomgal::tPose& pose, int handle) {
  const Ogre::Vector3 axis = bone_axis(handle);
  const Ogre::Quaternion& q = pose.bone_orientations[static_cast<std::size_t>(handle - 1)];
  const float along = q.x * axis.x + q.y * axis.y + q.z * axis.z;
  float a = degrees(2.0f * std::atan2(along, q.w));
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

// A point of a bone against the body's root (reference scale).
Ogre::Vector3 body_point(const qomgal::tPose& pose, int handle,
                         const Ogre::Vector3& local = Ogre::Vector3::ZERO) {
  return pose.root_orientation.Inverse() *
         (vtest::scaled_point(pose, handle, local) - pose.root_position);
}

const qomgal::tAnnotation* first_of(const qomgal::AnimationTrack& t, int type) {
  for (const qomgal::tAnnotation& a : t.annotations)
    if (a.type == type) return &a;
  return nullptr;
}

// Closest distance between segments ab and cd.
float segment_distance(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c,
                       const Ogre::Vector3& d) {
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i <= 20; ++i) {
    const Ogre::Vector3 p = a + (b - a) * (static_cast<float>(i) / 20.0f);
    const Ogre::Vector3 cd = d - c;
    const float u = std::clamp((p - c).dotProduct(cd) / cd.squaredLength(), 0.0f, 1.0f);
    best = std::min(best, p.distance(c + cd * u));
  }
  return best;
}

// Angle between two directions, degrees.
float degrees_between(const Ogre::Vector2& a, const Ogre::Vector2& b) {
  const float c = a.dotProduct(b) / std::max(a.length() * b.length(), 1e-9f);
  return degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

struct tWorst {
  float value = 0.0f;
  std::string clip;
  void see(float v, const std::string& name) {
    if (v > value) {
      value = v;
      clip = name;
    }
  }
};

// The six sole points' ground contacts over a walk, pose by pose: where
// each touched down and the most it has slid from there since.
struct tSoleContacts {
  std::array<bool, 6> down{};
  std::array<Ogre::Vector3, 6> start{};
  std::array<float, 6> slid{};
  // `on_stay(slide)` for a point that stays down (its slide now),
  // `on_lift(slid)` for one that lifts off (the most it slid).
  template <class OnStay, class OnLift>
  void step(const qomgal::tPose& pose, OnStay on_stay, OnLift on_lift) {
    for (std::size_t i = 0; i < 6; ++i) {
      const Ogre::Vector3 at =
          vtest::sole_points(pose, i < 3 ? LEFT_ANKLE_BONE : RIGHT_ANKLE_BONE)[i % 3];
      const bool on = at.y < 0.01f;
      if (on && !down[i]) {
        start[i] = at;
        slid[i] = 0.0f;
      } else if (on) {
        const float slide = Ogre::Vector2(at.x - start[i].x, at.z - start[i].z).length();
        slid[i] = std::max(slid[i], slide);
        on_stay(slide);
      } else if (down[i]) {
        on_lift(slid[i]);
      }
      down[i] = on;
    }
  }
};

}  // namespace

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

// The running and the dribbling set each have a clip for every direction
// (every 45 degrees) at walking, jogging and running pace, and forward and 45
// degrees either side at sprinting pace (for the dribbling set its forward
// limit): for each such wish, the velocity the mover reaches under the set's
// limits, once up to pace, lies within 15 % of some clip's own velocity in
// that set.
TEST(MotionFigures, LocomotionSetsCoverEveryDirectionAndPace) {
  const tMovementParametrics& p = vtest::staged_parametrics();
  struct tPace {
    const char* name;
    float speed;
    int widest;  // directions up to this many 45 degree steps off forward
  };
  struct tSetPaces {
    const char* name;
    int set;
    std::array<tPace, 4> paces;
    int cases;  // wishes checked
  };
  const tSetPaces sets[] = {
      {"running",
       LS_RUNNING,
       {{{"walk", 1.5f, 4}, {"jog", 3.0f, 4}, {"run", 6.0f, 4}, {"sprint", 7.5f, 1}}},
       27},
      {"dribbling",
       LS_DRIBBLING,
       {{{"walk", 1.5f, 4}, {"jog", 3.0f, 4}, {"run", 5.0f, 4}, {"sprint", 5.5f, 1}}},
       27}};
  for (const tSetPaces& set : sets) {
    float worst = 0.0f;
    std::string worst_case;
    int cases = 0;
    for (const tPace& pace : set.paces)
      for (int step = -3; step <= 4; ++step) {
        if (std::abs(step) > pace.widest) continue;
        const std::string what =
            std::string(set.name) + " " + pace.name + " at " + std::to_string(45 * step) + " deg";
        const float angle = Ogre::Degree(45.0f * static_cast<float>(step)).valueRadians();
        const Ogre::Vector2 wish(std::sin(angle) * pace.speed, std::cos(angle) * pace.speed);
        qapf::RandomNumberGenerator random;
        PhysicalMover mover(*p.locomotion_configuration, random);
        mover.set_locomotion_set(set.set);
        mover.set_requested_set(set.set);
        mover.set_look_direction(direction_of_degrees(0.0f));
        mover.set_move_vector(from_body_frame(wish, 0.0f));
        // Long enough for the acceleration limit to bring it up to pace.
        for (int i = 0; i < 90; ++i) mover.update(1.0f / 30.0f);
        ASSERT_EQ(mover.get_locomotion_set(), set.set) << what;
        const Ogre::Vector2 reached = mover.get_local_velocity();
        ASSERT_GT(reached.length(), 1.0f) << what;
        float miss = std::numeric_limits<float>::max();
        for (const auto& s : p.locomotion_configuration->samples)
          if (s.locomotion_set == set.set)
            miss = std::min(miss, s.direction.distance(reached) / reached.length());
        EXPECT_LE(miss, 0.15f) << what << " reaches (" << reached.x << ", " << reached.y << ") m/s";
        ++cases;
        if (miss > worst) {
          worst = miss;
          worst_case = what;
        }
      }
    EXPECT_EQ(cases, set.cases) << set.name;
    std::cout << set.name << " set: " << cases << " directions and paces, the nearest clip at most "
              << worst * 100.0f << " % off the reached velocity (" << worst_case << ")\n";
  }
}

// Through the game's mover at a steady velocity between the clips'
// directions and speeds (every 15 degrees each set's limits leave as asked,
// at walking, jogging and running speeds; the keepers' sets slower): the
// blended clips step where the body goes. Their travel per cycle, weighted
// as the mover weighs them, points within 2 degrees of the velocity; the
// slide of a sole point on the floor is printed per set (the mover alone,
// no foot hold). The guard walk's clips step alike, so that its blends slide
// a sole point at most 10 cm in a contact.
TEST(MotionFigures, BlendedStepsGoWhereTheBodyGoes) {
  const tMovementParametrics& p = vtest::staged_parametrics();
  const tBoneSelection& all = tBoneSelection::all();
  float worst = 0.0f, worst_slide = 0.0f;
  std::string worst_case, slide_case;
  int cases = 0;
  std::array<int, LOCOMOTION_SET_COUNT> per_set{};
  std::array<float, LOCOMOTION_SET_COUNT> set_slide{};  // a sole point's, per contact
  std::array<std::string, LOCOMOTION_SET_COUNT> set_case;
  std::array<std::vector<float>, LOCOMOTION_SET_COUNT> contacts;  // each contact's slide, per set
  for (int set = 0; set < LOCOMOTION_SET_COUNT; ++set)
    for (float speed : {0.6f, 1.0f, 1.3f, 2.2f, 4.0f, 5.5f})
      for (int degrees = -165; degrees <= 180; degrees += 15) {
        // The keeper's set for the seven-metre throw steps sideways only.
        if (set == LS_KEEPER_7M && std::abs(degrees) != 90) continue;
        const float a = Ogre::Degree(static_cast<float>(degrees)).valueRadians();
        const Ogre::Vector2 wish(std::sin(a) * speed, std::cos(a) * speed);
        qapf::RandomNumberGenerator random;
        PhysicalMover mover(*p.locomotion_configuration, random);
        mover.set_locomotion_set(set);
        mover.set_requested_set(set);
        mover.set_look_direction(direction_of_degrees(0.0f));
        mover.set_move_vector(from_body_frame(wish, 0.0f));
        for (int i = 0; i < 60; ++i) mover.update(1.0f / 30.0f);
        const Ogre::Vector2 v = mover.get_local_velocity();
        if (v.distance(wish) > 0.01f) continue;  // the limits hold it back
        ++cases;
        ++per_set[static_cast<std::size_t>(set)];
        const std::string what = "set " + std::to_string(set) + ", " + std::to_string(speed) +
                                 " m/s at " + std::to_string(degrees) + " deg";
        Ogre::Vector2 step = Ogre::Vector2::ZERO;
        for (const tBlendSlot& slot : mover.get_blend_slots())
          if (!slot.sample->direction.isZeroLength())
            step += slot.sample->direction.normalisedCopy() * slot.sample->speed * slot.weight;
        const float off = degrees_between(step, v);
        EXPECT_LE(off, 2.0f) << what;
        if (off > worst) {
          worst = off;
          worst_case = what;
        }
        tSoleContacts soles;
        std::vector<float>& set_contacts = contacts[static_cast<std::size_t>(set)];
        qomgal::tPose pose;
        for (int tick = 0; tick < 60; ++tick) {
          mover.update(1.0f / 30.0f);
          mover.get_bones(pose, all, 1.0f);
          soles.step(
              pose,
              [&](float slide) {
                if (slide > set_slide[static_cast<std::size_t>(set)]) {
                  set_slide[static_cast<std::size_t>(set)] = slide;
                  set_case[static_cast<std::size_t>(set)] = what;
                }
                if (slide > worst_slide) {
                  worst_slide = slide;
                  slide_case = what;
                }
              },
              [&](float slid) { set_contacts.push_back(slid); });
        }
        for (std::size_t i = 0; i < 6; ++i)
          if (soles.down[i]) set_contacts.push_back(soles.slid[i]);
      }
  EXPECT_GE(cases, 60);
  for (int set = 0; set < LOCOMOTION_SET_COUNT; ++set)
    EXPECT_GE(per_set[static_cast<std::size_t>(set)], set == LS_KEEPER_7M ? 6 : 24)
        << "set " << set;
  std::cout << "steady velocities: " << cases << " cases, the blended step at most " << worst
            << " deg off the velocity (" << worst_case << "); a sole point slides at most "
            << worst_slide * 100.0f << " cm per contact (" << slide_case << ")\n";
  for (int set = 0; set < LOCOMOTION_SET_COUNT; ++set) {
    const std::vector<float>& c = contacts[static_cast<std::size_t>(set)];
    ASSERT_FALSE(c.empty()) << "set " << set;
    std::cout << "  set " << set << ": " << c.size() << " contacts slide "
              << percentile(c, 0.5f) * 100.0f << " cm (median), " << percentile(c, 0.95f) * 100.0f
              << " cm (95th), " << percentile(c, 0.99f) * 100.0f << " cm (99th), "
              << set_slide[static_cast<std::size_t>(set)] * 100.0f << " cm at most ("
              << set_case[static_cast<std::size_t>(set)] << ")\n";
  }
  EXPECT_LE(set_slide[LS_GUARD_WALK], 0.10f)
      << "the guard walk's feet slide (" << set_case[LS_GUARD_WALK] << ")";
}

// A defender's guard walk through the game's motion controller with its
// foot hold, as on court: at steady velocities (every 15 degrees, from a
// slow shuffle to the set's pace) and shuffling from side to side, each
// ground contact of a sole point slides from where it touched down median
// at most 1 cm, 95th percentile at most 5 cm, 99th at most 10 cm.
TEST(MotionFigures, GuardWalkFeetHoldTheFloor) {
  const tMovementParametrics& p = vtest::staged_parametrics();
  constexpr float TICK = 1.0f / 30.0f;
  std::vector<float> slides;
  auto walk = [&](const std::function<Ogre::Vector2(int)>& move) {
    qapf::RandomNumberGenerator random;
    MotionController body(*p.locomotion_configuration, random);
    body.set_body_scale(vtest::REFERENCE_SCALE);
    ASSERT_TRUE(body.hold_feet(vtest::player_bone_table()));
    body.get_mover().set_locomotion_set(LS_GUARD_WALK);
    body.get_mover().set_requested_set(LS_GUARD_WALK);
    body.get_mover().set_look_direction(direction_of_degrees(0.0f));
    tSoleContacts soles;
    for (int tick = 0; tick < 120; ++tick) {
      body.get_mover().set_move_vector(move(tick));
      body.update(TICK);
      soles.step(
          body.get_pose(), [](float) {},
          [&](float slid) {
            if (tick >= 30) slides.push_back(slid);  // the body sets off in the first second
          });
    }
  };
  for (float speed : {1.0f, 1.5f, 2.2f, 3.0f})
    for (int degrees = -165; degrees <= 180; degrees += 15) {
      const float a = Ogre::Degree(static_cast<float>(degrees)).valueRadians();
      const Ogre::Vector2 wish(std::sin(a) * speed, std::cos(a) * speed);  // left, forward
      walk([wish](int) { return from_body_frame(wish, 0.0f); });
    }
  for (float speed : {1.5f, 3.0f})
    walk([speed](int tick) {
      const float side = tick / 20 % 2 == 0 ? speed : -speed;  // two-thirds of a second each way
      return from_body_frame(Ogre::Vector2(side, 0.0f), 0.0f);
    });
  ASSERT_GE(slides.size(), 500u);
  const float median = percentile(slides, 0.5f), high = percentile(slides, 0.95f),
              top = percentile(slides, 0.99f);
  EXPECT_LE(median, 0.01f);
  EXPECT_LE(high, 0.05f);
  EXPECT_LE(top, 0.10f);
  std::cout << "guard walk with the foot hold: " << slides.size() << " contacts slide "
            << median * 100.0f << " cm (median), " << high * 100.0f << " cm (95th), "
            << top * 100.0f << " cm (99th), " << percentile(slides, 1.0f) * 100.0f
            << " cm at most\n";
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

namespace {

// The lowest of a foot's sole points.
float lowest_sole(const qomgal::tPose& pose, int ankle) {
  float y = std::numeric_limits<float>::max();
  for (const Ogre::Vector3& p : vtest::sole_points(pose, ankle)) y = std::min(y, p.y);
  return y;
}

}  // namespace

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

namespace {

// The ball's speeds over each frame interval of a clip (clip-start frame).
std::vector<float> ball_speeds(const qomgal::AnimationTrack& t) {
  std::vector<float> v;
  for (std::size_t f = 0; f + 1 < t.frame_count(); ++f)
    v.push_back(
        vtest::scaled_point(t.poses[f + 1], BALL).distance(vtest::scaled_point(t.poses[f], BALL)) *
        30.0f);
  return v;
}

// Latest time before `before` at which the foot's lowest sole point leaves
// the floor; -1 if it stays down.
float lift_off(const qomgal::AnimationTrack& t, int ankle, float before) {
  float last = -1.0f;
  for (std::size_t f = 1; f < t.frame_count() && static_cast<float>(f) / 30.0f <= before; ++f) {
    auto low = [&](std::size_t g) {
      float y = 1e9f;
      for (const Ogre::Vector3& p : vtest::sole_points(t.poses[g], ankle)) y = std::min(y, p.y);
      return y;
    };
    if (low(f - 1) < 0.01f && low(f) >= 0.01f) last = static_cast<float>(f) / 30.0f;
  }
  return last;
}

struct tThrowClip {
  const qomgal::AnimationTrack* track;
  float ball_speed;  // what the game gives the ball, m/s
  bool jump;
};

}  // namespace

// Throws wind up, speed the hand up into the release and follow through more
// slowly; at the release the hand moves within 20 % of the speed the game
// then gives the ball (shots 22.5 m/s, passes 10 m/s, seven-metre throws
// 15 m/s). Jump throws take off from one leg and release 2.4 to 2.7 m up.
TEST(MotionFigures, ThrowsWhipTheBallOutAtTheGamesSpeed) {
  const tMovementParametrics& p = vtest::staged_parametrics();
  std::vector<tThrowClip> clips;
  for (const auto& s : p.throwing->samples())
    clips.push_back({s->resource->track, s->pass ? 10.0f : 22.5f, s->jump});
  for (const auto& s : p.free_kick->samples())
    if (s->has_throw_annotation()) clips.push_back({s->resource->track, 15.0f, false});
  ASSERT_GE(clips.size(), 12u);
  float worst = 0.0f;
  std::string worst_clip;
  for (const tThrowClip& c : clips) {
    const qomgal::AnimationTrack& t = *c.track;
    const qomgal::tAnnotation* release = first_of(t, THROW_BALL);
    ASSERT_NE(release, nullptr) << t.name;
    const std::vector<float> v = ball_speeds(t);
    const std::size_t k = static_cast<std::size_t>(release->start * 30.0f);
    ASSERT_TRUE(k >= 3 && k < v.size()) << t.name;
    const float off = std::fabs(v[k] - c.ball_speed) / c.ball_speed;
    EXPECT_LE(off, 0.2f) << t.name << ": the hand at " << v[k] << " m/s, the ball at "
                         << c.ball_speed;
    if (off > worst) {
      worst = off;
      worst_clip = t.name;
    }
    EXPECT_LT(v[k - 2], v[k - 1]) << t.name << " speeds up into the release";
    EXPECT_LT(v[k - 1], v[k]) << t.name << " speeds up into the release";
    for (std::size_t f = k + 1; f < v.size(); ++f)
      EXPECT_LT(v[f], 0.75f * v[k]) << t.name << " follows through more slowly, frame " << f;
    // The wind-up: the hand comes from 30 cm or more behind the release
    // point, along the throw, in the body's frame.
    const Ogre::Vector3 at = body_point(t.poses[k + 1], BALL),
                        dir = (at - body_point(t.poses[k], BALL)).normalisedCopy();
    float back = 0.0f;
    for (std::size_t f = 0; f < k; ++f)
      back = std::max(back, (at - body_point(t.poses[f], BALL)).dotProduct(dir));
    EXPECT_GE(back, 0.3f) << t.name << " winds up";
    if (!c.jump) continue;
    qomgal::tPose pose;
    t.sample_pose(release->start, pose);
    const float height = vtest::scaled_point(pose, BALL).y;
    EXPECT_GE(height, 2.4f) << t.name;
    EXPECT_LE(height, 2.7f) << t.name;
    const float left = lift_off(t, LEFT_ANKLE_BONE, release->start),
                right = lift_off(t, RIGHT_ANKLE_BONE, release->start);
    EXPECT_GE(std::fabs(left - right), 0.1f) << t.name << " takes off from one leg";
    std::cout << t.name << ": released " << height << " m up at " << v[k] << " m/s\n";
  }
  std::cout << "throws: the hand's release speed at most " << worst * 100.0f
            << " % off the ball's (" << worst_clip << ")\n";
}

// Jump throws come out of a run as well as from a stand: a runner's jump
// throw (the parametrics' movement at 1 m/s or more; four or more of them,
// to the left and to the right of the movement as well) reaches the jump at
// running pace, takes off moving forward and flies on, instead of braking
// into a hop in place. The root's speed over the first 0.2 s is 3 m/s or
// more, and over the flight (the last foot's lift-off to the landing)
// 1.5 m/s or more.
TEST(MotionFigures, JumpThrowsCarryTheRunUp) {
  int runs = 0;
  float slowest_run = 100.0f, slowest_flight = 100.0f, leftmost = 0.0f, rightmost = 0.0f;
  for (const auto& s : vtest::staged_parametrics().throwing->samples()) {
    if (!s->jump || s->move_direction.length() < 1.0f) continue;
    ++runs;
    const float angle = degrees_of_direction(s->direction);
    leftmost = std::min(leftmost, angle);
    rightmost = std::max(rightmost, angle);
    const qomgal::AnimationTrack& t = *s->resource->track;
    const qomgal::tAnnotation* land = first_of(t, LAND_ON_FEET);
    ASSERT_NE(land, nullptr) << t.name;
    auto speed = [&](float a, float b) {
      qomgal::tTransform r0, r1;
      t.sample_root(a, r0);
      t.sample_root(b, r1);
      const Ogre::Vector3 d = r1.position - r0.position;
      return Ogre::Vector2(d.x, d.z).length() / (b - a);
    };
    const float take_off = std::max(lift_off(t, LEFT_ANKLE_BONE, s->throw_time),
                                    lift_off(t, RIGHT_ANKLE_BONE, s->throw_time));
    ASSERT_GT(take_off, 0.0f) << t.name;
    const float run = speed(0.0f, 0.2f), flight = speed(take_off, land->start);
    EXPECT_GE(run, 3.0f) << t.name << " reaches the jump at running pace";
    EXPECT_GE(flight, 1.5f) << t.name << " flies on forward";
    slowest_run = std::min(slowest_run, run);
    slowest_flight = std::min(slowest_flight, flight);
    std::cout << t.name << ": run-up " << run << " m/s, flight " << flight << " m/s\n";
  }
  EXPECT_GE(runs, 4) << "jump throws out of a run";
  EXPECT_LT(leftmost, -20.0f) << "a runner's jump throw to his left";
  EXPECT_GT(rightmost, 20.0f) << "a runner's jump throw to his right";
  std::cout << "jump throws out of a run: " << runs << ", run-up at least " << slowest_run
            << " m/s, flight at least " << slowest_flight << " m/s\n";
}

// The parametrics describe each throw as its clip makes it: the direction of
// the hand at the release (over the frame interval that holds THROW_BALL, in
// the court's sense: towards the body's right positive), counted from the
// movement the root makes over the 0.2 s before it, agrees with the sample's
// direction within 5 degrees, and so does the movement's own direction; a
// catch that passes on at once names the direction its pass leaves in.
TEST(MotionFigures, ThrowDirectionsAgreeWithTheirClips) {
  const tMovementParametrics& p = vtest::staged_parametrics();
  auto court_angle = [](const Ogre::Vector3& v) { return degrees(std::atan2(-v.x, v.z)); };
  auto hand_travel = [](const qomgal::AnimationTrack& t, float release) {
    const std::size_t k = std::min(static_cast<std::size_t>(release * 30.0f), t.frame_count() - 2);
    return vtest::scaled_point(t.poses[k + 1], BALL) - vtest::scaled_point(t.poses[k], BALL);
  };
  float worst = 0.0f;
  std::string worst_clip;
  auto see = [&](float off, const std::string& name) {
    EXPECT_LE(off, 5.0f) << name;
    if (off > worst) {
      worst = off;
      worst_clip = name;
    }
  };
  int throws = 0, passes_on = 0;
  for (const auto& s : p.throwing->samples()) {
    ++throws;
    const qomgal::AnimationTrack& t = *s->resource->track;
    qomgal::tTransform r0, r1;
    t.sample_root(std::max(0.0f, s->throw_time - 0.2f), r0);
    t.sample_root(s->throw_time, r1);
    const Ogre::Vector3 moved = r1.position - r0.position;
    const float speed = Ogre::Vector2(moved.x, moved.z).length() / std::min(0.2f, s->throw_time);
    const float move = speed > 0.1f ? court_angle(moved) : 0.0f;
    const float hand = court_angle(hand_travel(t, s->throw_time));
    see(std::fabs(wrap_degrees(hand - move - degrees_of_direction(s->direction))), t.name);
    if (speed > 0.1f)
      see(std::fabs(wrap_degrees(move - degrees_of_direction(s->move_direction))),
          t.name + " (movement)");
  }
  for (const auto& l : p.catching->leaves()) {
    const auto* pass =
        dynamic_cast<const tTrajectoryDependantMotionSpaceLeafNodeExtensionDataPass*>(
            l->extension.get());
    if (!pass) continue;
    ++passes_on;
    const qomgal::AnimationTrack& t = *l->resource->track;
    const qomgal::tAnnotation* release = first_of(t, THROW_BALL);
    ASSERT_NE(release, nullptr) << t.name;
    const float hand = court_angle(hand_travel(t, release->start));
    see(std::fabs(wrap_degrees(hand - degrees_of_direction(pass->pass_direction))), t.name);
  }
  EXPECT_GE(throws, 12);
  EXPECT_GE(passes_on, 2);
  std::cout << "throw directions: at most " << worst << " deg off their clips (" << worst_clip
            << ")\n";
}

// Both palms lie on the ball (within 2 cm of its surface, the ball's centre
// at the ball bone) while a player holds it in both hands: in every catch
// from the moment the hands close on it (passes and free balls to the end of
// the clip; catches thrown or passed on at once at that moment), and in the
// ready hold every throw and free throw starts from.
TEST(MotionFigures, BothPalmsHoldTheBall) {
  constexpr float RIG = 1.0f / vtest::REFERENCE_SCALE, BALL_RADIUS = 0.095f;
  const Ogre::Vector3 palm = Ogre::Vector3(0.0f, -0.1f, 0.03f) * RIG;  // in the hand bone
  const tMovementParametrics& p = vtest::staged_parametrics();
  float worst = 0.0f;
  std::string worst_clip;
  int holds = 0;
  auto check = [&](const qomgal::AnimationTrack& t, float from, float to) {
    ++holds;
    for (std::size_t f = 0; f < t.frame_count(); ++f) {
      const float time = static_cast<float>(f) / 30.0f;
      // From the first frame at or after `from` to the first after `to`.
      if (time < from - 1e-4f || time > to + 1.0f / 30.0f - 1e-4f) continue;
      const Ogre::Vector3 ball = vtest::scaled_point(t.poses[f], BALL);
      for (int hand : {LEFT_HAND, RIGHT_HAND}) {
        const float off =
            std::fabs(vtest::scaled_point(t.poses[f], hand, palm).distance(ball) - BALL_RADIUS);
        EXPECT_LE(off, 0.02f) << t.name << " frame " << f << " hand " << hand;
        if (off > worst) {
          worst = off;
          worst_clip = t.name;
        }
      }
    }
  };
  for (const auto& l : p.catching->leaves()) {
    const qomgal::AnimationTrack& t = *l->resource->track;
    const qomgal::tAnnotation* caught = first_of(t, CATCH_BALL);
    ASSERT_NE(caught, nullptr) << t.name;
    const bool on_at_once = (l->class_mask & (4 | 8)) != 0;
    check(t, caught->start, on_at_once ? caught->start : t.length);
  }
  for (const auto& s : p.throwing->samples()) check(*s->resource->track, 0.0f, 0.0f);
  for (const auto& s : p.free_kick->samples())
    if (s->has_throw_annotation()) check(*s->resource->track, 0.0f, 0.0f);
  EXPECT_GE(holds, 30);
  std::cout << "palms: at most " << worst * 100.0f << " cm off the ball's surface (" << worst_clip
            << ")\n";
}

// The dribbled ball is seen on the floor once a cycle (its centre no higher
// than its radius and a centimetre), and a keeper on his line holds his hands
// at shoulder height or above.
TEST(MotionFigures, DribbledBallMeetsTheFloorAndKeepersHoldTheirHandsUp) {
  constexpr float BALL_RADIUS = 0.095f;
  const tMovementParametrics& p = vtest::staged_parametrics();
  int dribbles = 0, keepers = 0;
  float highest_bounce = 0.0f, lowest_hands = 1.0f;
  for (const auto& s : p.locomotion_configuration->samples) {
    const qomgal::AnimationTrack& t = *s.resource->track;
    if (s.locomotion_set == LS_DRIBBLING) {
      ++dribbles;
      float lowest = 10.0f;
      for (const qomgal::tPose& pose : t.poses)
        lowest = std::min(lowest, vtest::scaled_point(pose, BALL).y);
      EXPECT_LE(lowest, BALL_RADIUS + 0.01f) << t.name;
      highest_bounce = std::max(highest_bounce, lowest);
    }
    if (s.locomotion_set == LS_KEEPER || s.locomotion_set == LS_KEEPER_7M) {
      ++keepers;
      for (const qomgal::tPose& pose : t.poses)
        for (int side : {0, 1}) {
          const int arm = side == 0 ? LEFT_ARM : RIGHT_ARM;
          const float above =
              vtest::scaled_point(pose, arm + 2).y - vtest::scaled_point(pose, arm).y;
          EXPECT_GE(above, 0.0f) << t.name;
          lowest_hands = std::min(lowest_hands, above);
        }
    }
  }
  EXPECT_GE(dribbles, 3);
  EXPECT_GE(keepers, 4);
  std::cout << "dribbled ball's centre at most " << highest_bounce * 100.0f
            << " cm up at its lowest; keepers' hands at least " << lowest_hands * 100.0f
            << " cm above the shoulders\n";
}

namespace {

// A foot's ankle against the body in the clip of a locomotion sample at the
// mover's phase.
Ogre::Vector3 clip_foot(const tLocomotionSample& s, float phase, int ankle) {
  const qomgal::AnimationTrack& t = *s.resource->track;
  qomgal::tPose pose;
  t.sample_pose(t.length * phase + s.offset, pose);
  return body_point(pose, ankle);
}

}  // namespace

// Through the game's mover, from every locomotion clip of a set to every
// other: while the weights cross over, no foot moves more than 10 cm against
// the body in a tick beyond what the clips it blends move it on their own.
TEST(MotionFigures, BlendsBetweenLocomotionClipsMoveNoFootAbruptly) {
  const tMovementParametrics& p = vtest::staged_parametrics();
  const auto& samples = p.locomotion_configuration->samples;
  const tBoneSelection& all = tBoneSelection::all();
  float worst = 0.0f;
  std::string worst_pair;
  for (std::size_t a = 0; a < samples.size(); ++a)
    for (std::size_t b = 0; b < samples.size(); ++b) {
      if (a == b || samples[a].locomotion_set != samples[b].locomotion_set) continue;
      qapf::RandomNumberGenerator random;
      PhysicalMover mover(*p.locomotion_configuration, random);
      mover.set_locomotion_set(samples[a].locomotion_set);
      mover.set_requested_set(samples[a].locomotion_set);
      mover.set_look_direction(direction_of_degrees(0.0f));
      mover.set_move_vector(from_body_frame(samples[a].direction, 0.0f));
      for (int i = 0; i < 90; ++i) mover.update(1.0f / 30.0f);
      mover.set_move_vector(from_body_frame(samples[b].direction, 0.0f));
      qomgal::tPose before, now;
      mover.get_bones(before, all, 1.0f);
      float phase_before = mover.get_phase();
      for (int tick = 0; tick < 20; ++tick) {
        mover.update(1.0f / 30.0f);
        mover.get_bones(now, all, 1.0f);
        const float phase = mover.get_phase();
        for (int ankle : {LEFT_ANKLE_BONE, RIGHT_ANKLE_BONE}) {
          float own = 0.0f;  // the most a blended clip moves the foot itself
          for (const tBlendSlot& slot : mover.get_blend_slots())
            if (slot.weight > 0.0f)
              own = std::max(own, clip_foot(*slot.sample, phase, ankle)
                                      .distance(clip_foot(*slot.sample, phase_before, ankle)));
          const float jump = body_point(now, ankle).distance(body_point(before, ankle)) - own;
          EXPECT_LE(jump, 0.10f) << samples[a].resource->track->name << " to "
                                 << samples[b].resource->track->name << ", tick " << tick;
          if (jump > worst) {
            worst = jump;
            worst_pair =
                samples[a].resource->track->name + " to " + samples[b].resource->track->name;
          }
        }
        before = now;
        phase_before = phase;
      }
    }
  std::cout << "blends: a foot jumps at most " << worst * 100.0f << " cm beyond its clips ("
            << worst_pair << ")\n";
}

namespace {

struct tCapsule {
  Ogre::Vector3 a, b;
  float radius;
};

// The collision capsules of trunk and legs, against the body's root (turned
// and moved by `place`).
template <typename Place>
std::vector<tCapsule> trunk_and_legs(const qomgal::tPose& pose, Place place) {
  constexpr float RIG = 1.0f / vtest::REFERENCE_SCALE;  // display metres to rig units
  auto at = [&](int bone, const Ogre::Vector3& local = Ogre::Vector3::ZERO) {
    return place(body_point(pose, bone, local * RIG));
  };
  std::vector<tCapsule> out = {{at(1), at(1, {0, 0.12f, 0}), 0.15f},
                               {at(2), at(2, {0, 0.21f, 0}), 0.14f},
                               {at(7, {-0.06f, 0.09f, 0}), at(7, {0.06f, 0.09f, 0}), 0.17f}};
  for (int up : {LEFT_UP_LEG, RIGHT_UP_LEG}) {
    out.push_back({at(up), at(up + 1), 0.08f});
    out.push_back({at(up + 1), at(up + 2), 0.06f});
  }
  return out;
}

}  // namespace

// A holder and the player he holds, placed as the game places them (the held
// root at the holder's OpponentMover point, turned to face him), keep their
// trunks and legs apart all through the hold.
TEST(MotionFigures, HoldPairsKeepTheirBodiesApart) {
  float closest = 1.0f;
  std::string closest_clip;
  for (const auto& s : vtest::staged_parametrics().holding->samples()) {
    const qomgal::AnimationTrack& holder = *s->holder_resource->track;
    const qomgal::AnimationTrack& held = *s->held_resource->track;
    const std::size_t n = std::min(holder.frame_count(), held.frame_count());
    for (std::size_t f = 0; f < n; ++f) {
      const Ogre::Vector3 opponent = body_point(holder.poses[f], 23);
      const auto mine = trunk_and_legs(holder.poses[f], [](const Ogre::Vector3& p) { return p; });
      const auto theirs = trunk_and_legs(held.poses[f], [&](const Ogre::Vector3& p) {
        return Ogre::Vector3(opponent.x - p.x, p.y, opponent.z - p.z);
      });
      for (const tCapsule& a : mine)
        for (const tCapsule& b : theirs) {
          const float gap = segment_distance(a.a, a.b, b.a, b.b) - a.radius - b.radius;
          EXPECT_GE(gap, 0.0f) << holder.name << " frame " << f;
          if (gap < closest) {
            closest = gap;
            closest_clip = holder.name;
          }
        }
    }
  }
  std::cout << "hold pairs: bodies at least " << closest * 100.0f << " cm apart (" << closest_clip
            << ")\n";
}

// A keeper's save reaches the far edge of its sector of the 3 m x 2 m goal
// (the corner for a corner sector, the middle of the outer edge otherwise,
// the goal's middle the keeper stands at): a palm or a toe tip comes within
// 15 cm of it, across and up, at KEEPER_BLOCK_BALL.
TEST(MotionFigures, KeeperSavesReachTheirSectors) {
  constexpr float RIG = 1.0f / vtest::REFERENCE_SCALE;
  int saves = 0;
  float worst = 0.0f;
  std::string worst_clip;
  for (const auto& s : vtest::staged_parametrics().keeper_block->samples()) {
    if (!s->for_keeper || s->try_block || s->hold_direction.isZeroLength()) continue;
    ++saves;
    const qomgal::AnimationTrack& t = *s->resource->track;
    const qomgal::tAnnotation* block = first_of(t, KEEPER_BLOCK_BALL);
    ASSERT_NE(block, nullptr) << t.name;
    auto index = [](float v) { return v > 0.38f ? 1 : v < -0.38f ? -1 : 0; };
    const int ix = index(s->hold_direction.x), iy = index(s->hold_direction.y);
    const Ogre::Vector2 target(1.5f * static_cast<float>(ix), 1.0f + static_cast<float>(iy));
    qomgal::tPose pose;
    t.sample_pose(block->start, pose);
    const Ogre::Vector3 toe_tip(0.0f, 0.0f, 0.07f * RIG);
    const Ogre::Vector3 limbs[] = {
        vtest::scaled_point(pose, BALL),
        vtest::scaled_point(pose, LEFT_HAND, Ogre::Vector3(0.0f, -0.1f, 0.03f) * RIG),
        vtest::scaled_point(pose, LEFT_ANKLE_BONE + 1, toe_tip),
        vtest::scaled_point(pose, RIGHT_ANKLE_BONE + 1, toe_tip)};
    float nearest = 10.0f;
    for (const Ogre::Vector3& p : limbs)
      nearest = std::min(nearest, Ogre::Vector2(p.x, p.y).distance(target));
    EXPECT_LE(nearest, 0.15f) << t.name << " towards " << target.x << " " << target.y;
    if (nearest > worst) {
      worst = nearest;
      worst_clip = t.name;
    }
  }
  EXPECT_GE(saves, 8);
  std::cout << "keeper saves: a limb at most " << worst * 100.0f << " cm from its sector's edge ("
            << worst_clip << ")\n";
}

namespace {

// One sole point's contact with the floor: where it touched down, how far it
// has slid since, and whether the body moved on its locomotion clips alone.
struct tContact {
  bool down = false;
  bool locomotion = true;
  bool steady = true;   // the mover played one clip alone, no fade
  bool placed = false;  // the game placed the body anew during the contact
  Ogre::Vector3 start = Ogre::Vector3::ZERO;
  float slide = 0.0f;
};

}  // namespace

// Through the game's mover in four seeded computer matches (40 s each): a
// foot on the floor stays put, also while the body turns about its root or
// changes pace, and while it passes, throws, catches, blocks or holds and
// fades into such a clip and out of it. Per ground contact of a sole point
// (heel, toe pad, toe tip; at the player's own scale) of a player on court
// the slide from where it touched down: over every contact (those the game
// placed anew aside) median at most 1 cm, 95th percentile at most 5 cm, 99th
// at most 10 cm; over those on the locomotion clips alone median at most
// 2 cm and 95th percentile at most 5 cm. It prints those and the contacts
// played at steady clip weights. While both feet are planted in a special
// clip (a standing catch, a throw, a block) the body moves at most 5 cm
// (99th percentile). A ball caught in flight is taken where its flight of
// that tick passes the hands: in them it lies at most 10 cm off that flight
// at every catch, by receivers on the move (1 m/s or more half a second
// before the catch; five or more) and standing ones alike; it prints the
// median of each, the 90th percentile and the most.
TEST(MotionFigures, FeetHoldTheFloorInASeededMatch) {
  vtest::staged_parametrics();
  ov::sb::start_headless_ogre(vtest::stage_dir().string());
  ov::register_model_classes();
  static const ov::sb::MatchBuilder builder;
  std::vector<float> slides, steady_slides, every, catches, glides;
  std::vector<float> catch_glides;                       // both feet planted in a catch clip
  std::vector<float> catches_running, catches_standing;  // by the receiver's pace
  constexpr float RUNNING_RECEIVER = 1.0f;               // m/s
  for (unsigned seed : {2026u, 1u, 2u, 3u}) {
    ov::sb::tMatchPlan plan;
    plan.seed = seed;
    plan.half_time_length = 60;
    plan.overtime_mode = ov::OM_NONE;
    qapf::SmartPtr<ov::sb::SandboxGame> game = builder.build(plan);
    ov::MatchModel& match = *game->get_match_model();
    std::map<std::pair<const ov::PlayerModel*, int>, tContact> contacts;
    std::map<const ov::PlayerModel*, Ogre::Vector3> roots;
    std::map<const ov::PlayerModel*, std::deque<float>> recent_pace;  // the last 15 ticks' speeds
    // Where the root was when both feet came down in a special clip, and
    // how far it has gone since while they stay down.
    std::map<const ov::PlayerModel*, std::pair<Ogre::Vector3, float>> planted;
    std::map<const ov::PlayerModel*, bool> planted_in_catch;
    ov::BallModel& ball = *match.get_ball();
    for (int tick = 0; tick < 30 * 40; ++tick) {
      // A ball in flight taken into the hands: how far its place in them
      // lies off its flight of the tick.
      const ov::BallCollector* holder = ball.get_ball_holder();
      const Ogre::Vector3 from = ball.get_position(), velocity = ball.get_velocity();
      game->update(game->get_seconds_per_tick());
      if (!holder && ball.get_ball_holder() && velocity.length() >= 5.0f) {
        const Ogre::Vector3 to = from + velocity * game->get_seconds_per_tick();
        const Ogre::Vector3 at = ball.get_position(), line = to - from;
        const float u = std::clamp((at - from).dotProduct(line) / line.squaredLength(), 0.0f, 1.0f);
        catches.push_back(at.distance(from + line * u));
        // The receiver's pace half a second before, as the pass came.
        const auto* catcher = dynamic_cast<const ov::PlayerModel*>(ball.get_ball_holder());
        const auto paces = catcher ? recent_pace.find(catcher) : recent_pace.end();
        const bool ran = paces != recent_pace.end() && paces->second.front() >= RUNNING_RECEIVER;
        (ran ? catches_running : catches_standing).push_back(catches.back());
      }
      for (ov::TeamModel* team : {match.get_home_team(), match.get_visitor_team()})
        for (ov::PlayerModel* p : team->get_players()) {
          ov::movement::MotionController* body = p->get_motion_controller();
          if (!body || p->get_presence() != ov::PlayerModel::PRESENCE_ON_COURT) continue;
          std::deque<float>& pace = recent_pace[p];
          pace.push_back(body->get_mover().get_velocity().length());
          if (pace.size() > 15) pace.pop_front();
          const qomgal::tPose& pose = p->get_pose();
          // A body placed by the game (a restart's positions) jumps: no step.
          const auto last = roots.find(p);
          const bool placed =
              last != roots.end() && last->second.distance(pose.root_position) > 0.4f;
          roots[p] = pose.root_position;
          bool steady = true;
          for (const auto& slot : body->get_mover().get_blend_slots())
            if (std::fabs(slot.weight - slot.target) > 0.02f) steady = false;
          const bool locomotion = body->get_current() == &body->get_mover() &&
                                  body->get_previous() == nullptr && !placed;
          const float scale = p->get_scale() / vtest::REFERENCE_SCALE;
          bool both = body->get_current() != &body->get_mover() && !placed;
          for (int ankle : {LEFT_ANKLE_BONE, RIGHT_ANKLE_BONE}) {
            float low = 1e9f;
            for (const Ogre::Vector3& q : vtest::sole_points(pose, ankle))
              low = std::min(low, pose.root_position.y + (q.y - pose.root_position.y) * scale);
            both = both && low < 0.01f;
          }
          const auto glide = planted.find(p);
          if (both && glide == planted.end()) {
            planted[p] = {pose.root_position, 0.0f};
            const auto* special =
                dynamic_cast<const ov::movement::SpecialAnimationController*>(body->get_current());
            planted_in_catch[p] = special && special->get_resource() &&
                                  special->get_resource()->track->name.rfind("catch", 0) == 0;
          } else if (both) {
            const Ogre::Vector3 d = pose.root_position - glide->second.first;
            glide->second.second = std::max(glide->second.second, Ogre::Vector2(d.x, d.z).length());
          } else if (glide != planted.end()) {
            glides.push_back(glide->second.second);
            if (planted_in_catch[p]) catch_glides.push_back(glide->second.second);
            planted.erase(glide);
          }
          for (int ankle : {LEFT_ANKLE_BONE, RIGHT_ANKLE_BONE}) {
            const std::array<Ogre::Vector3, 3> sole = vtest::sole_points(pose, ankle);
            for (int k = 0; k < 3; ++k) {
              const Ogre::Vector3 at = pose.root_position + (sole[k] - pose.root_position) * scale;
              tContact& c = contacts[{p, ankle * 3 + k}];
              const bool down = at.y < 0.01f;
              if (down && !c.down) {
                c = tContact{true, locomotion, steady, placed, at, 0.0f};
              } else if (down) {
                c.locomotion = c.locomotion && locomotion;
                c.placed = c.placed || placed;
                c.steady = c.steady && steady;
                c.slide =
                    std::max(c.slide, Ogre::Vector2(at.x - c.start.x, at.z - c.start.z).length());
              } else if (c.down) {
                c.down = false;
                if (!c.placed) every.push_back(c.slide);
                if (c.locomotion) slides.push_back(c.slide);
                if (c.locomotion && c.steady) steady_slides.push_back(c.slide);
              }
            }
          }
        }
    }
  }
  ASSERT_GE(slides.size(), 4000u);
  const float median = percentile(slides, 0.5f), high = percentile(slides, 0.95f);
  EXPECT_LE(median, 0.02f);
  EXPECT_LE(high, 0.05f);
  const float all_median = percentile(every, 0.5f), all_high = percentile(every, 0.95f),
              all_top = percentile(every, 0.99f);
  EXPECT_LE(all_median, 0.01f);
  EXPECT_LE(all_high, 0.05f);
  EXPECT_LE(all_top, 0.10f);
  ASSERT_GE(glides.size(), 20u);
  EXPECT_LE(percentile(glides, 0.99f), 0.05f) << "the body glides over planted feet";
  // A catch moves the body with its feet or not at all.
  ASSERT_GE(catch_glides.size(), 10u);
  EXPECT_LE(percentile(catch_glides, 1.0f), 0.05f)
      << "the body glides over planted feet in a catch";
  std::cout << glides.size() << " times both feet planted in a special clip: the body moves "
            << percentile(glides, 0.5f) * 100.0f << " cm (median), "
            << percentile(glides, 0.99f) * 100.0f << " cm (99th), "
            << percentile(glides, 1.0f) * 100.0f << " cm at most; in " << catch_glides.size()
            << " catches at most " << percentile(catch_glides, 1.0f) * 100.0f << " cm\n";
  ASSERT_GE(catches.size(), 10u);
  EXPECT_GE(catches_running.size(), 5u);
  EXPECT_GE(catches_standing.size(), 5u);
  EXPECT_LE(percentile(catches, 1.0f), 0.10f) << "the ball jumps into the hands";
  std::cout << catches.size() << " balls caught in flight: in the hands "
            << percentile(catches, 0.5f) * 100.0f << " cm off the flight (median), "
            << percentile(catches, 0.9f) * 100.0f << " cm (90th), "
            << percentile(catches, 1.0f) * 100.0f << " cm at most; " << catches_running.size()
            << " by running receivers " << percentile(catches_running, 0.5f) * 100.0f << " cm, "
            << catches_standing.size() << " by standing ones "
            << percentile(catches_standing, 0.5f) * 100.0f << " cm (medians)\n";
  std::cout << "feet in a seeded match: every contact on court (" << every.size() << ") slides "
            << all_median * 100.0f << " cm (median), " << all_high * 100.0f << " cm (95th), "
            << all_top * 100.0f << " cm (99th), " << percentile(every, 1.0f) * 100.0f
            << " cm at most; on the locomotion clips alone " << slides.size() << " contacts slide "
            << median * 100.0f << " cm (median), " << high * 100.0f << " cm (95th percentile), "
            << percentile(slides, 1.0f) * 100.0f << " cm at most; on one clip alone "
            << steady_slides.size() << " contacts slide "
            << percentile(steady_slides, 0.5f) * 100.0f << " cm (median), "
            << percentile(steady_slides, 0.95f) * 100.0f << " cm (95th percentile)\n";
}

// Catches thrown or passed on at once move the hand at the release within
// 20 % of the speed the game gives the ball (shots 22.5 m/s, passes 10 m/s),
// as the plain throws and passes do.
TEST(MotionFigures, CatchesPassedOnAtOnceWhipTheBallOut) {
  tWorst worst;
  int clips = 0;
  for (const auto& l : vtest::staged_parametrics().catching->leaves()) {
    if ((l->class_mask & (4 | 8)) == 0) continue;
    const qomgal::AnimationTrack& t = *l->resource->track;
    const qomgal::tAnnotation* release = first_of(t, THROW_BALL);
    ASSERT_NE(release, nullptr) << t.name;
    ++clips;
    const float ball = (l->class_mask & 4) ? 22.5f : 10.0f;
    const std::vector<float> v = ball_speeds(t);
    const std::size_t k = static_cast<std::size_t>(release->start * 30.0f);
    ASSERT_LT(k, v.size()) << t.name;
    const float off = std::fabs(v[k] - ball) / ball;
    EXPECT_LE(off, 0.2f) << t.name << ": the hand at " << v[k] << " m/s, the ball at " << ball;
    worst.see(off, t.name);
  }
  EXPECT_GE(clips, 6);
  std::cout << clips << " catches passed on at once: the hand's release speed at most "
            << worst.value * 100.0f << " % off the ball's (" << worst.clip << ")\n";
}

// In flight a jump throw drives the free knee up while the take-off leg
// trails: at the top of the jump (the hips highest between the last foot's
// lift-off and the landing) the knees' heights differ by 20 cm or more.
TEST(MotionFigures, JumpThrowsDriveOneKneeUp) {
  tWorst least;
  least.value = 10.0f;
  int jumps = 0;
  for (const auto& s : vtest::staged_parametrics().throwing->samples()) {
    if (!s->jump) continue;
    ++jumps;
    const qomgal::AnimationTrack& t = *s->resource->track;
    std::size_t top = 0;
    float highest = -1.0f;
    for (std::size_t f = 0; f < t.frame_count(); ++f) {
      const float y = vtest::scaled_point(t.poses[f], 1).y;
      const bool flying = lowest_sole(t.poses[f], LEFT_ANKLE_BONE) >= 0.01f &&
                          lowest_sole(t.poses[f], RIGHT_ANKLE_BONE) >= 0.01f;
      if (flying && y > highest) {
        highest = y;
        top = f;
      }
    }
    ASSERT_GE(highest, 0.0f) << t.name << " leaves the floor";
    const float knees = std::fabs(vtest::scaled_point(t.poses[top], LEFT_LEG).y -
                                  vtest::scaled_point(t.poses[top], RIGHT_LEG).y);
    EXPECT_GE(knees, 0.2f) << t.name << " frame " << top;
    if (knees < least.value) {
      least.value = knees;
      least.clip = t.name;
    }
  }
  EXPECT_GE(jumps, 8);
  std::cout << jumps << " jump throws: the knees' heights differ by at least "
            << least.value * 100.0f << " cm at the top (" << least.clip << ")\n";
}
