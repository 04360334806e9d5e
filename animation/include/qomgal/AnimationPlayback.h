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
  // Whether an annotation of the type lies in the last 1/30 s of clip time.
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
};

// An animation playback that always owns (and deletes) its resource.
class AutoAnimationPlayback : public AnimationPlayback {
 public:
  explicit AutoAnimationPlayback(AnimationPlaybackResource* resource);
  std::uint32_t get_stream_type() const override { return PST_AUTO_ANIMATION; }
};

}  // namespace qomgal
