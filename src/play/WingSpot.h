#pragma once
// The throwing spot on a wing angle that an input script leads a human's
// player to (the in-match state's situations "human_near",
// "human_spot_ARROW" and "human_corner_ARROW"): about seven metres from the
// goal, outside the goal area, off the keeper's line, on the side of the
// goal where the player is. Positions are court x and z; `goal` is the
// centre of the goal he attacks on its goal line.

#include <OgreVector.h>

namespace ov {
namespace wing_spot {

// The spot: 3.8 m aside of the goal's centre and 6.2 m out (the goal area
// reaches 6 m from each post; the posts stand 1.5 m aside). A player on the
// goal's axis takes the +x side.
Ogre::Vector2 spot(const Ogre::Vector2& at, const Ogre::Vector2& goal);
// Near the spot: 6.3 m or more from the near post, at most 8 m from the
// goal's centre and 2 m or more aside of it.
bool is_near(const Ogre::Vector2& at, const Ogre::Vector2& goal);
// Whether running along a court direction leads to the spot: it points
// within about 53 degrees of it, and the spot is more than half a metre away.
bool leads_there(const Ogre::Vector2& at, const Ogre::Vector2& goal,
                 const Ogre::Vector2& direction);
// Whether a throw aim (y across the goal mouth, 1 towards -x) puts the ball
// in the far half of the goal, away from the player's side.
bool aims_far(const Ogre::Vector2& at, const Ogre::Vector2& goal, const Ogre::Vector2& aim);

}  // namespace wing_spot
}  // namespace ov
