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

// A defender at the shooter when the ball leaves his hand (his body against
// the shooter's, his arms at the throwing arm) hurries the throw: the share
// of the shooter's accuracy that is left, 1 with nobody within CONTACT_REACH,
// falling to 1 - CONTACT_ERROR with a defender's body against his
// (CONTACT_TOUCH between the two). Only defenders towards the goal or beside
// the shooter count, not one behind him. The shooter at `at`, the goal
// line's middle at `goal`.
constexpr float CONTACT_TOUCH = 0.9f;  // metres between two bodies in contact
constexpr float CONTACT_REACH = 1.3f;  // metres: a defender's arm at the ball
constexpr float CONTACT_ERROR = 0.4f;  // share of the accuracy lost at contact
float contact_accuracy(const Ogre::Vector2& at, const Ogre::Vector2& goal,
                       const Ogre::Vector2* defenders, std::size_t count);

// A wing's shot: from within WING_SHOT_RANGE of the goal and at most
// WING_SHOT_ANGLE degrees off the goal line, the shooter at `at`, the goal
// line's middle at `goal`.
constexpr float WING_SHOT_RANGE = 10.5f;
constexpr float WING_SHOT_ANGLE = 40.0f;
bool is_wing_shot(const Ogre::Vector2& at, const Ogre::Vector2& goal);

// The share of the shooter's accuracy left by the defenders at him
// (contact_accuracy) for a throw at the goal: a wing's jump throw takes him
// in over the goal area, where his defender may not follow, so the defender
// hurries his take-off rather than the release and costs him
// WING_HURRY_SHARE of the accuracy he would cost a standing shooter.
constexpr float WING_HURRY_SHARE = 0.5f;
float shot_accuracy_left(const Ogre::Vector2& at, const Ogre::Vector2& goal,
                         const Ogre::Vector2* defenders, std::size_t count);

// Where a wing's shot goes, as the aim Goal::to_throw_offset takes (x the
// height, 1 lowest and -1 highest; y across, the target's x falling as it
// grows). The keeper stands at the near post, so the ball goes past him into
// the far corner, high or low: at mid-height his dive across the goal
// reaches it, and from a sharp angle his near leg covers most of the low
// corner, so there the wing mostly shoots high. `height_draw` below the
// high share sends it high, else low; `corner_draw` places it from near the
// corner (0) to the corner itself (1). Both draws lie in [0, 1].
constexpr float SHARP_WING_ANGLE = 20.0f;  // degrees: mostly high from here in
constexpr float SHARP_HIGH_SHARE = 0.8f;
constexpr float OPEN_WING_ANGLE = 35.0f;  // degrees: high or low alike from here out
constexpr float OPEN_HIGH_SHARE = 0.5f;
Ogre::Vector2 wing_shot_aim(const Ogre::Vector2& at, const Ogre::Vector2& goal, float height_draw,
                            float corner_draw);
// Where in the goal a shooter puts the ball, by his throw accuracy (0..100),
// in the goal's aim frame (both components -1..1, 0 the middle): the side
// component towards the post he picks is drawn in [side_min, side_max]; a
// shot to the far post past a keeper standing off at an angle goes to
// far_side; a uniform height draw u in [-1, 1] becomes sign(u) |u|^height_power.
// A fine shooter finds the corners, where the keeper reaches the ball
// last; a poor one leaves it nearer the keeper's body. A shooter of
// PLACEMENT_MIDDLE places as every shooter used to ([0.5, 0.9], 0.8, 1);
// it sits a little below the shooters' mean (84), so that the usual shooter
// converts from the back court as often as at the top level (45-55 %; at
// 85 it was 43 %) while the keepers still save their share.
constexpr int PLACEMENT_MIDDLE = 83;
constexpr int PLACEMENT_SPAN = 15;  // skill points to the best or worst placement
struct tShotPlacement {
  float side_min = 0.5f;
  float side_max = 0.9f;
  float far_side = 0.8f;
  float height_power = 1.0f;
};
tShotPlacement shot_placement(int throw_accuracy);
// The height component for a uniform draw u in [-1, 1].
float placed_height(const tShotPlacement& placement, float u);

}  // namespace ov
