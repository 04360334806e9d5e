#pragma once
// Plays queued playbacks one after another with a cross-fade; with nothing
// queued the current playback goes on looping.

#include "qomgal/CompositePlayback.h"

#include <deque>

namespace qomgal {

class ChainPlayback : public CompositePlayback {
  QAPF_TYPE_RECORD(ChainPlayback, CompositePlayback)

 public:
  struct tQueued {
    Playback* playback = nullptr;
    float blend_time = 0.0f;  // seconds of cross-fade into it
  };

  ChainPlayback() = default;

  float advance(float dt) override;
  // A finished child other than the current one is disposed of, unless the
  // chain holds it from a stream read (then the composite deletes it).
  void notify_child_finished(Playback* child) override;

  virtual void clear_queue();
  // Clears the queue and fades the newest child out over blend_time;
  // `current` stays set and starts over when its time runs out.
  virtual void stop();
  // Called for playbacks the chain is done with: nothing here.
  virtual void dispose(Playback*) {}

  // Starts p at once when nothing plays, else queues it.
  void queue(Playback* p, float blend_time);

  std::deque<tQueued> queued;
  float remaining = 0.0f;   // seconds until the next switch
  float blend_time = 0.2f;  // seconds; used on restart and stop
  Playback* current = nullptr;

 private:
  bool is_child(const Playback* p) const;
};

// A chain that deletes the playbacks it is done with: queued ones when the
// queue is cleared or the chain goes, finished children other than current.
class AutoChainPlayback : public ChainPlayback {
  QAPF_TYPE_RECORD(AutoChainPlayback, ChainPlayback)

 public:
  AutoChainPlayback() = default;
  ~AutoChainPlayback() override;
  void clear_queue() override;
  void dispose(Playback* p) override { delete p; }
};

}  // namespace qomgal
