#pragma once
// Plays one clip range (an AnimationPlaybackResource): loops it, carries its
// root motion on from loop to loop and sends the end event once.

#include "qomgal/Playback.h"

namespace qomgal {

class AnimationPlaybackResource;
class AnimationRepository;

class AnimationPlayback : public Playback {
  QAPF_TYPE_RECORD(AnimationPlayback, Playback)

 public:
  explicit AnimationPlayback(AnimationPlaybackResource* resource);
  ~AnimationPlayback() override;

  float advance(float dt) override;
  void evaluate(tPose& pose, float weight) override;
  void reset() override;
  void set_root_transform(const tTransform& t) override;
  tTransform get_root_transform() const override;
  tTransform get_ground_transform() const override;
  float get_length() const override;
  float get_time() const override;
  void set_time(float time) override;
  void serialize(qapf::tArchive& archive) override;
  // Reads the whole record (the same as read).
  void deserialize(qapf::tArchive& archive, const tPlaybackReadContext& context) override;
  std::uint32_t get_stream_type() const override { return PST_ANIMATION; }
  // Whether an annotation of the type overlaps the stretch of the clip that
  // the last advance played: (time before it, time after it], across the
  // loop point when it looped, so that an annotation fires in one tick per
  // pass whatever the tick length. The first advance after construction or
  // set_time includes its start. Before any advance, and after set_time or
  // read, the stretch is the last 1/30 s up to the current time (from 0 at
  // the earliest).
  bool has_annotation_fired(std::int32_t type) const override;

  // The root at the current position, in world space.
  virtual tTransform get_current_root_transform() const;
  // Seconds until the end of the clip range; negative after the first loop,
  // FLT_MAX when the range never ends.
  virtual float get_remaining_time() const;
  // Reads an animation playback record; the playback then owns its resource.
  virtual void read(qapf::tArchive& archive, const tPlaybackReadContext& context);
  // start_time + local_time.
  virtual float get_resource_time() const;

  AnimationPlaybackResource* animation_resource;
  float total_time = 0.0f;  // seconds since the start or the last reset
  float local_time = 0.0f;  // position in the clip range, in [0, length)
  tTransform root_transform;
  bool end_event_sent = false;
  bool owns_resource = false;

 private:
  // The stretch of the clip the last advance played, ending at local_time.
  float played_from_ = 0.0f;        // local time before the advance
  bool played_from_closed_ = true;  // the stretch includes played_from_
  bool played_looped_ = false;      // it ran across the loop point
  bool played_whole_ = false;       // it covered a whole pass or more
  bool advanced_ = false;           // an advance since construction, set_time or read
  bool start_closed_ = true;        // the next advance includes its start
};

// An animation playback that always owns (and deletes) its resource.
class AutoAnimationPlayback : public AnimationPlayback {
 public:
  explicit AutoAnimationPlayback(AnimationPlaybackResource* resource);
  std::uint32_t get_stream_type() const override { return PST_AUTO_ANIMATION; }
};

}  // namespace qomgal
