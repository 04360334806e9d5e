/*
 * Finds the moments at which a ball path passes through the catch boxes of stored motions. Leaves
 * are added with a time window and boxes, and the windows are merged so that whole stretches of
 * path can be skipped. The find_motions variants differ in where the points come from and which
 * leaves they accept; all run through search, which turns the path into the catcher's frame, tests
 * it step by step with test_leaf and appends at most one candidate per step. Sorting by distance
 * is a separate call.
 */
#include "movement/TrajectoryDependantMotionSpace.h"

#include "engine/BallTrajectory.h"
#include "movement/PoseMath.h"

#include <qomgal/AnimationTrack.h>

#include <OgreMath.h>
#include <OgreRay.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ov {
namespace movement {

// Takes the leaf's orientation from the track's root at the start of its window; a leaf without a
// track keeps the one it came with. The leaf must not be null, and its window is copied before it
// is moved into the list.
void TrajectoryDependantMotionSpace::add_leaf(
    std::unique_ptr<tTrajectoryDependantMotionSpaceLeafNode> leaf) {
  if (leaf->resource && leaf->resource->track) {
    qomgal::tTransform root;
    leaf->resource->track->sample_root(leaf->begin_time, root);
    leaf->orientation = root.orientation;
  }
  windows_.emplace_back(leaf->begin_time, leaf->end_time);
  std::sort(windows_.begin(), windows_.end());
  // Overlapping or touching windows merge.
  std::vector<std::pair<float, float>> merged;
  for (const auto& w : windows_) {
    // Sorting by start makes a comparison with the last merged window enough. (0.2, 0.5) and (0.5,
    // 0.8) become (0.2, 0.8), while (1.0, 1.2) stays apart.
    if (!merged.empty() && w.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, w.second);
    else
      merged.push_back(w);
  }
  windows_.swap(merged);
  leaves_.push_back(std::move(leaf));
}

// Relies on sorted, separate windows. With (0.2, 0.8) and (1.0, 1.2), 0.9 lies before the second
// window and 1.3 beyond both. Without windows the answer is beyond, which ends a search at once.
TrajectoryDependantMotionSpace::eWindow TrajectoryDependantMotionSpace::window_test(float t) const {
  for (const auto& w : windows_) {
    if (t >= w.first && t <= w.second) return W_INSIDE;
    if (w.second > t) return W_BEFORE;
  }
  return W_BEYOND;
}

namespace {

// A leaf's box moved with the body's size about the mover position (its
// half size stays): its centre and corners.
void scaled_box(const tTrajectoryDependantMotionSpaceLeafNode& leaf,
                const Ogre::AxisAlignedBox& unscaled, float scale, Ogre::Vector3& centre,
                Ogre::Vector3& low, Ogre::Vector3& high) {
  const Ogre::Vector3& umin = unscaled.getMinimum();
  const Ogre::Vector3& umax = unscaled.getMaximum();
  const Ogre::Vector3 half = (umax - umin) * 0.5f;
  // With the mover at height 0, a box from 1.0 to 1.4 at scale 1.1 moves its centre from 1.2 to
  // 1.32 and spans 1.12 to 1.52.
  centre = leaf.mover_position + ((umax + umin) * 0.5f - leaf.mover_position) * scale;
  low = centre - half;
  high = centre + half;
}

}  // namespace

// Tests the segment from a to b, in the catcher's frame, against one leaf's boxes. best and gap
// come in as the values to beat and change only when a box beats them, so a caller can carry them
// from leaf to leaf. On success offset is the ground displacement that brings the chosen box to
// the ball.
bool TrajectoryDependantMotionSpace::test_leaf(const tTrajectoryDependantMotionSpaceLeafNode& leaf,
                                               const Ogre::Vector3& a, const Ogre::Vector3& b,
                                               float& best, float& gap, Ogre::Vector3& offset,
                                               float scale) {
  bool chosen = false;
  Ogre::Vector3 centre = Ogre::Vector3::ZERO;
  const Ogre::Vector3 low(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
  const Ogre::Vector3 high(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
  for (const Ogre::AxisAlignedBox& unscaled : leaf.volumes) {
    Ogre::Vector3 c, bmin, bmax;
    scaled_box(leaf, unscaled, scale, c, bmin, bmax);
    // A hit within the segment lies in the segment's bounds: most boxes are
    // ruled out without the ray test.
    if (high.x < bmin.x || low.x > bmax.x || high.y < bmin.y || low.y > bmax.y || high.z < bmin.z ||
        low.z > bmax.z)
      continue;
    const std::pair<bool, Ogre::Real> hit =
        Ogre::Math::intersects(Ogre::Ray(a, b - a), Ogre::AxisAlignedBox(bmin, bmax));
    // The ray's direction is the unnormalised b - a, so the hit is a fraction of the segment: 0.25
    // on a segment of 0.2 m lies 0.05 m from a, and above 1 it lies past b.
    if (!hit.first || hit.second > 1.0f) continue;
    const Ogre::Vector3 h = a + (b - a) * hit.second;
    const float f = std::min(h.distance(a), h.distance(b));
    const float g = std::fabs(a.y - c.y);
    // Height decides first and the distance to the nearer segment end only breaks ties: a gap of
    // 0.1 beats a gap of 0.2 whatever the distances.
    if (g < gap || (g == gap && f < best)) {
      best = f;
      gap = g;
      centre = c;
      chosen = true;
    }
  }
  if (!chosen) return false;
  // Shifts the mover so that the box centre falls on a. With the mover at the origin, a centre of
  // (0.5, 1.2, 0) and a at (0.8, 1.3, 0.1), the offset is (0.3, 0, 0.1); the height difference of
  // 0.1 remains as the gap.
  offset = leaf.mover_position + (a - centre);
  offset.y = 0.0f;
  return true;
}

// Appends to out without clearing it, in order of time. points(i) must be valid for i from 0 to
// count - 1; fewer than two points make no segment and give nothing.
template <class Points, class Accept>
void TrajectoryDependantMotionSpace::search(const Ogre::Vector3& p, const Ogre::Quaternion& q,
                                            const Points& points, int count, float max_distance,
                                            int class_mask, const Accept& accept,
                                            std::vector<tMotionCandidate>& out, const tLeafFit* fit,
                                            float scale) const {
  const Ogre::Quaternion inverse = q.Inverse();
  // Which leaves the mask and the test take does not change along the
  // path: asked once (for the first leaves; a longer list asks on).
  constexpr std::size_t KEPT = 128;
  // Not initialised: only entries below kept are filled and may be read. The same goes for bounds.
  std::array<bool, KEPT> taken;
  const std::size_t kept = std::min(leaves_.size(), KEPT);
  for (std::size_t i = 0; i < kept; ++i)
    taken[i] = (leaves_[i]->class_mask & class_mask) != 0 && accept(*leaves_[i]);
  // The bounds of each leaf's boxes at this size, and of all the leaves it
  // may take, each box as test_leaf places it: a path step whose
  // segment misses them cannot hit a box, and is passed over.
  struct tBounds {
    Ogre::Vector3 low, high;
  };
  std::array<tBounds, KEPT> bounds;
  // Starts inside out, so the first box sets both corners. A leaf without boxes keeps such bounds
  // and is missed by every segment.
  tBounds all{Ogre::Vector3(std::numeric_limits<float>::max()),
              Ogre::Vector3(-std::numeric_limits<float>::max())};
  const auto widen = [](tBounds& into, const Ogre::Vector3& low, const Ogre::Vector3& high) {
    into.low.makeFloor(low);
    into.high.makeCeil(high);
  };
  for (std::size_t i = 0; i < leaves_.size(); ++i) {
    const auto& leaf = *leaves_[i];
    // Leaves past the kept ones have not been asked yet, so their boxes widen the common bounds in
    // any case; otherwise a step could be skipped that they would hit.
    if (i < kept && !taken[i]) continue;
    tBounds own{Ogre::Vector3(std::numeric_limits<float>::max()),
                Ogre::Vector3(-std::numeric_limits<float>::max())};
    for (const Ogre::AxisAlignedBox& unscaled : leaf.volumes) {
      Ogre::Vector3 c, low, high;
      scaled_box(leaf, unscaled, scale, c, low, high);
      widen(own, low, high);
    }
    if (i < kept) bounds[i] = own;
    widen(all, own.low, own.high);
  }
  const auto misses = [](const tBounds& box, const Ogre::Vector3& low, const Ogre::Vector3& high) {
    return high.x < box.low.x || low.x > box.high.x || high.y < box.low.y || low.y > box.high.y ||
           high.z < box.low.z || low.z > box.high.z;
  };
  // The segment's end of one step is the next one's start.
  Ogre::Vector3 b = Ogre::Vector3::ZERO;
  // -1 stands for none. After steps skipped before a window, b is out of date and the index no
  // longer matches k, so a is worked out afresh.
  int turned = -1;  // the point b holds, turned into the catcher's frame
  for (int k = 0; k + 1 < count; ++k) {
    const float t = static_cast<float>(k) * BALL_TICK;
    const eWindow w = window_test(t);
    // Time only grows with k, so nothing later can fall into a window.
    if (w == W_BEYOND) break;
    if (w == W_BEFORE) continue;
    const Ogre::Vector3 a = turned == k ? b : rotate(inverse, points(k) - p);
    b = rotate(inverse, points(k + 1) - p);
    turned = k + 1;
    const Ogre::Vector3 low(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Ogre::Vector3 high(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    if (misses(all, low, high)) continue;
    float best = std::numeric_limits<float>::max(), best_gap = best;
    const tTrajectoryDependantMotionSpaceLeafNode* best_leaf = nullptr;
    Ogre::Vector3 best_offset = Ogre::Vector3::ZERO;
    for (std::size_t i = 0; i < leaves_.size(); ++i) {
      const auto& leaf = leaves_[i];
      // The merged windows only show that some leaf may be active; each leaf's own window still
      // has to hold.
      if (t < leaf->begin_time || t > leaf->end_time) continue;
      if (i < kept ? !taken[i] || misses(bounds[i], low, high)
                   : (leaf->class_mask & class_mask) == 0 || !accept(*leaf))
        continue;
      Ogre::Vector3 offset;
      // Copies, so that a leaf turned down by the fit below does not raise the bar for those after
      // it.
      float nearest = best, gap = best_gap;
      if (!test_leaf(*leaf, a, b, nearest, gap, offset, scale)) continue;
      // Asked last, with the placement in the world, and just for leaves that would take the lead.
      // A refusal keeps the previous best leaf.
      if (fit && !fit->fits(*leaf, p + rotate(q, offset), leaf->orientation * q, t)) continue;
      best = nearest;
      best_gap = gap;
      best_leaf = leaf.get();
      best_offset = offset;
    }
    // The limit is applied to the step's winner alone, which was chosen by height gap first; if it
    // is too far, the step gives no candidate.
    if (best_leaf && best < max_distance) {
      tMotionCandidate c;
      c.leaf = best_leaf;
      c.distance = best;
      c.position = p + rotate(q, best_offset);
      c.orientation = best_leaf->orientation * q;
      c.time = t;
      c.height_miss = best_gap;
      out.push_back(c);
    }
  }
}

// The points are world positions one BALL_TICK apart, starting at time 0, and the array must hold
// count of them.
void TrajectoryDependantMotionSpace::find_motions(const Ogre::Vector3& p, const Ogre::Quaternion& q,
                                                  const Ogre::Vector3* points, int count,
                                                  float max_distance, int class_mask,
                                                  std::vector<tMotionCandidate>& out,
                                                  float scale) const {
  search(
      p, q, [points](int i) { return points[i]; }, count, max_distance, class_mask,
      [](const tTrajectoryDependantMotionSpaceLeafNode&) { return true; }, out, nullptr, scale);
}

void TrajectoryDependantMotionSpace::find_motions(const Ogre::Vector3& p, const Ogre::Quaternion& q,
                                                  const tBallTrajectory& trajectory,
                                                  float max_distance, int class_mask,
                                                  std::vector<tMotionCandidate>& out,
                                                  float scale) const {
  search(
      p, q, [&trajectory](int i) { return trajectory[i].position; }, trajectory.size(),
      max_distance, class_mask, [](const tTrajectoryDependantMotionSpaceLeafNode&) { return true; },
      out, nullptr, scale);
}

// Also requires a leaf's starting velocity to suit the given world velocity, and passes the
// optional fit on to search.
void TrajectoryDependantMotionSpace::find_motions(const Ogre::Vector3& p, const Ogre::Quaternion& q,
                                                  const Ogre::Vector3& velocity, float tolerance,
                                                  const tBallTrajectory& trajectory,
                                                  float max_distance, int class_mask,
                                                  std::vector<tMotionCandidate>& out,
                                                  const tLeafFit* fit, float scale) const {
  const float most = tolerance * tolerance;
  search(
      p, q, [&trajectory](int i) { return trajectory[i].position; }, trajectory.size(),
      max_distance, class_mask,
      [&](const tTrajectoryDependantMotionSpaceLeafNode& leaf) {
        // The leaf's velocity is in the catcher's frame and is turned into the world before
        // comparing. Height is dropped and squares are compared: a tolerance of 1.5 accepts a
        // squared difference up to and including 2.25.
        Ogre::Vector3 d = rotate(q, leaf.initial_velocity) - velocity;
        d.y = 0.0f;
        return d.squaredLength() <= most;
      },
      out, fit, scale);
}

void TrajectoryDependantMotionSpace::sort_candidates(std::vector<tMotionCandidate>& candidates) {
  // Stable, so candidates at equal distance keep the order of time in which one search appended
  // them.
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const tMotionCandidate& x, const tMotionCandidate& y) { return x.distance < y.distance; });
}

}  // namespace movement
}  // namespace ov
