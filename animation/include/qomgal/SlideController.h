#pragma once
// A decorator that slides the wrapped playback's root from where it is to a
// target placement over a given time, then hands the root back to the wrapped
// playback, which continues from the target.

#include "qomgal/Playback.h"

namespace qomgal {

class PlaybackDecorator : public Playback {
  QAPF_TYPE_RECORD(PlaybackDecorator, Playback)

 public:
  explicit PlaybackDecorator(Playback* wrapped);
  ~PlaybackDecorator() override;

  Playback* wrapped;          // not owned, unless read from a stream
  bool owns_wrapped = false;  // set when read from a stream
};

class SlideController : public PlaybackDecorator {
  QAPF_TYPE_RECORD(SlideController, PlaybackDecorator)

 public:
  // Starts without a slide: until the first slide_to the wrapped playback
  // carries the root.
  explicit SlideController(Playback* wrapped);

  float advance(float dt) override;
  // The wrapped pose with the root replaced by get_ground_transform.
  void evaluate(tPose& pose, float weight) override;
  void reset() override;
  // An immediate placement: slide_to (t, 0).
  void set_root_transform(const tTransform& t) override;
  tTransform get_root_transform() const override { return slid_transform(); }
  tTransform get_ground_transform() const override;
  float get_length() const override;
  float get_time() const override { return elapsed; }
  // Moves the ground placement onto target: during a slide (or before the
  // first hand-over) as an immediate placement, afterwards by continuing the
  // wrapped playback from there.
  void continue_from(const tTransform& target) override;
  void set_time(float time) override;
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive, const tPlaybackReadContext& context) override;
  std::uint32_t get_stream_type() const override { return PST_SLIDE; }

  virtual void evaluate_wrapped(tPose& pose, float weight);

  // Slides from the current slid transform to `target` over `duration` seconds.
  void slide_to(const tTransform& target, float duration);
  // The placement at the current `elapsed`; before any slide, the wrapped
  // playback's ground transform.
  tTransform slid_transform() const;

  tTransform slide_start;
  tTransform slide_target;
  float elapsed = 0.0f;    // seconds
  float duration = -1.0f;  // seconds; below 0: no slide yet
  bool finished = false;   // the root has been handed back to the wrapped playback
};

}  // namespace qomgal
