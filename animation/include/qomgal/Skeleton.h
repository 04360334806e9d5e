#pragma once
// The OGRE skeleton instance that the library drives: every bone manually
// controlled, starting in its binding pose.

#include <OgreSkeletonInstance.h>

#include <string>

namespace qomgal {

class Skeleton : public Ogre::SkeletonInstance {
 public:
  // Loads the named skeleton from whichever resource group holds it.
  // Raises InvalidParametersException for a skeleton of more than 62 bones
  // or with a root other than handle 0.
  explicit Skeleton(const std::string& skeleton_name);
};

}  // namespace qomgal
