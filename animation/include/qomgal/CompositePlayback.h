#pragma once
// Runs several child playbacks at once; a child fades out smoothly after a
// newer one is started. Older children take their weight first, newer ones
// get what is left. Children are not owned, except those read from a stream.

#include "qomgal/Playback.h"

#include <vector>

namespace qomgal {

class CompositePlayback : public Playback {
  QAPF_TYPE_RECORD(CompositePlayback, Playback)

 public:
  struct tChildEntry {
    Playback* child = nullptr;
    float fade_start;            // composite time the fade began; FLT_MAX while not fading
    float fade_duration = 0.0f;  // seconds
    float weight = 0.0f;         // weight given in the last advance
    bool owned = false;          // read from a stream: the composite deletes it
  };

  CompositePlayback();
  // Reports every child still running as finished (type 1) to the handler;
  // children are not deleted unless owned.
  ~CompositePlayback() override;

  float advance(float dt) override;
  void evaluate(tPose& pose, float weight) override;
  tTransform get_ground_transform() const override { return root_transform; }
  // A composite never ends.
  float get_length() const override;
  float get_time() const override { return time; }
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive, const tPlaybackReadContext& context) override;
  std::uint32_t get_stream_type() const override { return PST_COMPOSITE; }

  // Sends {1, child} to the handler.
  virtual void notify_child_finished(Playback* child);

  // The newest child starts fading out over blend_time; p (when given) is
  // appended at full weight and takes the composite's handler if it has none.
  void start_playback(Playback* p, float blend_time);

  std::vector<tChildEntry> children;  // oldest first
  float time = 0.0f;                  // seconds
  tTransform root_transform;          // children's ground placements blended by weight

 protected:
  // Deletes owned children and empties the list.
  void drop_children();

  // True while notify_child_finished runs for a child this composite owns
  // (read from a stream) and is about to delete.
  bool releasing_owned_ = false;
};

}  // namespace qomgal
