#pragma once
// Replay recordings of the views: each replayable view pushes its post-tick
// state once per tick into a ring of frames, and while replay mode is on it
// draws the blend of the frame pair around the requested replay time. A
// compound timeline holds one ring per view of the 3D view space.

#include <qapf/Archive.h>
#include <qapf/RefCounted.h>

#include <OgreException.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ov {

class MVCRendererOgre3D;

struct tTimelineFrames {
  int frame0 = 0;             // the older slot
  int frame1 = 0;             // the newer slot
  float interpolation = 0.f;  // 0 at frame0, towards 1 at frame1
};

class Ogre3DBaseViewTimeline {
 public:
  static constexpr int FRAMES_PER_SECOND = 30;

  virtual ~Ogre3DBaseViewTimeline() = default;
  virtual void serialize(qapf::tArchive&) {}
  virtual void deserialize(qapf::tArchive&) {}
  virtual void reset() {}

  // The two slots and the blend factor for a replay time t (seconds back
  // from the newest state) in a ring of n slots whose next write goes to
  // slot w. t is held inside [0, n/30 - 1/30], so the oldest end of the ring
  // never blends with the newest.
  static tTimelineFrames compute_frames(float t, int n, int w);
};

// A ring of N states of one view class. T is default-constructible and
// offers `static T interpolate(const T& a, const T& b, float t)`.
template <class T>
class Ogre3DBaseViewTimelineRingBuffered : public Ogre3DBaseViewTimeline {
 public:
  explicit Ogre3DBaseViewTimelineRingBuffered(unsigned length) { resize(length); }

  // Copies the state into the next slot; allocates nothing.
  void push(const T& state) {
    states_[write_index_] = state;
    write_index_ = (write_index_ + 1) % length_;
    if (count_ < length_) ++count_;
  }
  // The state replay_time seconds before the newest one, blended between
  // recorded frames only: a time further back than the frames pushed since
  // the last reset shows the oldest of them.
  T sample(float replay_time) const {
    if (count_ > 0 && count_ < length_)
      replay_time = std::min(replay_time, static_cast<float>(count_ - 1) / FRAMES_PER_SECOND);
    const tTimelineFrames f =
        compute_frames(replay_time, static_cast<int>(length_), static_cast<int>(write_index_));
    return T::interpolate(states_[static_cast<unsigned>(f.frame0)],
                          states_[static_cast<unsigned>(f.frame1)], f.interpolation);
  }
  void reset() override {
    write_index_ = 0;
    count_ = 0;
  }
  void resize(unsigned length) {
    if (length == 0)
      OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                  "Cannot resize a timeline to have zero length", "");
    states_.assign(length, T());
    length_ = length;
    write_index_ = 0;
    count_ = 0;
  }
  // Writes the slots in ring order (the oldest first) after their count.
  void serialize(qapf::tArchive& archive) override {
    archive.write<std::uint32_t>(count_);
    for (unsigned i = 0; i < count_; ++i)
      states_[(write_index_ + length_ - count_ + i) % length_].serialize(archive);
  }
  void deserialize(qapf::tArchive& archive) override {
    const std::uint32_t count = archive.read<std::uint32_t>();
    reset();
    for (std::uint32_t i = 0; i < count; ++i) {
      T state;
      state.serialize(archive);
      push(state);
    }
  }

  const T& get_state(unsigned slot) const { return states_[slot]; }
  unsigned get_write_index() const { return write_index_; }
  unsigned get_length() const { return length_; }
  // States pushed since the last reset, at most the length.
  unsigned get_count() const { return count_; }

 private:
  std::vector<T> states_;
  unsigned write_index_ = 0;
  unsigned length_ = 0;
  unsigned count_ = 0;
};

// One timeline per 3D view of a view space, by the viewed model's instance
// id, for the whole match.
class Ogre3DViewCompoundTimeline : public virtual qapf::RefCounted {
 public:
  static constexpr int FRAMES = 600;  // 20 seconds

  explicit Ogre3DViewCompoundTimeline(MVCRendererOgre3D& renderer);
  ~Ogre3DViewCompoundTimeline() override;

  void attach(MVCRendererOgre3D& renderer);
  void detach(MVCRendererOgre3D& renderer);
  void reset();

  Ogre3DBaseViewTimeline* find(int instance_id) const;
  std::size_t size() const { return timelines_.size(); }

 private:
  std::map<int, std::unique_ptr<Ogre3DBaseViewTimeline>> timelines_;
};

}  // namespace ov
