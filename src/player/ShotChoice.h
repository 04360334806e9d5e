#pragma once

#include <OgreVector2.h>

#include <cstddef>

namespace ov {

// Whether a shot from close in (nearer the goal than the back court) has a
// chance: the goal mouth seen from the shooter is wide enough, and no
// defender stands in the way of the ball to the goal, where he would block
// it. A wing in the corner with no angle, or a pivot with his defender in
// front, plays the ball back instead. Shots from the back court go over the
// block and are always on.
struct tShotView {
  float distance = 0.0f;  // metres to the middle of the goal line
  float angle = 0.0f;     // degrees between the posts, seen from the shooter
  bool lane_free = true;  // no defender between the shooter and the goal
};

// Shots from this far out are back-court shots, over the block.
constexpr float CLOSE_SHOT_DISTANCE = 9.0f;
// The narrowest goal mouth worth a close shot, in degrees.
constexpr float CLOSE_SHOT_ANGLE = 9.0f;

// What the shooter at `at` sees of the goal whose goal line's middle is
// `goal` (posts 1.5 m either side across the court), with the outfield
// defenders at `defenders`.
tShotView view_shot(const Ogre::Vector2& at, const Ogre::Vector2& goal,
                    const Ogre::Vector2* defenders, std::size_t count);

// Whether the shot it sees is worth taking.
bool is_shot_on(const tShotView& view);

}  // namespace ov
