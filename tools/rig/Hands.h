#pragma once
// The hands on the ball: how far each hand closes in every frame of a clip
// (from whether the clip holds the ball then), and the palm and finger
// rotations that lay a closing hand on the ball's surface. Only the drawn
// body follows these bones: play never reads them.

#include "Motion.h"

namespace rig {

// Shares (0..1) of the hands' grip on the ball in every frame of the clip:
// throws and set pieces hold it from the start until the release, catches
// from the catch on, dribbling gaits while it is in the hand (a loose cup);
// the left hand only where it is on the ball too. Elsewhere the hands are
// open.
void set_grips(tMotionClip& clip);

// Palm and finger rotations of the pose for the targets' grips; the rest of
// the pose is solved. Without finger bones it does nothing.
void close_hands(const Body& body, const tBodyTargets& targets, tLocalPose& pose);

// Degrees a digit of a hand is curled in a pose: the sum of its joints'
// turns. `side` LEFT or RIGHT, `digit` 0 (thumb) to 4.
float digit_curl(const Body& body, const tLocalPose& pose, int side, int digit);

}  // namespace rig
