#include "engine/StoredReplay.h"

#include "common/Exceptions.h"
#include "engine/ByteStreams.h"
#include "engine/Snapshot.h"
#include "engine/ZeroRuns.h"

#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <istream>
#include <limits>
#include <mutex>
#include <ostream>
#include <system_error>
#include <thread>
#include <typeinfo>

namespace ov {

namespace {

constexpr const char* CONTEXT = "Cannot load replay: ";
// The smallest command record: tag, slot, class number, two empty strings.
constexpr std::size_t MIN_COMMAND_RECORD = 4 + 4 + 4 + 4 + 4;
constexpr std::size_t MIN_GROUP = 4 + 4 + MIN_COMMAND_RECORD;
constexpr std::size_t MIN_SNAPSHOT = 4 + 4;

// Snapshots between two key snapshots: 15 deltas, so a lookup unpacks at
// most 16.
constexpr int DELTAS_PER_KEY = 15;

// Writes to `target` the snapshot `frame` (split as `ours`) with the data of
// every model XORed with its data in the snapshot split as `theirs`, where
// the model is in both with data of one length. `target` is the frame
// itself or has room for its size. Applied twice, it undoes itself: the
// frame it leaves is the frame it found.
void xor_model_data(char* target, std::string_view frame, const snapshot::tSnapshotView& ours,
                    const snapshot::tSnapshotView& theirs) {
  std::size_t done = 0;
  const auto copy_up_to = [&](std::size_t at) {
    if (target != frame.data()) std::memcpy(target + done, frame.data() + done, at - done);
    done = at;
  };
  std::size_t j = 0;
  for (const snapshot::tModelRecord& model : ours.models) {
    while (j < theirs.models.size() && theirs.models[j].instance_id < model.instance_id) ++j;
    if (j == theirs.models.size()) break;
    const snapshot::tModelRecord& other = theirs.models[j];
    if (other.instance_id != model.instance_id || other.data.size() != model.data.size()) continue;
    const std::size_t at = static_cast<std::size_t>(model.data.data() - frame.data());
    copy_up_to(at);
    xor_bytes(target + at, frame.data() + at, other.data.data(), model.data.size());
    done = at + model.data.size();
  }
  copy_up_to(frame.size());
}

[[noreturn]] void refuse_size() {
  raise_invalid_state(__LINE__, __FILE__,
                      "Cannot load replay: the stream is larger than " +
                          std::to_string(StoredReplay::MAX_STREAM_BYTES) + " bytes",
                      "Replay-System");
}

const StoredReplay::tCommandList& empty_list() {
  static const StoredReplay::tCommandList empty;
  return empty;
}

void put_u32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

void put_string(std::string& out, std::string_view text) {
  put_u32(out, static_cast<std::uint32_t>(text.size()));
  out.append(text.data(), text.size());
}

// Reads one command record of a group of `tick`.
qapf::SmartPtr<GameCommand> read_command(tByteReader& in, std::uint32_t tick) {
  in.expect(std::string_view(StoredReplay::COMMAND_TAG, 4), "a command's tag \"sdmc\"");
  in.u32("a command record");  // written as 0, not used
  const std::uint32_t stored_class = in.u32("a command's class number");
  const std::string name(in.string_record(snapshot::MAX_CLASS_NAME, "a command's class name"));
  const std::string_view data =
      in.string_record(StoredReplay::MAX_COMMAND_DATA, "a command's data");

  const qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  const int class_id = registry.get_command_class_id(name);
  qapf::SmartPtr<GameCommand> command;
  if (class_id != 0) command = dynamic_cast<GameCommand*>(registry.create_command(class_id).get());
  if (!command)
    raise_internal_error(__LINE__, __FILE__,
                         "Cannot load replay: Replay has future or past command types!",
                         "Replay-System");
  if (static_cast<std::uint32_t>(class_id) != stored_class)
    in.fail("the class number " + std::to_string(stored_class) + " of \"" + name +
            "\" is not its number " + std::to_string(class_id));

  tByteSource source(data);
  std::istream stream(&source);
  qapf::tArchive archive(stream);
  bool marked = false;
  try {
    marked = command->deserialize(archive);
  } catch (const qapf::ArchiveException&) {
    in.fail("a command of " + name + " is cut off");
  }
  if (!marked) in.fail("a command of " + name + " lacks the command marker");
  if (source.remaining() != 0)
    in.fail(std::to_string(source.remaining()) + " bytes are left over after a command of " + name);
  if (command->tick != tick)
    in.fail("a command of " + name + " for tick " + std::to_string(command->tick) +
            " is stored under tick " + std::to_string(tick));
  const std::string fault = command->validate();
  if (!fault.empty()) in.fail("a command of " + name + " is not valid: " + fault);
  return command;
}

}  // namespace

struct StoredReplay::tPacker {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;  // a snapshot to pack, or the end
  std::condition_variable done;  // the snapshot is stored
  bool busy = false;
  bool ending = false;
  // The snapshot handed over (busy), or kept for the next hand-over (kept).
  bool kept = false;
  // Steps of the packing the thread may take before it waits for more: one
  // a tick, all of them when someone waits for the snapshot.
  int steps = 0;
  std::string snapshot;
  std::uint32_t tick = 0;
  std::exception_ptr fault;
};

// A snapshot on its way into the store, packed a step at a time.
struct StoredReplay::tStoreJob {
  enum eStage { FRAME, DELTA, PACK, STORE, DONE };
  eStage stage = FRAME;
  std::string snapshot;
  std::uint32_t tick = 0;
  snapshot::tSnapshotView view;
  bool framed = true;
  tPacked packed;
  std::string_view plain;
  std::size_t packed_from = 0;  // the plain bytes packed so far
  std::size_t packed_length = 0;
};

StoredReplay::StoredReplay() : job_(std::make_unique<tStoreJob>()) {}

StoredReplay::~StoredReplay() {
  if (!packer_) return;
  {
    std::lock_guard<std::mutex> lock(packer_->mutex);
    packer_->ending = true;
  }
  packer_->wake.notify_one();
  packer_->thread.join();
}

void StoredReplay::pack_in_background() {
  if (packer_) return;
  packer_ = std::make_unique<tPacker>();
  try {
    packer_->thread = std::thread([this] { pack_loop(); });
  } catch (const std::system_error&) {
    packer_.reset();  // no thread to be had: packed by the caller as before
  }
}

void StoredReplay::pack_loop() {
  tPacker& packer = *packer_;
  std::unique_lock<std::mutex> lock(packer.mutex);
  bool begun = false;
  for (;;) {
    packer.wake.wait(lock, [&] { return (packer.busy && packer.steps > 0) || packer.ending; });
    if (packer.ending) return;  // a snapshot in hand is of no more use
    --packer.steps;
    lock.unlock();
    std::exception_ptr fault;
    bool stored = false;
    try {
      if (!begun) begin_store(std::move(packer.snapshot), packer.tick);
      begun = true;
      stored = store_step();
    } catch (...) {
      fault = std::current_exception();
      stored = true;
    }
    lock.lock();
    if (stored) {
      begun = false;
      packer.fault = fault;
      packer.busy = false;
      packer.steps = 0;
      packer.done.notify_all();
    }
  }
}

void StoredReplay::hand_over() const {
  if (!packer_) return;
  tPacker& packer = *packer_;
  {
    std::lock_guard<std::mutex> lock(packer.mutex);
    if (packer.kept) {
      packer.kept = false;
      packer.busy = true;
      packer.steps = 1;
    } else if (packer.busy) {
      if (packer.steps < std::numeric_limits<int>::max()) ++packer.steps;
    } else {
      return;
    }
  }
  packer.wake.notify_one();
}

void StoredReplay::pack_waiting() {
  hand_over();
}

void StoredReplay::settle() const {
  if (!packer_) return;
  hand_over();
  tPacker& packer = *packer_;
  std::unique_lock<std::mutex> lock(packer.mutex);
  if (packer.busy) {
    packer.steps = std::numeric_limits<int>::max();
    packer.wake.notify_one();
  }
  packer.done.wait(lock, [&] { return !packer.busy; });
  if (packer.fault) {
    std::exception_ptr fault;
    fault.swap(packer.fault);
    std::rethrow_exception(fault);
  }
}

void StoredReplay::widen(std::uint32_t tick) {
  if (tick > max_tick_) max_tick_ = tick;
  if (tick < min_tick_) min_tick_ = tick;
}

void StoredReplay::add_snapshot(std::string snapshot, std::uint32_t tick) {
  widen(tick);
  ++snapshot_count_;
  snapshot_bytes_ += static_cast<std::uint32_t>(snapshot.size());
  settle();
  if (snapshots_.count(tick) != 0) return;
  if (!packer_) {
    store(std::move(snapshot), tick);
    return;
  }
  // Kept, not handed over: a wake-up now would let the thread take the
  // core from the rest of this tick where the two share one.
  std::lock_guard<std::mutex> lock(packer_->mutex);
  packer_->snapshot = std::move(snapshot);
  packer_->tick = tick;
  packer_->kept = true;
}

void StoredReplay::store(std::string snapshot, std::uint32_t tick) {
  begin_store(std::move(snapshot), tick);
  while (!store_step()) {
  }
}

void StoredReplay::begin_store(std::string snapshot, std::uint32_t tick) {
  tStoreJob& job = *job_;
  job.stage = tStoreJob::FRAME;
  job.snapshot = std::move(snapshot);
  job.tick = tick;
}

bool StoredReplay::store_step() {
  // Bytes of a snapshot packed in one step, about half a match's snapshot:
  // every step costs a wake-up of the thread, so the steps are few (the
  // frame with the delta, two of packing, the copy into the replay).
  constexpr std::size_t PACK_STEP = 40 * 1024;
  tStoreJob& job = *job_;
  switch (job.stage) {
    case tStoreJob::FRAME:
      job.framed = true;
      job.view = snapshot::tSnapshotView();
      try {
        job.view = snapshot::parse_snapshot(job.snapshot);
      } catch (const Ogre::Exception&) {
        job.framed = false;  // not a snapshot's frame: kept whole
      }
      job.stage = tStoreJob::DELTA;
      [[fallthrough]];
    case tStoreJob::DELTA: {
      const std::string& snapshot = job.snapshot;
      tPacked& packed = job.packed;
      packed = tPacked();
      packed.size = static_cast<std::uint32_t>(snapshot.size());
      packed.delta = job.framed && base_framed_ && deltas_since_key_ >= 0 &&
                     deltas_since_key_ < DELTAS_PER_KEY;
      job.plain = snapshot;
      if (packed.delta) {
        packed.base_tick = last_tick_;
        if (work_.size() < snapshot.size()) work_.resize(snapshot.size());
        xor_model_data(work_.data(), snapshot, job.view, base_view_);
        job.plain = std::string_view(work_.data(), snapshot.size());
        ++deltas_since_key_;
      } else {
        deltas_since_key_ = 0;
      }
      const std::size_t bound = packed_bound(job.plain.size());
      if (packing_.size() < bound) packing_.resize(bound);
      job.packed_from = 0;
      job.packed_length = 0;
      job.stage = tStoreJob::PACK;
      return false;
    }
    case tStoreJob::PACK:
      job.packed_length += pack_zero_runs(job.plain, job.packed_from, job.packed_from + PACK_STEP,
                                          packing_.data() + job.packed_length);
      if (job.packed_from >= job.plain.size()) {
        job.packed.bytes.reserve(job.packed_length);
        job.stage = tStoreJob::STORE;
      }
      return false;
    case tStoreJob::STORE: {
      // Copied 16 KiB a step: memory the replay grows into costs a page
      // fault where it is first written, a slow one on some machines.
      constexpr std::size_t COPY_STEP = 16 * 1024;
      std::string& bytes = job.packed.bytes;
      const std::size_t copied = bytes.size();
      const std::size_t n = std::min(COPY_STEP, job.packed_length - copied);
      bytes.append(packing_.data() + copied, n);
      if (bytes.size() < job.packed_length) return false;
      break;
    }
    case tStoreJob::DONE:
      return true;
  }

  tPacked& packed = job.packed;
  packed_bytes_ += packed.bytes.size();
  snapshots_.emplace(job.tick, std::move(packed));

  // The snapshot is the next one's base; the base before is kept as the
  // room the next snapshot is written into.
  const char* parsed_at = job.snapshot.data();
  spare_.swap(last_raw_);
  last_raw_.swap(job.snapshot);
  job.snapshot.clear();
  last_tick_ = job.tick;
  base_framed_ = job.framed;
  base_view_ = snapshot::tSnapshotView();
  if (job.framed) {
    // A swap hands the bytes over where they are, and the views into them
    // hold, unless they were few enough to live inside the string.
    if (last_raw_.data() == parsed_at)
      base_view_ = std::move(job.view);
    else
      base_view_ = snapshot::parse_snapshot(last_raw_);
  }
  job.view = snapshot::tSnapshotView();
  job.stage = tStoreJob::DONE;
  return true;
}

std::string StoredReplay::take_spare() {
  settle();
  std::string spare;
  spare.swap(spare_);
  return spare;
}

const std::string& StoredReplay::unpack(std::uint32_t tick) const {
  if (cached_ && cache_tick_ == tick) return cache_;
  // Back to a key snapshot, or to the one in the cache.
  std::vector<std::uint32_t> chain;
  for (std::uint32_t at = tick;;) {
    chain.push_back(at);
    const tPacked& packed = snapshots_.at(at);
    if (!packed.delta || (cached_ && cache_tick_ == packed.base_tick)) break;
    at = packed.base_tick;
  }
  std::string base;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const tPacked& packed = snapshots_.at(*it);
    if (packed.delta) base.swap(cache_);
    cached_ = false;
    unpack_zero_runs(packed.bytes, packed.size, cache_);
    if (packed.delta)
      xor_model_data(&cache_[0], cache_, snapshot::parse_snapshot(cache_),
                     snapshot::parse_snapshot(base));
    cache_tick_ = *it;
    cached_ = true;
  }
  return cache_;
}

bool StoredReplay::has_snapshots() const {
  settle();
  return !snapshots_.empty();
}

std::size_t StoredReplay::get_packed_bytes() const {
  settle();
  return packed_bytes_;
}

std::vector<std::uint32_t> StoredReplay::get_snapshot_ticks() const {
  settle();
  std::vector<std::uint32_t> ticks;
  ticks.reserve(snapshots_.size());
  for (const auto& entry : snapshots_) ticks.push_back(entry.first);
  return ticks;
}

void StoredReplay::add_command(qapf::SmartPtr<GameCommand> command) {
  if (!command) return;
  const std::uint32_t tick = command->tick;
  widen(tick);
  commands_[tick].push_back(std::move(command));
  ++command_count_;
}

void StoredReplay::extend_max_tick(std::uint32_t tick) {
  if (tick > max_tick_) max_tick_ = tick;
}

const std::string* StoredReplay::get_snapshot(std::uint32_t tick) const {
  settle();
  auto it = snapshots_.find(tick);
  return it == snapshots_.end() ? nullptr : &unpack(tick);
}

const std::string* StoredReplay::find_snapshot(std::uint32_t tick,
                                               std::uint32_t* found_tick) const {
  settle();
  auto it = snapshots_.upper_bound(tick);
  if (it == snapshots_.begin()) return nullptr;
  --it;
  if (found_tick) *found_tick = it->first;
  return &unpack(it->first);
}

const StoredReplay::tCommandList& StoredReplay::get_commands(std::uint32_t tick) const {
  auto it = commands_.find(tick);
  return it == commands_.end() ? empty_list() : it->second;
}

std::pair<std::uint32_t, std::uint32_t> StoredReplay::get_tick_range() const {
  settle();
  if (snapshots_.empty() || commands_.empty()) return {0, 0};
  return {min_tick_, max_tick_};
}

void StoredReplay::serialize(qapf::tArchive& archive) {
  if (archive.in) {
    std::istream& in = *archive.in;
    // A stream that can tell its size is read a window at a time, so that a
    // large replay is never held whole beside its packed snapshots.
    const std::istream::pos_type start = in.tellg();
    if (start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
      const std::istream::pos_type end = in.tellg();
      in.seekg(start);
      if (end != std::istream::pos_type(-1) && end >= start && in) {
        const std::size_t size = static_cast<std::size_t>(end - start);
        if (size > MAX_STREAM_BYTES) refuse_size();
        tByteReader reader(in, size, CONTEXT);
        read_from(reader);
        return;
      }
    }
    // Else the whole stream first, in pieces, so that its size is known
    // before any count is believed; a stream beyond the limit is refused.
    in.clear();
    std::string bytes;
    char chunk[65536];
    while (in) {
      in.read(chunk, sizeof(chunk));
      bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
      if (bytes.size() > MAX_STREAM_BYTES) refuse_size();
    }
    read_bytes(bytes);
  } else if (archive.out) {
    write_to([&](const char* data, std::size_t size) { archive.put(data, size); });
  }
}

void StoredReplay::read_bytes(std::string_view bytes) {
  if (bytes.size() > MAX_STREAM_BYTES) refuse_size();
  tByteReader reader(bytes, CONTEXT);
  read_from(reader);
}

void StoredReplay::read_from(tByteReader& in) {
  StoredReplay read;
  in.expect(std::string_view(TAG, 4), "the tag \"RSRS\"");
  read.min_tick_ = in.u32("the smallest tick");
  read.max_tick_ = in.u32("the largest tick");

  const std::uint32_t snapshot_count = in.count(MIN_SNAPSHOT, "the snapshot count");
  std::uint64_t snapshot_bytes = 0;
  for (std::uint32_t i = 0; i < snapshot_count; ++i) {
    const std::uint32_t tick = in.u32("a snapshot's tick");
    if (!read.snapshots_.empty()) {
      const std::uint32_t previous = read.snapshots_.rbegin()->first;
      if (tick <= previous) in.fail("the snapshots are not in ascending order of tick");
      if (tick - previous > MAX_SNAPSHOT_GAP)
        in.fail("the snapshots at ticks " + std::to_string(previous) + " and " +
                std::to_string(tick) + " are too far apart");
    }
    const std::string_view snapshot = in.string_record(MAX_STREAM_BYTES, "a snapshot");
    std::uint32_t header_tick = 0;
    try {
      header_tick = snapshot::parse_snapshot(snapshot).tick;
    } catch (const Ogre::Exception& e) {
      in.fail("the snapshot of tick " + std::to_string(tick) +
              " is damaged: " + e.getDescription());
    }
    if (header_tick != tick)
      in.fail("the snapshot of tick " + std::to_string(header_tick) + " is stored under tick " +
              std::to_string(tick));
    snapshot_bytes += snapshot.size();
    read.add_snapshot(std::string(snapshot), tick);
  }

  const std::uint32_t group_count = in.count(MIN_GROUP, "the command tick count");
  std::uint64_t commands = 0;
  std::uint32_t previous_group = 0;
  for (std::uint32_t g = 0; g < group_count; ++g) {
    const std::uint32_t tick = in.u32("a command group's tick");
    if (g > 0 && tick <= previous_group)
      in.fail("the command groups are not in ascending order of tick");
    previous_group = tick;
    const std::uint32_t k = in.count(MIN_COMMAND_RECORD, "a command group's count");
    if (k == 0) in.fail("a command group holds no command");
    for (std::uint32_t i = 0; i < k; ++i) {
      read.add_command(read_command(in, tick));
      ++commands;
    }
  }

  const std::uint32_t command_count = in.u32("the command counter");
  const std::uint32_t stored_snapshot_count = in.u32("the snapshot counter");
  const std::uint32_t stored_snapshot_bytes = in.u32("the snapshot byte counter");
  if (!in.at_end()) in.fail(std::to_string(in.remaining()) + " bytes follow the replay");
  if (command_count != commands)
    in.fail("the command counter " + std::to_string(command_count) + " does not match the " +
            std::to_string(commands) + " commands");
  if (stored_snapshot_count < snapshot_count || stored_snapshot_bytes < snapshot_bytes)
    in.fail("the snapshot counters are below what the replay holds");
  // A seek runs the ticks from a snapshot to its target: they stay few.
  if (!read.snapshots_.empty() &&
      read.max_tick_ - read.snapshots_.rbegin()->first > MAX_SNAPSHOT_GAP)
    in.fail("the largest tick " + std::to_string(read.max_tick_) +
            " lies too far after the last snapshot");
  read.command_count_ = command_count;
  read.snapshot_count_ = stored_snapshot_count;
  read.snapshot_bytes_ = stored_snapshot_bytes;
  swap(read);
}

std::string StoredReplay::write_bytes() const {
  std::string out;
  write_to([&](const char* data, std::size_t size) { out.append(data, size); });
  return out;
}

void StoredReplay::write_to(const std::function<void(const char*, std::size_t)>& write) const {
  settle();
  const qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  for (const auto& [tick, list] : commands_)
    for (const qapf::SmartPtr<GameCommand>& entry : list) {
      GameCommand& command = *entry;
      if (registry.get_command_class_id(typeid(command)) == 0)
        raise_invalid_state(__LINE__, __FILE__,
                            std::string("A Command type cant be resolved, forgot to register ") +
                                typeid(command).name() + "?",
                            "Replay-System");
    }
  std::string out;
  const auto flush = [&] {
    write(out.data(), out.size());
    out.clear();
  };
  out.append(TAG, 4);
  put_u32(out, min_tick_);
  put_u32(out, max_tick_);
  put_u32(out, static_cast<std::uint32_t>(snapshots_.size()));
  for (const auto& entry : snapshots_) {
    put_u32(out, entry.first);
    const std::string& snapshot = unpack(entry.first);
    put_u32(out, static_cast<std::uint32_t>(snapshot.size()));
    flush();
    write(snapshot.data(), snapshot.size());
  }
  put_u32(out, static_cast<std::uint32_t>(commands_.size()));
  std::string data;
  for (const auto& [tick, list] : commands_) {
    put_u32(out, tick);
    put_u32(out, static_cast<std::uint32_t>(list.size()));
    for (const qapf::SmartPtr<GameCommand>& entry : list) {
      GameCommand& command = *entry;
      const int class_id = registry.get_command_class_id(typeid(command));
      data.clear();
      {
        tStringWriter writer(data);
        command.serialize(writer.archive());
      }
      out.append(COMMAND_TAG, 4);
      put_u32(out, 0);
      put_u32(out, static_cast<std::uint32_t>(class_id));
      put_string(out, registry.get_command_class_name(class_id));
      put_string(out, data);
    }
    if (out.size() > 65536) flush();
  }
  put_u32(out, command_count_);
  put_u32(out, snapshot_count_);
  put_u32(out, snapshot_bytes_);
  flush();
}

void StoredReplay::swap(StoredReplay& other) {
  // The packing threads stay with their replays.
  settle();
  other.settle();
  snapshots_.swap(other.snapshots_);
  std::swap(packed_bytes_, other.packed_bytes_);
  last_raw_.swap(other.last_raw_);
  std::swap(base_view_, other.base_view_);
  std::swap(base_framed_, other.base_framed_);
  std::swap(last_tick_, other.last_tick_);
  std::swap(deltas_since_key_, other.deltas_since_key_);
  cached_ = false;
  other.cached_ = false;
  commands_.swap(other.commands_);
  std::swap(min_tick_, other.min_tick_);
  std::swap(max_tick_, other.max_tick_);
  std::swap(command_count_, other.command_count_);
  std::swap(snapshot_count_, other.snapshot_count_);
  std::swap(snapshot_bytes_, other.snapshot_bytes_);
}

}  // namespace ov
