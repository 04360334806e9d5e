#pragma once
// Frames of a motion clip laid on a body entity of the player skeleton, so
// that the contact sheet can draw the clips with the players' meshes.

#include <OgreEntity.h>

#include <functional>
#include <string>

namespace meshgen {

// Plays `clip` of the staged game folder's motion data and, for `frames`
// frames `step` seconds apart, copies the pose into the body's skeleton
// (every bone manually controlled) and calls `use` with the frame's number.
void pose_clip_frames(const std::string& stage, const std::string& clip, int frames, float step,
                      Ogre::Entity& body, const std::function<void(int)>& use);

}  // namespace meshgen
