#include "match/SevenMeterMotion.h"

#include "match/SevenMeterAnimatedMotion.h"

#include "engine/ReplayRecord.h"
#include "movement/DefaultAnimationEvaluators.h"
#include "movement/LocomotionConfiguration.h"
#include "movement/MotionController.h"
#include "movement/MovementEnums.h"
#include "movement/MovementParametrics.h"
#include "player/PlayerModel.h"

#include <qomgal/AnimationTrack.h>

#include <OgreException.h>

namespace ov {

namespace {

constexpr float ANNOUNCE_SHARE = 0.25f;
constexpr float RELEASE_SHARE = 0.5f;

// Fills the clip in place: its name keeps its room.
void set_clip(tSevenMeterClip& clip, const char* name, float duration, bool throws) {
  clip.name.assign(name);
  clip.duration = duration;
  clip.throws = throws;
  clip.release = throws ? duration * RELEASE_SHARE : 0.0f;
}

}  // namespace

// Searches the used entries in order and gives an unknown player the next one. The reference holds
// only until a later call makes the vector grow.
StandInSevenMeterMotion::tBody& StandInSevenMeterMotion::body(const PlayerModel& player) {
  for (std::size_t i = 0; i < count_; ++i)
    if (bodies_[i].player == &player) return bodies_[i];
  if (count_ == bodies_.size()) bodies_.emplace_back();
  tBody& b = bodies_[count_++];
  // A reused entry may still hold a body from before a snapshot lowered count_, so the fields are
  // reset in place; clear() leaves the name its buffer.
  b.player = &player;
  b.plays = false;
  b.locomotion = -1;
  b.playing.elapsed = 0.0f;
  b.playing.announced = false;
  b.playing.released = false;
  b.playing.clip.name.clear();
  b.playing.clip.duration = 0.0f;
  b.playing.clip.throws = false;
  return b;
}

// Unlike body(), takes up no entry, so a query about an unknown player leaves the snapshot as it
// was. Null reads as not locked, no event and locomotion -1.
const StandInSevenMeterMotion::tBody* StandInSevenMeterMotion::find(
    const PlayerModel& player) const {
  for (std::size_t i = 0; i < count_; ++i)
    if (bodies_[i].player == &player) return &bodies_[i];
  return nullptr;
}

void StandInSevenMeterMotion::update(float dt) {
  for (std::size_t i = 0; i < count_; ++i) {
    tBody& b = bodies_[i];
    if (!b.plays) continue;
    tPlaying& p = b.playing;
    const float before = p.elapsed;
    // plays stays true after the clip ends, so the clock runs on past the duration; is_locked
    // compares the two.
    p.elapsed += dt;
    const float announce = p.clip.duration * ANNOUNCE_SHARE;
    const float release = p.clip.duration * RELEASE_SHARE;
    // True just in the update whose step crosses the mark. A 1.0 s throw stepped by 0.1 passes
    // 0.25 between 0.2 and 0.3, and the flag drops again in the next update. One step from 0 to
    // 0.6 raises both flags together.
    p.announced = p.clip.throws && before < announce && p.elapsed >= announce;
    p.released = p.clip.throws && before < release && p.elapsed >= release;
  }
}

// direct wins over the step. From step 2 on the feints alternate by the previous clip's name:
// free_kick_deke_stand_1 is followed by free_kick_deke_stand_2, and that one, or a null previous,
// by the first again. On false the caller's clip is untouched.
bool StandInSevenMeterMotion::find_thrower_clip(PlayerModel&, int preparation,
                                                const tSevenMeterClip* previous, bool direct,
                                                tSevenMeterClip& clip) {
  if (!clips_available_) return false;
  if (direct)
    set_clip(clip, "free_kick_throw_stand", THROW_LENGTH, true);
  else if (preparation <= 0)
    set_clip(clip, "free_kick_prepare", PREPARE_LENGTH, false);
  else if (preparation == 1)
    set_clip(clip, "free_kick_stand_idle", STAND_LENGTH, false);
  else if (previous && previous->name == "free_kick_deke_stand_1")
    set_clip(clip, "free_kick_deke_stand_2", FEINT_LENGTH, false);
  else
    set_clip(clip, "free_kick_deke_stand_1", FEINT_LENGTH, false);
  return true;
}

void StandInSevenMeterMotion::play_thrower_clip(PlayerModel& thrower, const tSevenMeterClip& clip,
                                                float) {
  tBody& b = body(thrower);
  b.plays = true;
  tPlaying& p = b.playing;
  p.clip = clip;
  p.elapsed = 0.0f;
  // Cleared here, so that an event of the former clip is not read as one of the new clip before
  // the next update.
  p.announced = false;
  p.released = false;
}

bool StandInSevenMeterMotion::play_keeper_block(PlayerModel&, const Ogre::Vector2&, bool) {
  if (!clips_available_) return false;
  ++keeper_blocks_;
  return true;
}

bool StandInSevenMeterMotion::is_locked(PlayerModel& player) {
  const tBody* b = find(player);
  return b && b->plays && b->playing.elapsed < b->playing.clip.duration;
}

void StandInSevenMeterMotion::set_locomotion(PlayerModel& player, int locomotion) {
  body(player).locomotion = locomotion;
}

bool StandInSevenMeterMotion::has_announced_throw(PlayerModel& thrower) {
  const tBody* b = find(thrower);
  return b && b->plays && b->playing.announced;
}

bool StandInSevenMeterMotion::has_released_ball(PlayerModel& thrower) {
  const tBody* b = find(thrower);
  return b && b->plays && b->playing.released;
}

int StandInSevenMeterMotion::get_locomotion(const PlayerModel& player) const {
  const tBody* b = find(player);
  return b ? b->locomotion : -1;
}

void StandInSevenMeterMotion::serialize_state(qapf::tArchive& archive) const {
  archive.write<std::uint32_t>(static_cast<std::uint32_t>(count_));
  for (std::size_t i = 0; i < count_; ++i) {
    const tBody& b = bodies_[i];
    // The player goes out as an id, since his address means nothing in another run. Order and
    // types must match deserialize_state field by field.
    archive.write<std::int32_t>(replay::id_of(b.player));
    for (bool flag : {b.plays, b.playing.announced, b.playing.released, b.playing.clip.throws})
      replay::write_flag(archive, flag);
    archive.write<std::int32_t>(b.locomotion);
    archive.write_string(b.playing.clip.name);
    archive.write<float>(b.playing.clip.duration);
    archive.write<float>(b.playing.elapsed);
  }
  archive.write<std::int32_t>(keeper_blocks_);
}

// Reads into local values and touches the members once the last read has succeeded, so damaged
// data raises an exception with the old state whole.
void StandInSevenMeterMotion::deserialize_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t count = archive.read<std::uint32_t>();
  // Checked before the vector is made, so a damaged count cannot ask for a huge allocation. It
  // also keeps the copy below inside bodies_, which has at least MAX_BODIES entries.
  if (count > MAX_BODIES) replay::fail("too many seven-metre bodies");
  std::vector<tBody> bodies(count);
  for (tBody& b : bodies) {
    b.player = replay::read_model<PlayerModel>(archive, game, false, "a seven-metre body");
    b.plays = replay::read_flag(archive, "a seven-metre body's flag");
    b.playing.announced = replay::read_flag(archive, "a seven-metre body's flag");
    b.playing.released = replay::read_flag(archive, "a seven-metre body's flag");
    b.playing.clip.throws = replay::read_flag(archive, "a seven-metre body's flag");
    b.locomotion = replay::read_range(archive, -1, SML_RUN_DRIBBLE, "a seven-metre locomotion");
    b.playing.clip.name = archive.read_string();
    b.playing.clip.duration = replay::read_finite(archive, "a seven-metre clip's length");
    b.playing.elapsed = replay::read_finite(archive, "a seven-metre clip's time");
  }
  const std::int32_t keeper_blocks = archive.read<std::int32_t>();
  // Into the bodies made up front: their names keep their room.
  for (std::size_t i = 0; i < bodies.size(); ++i) bodies_[i] = bodies[i];
  // Entries past the new count keep stale values; the loops stop at count_, and body() resets an
  // entry before handing it out.
  count_ = bodies.size();
  keeper_blocks_ = keeper_blocks;
}

}  // namespace ov

// --- AnimatedSevenMeterMotion ---------------------------------------------------

namespace ov {

namespace {

movement::MotionController* body_of(const PlayerModel& player) {
  return player.get_motion_controller();
}

// A non-null result also promises a motion controller, so callers may dereference body_of without
// a test of their own.
movement::FreeKickMotionSpace* free_kick_space(const PlayerModel& player) {
  const movement::tMovementParametrics* data = player.get_motion_parameters();
  return body_of(player) && data && data->free_kick ? data->free_kick.get() : nullptr;
}

const movement::KeeperBlockSpace* keeper_space(const PlayerModel& player) {
  const movement::tMovementParametrics* data = player.get_motion_parameters();
  return body_of(player) && data && data->keeper_block ? data->keeper_block.get() : nullptr;
}

const movement::FreeKickMotionSpace::AnimationSample* sample_named(
    const movement::FreeKickMotionSpace& space, const std::string& name) {
  for (const auto& s : space.samples())
    if (s->resource->track->name == name) return s.get();
  return nullptr;
}

// Keepers' try saves only, rated by direction.
struct SimpleKeeperTryHoldAnimationEvaluator {
  Ogre::Vector2 direction;
  float operator()(const movement::KeeperBlockSpace::AnimationSample& s) const {
    if (!s.try_block || !s.for_keeper) return -1.0f;
    return movement::DefaultAnimationEvaluators::rate_direction(direction, s.hold_direction);
  }
};

// The set a body plays when the throw asks for its locomotion: a keeper's
// own stance, the seven-metre keeper's stance, a holder's dribbling.
int locomotion_set(const PlayerModel& player, int locomotion) {
  // One value picks different sets: SML_RUN_DRIBBLE gives a keeper LS_KEEPER_7M and a field player
  // LS_DRIBBLING.
  if (player.is_keeper())
    return locomotion == SML_RUN_DRIBBLE ? movement::LS_KEEPER_7M : movement::LS_KEEPER;
  if (locomotion == SML_RUN_DRIBBLE || player.holds_ball()) return movement::LS_DRIBBLING;
  return movement::LS_RUNNING;
}

}  // namespace

void AnimatedSevenMeterMotion::update(float dt) {
  StandInSevenMeterMotion::update(dt);
}

bool AnimatedSevenMeterMotion::find_thrower_clip(PlayerModel& thrower, int preparation,
                                                 const tSevenMeterClip* previous, bool direct,
                                                 tSevenMeterClip& clip) {
  movement::FreeKickMotionSpace* space = free_kick_space(thrower);
  if (!space)
    return StandInSevenMeterMotion::find_thrower_clip(thrower, preparation, previous, direct, clip);
  // The first steps prepare; a throw asked for there is the first throwing step.
  int step = preparation < 0 ? 0 : (preparation > 4 ? 4 : preparation);
  // With direct, a preparation of 0 or 1 becomes 2. Values outside 0 to 4 were clamped above, so 7
  // searches as 4.
  if (direct && step < 2) step = 2;
  const movement::FreeKickMotionSpace::AnimationSample* before =
      previous ? sample_named(*space, previous->name) : nullptr;
  // Seeding before the search makes it repeatable: the same question gets the same clip until
  // play_thrower_clip changes seed_ or the count. Seed 10, step 2 and one clip played give 10 +
  // 15838 + 104729 = 120577; larger sums simply wrap, being unsigned.
  space->random().seed(seed_ + 7919u * static_cast<std::uint32_t>(step) + 104729u * clips_played_);
  const movement::FreeKickMotionSpace::AnimationSample* sample = nullptr;
  try {
    sample = &space->find_animation(step, before, direct);
  } catch (const Ogre::InvalidStateException&) {
    // The search reports no match by this exception; other kinds pass on to the caller. clip has
    // not been written yet.
    return false;
  }
  const qomgal::AnimationPlaybackResource& resource = *sample->resource;
  clip.name.assign(resource.track->name);
  clip.duration = resource.get_length();
  clip.throws = sample->has_throw_annotation();
  clip.release = clip.throws ? sample->throw_time : 0.0f;
  return true;
}

void AnimatedSevenMeterMotion::play_thrower_clip(PlayerModel& thrower, const tSevenMeterClip& clip,
                                                 float blend) {
  movement::FreeKickMotionSpace* space = free_kick_space(thrower);
  const movement::FreeKickMotionSpace::AnimationSample* sample =
      space ? sample_named(*space, clip.name) : nullptr;
  if (!sample) {
    StandInSevenMeterMotion::play_thrower_clip(thrower, clip, blend);
    return;
  }
  // A throw's first clip draws the seed of its feints.
  if (clips_played_ == 0 || clip.name == "free_kick_prepare")
    seed_ = static_cast<std::uint32_t>(thrower.get_random_generator().draw());
  // Shifts the next search's seed by 104729, so two feints at the same step can differ.
  ++clips_played_;
  // A sample was found, so there is a space, and with it a controller.
  movement::MotionController& body = *body_of(thrower);
  body.request_special_animation(
      movement::tSpecialAnimationRequest(body.get_root_transform(), blend, sample->resource.get()));
}

bool AnimatedSevenMeterMotion::is_clip_pending(PlayerModel& thrower) {
  if (!free_kick_space(thrower)) return StandInSevenMeterMotion::is_clip_pending(thrower);
  return body_of(thrower)->is_request_pending();
}

bool AnimatedSevenMeterMotion::play_keeper_block(PlayerModel& keeper, const Ogre::Vector2& guess,
                                                 bool hold) {
  const movement::KeeperBlockSpace* space = keeper_space(keeper);
  if (!space) return StandInSevenMeterMotion::play_keeper_block(keeper, guess, hold);
  // Both ways search the same samples and differ in the evaluator: a hold uses the default keeper
  // one, a try rates just the samples marked as a keeper's try.
  const movement::KeeperBlockSpace::AnimationSample* sample =
      hold ? space->find_best_sample(
                 movement::DefaultAnimationEvaluators::make_keeper_hold_evaluator(guess))
           : space->find_best_sample(SimpleKeeperTryHoldAnimationEvaluator{guess});
  if (!sample) return false;
  movement::MotionController& body = *body_of(keeper);
  body.request_special_animation(movement::tSpecialAnimationRequest(
      body.get_root_transform(), KEEPER_BLEND, sample->resource.get()));
  keeper_clip_.assign(sample->resource->track->name);
  ++dives_;
  return true;
}

bool AnimatedSevenMeterMotion::is_locked(PlayerModel& player) {
  const movement::MotionController* body = body_of(player);
  if (!body || !player.get_motion_parameters()) return StandInSevenMeterMotion::is_locked(player);
  const movement::MotionControllerModule* current = body->get_current();
  // A pending request counts as locked, otherwise the player would look free between the request
  // and the moment his body takes the clip.
  return body->is_request_pending() || (current && current->get_kind() == movement::MK_SPECIAL);
}

void AnimatedSevenMeterMotion::set_locomotion(PlayerModel& player, int locomotion) {
  movement::MotionController* body = body_of(player);
  if (!body || !player.get_motion_parameters()) {
    StandInSevenMeterMotion::set_locomotion(player, locomotion);
    return;
  }
  // While the mover is locked the wish is dropped, not stored: the caller has to ask again later.
  if (!body->is_mover_locked()) body->set_locomotion_request(locomotion_set(player, locomotion));
}

bool AnimatedSevenMeterMotion::has_announced_throw(PlayerModel& thrower) {
  if (!free_kick_space(thrower)) return StandInSevenMeterMotion::has_announced_throw(thrower);
  return body_of(thrower)->has_event(movement::ANNOUNCE_THROW);
}

bool AnimatedSevenMeterMotion::has_released_ball(PlayerModel& thrower) {
  if (!free_kick_space(thrower)) return StandInSevenMeterMotion::has_released_ball(thrower);
  return body_of(thrower)->has_event(movement::THROW_BALL);
}

void AnimatedSevenMeterMotion::serialize_state(qapf::tArchive& archive) const {
  StandInSevenMeterMotion::serialize_state(archive);
  archive.write<std::uint32_t>(seed_);
  archive.write<std::uint32_t>(clips_played_);
  archive.write_string(keeper_clip_);
  archive.write<std::int32_t>(dives_);
}

void AnimatedSevenMeterMotion::deserialize_state(qapf::tArchive& archive, qapf::Environment* game) {
  StandInSevenMeterMotion::deserialize_state(archive, game);
  seed_ = archive.read<std::uint32_t>();
  clips_played_ = archive.read<std::uint32_t>();
  const std::string keeper_clip = archive.read_string();
  if (keeper_clip.size() > tSevenMeterClip::NAME_ROOM) replay::fail("a keeper clip name too long");
  dives_ = archive.read<std::int32_t>();
  keeper_clip_.assign(keeper_clip);
}

}  // namespace ov
