#pragma once
// The readable description of the player rig: bones in handle order with
// their parents and binding positions, and the collision body's shapes.

#include <OgreVector.h>

#include <string>
#include <vector>

namespace rig {

struct tBodyShape {
  enum eKind { BS_CAPSULE, BS_SPHERE };
  eKind kind = BS_CAPSULE;
  Ogre::Vector3 from = Ogre::Vector3::ZERO;    // capsule axis start, bone space
  Ogre::Vector3 to = Ogre::Vector3::ZERO;      // capsule axis end, bone space
  Ogre::Vector3 centre = Ogre::Vector3::ZERO;  // sphere centre, bone space
  float radius = 0.0f;                         // metres
};

struct tRigBone {
  std::string name;
  int parent = -1;                               // handle, -1 for the root
  Ogre::Vector3 position = Ogre::Vector3::ZERO;  // binding position in the parent's space
  std::vector<tBodyShape> shapes;
};

struct tRigDescription {
  std::string skeleton_name;
  // Body scale at which the positions are given (display metres): the rig is
  // written at 1 / scale, so that a body drawn at this scale has them.
  float scale = 1.0f;
  std::vector<tRigBone> bones;  // index = handle

  // Handle of the named bone, or -1.
  int find_bone(const std::string& name) const;
  // Binding position of a bone in model space (binding orientations are identity).
  Ogre::Vector3 model_position(int handle) const;
};

// The description in rig units: every position and radius divided by its
// scale, which becomes 1.
tRigDescription to_rig_units(const tRigDescription& display);

// Reads and checks the description: at most 62 bones, the first one the only
// root, parents before children, unique names. Raises std::runtime_error.
tRigDescription load_rig_description(const std::string& path);

// "x y z" -> vector; raises std::runtime_error naming `what` when malformed.
Ogre::Vector3 parse_vector(const char* text, const std::string& what);

}  // namespace rig
