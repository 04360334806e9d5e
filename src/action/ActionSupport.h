#pragma once
// What the actions share about the owner's body: its motion controller,
// the motion data, special clips started from where the body stands, the
// look-at locks and the log lines.

#include "movement/MotionController.h"
#include "movement/MovementEnums.h"
#include "movement/MovementParametrics.h"

#include <qomgal/AnimationPlaybackResource.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ov {

class LookatInterestManager;
class tBallTrajectory;
class PlayerModel;

namespace action {

// Look-at lock ids of the actions.
constexpr int LOCK_ORIENTED = 1;  // a throw or pass turning to its target
constexpr int LOCK_BLOCK = 3;     // a defender watching the ball

// The owner's motion controller and motion data; none without an animated body.
movement::MotionController* motion_controller(const PlayerModel& owner);
const movement::tMovementParametrics* motion_data(const PlayerModel& owner);
// Whether the body's current motion may be interrupted (true without a body).
bool is_body_interruptible(const PlayerModel& owner);
// Whether an action holds the body's mover (the catch mark).
bool is_mover_locked(const PlayerModel& owner);
void set_mover_locked(PlayerModel& owner, bool locked);
// The body's root placement now.
qomgal::tTransform body_transform(PlayerModel& owner);

// An evaluator of throwing clips that lets the clips throwing within 45
// degrees of the wished direction come first: they keep the evaluator's
// score, the others score 2 less (the space's rating weighs the distance so
// much that a side pass would otherwise win over a front pass of another
// length). Rejected clips stay rejected.
template <class Evaluator>
struct tDirectionFirst {
  Evaluator evaluator;
  float operator()(const movement::ThrowingMotionSpace::AnimationSample& s) const {
    const float score = evaluator(s);
    if (score < 0.0f) return score;
    const float off =
        std::fabs(movement::wrap_angle(s.direction_angle - evaluator.wish.relative_angle));
    return off <= 0.7853982f ? score : score - 2.0f;
  }
};
// The best clip of the throwing space for the evaluator (see tDirectionFirst),
// none when it accepts none.
template <class Evaluator>
const movement::ThrowingMotionSpace::AnimationSample* find_throwing_clip(
    const movement::ThrowingMotionSpace& space, const Evaluator& evaluator) {
  const tDirectionFirst<Evaluator> first{evaluator};
  const movement::ThrowingMotionSpace::AnimationSample* sample = space.find_best_sample(first);
  return sample && evaluator(*sample) >= 0.0f ? sample : nullptr;
}

// Whether the body's clips reported the event (movement::eAnimationEvent) in their
// last update, the last tick. The actions read it there, not from the
// executor's flags, which it polls before the body moves on and so hold the
// events of the tick before.
bool clip_event(const PlayerModel& owner, int event);

// Plays the clip from where the body stands with its own root motion; false
// without a body or clip.
bool play_clip(PlayerModel& owner, qomgal::AnimationPlaybackResource* clip,
               float blend_time = 0.2f);
// The clip's length in seconds (0 for none).
float clip_length(const qomgal::AnimationPlaybackResource* clip);

// The body scale the catch and block clips were measured at, and a
// player's size against it: a smaller player's hands meet the ball lower
// and nearer.
constexpr float CLIP_BODY_SCALE = 0.85f;
float clip_size(const PlayerModel& owner);

// Appends the candidates of the space's leaves of the mask along the path
// whose ball meets the hands within `time_limit` seconds of flight (the
// actions' "time limit" limits that time, not the leaf test's distance),
// for a body `size` times the clips' (clip_size). Returns how many it
// appended; allocates nothing while `out` has room.
std::size_t find_candidates(const movement::TrajectoryDependantMotionSpace& space,
                            const qomgal::tTransform& body, const tBallTrajectory& path,
                            float time_limit, int mask,
                            std::vector<movement::tMotionCandidate>& out, float size = 1.0f);

// The same for a catcher moving at `velocity` (world, m/s): the leaves whose
// clips start at about his pace (within 2 m/s: a runner catches on the run),
// and only when none of them meets the ball the standing ones; with a
// `fit`, only the leaves it passes.
std::size_t find_catch_candidates(const movement::TrajectoryDependantMotionSpace& space,
                                  const qomgal::tTransform& body, const Ogre::Vector3& velocity,
                                  const tBallTrajectory& path, float time_limit, int mask,
                                  std::vector<movement::tMotionCandidate>& out,
                                  const movement::tLeafFit* fit = nullptr, float size = 1.0f);

// The moment a leaf's clip meets the ball: the middle of its window
// (seconds from the clip's start).
float contact_time(const movement::tTrajectoryDependantMotionSpaceLeafNode& leaf);
// Of candidates found along the ball's path, one whose ball arrives when
// its clip, started `lead` seconds from now, meets it: among those whose
// path time is at most half a tick after that moment, the nearest to it,
// and of these (within half a tick) the one that slides the body least
// from `body`. None while every ball still arrives later (the search is
// tried again next tick, when the ball is nearer). Among equals the first
// in path order wins; the candidates need no sorting (a sort would allocate).
// With a `height_tolerance`, none either while that one's hands miss the
// ball's height by more and a later one's miss it by that much less: the
// body waits for the ball to come to the clip that takes it in the hands.
// With `most_late`, a ball arriving more than that many seconds before its
// clip meets it is not on time: it would jump into the hands.
const movement::tMotionCandidate* pick_on_time(
    const std::vector<movement::tMotionCandidate>& candidates, float lead,
    const Ogre::Vector3& body, float height_tolerance = std::numeric_limits<float>::infinity(),
    float most_late = std::numeric_limits<float>::infinity());
// Where the clip's root is `time` seconds into the clip when its start
// frame lies at `start` (the slide's target).
qomgal::tTransform clip_root_at(const qomgal::AnimationPlaybackResource& clip,
                                const qomgal::tTransform& start, float time);

// Releases the look-at lock when this id holds it; another holder's lock
// stays (and nothing is raised).
void release_look_lock(LookatInterestManager& look_at, int id);

// A clip of the motion data by its track name (throws, catches, blocks,
// saves, holds, feints); none when no space has it.
qomgal::AnimationPlaybackResource* find_clip(const movement::tMovementParametrics* data,
                                             const std::string& name);
// A special-animation request with its clip as the clip's name; reading
// finds the clip in the motion data (none when it is not there).
void write_request(qapf::tArchive& archive, const movement::tSpecialAnimationRequest& request);
movement::tSpecialAnimationRequest read_request(qapf::tArchive& archive,
                                                const movement::tMovementParametrics* data);

// "<short name><text>" at info level.
void log_action(const PlayerModel& owner, const char* text);

}  // namespace action
}  // namespace ov
