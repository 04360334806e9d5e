// The motion spaces' searches against the generated clips: each throw, catch,
// keeper save and hold is found where its clip says.

#include "MovementTestSupport.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "movement/MovementEnums.h"

#include <OgreMath.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace ov::movement;
using E = DefaultAnimationEvaluators;

namespace {

const tMovementParametrics& search_parametrics() {
  return vtest::staged_parametrics();
}

ThrowingMotionSpace::Evaluator evaluator_for(const ThrowingMotionSpace::AnimationSample& s,
                                             const tThrowingWish& w) {
  if (s.pass) return E::SimplePassingAnimationEvaluator{w};
  if (s.jump) return E::SimpleJumpThrowingAnimationEvaluator{w};
  return E::SimpleThrowingAnimationEvaluator{w};
}

}  // namespace

// A thrower heading along some court direction who wants a throw at a target
// gets the clip whose measured throw matches: the wish is built the game's
// way from court vectors (target minus thrower).
TEST(MotionSearch, EachThrowIsFoundForItsOwnTarget) {
  for (const auto& s : search_parametrics().throwing->samples()) {
    const float heading = 0.6f;  // court angle the thrower faces and moves along
    const Ogre::Vector2 facing(std::cos(heading), std::sin(heading));
    const float speed = s->move_direction.length();
    const float angle = heading + s->direction_angle;
    const Ogre::Vector2 target =
        Ogre::Vector2(std::cos(angle), std::sin(angle)) * s->direction.length();
    const tThrowingWish w = ThrowingMotionSpace::make_wish(facing, target, facing * speed);
    const auto* found = search_parametrics().throwing->find_best_sample(evaluator_for(*s, w));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->resource->track->name, s->resource->track->name);
    EXPECT_NEAR(ThrowingMotionSpace::rate_sample(*found, w), 1.0f, 1e-3f);
  }
}

// For every catch leaf: a ball flying through the point its clip's hands
// close on, at the step its window opens on, is found with that class, and
// the catcher placed where the space says has the ball in his hands.
TEST(MotionSearch, EachCatchIsFoundWhereItsClipCatches) {
  const TrajectoryDependantMotionSpace& space = *search_parametrics().catching;
  std::map<int, int> found_per_class;
  for (const auto& leaf : space.leaves()) {
    const Ogre::Vector3 catcher(-3.0f, 0.0f, 7.0f);
    const Ogre::Quaternion facing(Ogre::Radian(0.8f), Ogre::Vector3::UNIT_Y);
    const int k = static_cast<int>(std::ceil(leaf->begin_time * 30.0f + 0.01f));
    const Ogre::Vector3 centre = leaf->volumes[0].getCenter();
    // The ball comes in level from 10 m in front of the box at 15 m/s.
    std::vector<Ogre::Vector3> path;
    for (int i = 0; i < 60; ++i)
      path.push_back(catcher +
                     facing * (centre + Ogre::Vector3(0, 0, 0.5f * static_cast<float>(k - i))));
    std::vector<tMotionCandidate> candidates;
    space.find_motions(catcher, facing, path.data(), static_cast<int>(path.size()), 5.0f,
                       leaf->class_mask, candidates);
    TrajectoryDependantMotionSpace::sort_candidates(candidates);
    ASSERT_FALSE(candidates.empty()) << leaf->resource->track->name;
    const tMotionCandidate& best = candidates.front();
    EXPECT_FLOAT_EQ(best.distance, 0.0f) << leaf->resource->track->name;
    // The chosen clip's ball point, played from the candidate's place,
    // is the ball's point at that step.
    const Ogre::Vector3 at = path[static_cast<std::size_t>(std::lround(best.time * 30.0f))];
    const Ogre::Vector3 hands =
        best.position + best.orientation * best.leaf->volumes[0].getCenter();
    EXPECT_NEAR(hands.x, at.x, 1e-3f) << leaf->resource->track->name;
    EXPECT_NEAR(hands.z, at.z, 1e-3f) << leaf->resource->track->name;
    EXPECT_NEAR(hands.y, at.y, best.leaf->volumes[0].getHalfSize().y)
        << leaf->resource->track->name;
    found_per_class[leaf->class_mask]++;
  }
  for (int bit : {1, 2, 4, 8}) EXPECT_GT(found_per_class[bit], 0) << "class " << bit;
}

// The keeper's save for each of the goal's nine sectors (x across towards
// his left, y up, sector centres at -1, 0, 1) is the clip made for it.
TEST(MotionSearch, KeeperSavesCoverTheGoalsSectors) {
  const struct {
    float x, y;
    const char* clip;
  } sectors[] = {
      {1, 1, "keeper_block_tl"},  {0, 1, "keeper_block_t"},  {-1, 1, "keeper_block_tr"},
      {1, 0, "keeper_block_l"},   {0, 0, "keeper_block_c"},  {-1, 0, "keeper_block_r"},
      {1, -1, "keeper_block_bl"}, {0, -1, "keeper_block_b"}, {-1, -1, "keeper_block_br"}};
  for (const auto& s : sectors) {
    Ogre::Vector2 wanted(s.x, s.y);
    if (!wanted.isZeroLength()) wanted.normalise();
    const auto* save =
        search_parametrics().keeper_block->find_best_sample(E::make_keeper_hold_evaluator(wanted));
    ASSERT_NE(save, nullptr) << s.clip;
    EXPECT_EQ(save->resource->track->name, s.clip);
    EXPECT_GT(save->block_time, 0.0f);
    EXPECT_LT(save->block_time, save->resource->track->length);
  }
}

// A held player standing where a hold clip's OpponentMover starts, facing
// the holder, is found with that pair, of the right foul.
TEST(MotionSearch, HoldPairsAreFoundWhereTheHeldPlayerStands) {
  const float pi = 3.14159265f;
  for (const auto& s : search_parametrics().holding->samples()) {
    qomgal::tPose start;
    s->holder_resource->track->sample_pose(0.0f, start);
    const Ogre::Vector3 mover = vtest::scaled_point(start, 23);
    const Ogre::Vector2 at(mover.x, mover.z);
    const auto* found = search_parametrics().holding->find_best_sample(
        E::FindHoldMotion{HoldMotionSpace::make_wish(pi, at, s->foul)});
    ASSERT_NE(found, nullptr) << s->holder_resource->track->name;
    EXPECT_EQ(found, s.get()) << s->holder_resource->track->name;
    EXPECT_EQ(
        found->held_resource->track->name.substr(0, found->held_resource->track->name.size() - 5),
        found->holder_resource->track->name.substr(0,
                                                   found->holder_resource->track->name.size() - 7));
    // Face to face: the held body's root stays put while the holder's
    // OpponentMover carries it.
    for (const qomgal::tPose& pose : s->held_resource->track->poses)
      ASSERT_EQ(pose.root_position, Ogre::Vector3::ZERO) << s->held_resource->track->name;
  }
}
