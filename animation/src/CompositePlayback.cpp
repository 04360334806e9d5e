/*
 * Plays a list of child playbacks at once and crossfades between them, oldest first.
 * start_playback starts the fade of the last child and appends the new one. advance moves the
 * children on, works out their weights, combines their root motion and drops those whose fade is
 * over; evaluate relies on the weights it leaves. Unowned children are only reported when they
 * leave, while owned ones, which deserialize creates, are deleted here.
 */
#include "qomgal/CompositePlayback.h"

#include "PlaybackStream.h"
#include "qomgal/PlaybackFactory.h"
#include "qomgal/SmoothFalloff.h"

#include <cfloat>
#include <memory>

namespace qomgal {

CompositePlayback::CompositePlayback() = default;

CompositePlayback::~CompositePlayback() {
  for (tChildEntry& entry : children) {
    entry.child->event_handler = nullptr;
    // The handler may delete an unowned child here, as drop_children does not touch it afterwards.
    if (!entry.owned) send_event(PE_CHILD_FINISHED, entry.child);
  }
  drop_children();
}

void CompositePlayback::drop_children() {
  for (tChildEntry& entry : children)
    if (entry.owned) delete entry.child;
  children.clear();
}

float CompositePlayback::advance(float dt) {
  time += dt;
  root_transform = tTransform();
  float given = 0.0f;
  // By index, and the entry is looked up again after the child's advance:
  // a handler reached from it (an end event) may start new children, which
  // can move the list.
  for (std::size_t i = 0; i < children.size();) {
    children[i].child->advance(dt);
    tChildEntry& entry = children[i];
    const float d = time - entry.fade_start;
    if (d >= entry.fade_duration) {
      Playback* child = entry.child;
      const bool owned = entry.owned;
      // Erased before the report, so the child is out of the list but still alive when the handler
      // hears of it. The next child moves into slot i, which is why the index stays.
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
      // An owned child is deleted here, never by a chain's dispose.
      releasing_owned_ = owned;
      notify_child_finished(child);
      releasing_owned_ = false;
      if (owned) delete child;
      continue;
    }
    // Each child takes its falloff's share of what the older ones left. With fade_duration 0.4 and
    // d 0.1 the oldest gets 0.84375, and a second child that is not fading takes the remaining
    // 0.15625.
    entry.weight = smooth_falloff(entry.fade_duration, d) * (1.0f - given);
    const tTransform g = entry.child->get_ground_transform();
    root_transform.orientation =
        root_transform.orientation *
        Ogre::Quaternion::nlerp(entry.weight, Ogre::Quaternion::IDENTITY, g.orientation, true);
    root_transform.position += g.position * entry.weight;
    given += entry.weight;
    ++i;
  }
  return time;
}

void CompositePlayback::evaluate(tPose& pose, float w) {
  for (tChildEntry& entry : children) entry.child->evaluate(pose, entry.weight * w);
}

float CompositePlayback::get_length() const {
  // There is no end to wait for: a chain that plays a composite does not move on to its queue.
  return FLT_MAX;
}

void CompositePlayback::notify_child_finished(Playback* child) {
  send_event(PE_CHILD_FINISHED, child);
}

// A null p only fades out the last child. With a blend_time of 0 that child is dropped by the next
// advance.
void CompositePlayback::start_playback(Playback* p, float blend_time) {
  if (!children.empty()) {
    children.back().fade_start = time;
    children.back().fade_duration = blend_time;
  }
  if (p) {
    if (!p->event_handler) p->event_handler = event_handler;
    tChildEntry entry;
    entry.child = p;
    // Keeps time - fade_start far below zero, where smooth_falloff gives 1, until the next
    // start_playback sets a real start.
    entry.fade_start = FLT_MAX;
    children.push_back(entry);
  }
}

void CompositePlayback::serialize(qapf::tArchive& archive) {
  stream::write_marker(archive);
  archive.write<float>(time);
  archive.write<std::uint32_t>(static_cast<std::uint32_t>(children.size()));
  for (tChildEntry& entry : children) {
    // The type goes ahead of the child so that deserialize can create the right object before
    // reading it.
    archive.write<std::uint32_t>(entry.child->get_stream_type());
    archive.write<float>(entry.fade_start);
    archive.write<float>(entry.fade_duration);
    archive.write<float>(entry.weight);
    entry.child->serialize(archive);
  }
}

void CompositePlayback::deserialize(qapf::tArchive& archive, const tPlaybackReadContext& context) {
  if (!archive.in) {
    serialize(archive);
    return;
  }
  stream::DepthGuard depth;
  stream::read_marker(archive);
  const float stored_time = archive.read<float>();
  const std::uint32_t count = archive.read<std::uint32_t>();
  // Children are read into a list of their own first: damaged input leaves
  // the composite as it was and leaks nothing.
  std::vector<tChildEntry> read;
  struct Cleanup {
    std::vector<tChildEntry>& entries;
    ~Cleanup() {
      for (tChildEntry& e : entries) delete e.child;
    }
  } cleanup{read};
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t type = archive.read<std::uint32_t>();
    tChildEntry entry;
    entry.fade_start = archive.read<float>();
    entry.fade_duration = archive.read<float>();
    entry.weight = archive.read<float>();
    std::unique_ptr<Playback> child = create_playback(type);
    if (!child) stream::fail("unknown stream type " + std::to_string(type));
    child->deserialize(archive, context);
    entry.child = child.release();
    entry.owned = true;
    read.push_back(entry);
  }
  // Has to precede the swap: it empties the old list, so Cleanup finds nothing to delete. The
  // other way round, Cleanup would delete old children that the composite does not own.
  drop_children();
  children.swap(read);
  time = stored_time;
}

}  // namespace qomgal
