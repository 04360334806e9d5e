// The checker of the generated motion content: the staged skeleton, clips and
// "data/movement-parametrics.xml", loaded through the game's own loader and
// measured the way the game poses bodies (the animation library's forward
// kinematics, scaled about the root by the reference body scale).

#include "MovementTestSupport.h"
#include "SimTick.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "movement/MovementEnums.h"

#include <OgreBone.h>
#include <OgreMath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <set>

using namespace ov::movement;

namespace {
// Bone handles of the rig.
constexpr int LEFT_FOOT_BONE = 5, RIGHT_FOOT_BONE = 10, BALL_BONE = 22, LEFT_HAND_BONE = 17;

const tMovementParametrics& parametrics() {
  return vtest::staged_parametrics();
}

const qomgal::tAnnotation* first(const qomgal::AnimationTrack& t, int type) {
  for (const qomgal::tAnnotation& a : t.annotations)
    if (a.type == type) return &a;
  return nullptr;
}

int count(const qomgal::AnimationTrack& t, int type) {
  return static_cast<int>(
      std::count_if(t.annotations.begin(), t.annotations.end(),
                    [type](const qomgal::tAnnotation& a) { return a.type == type; }));
}

// Samples of a clip per frame interval where the feet's sinking is measured.
constexpr int SINK_STEPS = 8;

struct tFeet {
  float slip = 0.0f;  // worst travel of a sole point during one floor contact
  float sink = 0.0f;  // deepest sole point under the floor
};

// The feet over a clip (the sinking between frames as well); a looping clip's root moves on at
// `velocity` (the mover's) and contacts starting in its second of three cycles count.
tFeet measure_feet(const qomgal::AnimationTrack& t, const Ogre::Vector3& velocity, bool loop) {
  const int n = static_cast<int>(t.frame_count());
  const int total = loop ? 3 * n : n, from = loop ? n : 0, to = loop ? 2 * n : n;
  tFeet m;
  for (int foot : {LEFT_FOOT_BONE, RIGHT_FOOT_BONE}) {
    std::vector<std::array<Ogre::Vector3, 3>> p(static_cast<std::size_t>(total));
    for (int f = 0; f < total; ++f) {
      const qomgal::tPose& pose = t.poses[static_cast<std::size_t>(f % n)];
      const Ogre::Vector3 drift = velocity * (static_cast<float>(f) * t.frame_time);
      p[static_cast<std::size_t>(f)] = vtest::sole_points(pose, foot);
      for (Ogre::Vector3& q : p[static_cast<std::size_t>(f)]) q += drift;
    }
    // The game samples a clip between its frames too: a leg swinging far in
    // a frame carries the foot along an arc about the hip.
    for (int f = 0; f < (loop ? n : n - 1) * SINK_STEPS; ++f) {
      qomgal::tPose pose;
      t.sample_pose(static_cast<float>(f) * t.frame_time / static_cast<float>(SINK_STEPS), pose);
      for (const Ogre::Vector3& q : vtest::sole_points(pose, foot)) m.sink = std::max(m.sink, -q.y);
    }
    for (std::size_t k = 0; k < 3; ++k) {
      auto down = [&](int f) { return p[static_cast<std::size_t>(f)][k].y < 0.01f; };
      for (int f = from; f < to; ++f) {
        if (!down(f) || (f > from && down(f - 1))) continue;
        const Ogre::Vector3 start = p[static_cast<std::size_t>(f)][k];
        for (int g = f; g < total && down(g); ++g) {
          Ogre::Vector3 d = p[static_cast<std::size_t>(g)][k] - start;
          d.y = 0.0f;
          m.slip = std::max(m.slip, d.length());
        }
      }
    }
  }
  return m;
}

bool is_locomotion(const qomgal::AnimationTrack* t, Ogre::Vector3* velocity) {
  for (const auto& s : parametrics().locomotion_configuration->samples)
    if (s.resource->track == t) {
      *velocity = Ogre::Vector3(s.direction.x, 0.0f, s.direction.y);
      return true;
    }
  return false;
}

}  // namespace

TEST(MotionContent, EverySpaceAndCategoryHasClips) {
  const tMovementParametrics& p = parametrics();
  EXPECT_GE(vtest::staged_clips().size(), 85u);
  // Locomotion: every set has clips standing and moving, and all four limits.
  std::map<int, int> moving, standing;
  for (const auto& s : p.locomotion_configuration->samples)
    (s.direction.isZeroLength() ? standing : moving)[s.locomotion_set]++;
  for (int set = 0; set < LOCOMOTION_SET_COUNT; ++set) {
    EXPECT_GE(moving[set], 2) << "set " << set;
    EXPECT_EQ(standing[set], 1) << "set " << set;
    const tSpeedLimits& l = p.locomotion_configuration->speed_limits[static_cast<std::size_t>(set)];
    EXPECT_TRUE(l.forward_given && l.backward_given && l.side_given && l.turn_given)
        << "set " << set;
  }
  EXPECT_GE(p.locomotion_configuration->idle_variations.size(), 2u);
  // Throwing: each evaluator accepts some sample.
  const tThrowingWish wish{0.0f, 0.0f, 0.0f, 9.0f};
  using E = DefaultAnimationEvaluators;
  const ThrowingMotionSpace::Evaluator evaluators[] = {
      E::SimplePassingAnimationEvaluator{wish}, E::SimpleThrowingAnimationEvaluator{wish},
      E::SimpleJumpThrowingAnimationEvaluator{wish}};
  for (const auto& e : evaluators) {
    const auto* s = p.throwing->find_best_sample(e);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(e(*s), 0.0f);
  }
  // Catch classes 1, 2, 4 and 8; defensive blocks of class 2.
  for (int bit : {1, 2, 4, 8}) {
    const auto& leaves = p.catching->leaves();
    EXPECT_TRUE(std::any_of(leaves.begin(), leaves.end(),
                            [bit](const auto& l) { return (l->class_mask & bit) != 0; }))
        << "class " << bit;
  }
  const auto& blocks = p.defensive_blocking->leaves();
  EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(),
                          [](const auto& l) { return (l->class_mask & 2) != 0; }));
  // Saves of keepers (and their feint reactions) and defenders' blocks.
  EXPECT_NE(p.keeper_block->find_best_sample(E::make_keeper_hold_evaluator(Ogre::Vector2(1, 0))),
            nullptr);
  EXPECT_NE(p.keeper_block->find_best_sample(
                E::SimpleDefenderBlockAnimationEvaluator{Ogre::Vector2(0, 1)}),
            nullptr);
  const auto& saves = p.keeper_block->samples();
  EXPECT_TRUE(std::any_of(saves.begin(), saves.end(), [](const auto& s) { return s->try_block; }));
  // Holds with and without a foul.
  std::set<int> fouls;
  for (const auto& s : p.holding->samples()) fouls.insert(s->foul);
  EXPECT_TRUE(fouls.count(HF_NONE) && fouls.count(HF_DEFENSIVE));
}

TEST(MotionContent, EveryFixedClipNameExists) {
  const tMovementParametrics& p = parametrics();
  for (const char* name : {"deke_left_to_right", "deke_right_to_left", "free_kick_tw_idle"}) {
    const auto* s = p.string_selection->find_sample(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->resource->track->name, name) << "the clip's own name is its file's";
  }
  std::set<std::string> free_kick;
  for (const auto& s : p.free_kick->samples()) free_kick.insert(s->resource->track->name);
  for (const char* name : {"free_kick_prepare", "free_kick_stand_idle", "free_kick_throw_stand",
                           "free_kick_deke_stand_1", "free_kick_deke_stand_2",
                           "free_kick_deke_liftedleg", "free_kick_throw_lifted"})
    EXPECT_TRUE(free_kick.count(name)) << name;
  for (const auto& s : p.free_kick->samples()) {
    const std::string& name = s->resource->track->name;
    const bool throws = name.find("_throw_") != std::string::npos;
    EXPECT_EQ(s->has_throw_annotation(), throws) << name;
    if (name != "free_kick_prepare" && name != "free_kick_stand_idle") {
      EXPECT_NE(first(*s->resource->track, ANNOUNCE_THROW), nullptr) << name << " tells the keeper";
    }
    EXPECT_EQ(s->lifted, name == "free_kick_deke_liftedleg") << name;
  }
}

// Feet stay put on the floor (under 2 cm per contact) and never sink 1 cm,
// at a frame or between two;
// the worst of each is printed for the record.
TEST(MotionContent, FeetStayOnTheFloor) {
  float worst_slip = 0.0f, worst_sink = 0.0f;
  std::string slip_clip, sink_clip;
  for (const qomgal::AnimationTrack* t : vtest::staged_clips()) {
    Ogre::Vector3 velocity = Ogre::Vector3::ZERO;
    const bool loop = is_locomotion(t, &velocity);
    const tFeet m = measure_feet(*t, velocity, loop);
    EXPECT_LT(m.slip, 0.02f) << t->name;
    EXPECT_LT(m.sink, 0.01f) << t->name;
    if (m.slip > worst_slip) {
      worst_slip = m.slip;
      slip_clip = t->name;
    }
    if (m.sink > worst_sink) {
      worst_sink = m.sink;
      sink_clip = t->name;
    }
  }
  std::cout << "worst slip " << worst_slip * 100.0f << " cm (" << slip_clip
            << "), worst penetration " << worst_sink * 100.0f << " cm (" << sink_clip << ")\n";
}

// A jumper comes to rest where he lands: from a clip's landing on, while
// all sole points of both feet are down, the root stays within 1 cm of
// where it was when they came down (a body drifting on over planted feet
// glides across the floor in a match).
TEST(MotionContent, ALandingHoldsTheRootStill) {
  float worst = 0.0f;
  std::string worst_clip;
  int landings = 0;
  for (const qomgal::AnimationTrack* t : vtest::staged_clips()) {
    const qomgal::tAnnotation* land = first(*t, LAND_ON_FEET);
    if (!land) continue;
    ++landings;
    auto both_down = [&](const qomgal::tPose& pose) {
      for (int foot : {LEFT_FOOT_BONE, RIGHT_FOOT_BONE})
        for (const Ogre::Vector3& q : vtest::sole_points(pose, foot))
          if (q.y >= 0.01f) return false;
      return true;
    };
    float most = 0.0f;
    bool down = false;
    Ogre::Vector3 from;
    for (std::size_t f = 0; f < t->poses.size(); ++f) {
      const qomgal::tPose& pose = t->poses[f];
      if (static_cast<float>(f) * t->frame_time < land->start || !both_down(pose)) {
        down = false;
        continue;
      }
      if (!down) from = pose.root_position;
      down = true;
      const Ogre::Vector3 d = pose.root_position - from;
      most = std::max(most, Ogre::Vector2(d.x, d.z).length());
    }
    EXPECT_LE(most, 0.01f) << t->name << ": the root travels " << most * 100.0f
                           << " cm on both feet after the landing";
    if (most > worst) {
      worst = most;
      worst_clip = t->name;
    }
  }
  EXPECT_GE(landings, 8);
  std::cout << landings << " landings: the root travels at most " << worst * 100.0f
            << " cm on both feet (" << worst_clip << ")\n";
}

// Knees and elbows bend the human way and no further than a body can.
TEST(MotionContent, JointsStayWithinHumanLimits) {
  for (const qomgal::AnimationTrack* t : vtest::staged_clips()) {
    for (const qomgal::tPose& pose : t->poses) {
      for (int upper : {3, 8, 15, 19}) {  // thighs, then upper arms
        const bool leg = upper == 3 || upper == 8;
        const Ogre::Vector3 a = vtest::scaled_point(pose, upper),
                            b = vtest::scaled_point(pose, upper + 1),
                            c = vtest::scaled_point(pose, upper + 2);
        const Ogre::Vector3 u = (b - a).normalisedCopy(), v = (c - b).normalisedCopy();
        const float bend =
            Ogre::Radian(std::acos(std::clamp(u.dotProduct(v), -1.0f, 1.0f))).valueDegrees();
        EXPECT_LE(bend, leg ? 155.0f : 150.0f) << t->name << " bone " << upper;
        qomgal::tTransform frame;
        qomgal::compute_model_space_pose(pose, frame, static_cast<std::uint16_t>(upper),
                                         vtest::player_bone_table());
        // In the upper segment's frame a knee folds the shank back (-z), an
        // elbow folds the forearm forward (+z).
        const float z = (frame.orientation.Inverse() * v).z;
        if (bend > 10.0f) {
          EXPECT_TRUE(leg ? z < 0.05f : z > -0.05f) << t->name << " bone " << upper;
        }
      }
    }
  }
}

TEST(MotionContent, LoopsCloseAndStepOncePerCycle) {
  for (const auto& s : parametrics().locomotion_configuration->samples) {
    const qomgal::AnimationTrack& t = *s.resource->track;
    const bool moving = !s.direction.isZeroLength();
    EXPECT_EQ(count(t, LEFT_FOOT), moving ? 1 : 0) << t.name;
    EXPECT_EQ(count(t, RIGHT_FOOT), moving ? 1 : 0) << t.name;
    if (moving) {
      EXPECT_NEAR(s.speed, s.direction.length() * t.length, 1e-3f)
          << t.name << ": travel per cycle";
    }
    // The jump from the last frame to the first is no bigger than the
    // largest between neighbours inside the cycle.
    const std::size_t n = t.frame_count();
    float inner = 0.0f, seam = 0.0f;
    for (std::size_t f = 0; f < n; ++f)
      for (int bone = 1; bone < 24; ++bone) {
        const float d = vtest::scaled_point(t.poses[f], bone)
                            .distance(vtest::scaled_point(t.poses[(f + 1) % n], bone));
        (f + 1 == n ? seam : inner) = std::max(f + 1 == n ? seam : inner, d);
      }
    EXPECT_LE(seam, inner * 1.25f + 0.005f) << t.name;
  }
}

TEST(MotionContent, ThrowsReleaseInsideTheirClips) {
  for (const auto& s : parametrics().throwing->samples()) {
    const qomgal::AnimationTrack& t = *s->resource->track;
    const qomgal::tAnnotation* release = first(t, THROW_BALL);
    ASSERT_NE(release, nullptr) << t.name;
    EXPECT_GT(release->start, 0.0f);
    EXPECT_LT(release->end, t.length) << t.name;
    if (!s->pass) {
      const qomgal::tAnnotation* announce = first(t, ANNOUNCE_THROW);
      ASSERT_NE(announce, nullptr) << t.name;
      EXPECT_LT(announce->start, release->start) << t.name;
    }
    if (s->jump) {
      EXPECT_GT(first(t, LAND_ON_FEET)->start, release->start) << t.name;
    }
  }
  for (const auto& l : parametrics().catching->leaves()) {
    if (!(l->class_mask & (4 | 8))) continue;
    const qomgal::AnimationTrack& t = *l->resource->track;
    const qomgal::tAnnotation* caught = first(t, CATCH_BALL);
    const qomgal::tAnnotation* release = first(t, THROW_BALL);
    ASSERT_TRUE(caught && release) << t.name;
    EXPECT_GE(release->start, caught->start + 2.0f * TICK - 1e-4f) << t.name;
    EXPECT_LT(release->end, t.length) << t.name;
    if (l->class_mask & 8) {
      EXPECT_NE(dynamic_cast<const tTrajectoryDependantMotionSpaceLeafNodeExtensionDataPass*>(
                    l->extension.get()),
                nullptr)
          << t.name;
    }
  }
}

// The ball bone lies in its box at CATCH_BALL; the box is centred on it
// where the hands hold the ball the game took, 1.5 ticks later (at
// CATCH_BALL in catches thrown or passed on at once). The worst distance
// from the centre is printed for the record.
TEST(MotionContent, HandsMeetTheBallInsideTheCatchBoxes) {
  float worst = 0.0f;
  std::string worst_clip;
  int floor_grabs = 0;  // free-ball boxes reaching the floor, where a resting ball lies
  for (const auto& l : parametrics().catching->leaves()) {
    const qomgal::AnimationTrack& t = *l->resource->track;
    const qomgal::tAnnotation* caught = first(t, CATCH_BALL);
    ASSERT_NE(caught, nullptr) << t.name;
    EXPECT_GE(caught->start, l->begin_time) << t.name;
    EXPECT_LE(caught->start, l->end_time) << t.name;
    qomgal::tPose pose;
    t.sample_pose(caught->start, pose);
    const Ogre::Vector3 ball = vtest::scaled_point(pose, BALL_BONE);
    ASSERT_EQ(l->volumes.size(), 1u) << t.name;
    EXPECT_TRUE(l->volumes[0].contains(ball)) << t.name;
    const bool on_at_once = (l->class_mask & (4 | 8)) != 0;
    t.sample_pose(on_at_once ? caught->start : caught->start + 1.5f / 30.0f, pose);
    const float miss = vtest::scaled_point(pose, BALL_BONE).distance(l->volumes[0].getCenter());
    EXPECT_LE(miss, 0.01f) << t.name;
    if (miss > worst) {
      worst = miss;
      worst_clip = t.name;
    }
    if ((l->class_mask & 2) && l->volumes[0].getMinimum().y < 0.05f) ++floor_grabs;
  }
  EXPECT_GT(floor_grabs, 0);
  for (const auto& l : parametrics().defensive_blocking->leaves()) {
    const qomgal::AnimationTrack& t = *l->resource->track;
    qomgal::tPose pose;
    t.sample_pose(0.5f * (l->begin_time + l->end_time), pose);
    const Ogre::Vector3 hands =
        (vtest::scaled_point(pose, BALL_BONE) +
         vtest::scaled_point(pose, LEFT_HAND_BONE,
                             Ogre::Vector3(0, -0.1f, 0.03f) / vtest::REFERENCE_SCALE)) *
        0.5f;
    EXPECT_TRUE(l->volumes[0].contains(hands)) << t.name;
  }
  std::cout << "worst catch-box miss " << worst * 100.0f << " cm (" << worst_clip << ")\n";
}

// A planted foot moves back at the speed its clip states (its travel per
// cycle over the cycle's length), within 2 %, so that the mover, which
// carries the body at that speed, keeps it where it came down: over every
// contact of a sole point in a moving locomotion clip, straight, sideways
// and diagonal, the travel against the clip's direction over the time down.
TEST(MotionContent, PlantedFeetMoveAtTheClipsSpeed) {
  float worst = 0.0f;
  std::string worst_clip;
  int clips = 0;
  for (const auto& s : parametrics().locomotion_configuration->samples) {
    if (s.direction.isZeroLength()) continue;
    const qomgal::AnimationTrack& t = *s.resource->track;
    const int n = static_cast<int>(t.frame_count());
    const Ogre::Vector3 along = Ogre::Vector3(s.direction.x, 0.0f, s.direction.y).normalisedCopy();
    const float stated = s.speed / t.length;
    float travel = 0.0f, time = 0.0f;
    for (int foot : {LEFT_FOOT_BONE, RIGHT_FOOT_BONE}) {
      std::vector<std::array<Ogre::Vector3, 3>> p(static_cast<std::size_t>(3 * n));
      for (int f = 0; f < 3 * n; ++f)
        p[static_cast<std::size_t>(f)] =
            vtest::sole_points(t.poses[static_cast<std::size_t>(f % n)], foot);
      auto down = [&](int f, std::size_t k) { return p[static_cast<std::size_t>(f)][k].y < 0.01f; };
      for (std::size_t k = 0; k < 3; ++k)
        for (int f = n; f < 2 * n; ++f) {
          if (!down(f, k) || down(f - 1, k)) continue;
          int g = f;
          while (g + 1 < 3 * n && down(g + 1, k)) ++g;
          travel -= (p[static_cast<std::size_t>(g)][k] - p[static_cast<std::size_t>(f)][k])
                        .dotProduct(along);
          time += static_cast<float>(g - f) * t.frame_time;
        }
    }
    ASSERT_GT(time, 0.0f) << t.name << " never puts a foot down";
    ++clips;
    const float off = std::fabs(travel / time / stated - 1.0f);
    EXPECT_LE(off, 0.02f) << t.name << ": the planted foot at " << travel / time
                          << " m/s, the clip states " << stated;
    if (off > worst) {
      worst = off;
      worst_clip = t.name;
    }
  }
  EXPECT_GE(clips, 50);
  std::cout << clips << " moving gaits: a planted foot at most " << worst * 100.0f
            << " % off its clip's speed (" << worst_clip << ")\n";
}
