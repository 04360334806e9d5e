#pragma once
// All motion data the animated players share, read once from
// "data/movement-parametrics.xml": the locomotion clips with their speeds and
// limits, and one motion space per kind of special animation. The clips come
// from the players' clip repository, which the record holds while it lives.

#include "movement/FreeKickMotionSpace.h"
#include "movement/HoldMotionSpace.h"
#include "movement/KeeperBlockSpace.h"
#include "movement/LocomotionConfiguration.h"
#include "movement/ThrowingMotionSpace.h"
#include "movement/TrajectoryDependantMotionSpace.h"

#include <OgreSkeleton.h>

#include <memory>
#include <string>

class TiXmlElement;

namespace Ogre {
class Bone;
}

namespace ov {
namespace movement {

struct tMovementParametrics {
  std::unique_ptr<StringSelectionMotionSpace> string_selection;
  std::unique_ptr<KeeperBlockSpace> keeper_block;
  std::unique_ptr<ThrowingMotionSpace> throwing;
  std::unique_ptr<tLocomotionSetup> locomotion;
  std::unique_ptr<tLocomotionConfiguration> locomotion_configuration;
  std::unique_ptr<TrajectoryDependantMotionSpace> catching;
  std::unique_ptr<TrajectoryDependantMotionSpace> defensive_blocking;
  std::unique_ptr<HoldMotionSpace> holding;
  std::unique_ptr<FreeKickMotionSpace> free_kick;
  Ogre::Bone* root_bone = nullptr;  // of the skeleton; every clip resource plays relative to it
  Ogre::SkeletonPtr skeleton;       // "player.skeleton"
  // Where a body's stream finds the skeleton's bones and the clips of its
  // special animations when it is read back.
  std::unique_ptr<qomgal::tPlaybackReadContext> read_context;

  // Reads the sections from the root element (of the file `file`, named in
  // messages). Holds the clip repository until destroyed. The skeleton
  // "player.skeleton" must be loadable from a resource group.
  explicit tMovementParametrics(const TiXmlElement& root,
                                const std::string& file = "data/movement-parametrics.xml");
  ~tMovementParametrics();
  tMovementParametrics(const tMovementParametrics&) = delete;
  tMovementParametrics& operator=(const tMovementParametrics&) = delete;
};

// Reads the file (its first element is the root, of any name). A missing
// file raises FileNotFoundException, a malformed one or a missing section
// InvalidParametersException, each naming the file and the element; the
// sections' own faults raise as docs/motion-recipes.md ("Loader errors") lists.
std::unique_ptr<tMovementParametrics> load_movement_parametrics(
    const std::string& path = "data/movement-parametrics.xml");

}  // namespace movement
}  // namespace ov
