/*
 * These stateless helpers give the actions one way to reach a player's body, its clips and its
 * saved requests. Body queries and commands that go through the motion controller have a fallback
 * for an owner without one. For a catch or block, a search appends candidates to the caller's
 * vector, pick_on_time() chooses one of them, and clip_root_at() turns the choice into the place
 * the body must slide to. write_request() and read_request() store a prepared clip by its track
 * name, which find_clip() resolves again on loading.
 */
#include "action/ActionSupport.h"

#include "data/PlayerEntry.h"
#include "player/LookatInterestManager.h"
#include "player/PlayerModel.h"

#include "engine/BallTrajectory.h"
#include "movement/StreamFields.h"

#include <qapf/Archive.h>
#include <qapf/LogStream.h>
#include <qomgal/AnimationTrack.h>

#include <algorithm>

namespace ov {
namespace action {

movement::MotionController* motion_controller(const PlayerModel& owner) {
  return owner.get_motion_controller();
}

const movement::tMovementParametrics* motion_data(const PlayerModel& owner) {
  return owner.get_motion_parameters();
}

// A body with no controller, or with a controller that has no current motion, has nothing to
// protect and counts as interruptible.
bool is_body_interruptible(const PlayerModel& owner) {
  const movement::MotionController* controller = owner.get_motion_controller();
  return !controller || !controller->get_current() || controller->get_current()->is_interruptible();
}

bool is_mover_locked(const PlayerModel& owner) {
  const movement::MotionController* controller = owner.get_motion_controller();
  return controller && controller->is_mover_locked();
}

// Without a controller the call does nothing, and is_mover_locked() goes on answering false.
void set_mover_locked(PlayerModel& owner, bool locked) {
  if (movement::MotionController* controller = owner.get_motion_controller())
    controller->set_mover_locked(locked);
}

qomgal::tTransform body_transform(PlayerModel& owner) {
  if (const movement::MotionController* controller = owner.get_motion_controller())
    return controller->get_root_transform();
  // Without a controller only the position is known; the orientation stays as tTransform's
  // constructor sets it.
  qomgal::tTransform t;
  t.position = owner.get_position();
  return t;
}

bool clip_event(const PlayerModel& owner, int event) {
  return owner.get_motion().has_event(event);
}

bool play_clip(PlayerModel& owner, qomgal::AnimationPlaybackResource* clip, float blend_time) {
  movement::MotionController* controller = owner.get_motion_controller();
  // Both checks come before the request, so a false result means that the controller was asked for
  // nothing.
  if (!controller || !clip) return false;
  controller->request_special_animation(
      movement::tSpecialAnimationRequest(controller->get_root_transform(), blend_time, clip));
  return true;
}

float clip_length(const qomgal::AnimationPlaybackResource* clip) {
  return clip ? clip->get_length() : 0.0f;
}

std::size_t find_candidates(const movement::TrajectoryDependantMotionSpace& space,
                            const qomgal::tTransform& body, const tBallTrajectory& path,
                            float time_limit, int mask,
                            std::vector<movement::tMotionCandidate>& out, float size) {
  // Every hit of a box counts: the leaf test's distance filters nothing.
  constexpr float ANY_DISTANCE = 1e30f;
  // The old size marks where this search's hits begin. With 3 candidates already in `out`, only
  // those from index 3 on are filtered and counted.
  const std::size_t before = out.size();
  space.find_motions(body.position, body.orientation, path, ANY_DISTANCE, mask, out, size);
  // The time limit is applied after the search, and a hit exactly at the limit stays. remove_if
  // keeps the order of the rest, which pick_on_time() needs because its ties go to the first in
  // path order.
  out.erase(std::remove_if(
                out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                [time_limit](const movement::tMotionCandidate& c) { return c.time > time_limit; }),
            out.end());
  return out.size() - before;
}

std::size_t find_catch_candidates(const movement::TrajectoryDependantMotionSpace& space,
                                  const qomgal::tTransform& body, const Ogre::Vector3& velocity,
                                  const tBallTrajectory& path, float time_limit, int mask,
                                  std::vector<movement::tMotionCandidate>& out,
                                  const movement::tLeafFit* fit, float size) {
  constexpr float ANY_DISTANCE = 1e30f;
  // How far a clip's pace may lie from the catcher's, and what counts as a
  // clip standing still.
  constexpr float PACE_TOLERANCE = 2.0f, STANDING = 0.1f;
  const std::size_t before = out.size();
  space.find_motions(body.position, body.orientation, velocity, PACE_TOLERANCE, path, ANY_DISTANCE,
                     mask, out, fit, size);
  auto late = [time_limit](const movement::tMotionCandidate& c) { return c.time > time_limit; };
  out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(), late),
            out.end());
  // The second search is for runners only. At 1.5 m/s a standing clip already lies within the 2
  // m/s tolerance of the first search; at 4.4 m/s it does not, so it is looked for here. The size
  // is compared after the late hits are gone, so a runner whose hits all came too late gets this
  // search too.
  if (out.size() == before && velocity.squaredLength() > PACE_TOLERANCE * PACE_TOLERANCE) {
    space.find_motions(body.position, body.orientation, Ogre::Vector3::ZERO, STANDING, path,
                       ANY_DISTANCE, mask, out, fit, size);
    // The first search left nothing behind, so `before` still marks the start of the new hits.
    out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(), late),
              out.end());
  }
  return out.size() - before;
}

float clip_size(const PlayerModel& owner) {
  const float scale = owner.get_scale();
  // A scale of 0.85 gives 1 and a scale of 0.68 gives 0.8. A scale of zero or less gives 1, the
  // size the clips were measured at.
  return scale > 0.0f ? scale / CLIP_BODY_SCALE : 1.0f;
}

float contact_time(const movement::tTrajectoryDependantMotionSpaceLeafNode& leaf) {
  // A window from 0.4 to 0.6 s gives 0.5 s.
  return 0.5f * (leaf.begin_time + leaf.end_time);
}

const movement::tMotionCandidate* pick_on_time(
    const std::vector<movement::tMotionCandidate>& candidates, float lead,
    const Ogre::Vector3& body, float height_tolerance, float most_late) {
  // gap > 0: the ball comes before the clip meets it.
  auto gap = [lead](const movement::tMotionCandidate& c) {
    // With contact at 0.5 s, a lead of 0.1 s and the ball there in 0.55 s, the gap is 0.05 s: the
    // ball comes that much before the hands.
    return contact_time(*c.leaf) + lead - c.time;
  };
  float nearest = 0.0f;
  bool any = false;
  for (const movement::tMotionCandidate& c : candidates) {
    const float g = gap(c);
    // The first pass only finds the smallest gap that is allowed. Half a tick below zero still
    // counts as on time, so `nearest` itself can be slightly negative.
    if (g < -0.5f * BALL_TICK || g > most_late) continue;
    if (!any || g < nearest) nearest = g;
    any = true;
  }
  // This is also the way out for an empty list.
  if (!any) return nullptr;
  const movement::tMotionCandidate* best = nullptr;
  float best_slide = 0.0f;
  for (const movement::tMotionCandidate& c : candidates) {
    const float g = gap(c);
    // The second pass compares slides among the clips within half a tick of the smallest gap. The
    // candidate that set `nearest` passes this test again, so `best` is set when the loop ends.
    if (g < -0.5f * BALL_TICK || g > nearest + 0.5f * BALL_TICK) continue;
    // Only the way along the floor counts, and squared lengths are enough for comparing.
    const float slide = Ogre::Vector2(c.position.x - body.x, c.position.z - body.z).squaredLength();
    if (!best || slide < best_slide) {
      best = &c;
      best_slide = slide;
    }
  }
  // With a tolerance of 0.1, a best miss of 0.3 is given up for a later candidate that misses by
  // 0.15, since that is below 0.2, but not for one that misses by 0.25. The default tolerance of
  // infinity switches this test off.
  if (best->height_miss > height_tolerance)
    for (const movement::tMotionCandidate& c : candidates)
      if (gap(c) < -0.5f * BALL_TICK && c.height_miss < best->height_miss - height_tolerance)
        return nullptr;
  return best;
}

qomgal::tTransform clip_root_at(const qomgal::AnimationPlaybackResource& clip,
                                const qomgal::tTransform& start, float time) {
  qomgal::tTransform root;
  // The time is held within the track, so a moment before the start or after the end gives the
  // first or last root. A clip without a track leaves the root as constructed.
  if (clip.track) clip.track->sample_root(std::min(std::max(time, 0.0f), clip.track->length), root);
  // The root's offset is given in the clip's own frame, so it is turned by the start's orientation
  // before it is added. A root 1 m along +z, from a start at x = 2 turned 90 degrees about +y,
  // ends at x = 3.
  return qomgal::tTransform(start.position + start.orientation * root.position,
                            start.orientation * root.orientation);
}

void release_look_lock(LookatInterestManager& look_at, int id) {
  if (look_at.get_lock() == id) look_at.unlock(id);
}

qomgal::AnimationPlaybackResource* find_clip(const movement::tMovementParametrics* data,
                                             const std::string& name) {
  // An empty name is what write_request() stores for a request without a clip, so it finds none.
  if (!data || name.empty()) return nullptr;
  auto named = [&name](const std::unique_ptr<qomgal::AnimationPlaybackResource>& r) {
    return r && r->track && r->track->name == name;
  };
  // The spaces are searched in a fixed order and the first match wins, so a name found in two
  // spaces gives the clip of the earlier one. The motion data keeps ownership of the clip
  // returned.
  if (data->throwing)
    for (const auto& s : data->throwing->samples())
      if (named(s->resource)) return s->resource.get();
  for (const movement::TrajectoryDependantMotionSpace* space :
       {data->catching.get(), data->defensive_blocking.get()})
    if (space)
      for (const auto& leaf : space->leaves())
        if (named(leaf->resource)) return leaf->resource.get();
  if (data->keeper_block)
    for (const auto& s : data->keeper_block->samples())
      if (named(s->resource)) return s->resource.get();
  if (data->string_selection)
    for (const auto& s : data->string_selection->samples())
      if (named(s->resource)) return s->resource.get();
  if (data->holding)
    for (const auto& s : data->holding->samples()) {
      // A holding sample carries two clips, one for each player, and either may be the one named.
      if (named(s->holder_resource)) return s->holder_resource.get();
      if (named(s->held_resource)) return s->held_resource.get();
    }
  return nullptr;
}

void write_request(qapf::tArchive& archive, const movement::tSpecialAnimationRequest& request) {
  // The clip goes out as a name because a pointer means nothing in another run. read_request()
  // takes the fields in exactly this order, so a change here needs the same change there.
  archive.write_string(request.resource && request.resource->track ? request.resource->track->name
                                                                   : std::string());
  movement::write_transform(archive, request.start);
  movement::write_transform(archive, request.target);
  archive.write<float>(request.slide_time);
  archive.write<float>(request.blend_time);
  archive.write<std::uint8_t>(request.has_target ? 1 : 0);
}

movement::tSpecialAnimationRequest read_request(qapf::tArchive& archive,
                                                const movement::tMovementParametrics* data) {
  movement::tSpecialAnimationRequest request;
  const std::string name = archive.read_string();
  request.start = movement::read_transform(archive);
  request.target = movement::read_transform(archive);
  request.slide_time = archive.read<float>();
  request.blend_time = archive.read<float>();
  request.has_target = archive.read<std::uint8_t>() != 0;
  // An unknown name or missing motion data leaves the request without a clip, while its placements
  // and times are kept.
  request.resource = find_clip(data, name);
  return request;
}

void log_action(const PlayerModel& owner, const char* text) {
  // Nothing is put between name and text, so the text must bring its own leading space.
  ov::g_log << owner.get_entry().get_short_name() << text << qapf::logging::info;
}

}  // namespace action
}  // namespace ov
