/*
 * Turns a replay time into two ring slots and a blend factor, and keeps one ring per replayable
 * view. The compound timeline asks the views for their rings once, in its constructor, then lends
 * them out with attach() and takes them back with detach(). It owns the rings, so views must be
 * detached before it goes.
 */
#include "rendering/Ogre3DBaseViewTimeline.h"

#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DBaseView.h"

#include <algorithm>

namespace ov {

tTimelineFrames Ogre3DBaseViewTimeline::compute_frames(float t, int n, int w) {
  tTimelineFrames frames;
  if (n <= 0) return frames;
  const double length = static_cast<double>(n) / FRAMES_PER_SECOND;
  // The oldest slot is the earliest moment that can be shown; beyond it
  // the ring would blend into its newest end.
  const double latest_start = std::max(0.0, length - 1.0 / FRAMES_PER_SECOND);
  const double held = std::min(std::max(static_cast<double>(t), 0.0), latest_start);
  float d = static_cast<float>(length - static_cast<double>(static_cast<float>(held)));
  // At t = 0, d equals the whole length and wraps to 0, which picks the newest slot with a blend
  // of 0.
  if (static_cast<double>(d) >= length) d = static_cast<float>(static_cast<double>(d) - length);
  // A hair above the product keeps whole ticks whole despite rounding.
  const int e = static_cast<int>(d * FRAMES_PER_SECOND + 1e-4f);
  // With n = 600, w = 10 and t = 0.05, d is 19.95 and e is 598: slots 7 and 8, blended by half,
  // 1.5 ticks before the newest slot 9.
  frames.frame0 = ((e % n) + n + w - 1) % n;
  frames.frame1 = (((e + 1) % n) + n + w - 1) % n;
  const float tick = 1.0f / FRAMES_PER_SECOND;
  const float f = static_cast<float>(e % n) * tick;
  frames.interpolation = std::max(0.0f, (d - f) * FRAMES_PER_SECOND);
  return frames;
}

Ogre3DViewCompoundTimeline::Ogre3DViewCompoundTimeline(MVCRendererOgre3D& renderer) {
  for (Ogre3DBaseView* view : renderer.get_views()) {
    qapf::GenericModel* model = view->get_model();
    if (!model) continue;
    std::unique_ptr<Ogre3DBaseViewTimeline> timeline = view->create_timeline(FRAMES);
    // If two views share a model, emplace() keeps the first one's ring.
    if (timeline) timelines_.emplace(model->get_instance_id(), std::move(timeline));
  }
}

Ogre3DViewCompoundTimeline::~Ogre3DViewCompoundTimeline() = default;

void Ogre3DViewCompoundTimeline::attach(MVCRendererOgre3D& renderer) {
  for (const auto& entry : timelines_)
    if (Ogre3DBaseView* view = renderer.find_view(entry.first))
      view->set_timeline(entry.second.get());
}

void Ogre3DViewCompoundTimeline::detach(MVCRendererOgre3D& renderer) {
  for (const auto& entry : timelines_)
    if (Ogre3DBaseView* view = renderer.find_view(entry.first)) view->set_timeline(nullptr);
}

void Ogre3DViewCompoundTimeline::reset() {
  for (const auto& entry : timelines_) entry.second->reset();
}

Ogre3DBaseViewTimeline* Ogre3DViewCompoundTimeline::find(int instance_id) const {
  auto it = timelines_.find(instance_id);
  return it == timelines_.end() ? nullptr : it->second.get();
}

}  // namespace ov
