/*
 * Wraps a playback and slides its placement smoothly to a target while the wrapped one goes on
 * playing. slide_to sets the slide up; advance counts elapsed and, at the end, hands the reached
 * placement to the wrapped playback, which get_ground_transform follows from then on. A negative
 * duration means that there is no slide, and finished that the hand-over is done.
 */
#include "qomgal/SlideController.h"

#include "PlaybackStream.h"
#include "qomgal/PlaybackFactory.h"
#include "qomgal/SmoothFalloff.h"

#include <cfloat>
#include <memory>
#include <stdexcept>

namespace qomgal {

PlaybackDecorator::PlaybackDecorator(Playback* wrapped_) : wrapped(wrapped_) {}

PlaybackDecorator::~PlaybackDecorator() {
  if (owns_wrapped) delete wrapped;
}

SlideController::SlideController(Playback* wrapped_) : PlaybackDecorator(wrapped_) {}

tTransform SlideController::slid_transform() const {
  if (duration < 0.0f) return wrapped ? wrapped->get_ground_transform() : tTransform();
  if (duration == 0.0f) return slide_target;
  // The falloff runs on the time left, so s climbs from 0 to 1: duration 2 and elapsed 0.5 give
  // smooth_falloff(2, 1.5) = 0.15625, and a time past the end gives 1.
  const float s = smooth_falloff(duration, duration - elapsed);
  return tTransform(
      slide_start.position * (1.0f - s) + slide_target.position * s,
      Ogre::Quaternion::Slerp(s, slide_start.orientation, slide_target.orientation, true));
}

void SlideController::slide_to(const tTransform& target, float d) {
  slide_start = slid_transform();
  slide_target = target;
  elapsed = 0.0f;
  duration = d;
  // Lets advance hand over again when the new slide ends.
  finished = false;
}

float SlideController::advance(float dt) {
  elapsed += dt;
  if (wrapped) wrapped->advance(dt);
  if (duration >= 0.0f && elapsed >= duration && !finished) {
    // The wrapped playback is moved to the slide's end before finished makes get_ground_transform
    // read from it; otherwise the placement would jump.
    if (wrapped) wrapped->continue_from(slid_transform());
    finished = true;
  }
  return elapsed;
}

tTransform SlideController::get_ground_transform() const {
  if (duration < 0.0f || finished) return wrapped ? wrapped->get_ground_transform() : tTransform();
  return slid_transform();
}

void SlideController::evaluate(tPose& pose, float w) {
  evaluate_wrapped(pose, w);
  const tTransform g = get_ground_transform();
  // The slide's placement replaces the root that the wrapped playback wrote, without regard to w.
  pose.root_position = g.position;
  pose.root_orientation = g.orientation;
}

void SlideController::evaluate_wrapped(tPose& pose, float w) {
  if (wrapped) wrapped->evaluate(pose, w);
}

void SlideController::reset() {
  slide_start = tTransform();
  slide_target = tTransform();
  elapsed = 0.0f;
  duration = -1.0f;
  if (wrapped) wrapped->reset();
  finished = false;
}

void SlideController::set_root_transform(const tTransform& t) {
  // A slide of length 0 puts the placement at t at once; the next advance hands it to the wrapped
  // playback.
  slide_to(t, 0.0f);
}

float SlideController::get_length() const {
  return wrapped ? wrapped->get_length() : 0.0f;
}

void SlideController::continue_from(const tTransform& target) {
  // After the hand-over the wrapped playback carries the root; the slid
  // placement is where the slide ended, long left behind.
  if (finished) {
    if (wrapped) wrapped->continue_from(target);
    return;
  }
  // Until the hand-over both calls give the same transform, so the result comes down to target
  // itself.
  const tTransform g = get_ground_transform();
  const tTransform r = slid_transform();
  set_root_transform(tTransform(r.position + (target.position - g.position),
                                r.orientation * g.orientation.Inverse() * target.orientation));
}

void SlideController::set_time(float time) {
  elapsed = time;
  if (wrapped) wrapped->set_time(time);
}

void SlideController::serialize(qapf::tArchive& archive) {
  if (!wrapped)
    throw std::logic_error("Qomgal: a slide controller without playback cannot be serialised");
  // finished is not stored; deserialize derives it from elapsed and duration.
  archive.write<std::uint32_t>(wrapped->get_stream_type());
  wrapped->serialize(archive);
  stream::write_transform(archive, slide_start);
  stream::write_transform(archive, slide_target);
  archive.write<float>(elapsed);
  archive.write<float>(duration);
}

void SlideController::deserialize(qapf::tArchive& archive, const tPlaybackReadContext& context) {
  if (!archive.in) {
    serialize(archive);
    return;
  }
  stream::DepthGuard depth;
  const std::uint32_t type = archive.read<std::uint32_t>();
  std::unique_ptr<Playback> inner = create_playback(type);
  if (!inner) stream::fail("unknown stream type " + std::to_string(type));
  inner->deserialize(archive, context);
  const tTransform start = stream::read_transform(archive);
  const tTransform target = stream::read_transform(archive);
  const float stored_elapsed = archive.read<float>();
  const float stored_duration = archive.read<float>();
  // The controller stays unchanged until all input has been read, so a failed read leaves it as it
  // was.
  if (owns_wrapped) delete wrapped;
  wrapped = inner.release();
  owns_wrapped = true;
  slide_start = start;
  slide_target = target;
  elapsed = stored_elapsed;
  duration = stored_duration;
  // A slide already handed over stays handed over.
  finished = duration >= 0.0f && elapsed > duration;
}

}  // namespace qomgal
