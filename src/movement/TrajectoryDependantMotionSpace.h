#pragma once
// Clips chosen along the ball's predicted path: catches and defensive
// blocks. Each clip (a leaf) has boxes in the catcher's frame that its hands
// sweep during a time window; the search finds, step by step along the path,
// the leaf whose boxes the ball passes most closely and where the catcher
// must stand and face for it.

#include <qomgal/AnimationPlaybackResource.h>

#include <OgreAxisAlignedBox.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <memory>
#include <vector>

namespace ov {

class tBallTrajectory;
struct tBallState;

namespace movement {

struct tTrajectoryDependantMotionSpaceLeafNodeExtensionData {
  virtual ~tTrajectoryDependantMotionSpaceLeafNodeExtensionData() = default;
};

// "catch-to-pass": the direction the catcher passes on at once (the ball's
// travel at the release as a court angle from the clip's facing, towards
// its right positive: (cos a, sin a)) and when the clip releases the ball
// (its THROW_BALL, seconds from its start).
struct tTrajectoryDependantMotionSpaceLeafNodeExtensionDataPass
    : tTrajectoryDependantMotionSpaceLeafNodeExtensionData {
  Ogre::Vector2 pass_direction = Ogre::Vector2::ZERO;
  float release_time = 0.0f;
};

struct tTrajectoryDependantMotionSpaceLeafNode {
  std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
  std::vector<Ogre::AxisAlignedBox> volumes;  // catcher's frame
  float begin_time = 0.0f, end_time = 0.0f;   // seconds along the path
  Ogre::Vector3 mover_position = Ogre::Vector3::ZERO;
  Ogre::Vector3 initial_velocity = Ogre::Vector3::ZERO;
  Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;  // clip root at begin_time
  int class_mask = 0;
  std::unique_ptr<tTrajectoryDependantMotionSpaceLeafNodeExtensionData> extension;
};

struct tMotionCandidate {
  const tTrajectoryDependantMotionSpaceLeafNode* leaf = nullptr;
  float distance = 0.0f;
  Ogre::Vector3 position = Ogre::Vector3::ZERO;  // world position for the catcher's root
  Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
  float time = 0.0f;  // seconds along the path
  // Metres between the ball's height there and the leaf's contact (the
  // hands' height at the body's size).
  float height_miss = 0.0f;
};

// A further test of a leaf where it would meet the ball: the catcher's root
// (world) at the start of its clip and the path time.
struct tLeafFit {
  virtual ~tLeafFit() = default;
  virtual bool fits(const tTrajectoryDependantMotionSpaceLeafNode& leaf,
                    const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                    float time) const = 0;
};

class TrajectoryDependantMotionSpace {
 public:
  enum eWindow { W_BEFORE, W_INSIDE, W_BEYOND };

  // Takes the leaf and adds its window to the union of windows; the leaf's
  // orientation is sampled from its clip at begin_time.
  void add_leaf(std::unique_ptr<tTrajectoryDependantMotionSpaceLeafNode> leaf);

  eWindow window_test(float t) const;
  const std::vector<std::pair<float, float>>& windows() const { return windows_; }
  const std::vector<std::unique_ptr<tTrajectoryDependantMotionSpaceLeafNode>>& leaves() const {
    return leaves_;
  }

  // Appends a candidate per path step (k / 30 s) inside the windows whose
  // best leaf of the class mask lies closer than max_distance. The points
  // are positions; `count` of them. `scale` is the catcher's size against
  // the clips' (see test_leaf).
  void find_motions(const Ogre::Vector3& catcher_position,
                    const Ogre::Quaternion& catcher_orientation, const Ogre::Vector3* points,
                    int count, float max_distance, int class_mask,
                    std::vector<tMotionCandidate>& out, float scale = 1.0f) const;
  void find_motions(const Ogre::Vector3& catcher_position,
                    const Ogre::Quaternion& catcher_orientation, const tBallTrajectory& trajectory,
                    float max_distance, int class_mask, std::vector<tMotionCandidate>& out,
                    float scale = 1.0f) const;
  // The same along a ball's path for a catcher moving at `velocity` (world,
  // m/s): only the leaves whose clip starts at a pace within `tolerance` of
  // his (their initial velocity turned by his orientation), so that a runner
  // catches on the run and a standing player standing; with a `fit`, only
  // the leaves it passes (the best of those wins each step).
  void find_motions(const Ogre::Vector3& catcher_position,
                    const Ogre::Quaternion& catcher_orientation, const Ogre::Vector3& velocity,
                    float tolerance, const tBallTrajectory& trajectory, float max_distance,
                    int class_mask, std::vector<tMotionCandidate>& out,
                    const tLeafFit* fit = nullptr, float scale = 1.0f) const;
  // Ascending distance.
  static void sort_candidates(std::vector<tMotionCandidate>& candidates);

  // The leaf test of one path segment a..b (catcher's frame) for a body
  // `scale` times the size the clips were made at (each box moved that much
  // towards or away from the leaf's mover position): true when the segment
  // passes a box whose centre (where the hands meet the ball) lies nearer
  // the ball's height at a than `gap`, or as near with the segment's entry
  // closer to one of its ends than `best`; it lowers both and gives the
  // catcher's offset. The body slides along the floor to put the box's
  // centre under or over a, but it cannot rise or sink: of the boxes the
  // ball passes, the one at its height puts it into the hands.
  static bool test_leaf(const tTrajectoryDependantMotionSpaceLeafNode& leaf, const Ogre::Vector3& a,
                        const Ogre::Vector3& b, float& best, float& gap, Ogre::Vector3& offset,
                        float scale = 1.0f);

 private:
  std::vector<std::unique_ptr<tTrajectoryDependantMotionSpaceLeafNode>> leaves_;
  std::vector<std::pair<float, float>> windows_;

  template <class Points, class Accept>
  void search(const Ogre::Vector3& p, const Ogre::Quaternion& q, const Points& points, int count,
              float max_distance, int class_mask, const Accept& accept,
              std::vector<tMotionCandidate>& out, const tLeafFit* fit, float scale) const;
};

}  // namespace movement
}  // namespace ov
