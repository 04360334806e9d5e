#pragma once
// What the actions share about the owner's body: its motion controller,
// the motion data, special clips started from where the body stands, the
// look-at locks and the log lines.

#include "movement/MotionController.h"
#include "movement/MovementParametrics.h"

#include <qomgal/AnimationPlaybackResource.h>

#include <string>

namespace ov {

class LookatInterestManager;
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

// Plays the clip from where the body stands with its own root motion; false
// without a body or clip.
bool play_clip(PlayerModel& owner, qomgal::AnimationPlaybackResource* clip,
               float blend_time = 0.2f);
// The clip's length in seconds (0 for none).
float clip_length(const qomgal::AnimationPlaybackResource* clip);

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
