// The locomotion clips as a viewer sees them, at the reference body scale:
// sets that cover every direction and pace, blended steps that go where
// the body goes, feet that hold the floor and move smoothly between clips.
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

// Every sole point (heel, toe pad, toe tip) of every moving locomotion clip
// moves back under the body at the clip's stated velocity while it is on
// the floor (within 3 mm): over each contact of two frames or more its
// travel from the first frame on the floor to the last lies within 2 % of
// the velocity's (along it, and across it as a share of it), so that the
// mover, which carries the body on at that velocity, leaves it in place.
// Between frames too (sampled eight times a frame, as the mover samples the
// clips), where the interpolated legs carry a planted point along an arc,
// every contact of a frame or more keeps within 2 %, the guard walk's short
// stances of two or three frames too, the keepers' aside (printed); it
// prints the most, per set.
TEST(MotionFigures, PlantedSolesMoveBackAtTheClipsSpeed) {
  constexpr int STEPS = 8;
  constexpr float ON_FLOOR = 0.003f;
  tWorst worst;
  std::array<tWorst, LOCOMOTION_SET_COUNT> between;
  int clips = 0, measured = 0;
  for (const auto& s : vtest::staged_parametrics().locomotion_configuration->samples) {
    if (s.direction.isZeroLength()) continue;
    ++clips;
    const qomgal::AnimationTrack& t = *s.resource->track;
    const Ogre::Vector3 v(s.direction.x, 0.0f, s.direction.y);
    const int n = static_cast<int>(t.frame_count()) * STEPS;
    // Two cycles, so that a contact across the loop's seam is seen whole.
    std::vector<std::array<Ogre::Vector3, 6>> points(static_cast<std::size_t>(2 * n));
    const float step = t.frame_time / static_cast<float>(STEPS);
    qomgal::tPose pose;
    for (int k = 0; k < 2 * n; ++k) {
      const float time = static_cast<float>(k % n) * step;
      t.sample_pose(time, pose);
      for (int i = 0; i < 6; ++i)
        points[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] =
            vtest::sole_points(pose, i < 3 ? LEFT_ANKLE_BONE : RIGHT_ANKLE_BONE)[i % 3];
    }
    // The share of the velocity a contact is off, seen every `stride`
    // samples (STEPS: the clip's frames), counting contacts of `least`
    // samples or more.
    auto contacts = [&](int stride, int least, const std::function<void(float, int)>& see) {
      for (std::size_t i = 0; i < 6; ++i) {
        auto down = [&](int k) { return points[static_cast<std::size_t>(k)][i].y < ON_FLOOR; };
        for (int k = stride; k <= n; k += stride) {
          if (!down(k) || down(k - stride)) continue;
          int last = k;
          while (last + stride < 2 * n && down(last + stride)) last += stride;
          if (last - k < least) continue;
          const float time = static_cast<float>(last - k) * step;
          Ogre::Vector3 travel =
              points[static_cast<std::size_t>(last)][i] - points[static_cast<std::size_t>(k)][i];
          travel.y = 0.0f;
          const Ogre::Vector3 off = travel + v * time;  // zero when it keeps to the floor
          see(off.length() / (v.length() * time), static_cast<int>(i));
        }
      }
    };
    contacts(STEPS, STEPS, [&](float share, int point) {
      ++measured;
      EXPECT_LE(share, 0.02f) << t.name << " sole point " << point;
      worst.see(share, t.name);
    });
    // The keepers' gaits keep their old timing: written half a frame later
    // (as the guard walk's), they move the keepers' saves out of the
    // matches' bands.
    const bool keeper = s.locomotion_set == LS_KEEPER || s.locomotion_set == LS_KEEPER_7M;
    contacts(1, STEPS, [&](float share, int point) {
      if (!keeper) {
        EXPECT_LE(share, 0.02f) << t.name << " sole point " << point << " between frames";
      }
      between[static_cast<std::size_t>(s.locomotion_set)].see(share, t.name);
    });
  }
  EXPECT_GE(clips, 40);
  EXPECT_GE(measured, clips * 4);
  std::cout << clips << " moving clips, " << measured << " contacts: a planted sole point at most "
            << worst.value * 100.0f << " % off the clip's velocity (" << worst.clip
            << "); between frames at most";
  for (const tWorst& w : between) std::cout << " " << w.value * 100.0f << " % (" << w.clip << ")";
  std::cout << " by set\n";
}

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

}  // namespace figures
