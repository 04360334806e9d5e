#pragma once
// The collision body: the description's capsules and spheres as one closed
// triangle mesh (sub-mesh 0), each shape rigidly skinned to its bone. Edges
// are at most about 6 cm long, so that the ball's contact test (triangle
// centres as small spheres) finds a triangle wherever the ball touches.

#include "RigDescription.h"

#include <OgreMesh.h>

namespace rig {

// Longest edge the tessellation aims for, in metres.
constexpr float BODY_EDGE_LENGTH = 0.06f;

// Needs a hardware buffer manager (DefaultHardwareBufferManager headless) and
// the skeleton `rig.skeleton_name` known to the skeleton manager.
Ogre::MeshPtr build_collision_mesh(const tRigDescription& rig, const std::string& mesh_name,
                                   const std::string& group);

}  // namespace rig
