// The throws, catches and dribbles as a viewer sees them, at the reference
// body scale: the ball whipped out at the game's speed, the run-up carried
// into a jump throw, palms on the ball, a dribble that meets the floor.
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

// Both palms lie on the ball (the middle of each drawn palm's face within
// 1 cm of its surface, the ball's centre at the ball bone) while a player
// holds it in both hands: in every catch from the moment the hands close on
// it (passes and free balls to the end of the clip; catches thrown or passed
// on at once at that moment), and in the ready hold every throw and free
// throw starts from. The drawn palm is the palm bone, which bends at the
// wrist onto the ball: the hand bone's own palm point says where the hand
// reaches, not where its face lies.
TEST(MotionFigures, BothPalmsHoldTheBall) {
  constexpr float RIG = 1.0f / vtest::REFERENCE_SCALE, BALL_RADIUS = 0.095f;
  const Ogre::Skeleton& skeleton = *vtest::staged_parametrics().skeleton;
  struct tPalm {
    int bone;
    Ogre::Vector3 face;  // the middle of its face, in the palm bone (towards the midline)
  };
  const tPalm palms[] = {
      {skeleton.getBone("LeftPalm")->getHandle(), Ogre::Vector3(-0.02f, -0.06f, 0.0f) * RIG},
      {skeleton.getBone("RightPalm")->getHandle(), Ogre::Vector3(0.02f, -0.06f, 0.0f) * RIG}};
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
      for (const tPalm& palm : palms) {
        const float off = std::fabs(
            vtest::scaled_point(t.poses[f], palm.bone, palm.face).distance(ball) - BALL_RADIUS);
        EXPECT_LE(off, 0.01f) << t.name << " frame " << f << " palm bone " << palm.bone;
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

}  // namespace figures
