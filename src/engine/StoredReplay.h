#pragma once
// A replay in memory: snapshots of the game by tick and the recorded
// commands by the tick at which they execute, with the smallest and largest
// tick and a few counters; read from and written to the replay stream that
// starts with "RSRS".
//
// Snapshots are kept packed: runs of zero bytes coded short, and between
// key snapshots (every 16th) each model's data XORed with its data in the
// snapshot before, which leaves mostly zeros. A full match's snapshots take
// about a tenth of their size; a lookup unpacks at most 16 of them. A
// recording packs on a thread of its own (pack_in_background): the tick
// that adds a snapshot only keeps it, and each tick after lets the thread
// take one step of its packing (pack_waiting), so that on a single core
// the packing is spread thin over the ticks that follow instead of
// landing whole on one of them.
//
// Replay stream (little-endian; strings are string records):
//   "RSRS", u32 min tick, u32 max tick,
//   u32 snapshot count S, S x (u32 tick, snapshot string) in ascending tick,
//   u32 command tick count G, G groups in ascending tick:
//     u32 tick, u32 command count K, K x ("sdmc", u32 0 (not read), u32 class
//     number, class name string, command data string),
//   u32 command count, u32 snapshot count, u32 snapshot bytes.

#include "engine/GameCommand.h"
#include "engine/Snapshot.h"

#include <qapf/RefCounted.h>
#include <qapf/SmartPtr.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qapf {
struct tArchive;
}

namespace ov {

class tByteReader;

class StoredReplay : public virtual qapf::RefCounted {
 public:
  using tCommandList = std::vector<qapf::SmartPtr<GameCommand>>;

  static constexpr char TAG[] = "RSRS";
  static constexpr char COMMAND_TAG[] = "sdmc";
  // Limits of what a reader accepts from outside: the stream's size, a
  // command's data, and the widest gap in ticks between two snapshots (or
  // after the last one), which bounds the work of a seek.
  static constexpr std::size_t MAX_STREAM_BYTES = 512u * 1024u * 1024u;
  static constexpr std::size_t MAX_COMMAND_DATA = 64u * 1024u;
  static constexpr std::uint32_t MAX_SNAPSHOT_GAP = 3600;

  StoredReplay();
  ~StoredReplay() override;

  // Widens the tick range; stores the snapshot unless one is stored under
  // the tick already (the first stays); counts it in either case.
  void add_snapshot(std::string snapshot, std::uint32_t tick);
  // From now on add_snapshot keeps each snapshot for a thread that packs it
  // while the caller goes on, a step for each pack_waiting; whatever reads
  // the snapshots, the spare or the packed size lets it finish and waits
  // for it. What is stored is the same either way.
  void pack_in_background();
  // Lets the packing thread take the next step of packing the snapshot
  // kept by add_snapshot (nothing without one): a recording game at the
  // start of every tick, so that the thread's work never lands on the tick
  // that wrote the snapshot, and only a share of it on any other.
  void pack_waiting();
  // Appends the command to the list of its tick and widens the tick range.
  void add_command(qapf::SmartPtr<GameCommand> command);
  // A string with the bytes of a snapshot added before (its memory reused),
  // for the next snapshot to be written over.
  std::string take_spare();
  // Widens the largest tick (a recording game after each tick).
  void extend_max_tick(std::uint32_t tick);

  // The snapshot stored under exactly that tick, or null. The pointer stays
  // valid until the next lookup or change of this replay.
  const std::string* get_snapshot(std::uint32_t tick) const;
  // The snapshot with the largest tick at or before `tick` and that tick, or
  // null (valid as above).
  const std::string* find_snapshot(std::uint32_t tick, std::uint32_t* found_tick) const;
  // The commands that execute at that tick, in the order added; an empty
  // list when there are none.
  const tCommandList& get_commands(std::uint32_t tick) const;
  // (min tick, max tick) when both snapshots and commands exist, else (0, 0).
  std::pair<std::uint32_t, std::uint32_t> get_tick_range() const;

  // With an input stream: reads the replay stream (as read_bytes does; a
  // stream that tells its size is read a window at a time, never held
  // whole); with an output stream: writes it (write_bytes).
  void serialize(qapf::tArchive& archive);
  // Replaces this replay by the one in `bytes`: tags, counts, lengths, the
  // snapshots' frames and every command are checked first. A damaged stream
  // raises InvalidStateException "Cannot load replay: ..." (place
  // "Replay-System"), an unknown command class InternalErrorException
  // "Cannot load replay: Replay has future or past command types!"; either
  // way this replay is left as it was.
  void read_bytes(std::string_view bytes);
  // The replay stream. A command class that the registry does not know
  // raises InvalidStateException before anything is written.
  std::string write_bytes() const;
  // The same stream handed to `write` piece by piece (no copy of the whole),
  // after the same check.
  void write_to(const std::function<void(const char*, std::size_t)>& write) const;

  std::uint32_t get_min_tick() const { return min_tick_; }
  std::uint32_t get_max_tick() const { return max_tick_; }
  std::uint32_t get_command_count() const { return command_count_; }
  std::uint32_t get_snapshot_count() const { return snapshot_count_; }
  std::uint32_t get_snapshot_bytes() const { return snapshot_bytes_; }
  // What the stored snapshots take packed, in bytes.
  std::size_t get_packed_bytes() const;
  bool has_snapshots() const;
  std::vector<std::uint32_t> get_snapshot_ticks() const;
  const std::map<std::uint32_t, tCommandList>& get_command_lists() const { return commands_; }

 private:
  struct tPacked {
    std::string bytes;  // zero runs coded short
    std::uint32_t size = 0;
    bool delta = false;  // model data XORed with the snapshot of base_tick
    std::uint32_t base_tick = 0;
  };

  struct tPacker;
  struct tStoreJob;

  void widen(std::uint32_t tick);
  // Replaces this replay by the one `in` reads (see read_bytes).
  void read_from(tByteReader& in);
  // Packs and stores a snapshot of a tick not stored yet.
  void store(std::string snapshot, std::uint32_t tick);
  // The same a step at a time: begin_store, then store_step until it
  // returns true (the snapshot is stored).
  void begin_store(std::string snapshot, std::uint32_t tick);
  bool store_step();
  // Hands over a kept snapshot, lets the packing thread take all its steps
  // and waits until it has stored it; a fault of its packing is raised here.
  void settle() const;
  // Hands a kept snapshot to the packing thread, or grants it one more step
  // of the one in hand.
  void hand_over() const;
  void pack_loop();
  void swap(StoredReplay& other);
  // The snapshot of a stored tick, unpacked into the cache.
  const std::string& unpack(std::uint32_t tick) const;

  // Set by pack_in_background. While a snapshot is handed over, its thread
  // packs with the members from snapshots_ to spare_ below, and no one else
  // touches them before settle(). A snapshot kept for the thread waits in
  // it, not handed over yet.
  std::unique_ptr<tPacker> packer_;
  // The snapshot being stored.
  std::unique_ptr<tStoreJob> job_;
  std::map<std::uint32_t, tPacked> snapshots_;
  std::size_t packed_bytes_ = 0;
  // The last snapshot stored, as it was added: the base of the next delta.
  std::string last_raw_;
  // last_raw_ split, when it is a snapshot's frame.
  snapshot::tSnapshotView base_view_;
  bool base_framed_ = false;
  std::uint32_t last_tick_ = 0;
  // Room reused from one snapshot to the next: the delta before packing,
  // the packed bytes before they are stored at their size, the base before
  // last, handed out by take_spare.
  std::vector<char> work_;
  std::vector<char> packing_;
  std::string spare_;
  int deltas_since_key_ = -1;  // -1: no base
  mutable std::string cache_;
  mutable std::uint32_t cache_tick_ = 0;
  mutable bool cached_ = false;
  std::map<std::uint32_t, tCommandList> commands_;
  std::uint32_t min_tick_ = 0xFFFFFFFFu;
  std::uint32_t max_tick_ = 0;
  std::uint32_t command_count_ = 0;
  std::uint32_t snapshot_count_ = 0;
  std::uint32_t snapshot_bytes_ = 0;
};

}  // namespace ov
