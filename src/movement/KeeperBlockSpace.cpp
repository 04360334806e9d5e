/*
 * Holds clips for two kinds of lookup: blocking clips rated by a caller's evaluator, and clips
 * fetched by exact name. The block time is worked out once when a clip is added, so a search only
 * reads the samples. Both lookups return a pointer to a sample the space still owns, or null when
 * nothing fits.
 */
#include "movement/KeeperBlockSpace.h"

#include "movement/MovementEnums.h"

#include <qapf/LogStream.h>
#include <qomgal/AnimationTrack.h>

namespace ov {
namespace movement {

void KeeperBlockSpace::add_sample(qomgal::AnimationTrack* track, Ogre::Node* root,
                                  const Ogre::Vector2& hold_direction, bool try_block,
                                  bool for_keeper) {
  auto s = std::make_unique<AnimationSample>();
  s->resource = std::make_unique<qomgal::AnimationPlaybackResource>(track, root);
  s->hold_direction = hold_direction;
  // Only the direction counts, so (3, 4) is stored as (0.6, 0.8). Ogre leaves a zero vector
  // unchanged, which keeps it zero instead of NaN.
  s->hold_direction.normalise();
  s->try_block = try_block;
  s->for_keeper = for_keeper;
  if (const qomgal::tAnnotation* a =
          track->find_annotation(KEEPER_BLOCK_BALL, 0.0f, track->length)) {
    s->block_time = a->start;
  } else {
    // The clip stays usable without the annotation: one of 2.4 s is taken to block at 1.2 s.
    s->block_time = track->length * 0.5f;
    ov::g_log << "Keeper-Block animation: " << track->name << " has no block annotation"
              << qapf::logging::warn;
  }
  samples_.push_back(std::move(s));
}

const KeeperBlockSpace::AnimationSample* KeeperBlockSpace::find_best_sample(
    const Evaluator& evaluator) const {
  if (!evaluator) throw std::bad_function_call();
  const AnimationSample* best = nullptr;
  float best_score = 0.0f;
  for (const auto& s : samples_) {
    const float score = evaluator(*s);
    if (score > best_score) {
      best_score = score;
      best = s.get();
    }
  }
  return best;
}

void StringSelectionMotionSpace::add_sample(const std::string& name, qomgal::AnimationTrack* track,
                                            Ogre::Node* root) {
  auto s = std::make_unique<AnimationSample>();
  s->name = name;
  s->resource = std::make_unique<qomgal::AnimationPlaybackResource>(track, root);
  samples_.push_back(std::move(s));
}

// add_sample does not look for duplicates, so a later sample with a name already taken is never
// found here.
const StringSelectionMotionSpace::AnimationSample* StringSelectionMotionSpace::find_sample(
    const std::string& name) const {
  for (const auto& s : samples_)
    if (s->name == name) return s.get();
  return nullptr;
}

}  // namespace movement
}  // namespace ov
