/*
 * Drives a SlideController around a stub playback and checks who carries the root. During a slide
 * the controller blends from the playback's ground placement to the target; once the time is up it
 * passes the target to the playback through continue_from() and reports finished. From then on the
 * ground placement is the playback's own. The stub records the last placement it was given and how
 * often it was advanced, which lets the tests see the hand-over.
 */
#include "TestSupport.h"

#include <qomgal/SlideController.h>

#include <gtest/gtest.h>

using namespace qomgal;
using vtest::near;
using vtest::StubPlayback;

TEST(SlideController, SlidesSmoothlyThenHandsOver) {
  StubPlayback wrapped(2.0f, Ogre::Vector3(1, 0, 1));
  SlideController slide(&wrapped);
  const tTransform target(Ogre::Vector3(5, 0, 1),
                          Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
  slide.slide_to(target, 0.5f);
  EXPECT_TRUE(near(slide.slide_start.position, Ogre::Vector3(1, 0, 1)))
      << "starts where the playback is";

  slide.advance(0.25f);
  // After 0.25 of 0.5 s the position is midway between x = 1 and x = 5. Both a straight and a
  // symmetric eased blend give 3 here, so the exact curve is not fixed by this check.
  EXPECT_TRUE(near(slide.get_ground_transform().position, Ogre::Vector3(3, 0, 1)))
      << "halfway at half time";
  EXPECT_TRUE(near(slide.get_ground_transform().orientation,
                   Ogre::Quaternion(Ogre::Degree(45), Ogre::Vector3::UNIT_Y)));
  EXPECT_FALSE(slide.finished);
  EXPECT_FLOAT_EQ(slide.get_time(), 0.25f);

  // While sliding the pose root is the slid transform, whatever the weight.
  tPose pose;
  slide.evaluate(pose, 0.3f);
  EXPECT_TRUE(near(pose.root_position, Ogre::Vector3(3, 0, 1)));

  slide.advance(0.25f);
  EXPECT_TRUE(slide.finished);
  EXPECT_TRUE(near(wrapped.continued_from.position, target.position));
  EXPECT_TRUE(near(wrapped.continued_from.orientation, target.orientation));
  EXPECT_TRUE(near(slide.get_ground_transform().position, wrapped.get_ground_transform().position))
      << "after the hand-over the playback carries the root";
  // The wrapped playback is advanced during the slide too, so its animation keeps running while
  // the root is being moved.
  EXPECT_EQ(wrapped.advances, 2);
  EXPECT_FLOAT_EQ(slide.get_length(), 2.0f);
}

TEST(SlideController, AnUntouchedControllerLeavesThePlaybackWhereItIs) {
  StubPlayback wrapped(2.0f, Ogre::Vector3(7, 0, -3));
  SlideController slide(&wrapped);
  slide.advance(0.1f);
  EXPECT_TRUE(near(wrapped.continued_from.position, Ogre::Vector3::ZERO))
      << "no hand-over happened";
  EXPECT_TRUE(near(slide.get_ground_transform().position, Ogre::Vector3(7, 0, -3)));
  tPose pose;
  slide.evaluate(pose, 1.0f);
  EXPECT_TRUE(near(pose.root_position, Ogre::Vector3(7, 0, -3)));

  slide.slide_to(tTransform(Ogre::Vector3(7, 0, 0), Ogre::Quaternion::IDENTITY), 1.0f);
  // reset() drops the slide that was just begun, so the next step leaves the ground at the
  // playback's own z of -3 and does not move it towards 0.
  slide.reset();
  slide.advance(0.1f);
  EXPECT_TRUE(near(slide.get_ground_transform().position, Ogre::Vector3(7, 0, -3)))
      << "reset: no slide again";
}

TEST(SlideController, PlacementAndContinuation) {
  StubPlayback wrapped(2.0f, Ogre::Vector3(1, 0, 0));
  SlideController slide(&wrapped);
  slide.set_root_transform(tTransform(Ogre::Vector3(2, 0, 2), Ogre::Quaternion::IDENTITY));
  EXPECT_TRUE(near(slide.get_root_transform().position, Ogre::Vector3(2, 0, 2)));
  // With no slide time to wait for, a step of zero length is enough to hand the placement over.
  slide.advance(0.0f);
  EXPECT_TRUE(slide.finished);
  EXPECT_TRUE(near(wrapped.continued_from.position, Ogre::Vector3(2, 0, 2)));

  // Sliding again: continue_from moves the slid placement by the offset
  // between the target and the current ground placement.
  slide.slide_to(tTransform(Ogre::Vector3(4, 0, 2), Ogre::Quaternion::IDENTITY), 1.0f);
  // No time has passed since slide_to(), so the placement comes out at the given (3, 0, 2) and not
  // at the slide's target (4, 0, 2).
  slide.continue_from(tTransform(Ogre::Vector3(3, 0, 2), Ogre::Quaternion::IDENTITY));
  EXPECT_TRUE(near(slide.get_root_transform().position, Ogre::Vector3(3, 0, 2)));
}

TEST(SlideController, ContinuingAfterTheHandOverPlacesTheGroundThere) {
  // The wrapped playback has moved on since the slide ended: the new
  // placement must land on the target, not on target + (slide end - ground).
  StubPlayback wrapped(2.0f, Ogre::Vector3(6, 0, 1));
  SlideController slide(&wrapped);
  slide.slide_to(tTransform(Ogre::Vector3(2, 0, 2), Ogre::Quaternion::IDENTITY), 0.1f);
  // One step longer than the whole slide must finish it as well; the time need not land exactly on
  // the end.
  slide.advance(0.2f);
  ASSERT_TRUE(slide.finished);
  const tTransform there(Ogre::Vector3(-3, 0, 4),
                         Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Y));
  slide.continue_from(there);
  EXPECT_TRUE(near(wrapped.continued_from.position, there.position));
  EXPECT_TRUE(near(wrapped.continued_from.orientation, there.orientation));
  EXPECT_TRUE(slide.finished) << "the playback keeps the root";
}
