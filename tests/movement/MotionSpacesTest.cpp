// The motion spaces on small clips made in memory: ratings, searches and the
// edge cases of their choices.

#include "MovementTestSupport.h"
#include "engine/BallTrajectory.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "movement/FreeKickMotionSpace.h"
#include "movement/MovementEnums.h"

#include <OgreMath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

using namespace ov::movement;

namespace {

// Owns the tracks that the spaces in a test refer to by raw pointer. Because each track sits in
// its own unique_ptr, the pointers that add returns stay good when the vector grows. Each test
// declares its tClips before its space, so the space is destroyed first and never outlives its
// tracks.
struct tClips {
  std::vector<std::unique_ptr<qomgal::AnimationTrack>> tracks;
  qomgal::AnimationTrack* add(const std::string& name,
                              std::vector<std::pair<int, float>> events = {}) {
    tracks.push_back(vtest::make_clip(name, 30, events));
    return tracks.back().get();
  }
};

}  // namespace

TEST(ThrowingMotionSpace, RatesDirectionSpeedAndDistance) {
  tClips clips;
  ThrowingMotionSpace space;
  space.add_sample(clips.add("t", {{THROW_BALL, 0.5f}}), nullptr, false, false,
                   Ogre::Vector2(10, 0), Ogre::Vector2(0, 0));
  const auto& s = *space.samples()[0];
  EXPECT_FLOAT_EQ(s.throw_time, 0.5f);
  // The sample throws 10 m along its own movement axis from a standstill, so this wish has no
  // error in angle, speed or distance and rates the full 1.
  tThrowingWish w{0.0f, 0.0f, 0.0f, 10.0f};
  EXPECT_FLOAT_EQ(ThrowingMotionSpace::rate_sample(s, w), 1.0f) << "the sample's own wish";
  // The 1.25 m error costs 1, and the rating is 1 / (1 + cost), which gives 0.5.
  w.distance = 11.25f;  // 0.8 * 1.25 = 1, to the power 1.5 still 1
  EXPECT_FLOAT_EQ(ThrowingMotionSpace::rate_sample(s, w), 0.5f);
  // Now the distance is right and the other errors simply add up: 0.5 rad of angle and 2 m/s of
  // speed give 1 / (1 + 0.5 + 2).
  w = {0.0f, 0.5f, 2.0f, 10.0f};
  EXPECT_FLOAT_EQ(ThrowingMotionSpace::rate_sample(s, w), 1.0f / 3.5f);
  // The wish: target angle relative to the movement, or to the fallback
  // when standing.
  const tThrowingWish standing = ThrowingMotionSpace::make_wish(
      Ogre::Vector2(0, 1), Ogre::Vector2(-3, 0), Ogre::Vector2(0.05f, 0));
  // A speed of 0.05 counts as standing, so the angle runs from the fallback (0, 1) to the target
  // on -x, a quarter turn. Measured from the tiny movement along +x it would be a half turn.
  EXPECT_NEAR(standing.relative_angle, 3.14159265f * 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(standing.distance, 3.0f);
  const tThrowingWish moving =
      ThrowingMotionSpace::make_wish(Ogre::Vector2(0, 1), Ogre::Vector2(0, 4), Ogre::Vector2(2, 0));
  // Fallback and target both point along +y here, so an angle taken from the fallback would be 0.
  // The quarter turn shows that the movement along +x is the reference.
  EXPECT_NEAR(moving.relative_angle, 3.14159265f * 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(moving.speed, 2.0f);
}

TEST(ThrowingMotionSpace, EvaluatorsKeepToTheirCategory) {
  tClips clips;
  ThrowingMotionSpace space;
  // A throwing clip must carry a THROW_BALL event, since its release time is read from there. The
  // refused clip leaves no sample behind: the search below still sees an empty space, and
  // samples()[0] is later jump_a.
  EXPECT_THROW(space.add_sample(clips.add("no_release"), nullptr, false, false, Ogre::Vector2(1, 0),
                                Ogre::Vector2::ZERO),
               Ogre::ItemIdentityException);
  EXPECT_EQ(space.find_best_sample(DefaultAnimationEvaluators::SimplePassingAnimationEvaluator{}),
            nullptr)
      << "an empty space";
  space.add_sample(clips.add("jump_a", {{THROW_BALL, 0.4f}}), nullptr, false, true,
                   Ogre::Vector2(9, 0), Ogre::Vector2::ZERO);
  space.add_sample(clips.add("jump_b", {{THROW_BALL, 0.4f}}), nullptr, false, true,
                   Ogre::Vector2(0, 9), Ogre::Vector2::ZERO);
  // Fits jump_b exactly: 9 m at a quarter turn. jump_a throws straight ahead, so it is 1.57 rad
  // off and rates about 0.39.
  const tThrowingWish w{0.0f, 1.5707963f, 0.0f, 9.0f};
  // Only jump throws: the plain evaluator rejects all and the first comes back.
  const auto* first =
      space.find_best_sample(DefaultAnimationEvaluators::SimpleThrowingAnimationEvaluator{w});
  EXPECT_EQ(first, space.samples()[0].get());
  const auto* best =
      space.find_best_sample(DefaultAnimationEvaluators::SimpleJumpThrowingAnimationEvaluator{w});
  // The winner is the second sample, so it was chosen by its rating and not by the fallback to the
  // first one.
  EXPECT_EQ(best, space.samples()[1].get());
  // An empty std::function throws when it is called, and the space has to hold samples for that
  // call to happen, so this check comes after the clips are added.
  EXPECT_THROW(space.find_best_sample(ThrowingMotionSpace::Evaluator()), std::bad_function_call);
  // The pass clips' mean release: none yet, then only the passes count.
  EXPECT_FLOAT_EQ(space.get_mean_pass_release(), 0.0f);
  space.add_sample(clips.add("pass_a", {{THROW_BALL, 0.2f}}), nullptr, true, false,
                   Ogre::Vector2(5, 0), Ogre::Vector2::ZERO);
  space.add_sample(clips.add("pass_b", {{THROW_BALL, 0.3f}}), nullptr, true, false,
                   Ogre::Vector2(0, 5), Ogre::Vector2::ZERO);
  // (0.2 + 0.3) / 2. Had the two jump throws at 0.4 s counted as well, the mean would be 0.325.
  EXPECT_FLOAT_EQ(space.get_mean_pass_release(), 0.25f);
}

TEST(KeeperBlockSpace, DirectionRatingAndChoice) {
  using E = DefaultAnimationEvaluators;
  // Two zero vectors are a match and not a degenerate case: a save at the goal's centre has no
  // direction, and its wish is zero too.
  EXPECT_FLOAT_EQ(E::rate_direction(Ogre::Vector2::ZERO, Ogre::Vector2::ZERO), 3.0f);
  EXPECT_FLOAT_EQ(E::rate_direction(Ogre::Vector2(1, 0), Ogre::Vector2(-1, 0)), -2.0f);
  EXPECT_FLOAT_EQ(E::rate_direction(Ogre::Vector2(1, 0), Ogre::Vector2(0, 1)), 0.0f);

  tClips clips;
  KeeperBlockSpace space;
  // The last two flags mark a try save and a keeper's clip. The direction has length 2 on purpose,
  // for the normalising check below.
  space.add_sample(clips.add("try", {{KEEPER_BLOCK_BALL, 0.2f}}), nullptr, Ogre::Vector2(2, 0),
                   true, true);
  EXPECT_EQ(space.find_best_sample(E::make_keeper_hold_evaluator(Ogre::Vector2(1, 0))), nullptr)
      << "try saves only";
  EXPECT_FLOAT_EQ(space.samples()[0]->hold_direction.x, 1.0f) << "normalised";
  space.add_sample(clips.add("up", {{KEEPER_BLOCK_BALL, 0.3f}}), nullptr, Ogre::Vector2(0, 1),
                   false, true);
  space.add_sample(clips.add("side"), nullptr, Ogre::Vector2(1, 0), false, true);
  // Same direction as "up" but not a keeper's clip, so the searches below must tell the two apart
  // by the flag and not by the rating.
  space.add_sample(clips.add("defender"), nullptr, Ogre::Vector2(0, 1), false, false);
  EXPECT_FLOAT_EQ(space.samples()[2]->block_time, 0.5f) << "no annotation: half the clip";
  // The wish is nearly straight up and is not normalised. "up" lies closest to it, while "side"
  // shares just the small 0.1 part.
  EXPECT_EQ(space.find_best_sample(E::make_keeper_hold_evaluator(Ogre::Vector2(0.1f, 1))),
            space.samples()[1].get());
  EXPECT_EQ(space.find_best_sample(E::make_keeper_hold_evaluator(Ogre::Vector2(0, -1))), nullptr)
      << "perpendicular and opposite directions score 0 or less";
  // "up" comes earlier and points the same way, so reaching index 3 shows that the defender's
  // evaluator passes over keeper clips.
  EXPECT_EQ(space.find_best_sample(E::SimpleDefenderBlockAnimationEvaluator{Ogre::Vector2(0, 1)}),
            space.samples()[3].get());

  StringSelectionMotionSpace strings;
  strings.add_sample("deke_left_to_right", clips.add("deke_left_to_right"), nullptr);
  EXPECT_NE(strings.find_sample("deke_left_to_right"), nullptr);
  // Names are matched exactly, including case, and an unknown name gives null, so callers must
  // check the result.
  EXPECT_EQ(strings.find_sample("Deke_left_to_right"), nullptr);
}

TEST(HoldMotionSpace, ReachAngleOrientationAndFoul) {
  tClips clips;
  HoldMotionSpace space;
  // Reach 1.5 m straight ahead (+z), facing each other, 30 degrees of tolerance.
  space.add_sample(clips.add("holder"), clips.add("held"), nullptr, Ogre::Vector2(0, 1.5f), 30, 180,
                   30, HF_NONE);
  const float pi = 3.14159265f;
  // Takes the place first, whereas make_wish takes the orientation first. Both are given relative
  // to the holder, whose forward is +z.
  auto rate = [&](Ogre::Vector2 at, float orientation, int foul) {
    return HoldMotionSpace::rate_sample(*space.samples()[0],
                                        HoldMotionSpace::make_wish(orientation, at, foul));
  };
  // The best possible rating: 1 for being allowed, plus 1 / (1 + degrees off) for the orientation,
  // here 1 / 1. How far away the held player stands does not change it as long as he is within
  // reach.
  EXPECT_FLOAT_EQ(rate(Ogre::Vector2(0, 1.4f), pi, HF_NONE), 2.0f);
  // -1 marks a refusal, well apart from the ratings of allowed holds, which lie above 1.
  EXPECT_FLOAT_EQ(rate(Ogre::Vector2(0, 1.6f), pi, HF_NONE), -1.0f) << "beyond reach";
  EXPECT_FLOAT_EQ(rate(Ogre::Vector2(0, 1.0f), pi, HF_DEFENSIVE), -1.0f) << "another foul";
  const float turned = pi - Ogre::Degree(10).valueRadians();
  // Ten degrees off the wanted half turn gives 1 + 1 / (1 + 10), about 1.09.
  EXPECT_NEAR(rate(Ogre::Vector2(0, 1.0f), turned, HF_NONE), 1.0f + 1.0f / 11.0f, 1e-4f);
  // The point is 1.02 m away, well within reach, so it is the angle of about 79 degrees from
  // straight ahead that refuses it.
  EXPECT_FLOAT_EQ(rate(Ogre::Vector2(1.0f, 0.2f), pi, HF_NONE), -1.0f) << "far to the side";
  // The mirrored place must fail as well: a signed angle tested against an upper limit alone would
  // let about -79 degrees through.
  EXPECT_FLOAT_EQ(rate(Ogre::Vector2(-1.0f, 0.2f), pi, HF_NONE), -1.0f) << "either side";
  // About 6 degrees to the side and 1 m away, inside both limits, so the search returns the
  // sample.
  EXPECT_EQ(space.find_best_sample(DefaultAnimationEvaluators::FindHoldMotion{
                HoldMotionSpace::make_wish(pi, Ogre::Vector2(0.1f, 1.0f), HF_NONE)}),
            space.samples()[0].get());
  EXPECT_EQ(hold_foul_from_name("defensive"), HF_DEFENSIVE);
  // An unknown foul name falls back to HF_NONE and raises no error.
  EXPECT_EQ(hold_foul_from_name("rough"), HF_NONE);
}

namespace {

// Builds a leaf whose single box is a cube of 0.6 m around centre, given in the catcher's frame.
// The leaf owns its playback resource but not the track, which must outlive it.
std::unique_ptr<tTrajectoryDependantMotionSpaceLeafNode> leaf(qomgal::AnimationTrack* track,
                                                              float begin, float end, int mask,
                                                              const Ogre::Vector3& centre) {
  auto l = std::make_unique<tTrajectoryDependantMotionSpaceLeafNode>();
  l->resource = std::make_unique<qomgal::AnimationPlaybackResource>(track, nullptr);
  l->begin_time = begin;
  l->end_time = end;
  l->class_mask = mask;
  l->volumes.emplace_back(centre - Ogre::Vector3(0.3f), centre + Ogre::Vector3(0.3f));
  return l;
}

// A straight flight along -z through `through` at step `k`.
std::vector<Ogre::Vector3> straight_path(const Ogre::Vector3& through, int k, int count) {
  // The ball moves 0.3 m a step, 9 m/s at 30 steps a second. With k = 9, point 0 lies 2.7 m before
  // `through` on the +z side and point 9 lies exactly on it.
  std::vector<Ogre::Vector3> p;
  for (int i = 0; i < count; ++i)
    p.push_back(through + Ogre::Vector3(0, 0, -0.3f * static_cast<float>(i - k)));
  return p;
}

}  // namespace

TEST(TrajectoryDependantMotionSpace, WindowsMergeAndLimitTheSearch) {
  tClips clips;
  TrajectoryDependantMotionSpace space;
  space.add_leaf(leaf(clips.add("a"), 0.2f, 0.5f, 1, Ogre::Vector3(0, 1.3f, 0.5f)));
  space.add_leaf(leaf(clips.add("b"), 0.4f, 0.9f, 1, Ogre::Vector3(0, 1.3f, 0.5f)));
  space.add_leaf(leaf(clips.add("c"), 1.5f, 1.6f, 2, Ogre::Vector3(0, 1.3f, 0.5f)));
  // 0.2 to 0.5 and 0.4 to 0.9 overlap and become one window, while 1.5 to 1.6 stays apart. Leaves
  // of every class share this list, as c is of class 2.
  ASSERT_EQ(space.windows().size(), 2u);
  EXPECT_FLOAT_EQ(space.windows()[0].first, 0.2f);
  EXPECT_FLOAT_EQ(space.windows()[0].second, 0.9f);
  EXPECT_EQ(space.window_test(0.1f), TrajectoryDependantMotionSpace::W_BEFORE);
  // Between two windows the answer is still "before", because a later window is to come. W_BEYOND
  // means that no window follows, so a search along the path can stop there.
  EXPECT_EQ(space.window_test(1.0f), TrajectoryDependantMotionSpace::W_BEFORE) << "in the gap";
  EXPECT_EQ(space.window_test(1.55f), TrajectoryDependantMotionSpace::W_INSIDE);
  EXPECT_EQ(space.window_test(1.7f), TrajectoryDependantMotionSpace::W_BEYOND);

  // Away from the origin and turned, so a search that forgot to bring the path into the catcher's
  // frame would miss the boxes.
  const Ogre::Vector3 catcher(4, 0, -3);
  const Ogre::Quaternion facing(Ogre::Degree(30), Ogre::Vector3::UNIT_Y);
  // The ball passes the box centre at step 9 (0.3 s).
  const Ogre::Vector3 centre = catcher + facing * Ogre::Vector3(0, 1.3f, 0.5f);
  std::vector<Ogre::Vector3> path = straight_path(centre, 9, 60);
  std::vector<tMotionCandidate> found;
  space.find_motions(catcher, facing, path.data(), static_cast<int>(path.size()), 10.0f, 1, found);
  ASSERT_FALSE(found.empty());
  TrajectoryDependantMotionSpace::sort_candidates(found);
  EXPECT_FLOAT_EQ(found[0].distance, 0.0f) << "a path point inside a box";
  EXPECT_EQ(found[0].leaf, space.leaves()[0].get()) << "the earlier leaf of two equal ones";
  for (const tMotionCandidate& c : found) {
    // The candidates must lie within the merged window of a and b, with a little slack for float
    // step times.
    EXPECT_GE(c.time, 0.2f - 1e-4f);
    EXPECT_LE(c.time, 0.9f + 1e-4f);
  }
  found.clear();
  space.find_motions(catcher, facing, path.data(), static_cast<int>(path.size()), 10.0f, 0, found);
  EXPECT_TRUE(found.empty()) << "class mask 0";
  space.find_motions(catcher, facing, path.data(), 1, 10.0f, 1, found);
  EXPECT_TRUE(found.empty()) << "one point is no path";
  // A class-2 ball passing at 1.55 s is found; one passing only after the
  // last window is not.
  path = straight_path(centre, 46, 60);
  // Step 46 is 1.53 s, inside c's window. The class mask keeps a and b out of the result.
  space.find_motions(catcher, facing, path.data(), static_cast<int>(path.size()), 10.0f, 2, found);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].leaf, space.leaves()[2].get());
  found.clear();
  path = straight_path(centre, 55, 60);
  // The limit is 0.5 m here. When c's window closes at 1.6 s, step 48, the ball is still seven
  // steps or 2.1 m short of the box's centre, too far to count.
  space.find_motions(catcher, facing, path.data(), static_cast<int>(path.size()), 0.5f, 2, found);
  EXPECT_TRUE(found.empty());
}

// The body slides to put a box's centre (where the hands meet the ball)
// under the ball but cannot rise: of two boxes a path point lies in, the one
// whose centre is nearest the ball's height wins whatever their order, and
// a smaller body's boxes lie lower and nearer in proportion.
TEST(TrajectoryDependantMotionSpace, TheHandsNearestTheBallsHeightWin) {
  tClips clips;
  TrajectoryDependantMotionSpace space;
  space.add_leaf(leaf(clips.add("chest"), 0.0f, 1.0f, 1, Ogre::Vector3(0, 1.3f, 0.5f)));
  space.add_leaf(leaf(clips.add("head"), 0.0f, 1.0f, 1, Ogre::Vector3(0, 1.8f, 0.5f)));
  // The boxes span 1.0 to 1.6 m and 1.5 to 2.1 m, so both heights lie in both boxes and the
  // midpoint 1.55 m decides. At scale 0.8 the centres drop to 1.04 and 1.44 m, so 1.52 m is 0.08 m
  // from "head" and 0.48 m from "chest".
  const struct {
    float height;  // of the ball's flight
    float scale;   // the body's against the clips'
    const char* leaf;
  } cases[] = {{1.58f, 1.0f, "head"}, {1.52f, 1.0f, "chest"}, {1.52f, 0.8f, "head"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.leaf) + " at " + std::to_string(c.height) + " m, scale " +
                 std::to_string(c.scale));
    // At step 9 the ball is over the boxes' centre line.
    const std::vector<Ogre::Vector3> path = straight_path(Ogre::Vector3(0, c.height, 0.5f), 9, 30);
    std::vector<tMotionCandidate> found;
    space.find_motions(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, path.data(),
                       static_cast<int>(path.size()), 10.0f, 1, found, c.scale);
    // Looks at the candidate for step 9 alone, since other steps may give candidates too. Times
    // are floats, so they are compared with a tolerance.
    const auto at = std::find_if(found.begin(), found.end(), [](const tMotionCandidate& m) {
      return std::fabs(m.time - 9.0f * ov::BALL_TICK) < 1e-4f;
    });
    ASSERT_NE(at, found.end());
    EXPECT_EQ(at->leaf->resource->track->name, c.leaf);
    // The body stands so that the scaled box centre is under the ball.
    EXPECT_NEAR(at->position.z, 0.5f - 0.5f * c.scale, 1e-4f);
    EXPECT_NEAR(at->position.x, 0.0f, 1e-4f);
  }
}

TEST(TrajectoryDependantMotionSpace, SearchesTheBallsPredictedFlight) {
  tClips clips;
  TrajectoryDependantMotionSpace space;
  space.add_leaf(leaf(clips.add("catch"), 0.0f, 2.0f, 1, Ogre::Vector3(0, 1.3f, 0.5f)));
  ov::tBallTrajectory flight;
  // Thrown from 8 m in front towards the catcher's chest.
  flight.recompute(Ogre::Vector3(0, 1.6f, 8.0f), Ogre::Vector3(0, 2.6f, -12.0f));
  std::vector<tMotionCandidate> found;
  // This overload takes the trajectory itself in place of an array of points.
  space.find_motions(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, flight, 1.0f, 1, found);
  ASSERT_FALSE(found.empty());
  TrajectoryDependantMotionSpace::sort_candidates(found);
  EXPECT_LT(found[0].distance, 0.3f);
  // From z = 8 to the box's centre at 0.5 is 7.5 m at 12 m/s, about 0.63 s. Under gravity alone
  // the ball is then near 1.3 m high, the centre's height. The slack allows for the box's depth.
  EXPECT_NEAR(found[0].time, 7.5f / 12.0f, 0.1f) << "when the ball reaches the box";
}

// A fit passes on leaves where they would meet the ball: at each step the
// nearest leaf it passes wins, though a nearer one it refuses meets the ball
// there; a fit that refuses all finds nothing. It is told the catcher's
// root for the leaf and the path time.
TEST(TrajectoryDependantMotionSpace, AFitPicksAmongTheLeavesMeetingTheBall) {
  // A fit that passes one chosen leaf, compared by address, and records how it was asked. The
  // records are mutable because fits is const.
  struct tOnly : tLeafFit {
    const tTrajectoryDependantMotionSpaceLeafNode* only = nullptr;
    mutable int asked = 0;
    mutable bool sane = true;
    bool fits(const tTrajectoryDependantMotionSpaceLeafNode& l, const Ogre::Vector3& position,
              const Ogre::Quaternion&, float time) const override {
      ++asked;
      // One bad call keeps sane false for good. The catcher stands at the origin, so a root far
      // from it would mean that a ball or box position had been passed instead.
      sane = sane && time >= 0.0f && position.distance(Ogre::Vector3::ZERO) < 1.5f;
      return &l == only;
    }
  };
  tClips clips;
  TrajectoryDependantMotionSpace space;
  // The ball flies through the first box's centre and past the second's edge.
  space.add_leaf(leaf(clips.add("near"), 0.0f, 2.0f, 1, Ogre::Vector3(0, 1.3f, 0.5f)));
  // Shifted 0.25 m sideways, the box reaches from x = -0.05 to 0.55, so the ball at x = 0 still
  // passes through it, but farther from its centre than from that of "near".
  space.add_leaf(leaf(clips.add("edge"), 0.0f, 2.0f, 1, Ogre::Vector3(0.25f, 1.3f, 0.5f)));
  ov::tBallTrajectory flight;
  flight.recompute(Ogre::Vector3(0, 1.6f, 8.0f), Ogre::Vector3(0, 2.6f, -12.0f));
  const struct {
    int only;   // index of the leaf the fit passes, -1 none, -2 no fit
    int found;  // index of the leaf expected, -1 none
    const char* name;
  } cases[] = {{-2, 0, "without a fit the nearest"},
               {0, 0, "the nearest passes"},
               {1, 1, "the nearest refused, the other"},
               {-1, -1, "all refused"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tOnly fit;
    // No leaf has a null address, so a null `only` refuses them all. For -2 the value does not
    // matter, because the fit is not handed over.
    fit.only = c.only >= 0 ? space.leaves()[static_cast<std::size_t>(c.only)].get() : nullptr;
    std::vector<tMotionCandidate> found;
    space.find_motions(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO, 0.1f,
                       flight, 1.0f, 1, found, c.only == -2 ? nullptr : &fit);
    if (c.found < 0) {
      EXPECT_TRUE(found.empty());
    } else {
      ASSERT_FALSE(found.empty());
      // Every candidate is checked, not just the best, because the fit must hold at each step of
      // the flight.
      for (const tMotionCandidate& m : found)
        EXPECT_EQ(m.leaf, space.leaves()[static_cast<std::size_t>(c.found)].get());
    }
    // Works both ways: a fit that is handed over must be consulted, and with none handed over the
    // counter stays at 0.
    EXPECT_EQ(fit.asked > 0, c.only != -2);
    EXPECT_TRUE(fit.sane);
  }
}

TEST(FreeKickMotionSpace, StepsThroughItsNamedClips) {
  tClips clips;
  // The argument seeds the space's own generator, which picks the feints.
  FreeKickMotionSpace space(7);
  for (const char* name : {"free_kick_prepare", "free_kick_stand_idle", "free_kick_throw_stand",
                           "free_kick_deke_stand_1", "free_kick_deke_stand_2",
                           "free_kick_deke_liftedleg", "free_kick_throw_lifted"})
    space.add_sample(clips.add(name, std::string(name).find("throw") != std::string::npos
                                         ? std::vector<std::pair<int, float>>{{THROW_BALL, 0.6f}}
                                         : std::vector<std::pair<int, float>>{}),
                     nullptr, name, std::string(name) == "free_kick_deke_liftedleg");
  EXPECT_EQ(space.find_animation(0, nullptr, false).state, "free_kick_prepare");
  // With the flag set, step 2 goes straight to the standing throw.
  EXPECT_EQ(space.find_animation(2, nullptr, true).state, "free_kick_throw_stand");
  const auto& lifted = *space.samples()[5];
  // A throw from step 4 follows the clip being played: after the lifted-leg feint comes the lifted
  // throw, so the leg's pose carries on.
  EXPECT_EQ(space.find_animation(4, &lifted, false).state, "free_kick_throw_lifted");
  EXPECT_TRUE(space.find_animation(4, nullptr, false).has_throw_annotation());
  EXPECT_FALSE(lifted.has_throw_annotation());
  // The last step is 4, and a step past it raises an error instead of wrapping round.
  EXPECT_THROW(space.find_animation(5, nullptr, false), Ogre::InvalidStateException);
  // Feints come from the space's own generator: the same seed, the same choice.
  FreeKickMotionSpace again(7);
  // Added in the same order, so that equal draws name equal clips. The tracks are shared and still
  // belong to clips.
  for (const auto& s : space.samples())
    again.add_sample(s->resource->track, nullptr, s->state, s->lifted);
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    const std::string a = space.find_animation(3, nullptr, false).state;
    // `space` has already answered steps 0, 2 and 4 and `again` has not, so those steps must not
    // draw from the generator, or the two would fall out of step here.
    EXPECT_EQ(again.find_animation(3, nullptr, false).state, a);
    seen.insert(a);
  }
  // Forty draws are ample for three feints to turn up, and with a fixed seed the outcome does not
  // vary from run to run. The set also shows that no other clip is ever offered as a feint.
  EXPECT_EQ(seen, (std::set<std::string>{"free_kick_deke_stand_1", "free_kick_deke_stand_2",
                                         "free_kick_deke_liftedleg"}));
}
