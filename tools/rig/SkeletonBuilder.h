#pragma once

#include "RigDescription.h"

#include <OgreSkeleton.h>

namespace rig {

// A manual OGRE skeleton named after the description, in `group`: bones with
// their handles, parents and binding positions, identity orientations.
Ogre::SkeletonPtr build_skeleton(const tRigDescription& rig, const std::string& group);

}  // namespace rig
