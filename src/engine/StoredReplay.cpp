#include "engine/StoredReplay.h"

#include "common/Exceptions.h"
#include "engine/ByteStreams.h"
#include "engine/Snapshot.h"

#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>

#include <istream>
#include <ostream>
#include <typeinfo>

namespace ov {

namespace {

constexpr const char* CONTEXT = "Cannot load replay: ";
// The smallest command record: tag, slot, class number, two empty strings.
constexpr std::size_t MIN_COMMAND_RECORD = 4 + 4 + 4 + 4 + 4;
constexpr std::size_t MIN_GROUP = 4 + 4 + MIN_COMMAND_RECORD;
constexpr std::size_t MIN_SNAPSHOT = 4 + 4;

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

StoredReplay::StoredReplay() = default;

StoredReplay::~StoredReplay() = default;

void StoredReplay::widen(std::uint32_t tick) {
  if (tick > max_tick_) max_tick_ = tick;
  if (tick < min_tick_) min_tick_ = tick;
}

void StoredReplay::add_snapshot(std::string snapshot, std::uint32_t tick) {
  widen(tick);
  ++snapshot_count_;
  snapshot_bytes_ += static_cast<std::uint32_t>(snapshot.size());
  snapshots_.emplace(tick, std::move(snapshot));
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
  auto it = snapshots_.find(tick);
  return it == snapshots_.end() ? nullptr : &it->second;
}

const std::string* StoredReplay::find_snapshot(std::uint32_t tick,
                                               std::uint32_t* found_tick) const {
  auto it = snapshots_.upper_bound(tick);
  if (it == snapshots_.begin()) return nullptr;
  --it;
  if (found_tick) *found_tick = it->first;
  return &it->second;
}

const StoredReplay::tCommandList& StoredReplay::get_commands(std::uint32_t tick) const {
  auto it = commands_.find(tick);
  return it == commands_.end() ? empty_list() : it->second;
}

std::pair<std::uint32_t, std::uint32_t> StoredReplay::get_tick_range() const {
  if (snapshots_.empty() || commands_.empty()) return {0, 0};
  return {min_tick_, max_tick_};
}

void StoredReplay::serialize(qapf::tArchive& archive) {
  if (archive.in) {
    // The whole stream first, in pieces, so that its size is known before
    // any count is believed; a stream beyond the limit is refused.
    std::string bytes;
    char chunk[65536];
    while (*archive.in) {
      archive.in->read(chunk, sizeof(chunk));
      bytes.append(chunk, static_cast<std::size_t>(archive.in->gcount()));
      if (bytes.size() > MAX_STREAM_BYTES)
        raise_invalid_state(__LINE__, __FILE__,
                            "Cannot load replay: the stream is larger than " +
                                std::to_string(MAX_STREAM_BYTES) + " bytes",
                            "Replay-System");
    }
    read_bytes(bytes);
  } else if (archive.out) {
    const std::string bytes = write_bytes();
    archive.put(bytes.data(), bytes.size());
  }
}

void StoredReplay::read_bytes(std::string_view bytes) {
  if (bytes.size() > MAX_STREAM_BYTES)
    raise_invalid_state(__LINE__, __FILE__,
                        "Cannot load replay: the stream is larger than " +
                            std::to_string(MAX_STREAM_BYTES) + " bytes",
                        "Replay-System");
  StoredReplay read;
  tByteReader in(bytes, CONTEXT);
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
  const qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  std::string out;
  out.append(TAG, 4);
  put_u32(out, min_tick_);
  put_u32(out, max_tick_);
  put_u32(out, static_cast<std::uint32_t>(snapshots_.size()));
  for (const auto& [tick, snapshot] : snapshots_) {
    put_u32(out, tick);
    put_string(out, snapshot);
  }
  put_u32(out, static_cast<std::uint32_t>(commands_.size()));
  std::string data;
  for (const auto& [tick, list] : commands_) {
    put_u32(out, tick);
    put_u32(out, static_cast<std::uint32_t>(list.size()));
    for (const qapf::SmartPtr<GameCommand>& entry : list) {
      GameCommand& command = *entry;
      const int class_id = registry.get_command_class_id(typeid(command));
      if (class_id == 0)
        raise_invalid_state(__LINE__, __FILE__,
                            std::string("A Command type cant be resolved, forgot to register ") +
                                typeid(command).name() + "?",
                            "Replay-System");
      data.clear();
      tStringSink sink(data);
      std::ostream stream(&sink);
      qapf::tArchive archive(stream);
      command.serialize(archive);
      out.append(COMMAND_TAG, 4);
      put_u32(out, 0);
      put_u32(out, static_cast<std::uint32_t>(class_id));
      put_string(out, registry.get_command_class_name(class_id));
      put_string(out, data);
    }
  }
  put_u32(out, command_count_);
  put_u32(out, snapshot_count_);
  put_u32(out, snapshot_bytes_);
  return out;
}

void StoredReplay::swap(StoredReplay& other) {
  snapshots_.swap(other.snapshots_);
  commands_.swap(other.commands_);
  std::swap(min_tick_, other.min_tick_);
  std::swap(max_tick_, other.max_tick_);
  std::swap(command_count_, other.command_count_);
  std::swap(snapshot_count_, other.snapshot_count_);
  std::swap(snapshot_bytes_, other.snapshot_bytes_);
}

}  // namespace ov
