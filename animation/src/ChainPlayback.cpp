#include "qomgal/ChainPlayback.h"

#include <algorithm>

namespace qomgal {

bool ChainPlayback::is_child(const Playback* p) const {
  return std::any_of(children.begin(), children.end(),
                     [p](const tChildEntry& e) { return e.child == p; });
}

void ChainPlayback::queue(Playback* p, float b) {
  if (current) {
    queued.push_back(tQueued{p, b});
    return;
  }
  current = p;
  remaining = std::max(p->get_length() - b, 0.0f);
  start_playback(p, b);
}

float ChainPlayback::advance(float dt) {
  remaining -= dt;
  if (remaining <= 0.0f && current) {
    if (!queued.empty()) {
      const tQueued next = queued.front();
      queued.pop_front();
      next.playback->continue_from(get_ground_transform());
      current = next.playback;
      remaining = std::max(current->get_length() - next.blend_time, 0.0f);
      start_playback(current, next.blend_time);
    } else if (is_child(current)) {
      // Still playing: it loops by itself, root motion included. Adding
      // it a second time would advance one object twice per tick.
      remaining += current->get_length();
    } else {
      // Faded out by stop: start it over from where its root is now
      // (set_time alone would throw its root motion back).
      const tTransform ground = current->get_ground_transform();
      current->set_time(0.0f);
      current->continue_from(ground);
      remaining = std::max(current->get_length() - blend_time, 0.0f);
      start_playback(current, blend_time);
    }
  }
  return CompositePlayback::advance(dt);
}

void ChainPlayback::notify_child_finished(Playback* child) {
  if (child != current && !releasing_owned_) dispose(child);
}

void ChainPlayback::clear_queue() {
  queued.clear();
}

void ChainPlayback::stop() {
  clear_queue();
  if (!children.empty()) {
    children.back().fade_start = time;
    children.back().fade_duration = blend_time;
  }
}

AutoChainPlayback::~AutoChainPlayback() {
  for (const tQueued& q : queued) delete q.playback;
  queued.clear();
}

void AutoChainPlayback::clear_queue() {
  for (const tQueued& q : queued) delete q.playback;
  queued.clear();
}

}  // namespace qomgal
