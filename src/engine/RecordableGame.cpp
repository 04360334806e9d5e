/*
 * Records a running game as snapshots and commands, and plays such a recording back inside the
 * same game. A live tick may first take a snapshot, and raise_command keeps the commands that a
 * playback could not produce again by itself. start_playback sets the live state aside, loads a
 * snapshot and runs up to the wanted tick; update then feeds the stored commands tick by tick and
 * compares the state wherever a snapshot exists. return_to_live brings the kept state back. Live
 * and replayed ticks must clear the collision contacts at the same ticks, or the two runs drift
 * apart.
 */
#include "engine/RecordableGame.h"

#include "collision/Collidable.h"
#include "common/Exceptions.h"
#include "engine/ByteStreams.h"
#include "engine/SnapshotComparison.h"

#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>
#include <qapf/LogStream.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <istream>
#include <typeinfo>

namespace ov {

namespace {

// Sets a flag (or counts a level) for the length of a scope.
class tFlagScope {
 public:
  // The old value is put back rather than false, so scopes can nest, and the destructor does so
  // when an exception leaves the scope as well.
  explicit tFlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~tFlagScope() { flag_ = old_; }
  tFlagScope(const tFlagScope&) = delete;
  tFlagScope& operator=(const tFlagScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

class tDepthScope {
 public:
  explicit tDepthScope(int& depth) : depth_(depth) { ++depth_; }
  ~tDepthScope() { --depth_; }
  tDepthScope(const tDepthScope&) = delete;
  tDepthScope& operator=(const tDepthScope&) = delete;

 private:
  int& depth_;
};

// A string record whose bytes `write` puts into the writer's archive.
template <typename Write>
void put_record(tStringWriter& writer, Write write) {
  // The length is known only after the content is written, so a zero holds its place and is
  // patched afterwards. A 5-byte name makes the writer grow by 9, and 9 - 4 = 5 is stored.
  const std::size_t length_at = writer.size();
  writer.archive().write<std::uint32_t>(0);
  write();
  writer.patch_u32(length_at, static_cast<std::uint32_t>(writer.size() - length_at - 4));
}

float to_float(std::uint32_t bits) {
  float value;
  // Copies the bit pattern; a cast would convert the integer's value instead.
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// A scheduled call as read from a snapshot, kept apart from the schedule until the whole record
// has been checked.
struct tStoredCall {
  bool active = true;
  float seconds_left = 0.0f;
  std::int32_t model_id = -1;
  std::int32_t kind = 0;
  std::string data;
};

}  // namespace

RecordableGame::RecordableGame() = default;

RecordableGame::~RecordableGame() = default;

void RecordableGame::add_model(qapf::GenericModel* model) {
  // Snapshots load only into a game with the same models, so a changed set needs a new one to
  // start from.
  snapshot_due_ = true;
  BasicGame::add_model(model);
}

// --- The tick ------------------------------------------------------------------

void RecordableGame::update(float) {
  // Set when this call ended a playback. The live tick that follows then skips the snapshot step:
  // the contacts were just cleared, and a running recording got the snapshot of this tick when the
  // playback started.
  bool returned = false;
  if (replaying_ && get_tick() >= end_tick_) {
    return_to_live();
    returned = true;
  }
  if (replaying_) {
    // A differing state ends the playback only when a handler is set; without one the tick runs on
    // regardless. With one, the tick is not run in this call.
    if (!prepare_playback_tick(true) && check_failure_) {
      // Read before return_to_live, which sets the tick back to the live one.
      const std::uint32_t tick = get_tick();
      return_to_live();
      // The handler may drop the last reference to this game.
      const CheckFailure handler = check_failure_;
      handler(tick);
      return;
    }
  } else if (!returned) {
    // The last tick's snapshot goes to the packing thread now, not on the
    // tick that wrote it.
    if (recording_) recording_->pack_waiting();
    // Gives one snapshot per second of game time. A snapshot made due by add_model or
    // set_recording comes in addition and does not restart the countdown.
    if (--snapshot_countdown_ <= 0) {
      snapshot_countdown_ = std::max(1, to_ticks(1.0f));
      snapshot_due_ = true;
    }
    if (snapshot_due_) {
      snapshot_due_ = false;
      // A playback clears the contacts wherever it meets a snapshot, so the live game must do it
      // at the same tick, before the tick runs. This happens without a recording too, as only
      // take_snapshot asks for one.
      get_collision_manager()->reset_contacts();
      take_snapshot();
    }
  }
  run_tick();
  if (recording_) recording_->extend_max_tick(get_tick());
}

void RecordableGame::run_tick() {
  // raise_command tells by this flag whether a command comes from inside a tick or from between
  // two ticks. The step length is fixed; the dt given to update is ignored.
  tFlagScope tick(in_tick_);
  BasicGame::update(get_seconds_per_tick());
}

// Gets the game ready for one replayed tick, before run_tick. At tick 100 it compares the state
// with the snapshot of tick 100, if there is one, and queues the commands stored for tick 101, the
// tick about to run. The result is false only when a comparison failed.
bool RecordableGame::prepare_playback_tick(bool verify) {
  const std::uint32_t now = get_tick();
  bool same = true;
  if (verify)
    if (const std::string* snapshot = replay_->get_snapshot(now)) {
      same = verify_state(*snapshot);
      // Done whatever the comparison said, as the live game cleared its contacts at this snapshot
      // too.
      get_collision_manager()->reset_contacts();
    }
  execute_commands(replay_->get_commands(now + 1));
  return same;
}

void RecordableGame::update_controllers(float dt) {
  // Marks commands raised in this step, so that raise_command records them even when they are
  // meant for the running tick.
  tFlagScope step(in_controller_step_);
  // Controllers rest while replaying: what they raised live is in the
  // replay, and it was dispatched right before this step.
  if (!replaying_) BasicGame::update_controllers(dt);
}

// Decides whether a command runs, is recorded or is refused. Say tick 100 is running. A model's
// command for tick 100 is not recorded, because a playback raises it again by itself. A
// controller's command for tick 100 and anybody's command for tick 150 are recorded, and a
// playback refuses them here because they arrive through execute_commands. Dropping either half of
// this rule would make commands run twice or not at all in a playback.
bool RecordableGame::raise_command(qapf::SmartPtr<GameCommand>& command, bool resolve_model) {
  if (!command) return BasicGame::raise_command(command, resolve_model);
  // While deferring is on, a command for the current tick waits for the next one. It then counts
  // as a later command: recorded live, refused in a playback.
  if (defer_depth_ > 0 && command->tick == get_tick()) command->tick = get_tick() + 1;
  // A command raised while another is being dispatched is a consequence of that one, not a
  // controller's own, even within the controller step.
  const bool from_controller = in_tick_ && in_controller_step_ && dispatch_depth_ == 0;
  if (replaying_) {
    // Only what the simulation raises for the tick it runs; the rest comes
    // from the replay.
    if (!in_tick_ || from_controller || command->tick != get_tick()) return false;
    tDepthScope depth(dispatch_depth_);
    return BasicGame::raise_command(command, resolve_model);
  }
  // Between ticks the current tick is over: the command joins the next one.
  if (!in_tick_ && command->tick == get_tick()) command->tick = get_tick() + 1;
  // Taken before the base class gets the command, and after the shifts above, which may have made
  // it a later one.
  const bool immediate = command->tick == get_tick();
  bool raised;
  {
    tDepthScope depth(dispatch_depth_);
    raised = BasicGame::raise_command(command, resolve_model);
  }
  // Only commands that the base class accepted are recorded.
  if (raised && recording_ && (!immediate || from_controller)) recording_->add_command(command);
  return raised;
}

void RecordableGame::execute_commands(const StoredReplay::tCommandList& commands) {
  for (const qapf::SmartPtr<GameCommand>& command : commands) {
    // The replay may come from another game: the target is found by its id
    // in this one when the command is dispatched.
    command->model = nullptr;
    // Goes into the queue directly: raise_command would refuse it, since a playback is running and
    // no tick is.
    push_command(command);
  }
}

// --- Recording -------------------------------------------------------------------

void RecordableGame::set_recording(qapf::SmartPtr<StoredReplay> recording) {
  // A null recording stops recording. A new one needs a snapshot to start from, which the next
  // live tick takes, and the commands already waiting, which were raised before it could note
  // them.
  recording_ = std::move(recording);
  if (!recording_) return;
  recording_->pack_in_background();
  snapshot_due_ = true;
  std::vector<helper::tQueuedCommand> waiting = take_command_queue();
  // The recording gets the commands sorted by tick and, within a tick, by their order number. The
  // sorting is done on a copy, so the queue goes back in the arrangement it had.
  std::vector<helper::tQueuedCommand> in_order = waiting;
  std::sort(in_order.begin(), in_order.end(),
            [](const helper::tQueuedCommand& a, const helper::tQueuedCommand& b) {
              if (a.command->tick != b.command->tick) return a.command->tick < b.command->tick;
              return a.order < b.order;
            });
  for (const helper::tQueuedCommand& queued : in_order) recording_->add_command(queued.command);
  put_back_command_queue(std::move(waiting));
}

void RecordableGame::take_snapshot() {
  if (!recording_) return;
  // The buffer comes from the recording and is moved back into it, so its memory can be used
  // again.
  std::string state = recording_->take_spare();
  write_state(state);
  recording_->add_snapshot(std::move(state), get_tick());
}

// --- Snapshots ----------------------------------------------------------------

std::string RecordableGame::write_state() {
  std::string out;
  write_state(out);
  return out;
}

namespace {

// What a snapshot needs of a model class, found once per class and
// snapshot: the casts of its objects are the same pointer adjustments for
// every object of the class, so the first object's stand for all.
struct tSnapshotClass {
  // Classes are told apart by the address of their type_info. Should one class have two addresses,
  // it merely gets two entries with the same content.
  const std::type_info* type = nullptr;
  int id = 0;
  std::string name;
  bool model = false;  // the class is a Model
  // From an object's Model part to its collision part; none without one.
  bool collidable = false;
  // Counted in bytes and valid only for objects of exactly this class, which is why the entry is
  // found by the dynamic type.
  std::ptrdiff_t collision_offset = 0;
};

// One model of a snapshot: the object, its collision part and its class
// (an index into the snapshot's classes).
struct tSnapshotModel {
  Model* model;
  collision::Collidable* body;
  std::size_t type;
};

}  // namespace

// Writes the state as a head with tick, model count and generator state, then one record per
// model, then the game's record. Models go in the order of their ids, so that two snapshots of the
// same state agree however the models were added. An object that is no Model or has no registered
// class makes the writing fail, as load_state could not match it.
void RecordableGame::write_state(std::string& out) {
  const qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  // Most models share a class with others: each class is looked up once.
  std::vector<tSnapshotClass> classes;
  std::vector<tSnapshotModel> models;
  models.reserve(get_models().size());
  for (const auto& held : get_models()) {
    qapf::GenericModel* generic = held.get();
    const std::type_info& type = typeid(*generic);
    std::size_t index = 0;
    while (index < classes.size() && classes[index].type != &type) ++index;
    if (index == classes.size()) {
      tSnapshotClass c;
      c.type = &type;
      Model* model = dynamic_cast<Model*>(generic);
      // A class that is no Model keeps the id 0, which raises the error in the writing loop below.
      c.model = model != nullptr;
      if (model) {
        c.id = registry.get_model_class_id(type);
        if (c.id != 0) c.name = registry.get_model_class_name(c.id);
        if (collision::Collidable* body = dynamic_cast<collision::Collidable*>(model)) {
          c.collidable = true;
          c.collision_offset =
              reinterpret_cast<const char*>(body) - reinterpret_cast<const char*>(model);
        }
      }
      classes.push_back(std::move(c));
    }
    const tSnapshotClass* known = &classes[index];
    Model* model = known->model ? static_cast<Model*>(generic->as_game_model()) : nullptr;
    collision::Collidable* body =
        known->collidable ? reinterpret_cast<collision::Collidable*>(
                                reinterpret_cast<char*>(model) + known->collision_offset)
                          : nullptr;
    models.push_back({model, body, index});
  }
  // Objects that are no Model come first. Ids compare as unsigned, the way they are written, so a
  // negative id sorts last: -1 counts as 4294967295.
  const auto before = [](const tSnapshotModel& a, const tSnapshotModel& b) {
    if (!a.model || !b.model) return b.model != nullptr && a.model == nullptr;
    return static_cast<std::uint32_t>(a.model->get_instance_id()) <
           static_cast<std::uint32_t>(b.model->get_instance_id());
  };
  // The game keeps its models in the order they were added, mostly that of
  // their ids.
  if (!std::is_sorted(models.begin(), models.end(), before))
    std::stable_sort(models.begin(), models.end(), before);

  // Room for a snapshot the size of the last one and a little more: the
  // writer's window, so that it is not copied as it grows.
  out.reserve(state_size_hint_ + state_size_hint_ / 8);
  {
    tStringWriter writer(out, 0);
    qapf::tArchive& archive = writer.archive();
    archive.put(snapshot::STATE_TAG.data(), snapshot::STATE_TAG.size());
    archive.write<std::uint32_t>(0);
    archive.write<std::uint32_t>(get_tick());
    archive.write<std::uint32_t>(static_cast<std::uint32_t>(models.size()));
    // load_state makes the same call on an archive over an input stream to read the state back.
    get_random().serialize(archive);
    for (const tSnapshotModel& entry : models) {
      const tSnapshotClass& type = classes[entry.type];
      const int class_id = entry.model ? type.id : 0;
      if (class_id == 0)
        raise_invalid_state(
            __LINE__, __FILE__,
            "A Model type cant be resolved, forgot to use the REGISTER_MODEL Macro?",
            "Replay-System");
      Model& model = *entry.model;
      archive.put(snapshot::MODEL_TAG.data(), snapshot::MODEL_TAG.size());
      archive.write<std::uint32_t>(static_cast<std::uint32_t>(model.get_instance_id()));
      archive.write<std::uint32_t>(static_cast<std::uint32_t>(class_id));
      const std::string& name = type.name;
      put_record(writer, [&] { archive.put(name.data(), name.size()); });
      put_record(writer, [&] { snapshot::write_model_data(model, entry.body, archive); });
    }
    archive.put(snapshot::GAME_TAG.data(), snapshot::GAME_TAG.size());
    put_record(writer, [&] { write_game_record(archive); });
  }
  // Read only after the writer's scope has ended. A snapshot of 80000 bytes makes the next one
  // reserve 90000.
  state_size_hint_ = out.size();
}

// Writes the scheduled calls and then the state of derived games. A call that is not restorable
// leaves only its flags and time: enough to compare two states, but not to schedule it again. The
// derived state has no length of its own, so it has to stay last.
void RecordableGame::write_game_record(qapf::tArchive& archive) {
  const std::list<helper::ScheduleManager::tEntry>& entries = get_schedule_manager().get_entries();
  archive.write<std::uint32_t>(static_cast<std::uint32_t>(entries.size()));
  for (const helper::ScheduleManager::tEntry& entry : entries) {
    archive.write<std::uint8_t>(entry.active ? 1 : 0);
    archive.write<float>(entry.seconds_left);
    archive.write<std::uint8_t>(entry.call.restorable ? 1 : 0);
    if (!entry.call.restorable) continue;
    archive.write<std::int32_t>(entry.call.model_id);
    archive.write<std::int32_t>(entry.call.kind);
    archive.write_string(entry.call.data);
  }
  serialize_replay_state(archive);
}

// A derived game that writes something here must read exactly as many bytes in
// deserialize_replay_state; load_state raises an error over leftovers.
void RecordableGame::serialize_replay_state(qapf::tArchive&) {}

void RecordableGame::deserialize_replay_state(qapf::tArchive&) {}

// Loads a snapshot in two phases: first parsing and matching, then changing the generator, the
// models, the game's own state and last the schedule. An error in the second phase leaves a
// half-loaded game, so callers keep a backup to load again. Tick, command queue and contacts are
// not touched; they are the callers' business. Without restore_schedule the calls are checked but
// the schedule stays; otherwise the old entries go to replaced, if given.
void RecordableGame::load_state(const std::string& bytes, bool restore_schedule,
                                std::list<helper::ScheduleManager::tEntry>* replaced) {
  // Everything that can be checked is checked before anything changes.
  const snapshot::tSnapshotView view = snapshot::parse_snapshot(bytes);
  if (view.models.size() != get_models().size())
    throw qapf::EnvironmentException(
        "Cannot set game state from snapshot: Number of models are divergent (no support for "
        "this yet)");
  const qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  std::vector<Model*> targets;
  targets.reserve(view.models.size());
  for (const snapshot::tModelRecord& record : view.models) {
    // Ids are looked up as int, so a stored value above 0x7FFFFFFF cannot name a model.
    Model* model = record.instance_id <= 0x7FFFFFFFu
                       ? dynamic_cast<Model*>(get_model(static_cast<int>(record.instance_id)))
                       : nullptr;
    // The class must be the very same one: a derived or base class has another id.
    if (!model || registry.get_model_class_id(typeid(*model)) != record.class_id)
      throw qapf::EnvironmentException(
          "Cannot set game state from snapshot: A model in snapshot does not correspond to the "
          "environmental model (no support for this yet)");
    targets.push_back(model);
  }

  tByteReader game(view.game, "Cannot read snapshot: ");
  // 6 bytes is the smallest entry, that of a call which cannot be restored: flag 1, time 4, flag
  // 1.
  const std::uint32_t count = game.count(6, "the scheduled call count");
  std::vector<tStoredCall> calls;
  calls.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    tStoredCall call;
    const std::uint8_t active = game.u8("a scheduled call");
    call.seconds_left = to_float(game.u32("a scheduled call's time"));
    const std::uint8_t restorable = game.u8("a scheduled call");
    if (active > 1 || restorable > 1) game.fail("a scheduled call's flags are damaged");
    // An infinite or NaN time could not be counted down.
    if (!std::isfinite(call.seconds_left)) game.fail("a scheduled call's time is no number");
    call.active = active != 0;
    if (restorable) {
      call.model_id = game.i32("a scheduled call's model");
      call.kind = game.i32("a scheduled call's kind");
      call.data = std::string(game.string_record(snapshot::MAX_MODEL_DATA, "a scheduled call"));
    } else if (restore_schedule) {
      // Allowed when the schedule is left alone, since the backup of a live game may well hold
      // such callbacks.
      game.fail("a scheduled callback that is no model's call cannot be restored");
    }
    calls.push_back(std::move(call));
  }
  const std::string_view own_state = game.take(game.remaining(), "the game's own state");

  {
    tByteSource source(view.generator);
    std::istream stream(&source);
    qapf::tArchive archive(stream);
    try {
      get_random().serialize(archive);
    } catch (const qapf::ArchiveException& e) {
      raise_invalid_state(
          __LINE__, __FILE__,
          std::string("Cannot read snapshot: the generator's state is damaged (") + e.what() + ")",
          "Replay-System");
    }
  }
  // targets and view.models run in parallel, as one target was added per record above.
  for (std::size_t i = 0; i < targets.size(); ++i)
    snapshot::read_model_data(*targets[i], view.models[i].data, view.models[i].class_name);
  {
    tByteSource source(own_state);
    std::istream stream(&source);
    qapf::tArchive archive(stream);
    try {
      deserialize_replay_state(archive);
    } catch (const qapf::ArchiveException& e) {
      raise_invalid_state(
          __LINE__, __FILE__,
          std::string("Cannot read snapshot: the game's own state is cut off (") + e.what() + ")",
          "Replay-System");
    }
    // Leftover bytes mean that the reader and writer of the derived game's state disagree.
    if (source.remaining() != 0)
      raise_invalid_state(__LINE__, __FILE__,
                          "Cannot read snapshot: bytes are left over after the game's own state",
                          "Replay-System");
  }
  if (restore_schedule) {
    std::list<helper::ScheduleManager::tEntry> entries;
    for (tStoredCall& call : calls) {
      helper::ScheduleManager::tEntry entry;
      entry.active = call.active;
      entry.seconds_left = call.seconds_left;
      entry.call =
          helper::ScheduleManager::tCall{true, call.model_id, call.kind, std::move(call.data)};
      entries.push_back(std::move(entry));
    }
    // Comes last on purpose: when a step before it fails, the schedule is still the old one, so a
    // backup can be loaded without restoring it. After the swap entries holds the former calls.
    get_schedule_manager().swap_entries(entries);
    if (replaced) replaced->swap(entries);
  }
}

// Loads a snapshot completely or not at all: on an error the backup is loaded and the error passed
// on. The tick stays as it is.
void RecordableGame::read_state(const std::string& snapshot) {
  std::list<helper::ScheduleManager::tEntry> replaced;
  const std::string backup = write_state();
  try {
    load_state(snapshot, true, &replaced);
  } catch (...) {
    // The collision world was not touched: the backup brings everything back.
    load_state(backup, false, nullptr);
    throw;
  }
  // Only after success, since the old contacts belong to the old state.
  get_collision_manager()->reset_contacts();
}

// Writes the present state and compares it with the recorded one in three parts: generator, models
// and the game's record. A difference does not stop the check, so the log names each part that
// differs. A damaged recorded snapshot counts as a difference instead of raising an error.
bool RecordableGame::verify_state(const std::string& stored_bytes) {
  const std::string current_bytes = write_state();
  const std::uint32_t now = get_tick();
  snapshot::tSnapshotView stored;
  try {
    stored = snapshot::parse_snapshot(stored_bytes);
  } catch (const Ogre::Exception& e) {
    ov::g_log << "Snapshot check at tick " << now
              << " failed: the recorded snapshot is damaged: " << e.getDescription()
              << qapf::logging::error;
    return false;
  }
  const snapshot::tSnapshotView current = snapshot::parse_snapshot(current_bytes);
  bool equal = true;
  if (stored.generator != current.generator) {
    std::size_t at = 0;
    while (stored.generator[at] == current.generator[at]) ++at;
    ov::g_log << "Snapshot check at tick " << now
              << " failed: the random generator's state differs from the recorded one (first at "
                 "byte "
              << at << ")" << qapf::logging::error;
    equal = false;
  }
  snapshot::tComparison result;
  if (!snapshot::compare_snapshots(stored.models, current.models, result)) {
    // Stays null when the difference has no counterpart among the present models.
    Model* model = nullptr;
    if (result.current_index >= 0)
      model = dynamic_cast<Model*>(get_model(static_cast<int>(
          current.models[static_cast<std::size_t>(result.current_index)].instance_id)));
    ov::g_log << snapshot::describe_failure(result, stored.models, current.models, model)
              << qapf::logging::error;
    equal = false;
  }
  if (stored.game != current.game) {
    ov::g_log << "Snapshot check at tick " << now
              << " failed: the scheduled calls or the game's own state differ from the recorded "
                 "ones"
              << qapf::logging::error;
    equal = false;
  }
  return equal;
}

// --- Playback -------------------------------------------------------------------

void RecordableGame::start_playback(qapf::SmartPtr<StoredReplay> replay, std::uint32_t target_tick,
                                    std::uint32_t end_tick, EndCallback end_callback) {
  // The checks come before any change. With target_tick not above end_tick, the loop at the end
  // cannot run past the end of the playback.
  if (!replay)
    raise_invalid_parameters(__LINE__, __FILE__, "Cannot start playback without a replay",
                             "Replay-System");
  if (target_tick > end_tick)
    raise_invalid_parameters(__LINE__, __FILE__,
                             "Cannot start playback: the begin tick " +
                                 std::to_string(target_tick) + " is after the end tick " +
                                 std::to_string(end_tick),
                             "Replay-System");
  if (replay->has_snapshots() && target_tick > replay->get_max_tick())
    raise_invalid_parameters(__LINE__, __FILE__,
                             "Cannot start playback: the begin tick " +
                                 std::to_string(target_tick) + " is after the replay's last tick " +
                                 std::to_string(replay->get_max_tick()),
                             "Replay-System");

  std::uint32_t snapshot_tick = 0;
  // The playback starts from a stored snapshot and runs up to the target. With a snapshot at tick
  // 100 and a target of 130, the tick is set to 100 and 30 ticks run within this call.
  const std::string* snapshot = replay->find_snapshot(target_tick, &snapshot_tick);
  const bool was_live = !replaying_;
  if (!snapshot) {
    // Nothing to play: the live game goes on.
    if (was_live) {
      if (end_callback) end_callback();
      return;
    }
    // Ends the playback in progress. Its own callback is replaced, so return_to_live calls the new
    // one only.
    end_callback_ = std::move(end_callback);
    return_to_live();
    return;
  }

  std::string live_snapshot;
  // Taken only when coming from the live game. A start during a playback leaves live_ alone, so
  // that the return still leads to the live game and not to the earlier playback.
  if (was_live) live_snapshot = write_state();
  std::list<helper::ScheduleManager::tEntry> replaced;
  {
    const std::string backup = was_live ? live_snapshot : write_state();
    try {
      load_state(*snapshot, true, &replaced);
    } catch (...) {
      // The backup goes back without its schedule, which load_state had not yet changed. Queue,
      // replay and callback are set only further down, so the game goes on as before the call.
      load_state(backup, false, nullptr);
      throw;
    }
  }
  get_collision_manager()->reset_contacts();

  if (was_live) {
    // Still the live tick, as load_state does not set it.
    live_tick_ = get_tick();
    live_.snapshot = std::move(live_snapshot);
    // Taken out so that the live game's waiting commands do not run in the playback.
    live_.queue = take_command_queue();
    // Keeps the entries themselves, since a snapshot cannot bring back callbacks that are no
    // model's call.
    live_.schedule.swap(replaced);
    if (RecordHelper* helper = get_record_helper()) {
      live_.claim_holder = helper->holder;
      live_.claim_time = helper->hold_time;
      live_.claim_kind = helper->hold_kind;
    }
    live_.snapshot_countdown = snapshot_countdown_;
    live_.snapshot_due = snapshot_due_;
    // The live game will go on from this tick with cleared contacts. The snapshot makes a later
    // playback of the recording clear them at the same tick.
    if (recording_) recording_->add_snapshot(live_.snapshot, live_tick_);
  } else {
    // Discards what the previous playback had queued.
    take_command_queue();
  }
  // No snapshot holds the claim: a playback starts with none and follows
  // the claim commands it plays.
  if (RecordHelper* helper = get_record_helper()) {
    helper->holder = 0;
    helper->hold_time = 0.0f;
    helper->hold_kind = 0;
  }
  replay_ = std::move(replay);
  end_tick_ = end_tick;
  end_callback_ = std::move(end_callback);
  replaying_ = true;
  set_tick(snapshot_tick);
  while (get_tick() < target_tick) {
    // The snapshot just loaded need not be compared with itself, and its contacts are already
    // cleared. Later snapshots on the way are compared and differences logged, but the result does
    // not stop the run-up.
    prepare_playback_tick(get_tick() != snapshot_tick);
    run_tick();
  }
}

void RecordableGame::return_to_live() {
  // Makes a second call harmless: the kept state is given back only once.
  if (!replaying_) return;
  restore_live_state();
  replaying_ = false;
  replay_ = nullptr;
  EndCallback callback;
  // Taken out before the call, so that a callback that starts another playback can set a new one
  // without it being lost. By then the game is fully live again.
  callback.swap(end_callback_);
  if (callback) callback();
}

void RecordableGame::restore_live_state() {
  // The schedule is left out here and put back below from the kept entries, which include
  // callbacks that a snapshot cannot restore.
  load_state(live_.snapshot, false, nullptr);
  get_collision_manager()->reset_contacts();
  set_tick(live_tick_);
  put_back_command_queue(std::move(live_.queue));
  // A moved-from container has no certain content, so it is emptied explicitly.
  live_.queue.clear();
  // The swap leaves the playback's calls in live_.schedule, where the next line drops them.
  get_schedule_manager().swap_entries(live_.schedule);
  live_.schedule.clear();
  if (RecordHelper* helper = get_record_helper()) {
    helper->holder = live_.claim_holder;
    helper->hold_time = live_.claim_time;
    helper->hold_kind = live_.claim_kind;
  }
  // Puts the snapshot rhythm back, so the playback does not shift the times of the live snapshots.
  snapshot_countdown_ = live_.snapshot_countdown;
  snapshot_due_ = live_.snapshot_due;
  // Swapping with a temporary gives the memory back, where clear would usually keep it.
  std::string().swap(live_.snapshot);
}

// --- Debug text -------------------------------------------------------------------

void RecordableGame::get_debug_text(std::ostream& out) {
  BasicGame::get_debug_text(out);
  char line[128];
  out << "Replaying: " << (replaying_ ? "Yes " : "No ");
  if (replaying_) {
    // An end tick of 500 at tick 450 shows 50 ticks left, and the seconds are those ticks times
    // the step length.
    const int left = static_cast<int>(end_tick_) - static_cast<int>(get_tick());
    std::snprintf(line, sizeof(line), "Playback: Ticks left: % 4d (% 8.3f sec) ", left,
                  static_cast<double>(static_cast<float>(left) * get_seconds_per_tick()));
    out << line;
  }
  if (recording_) {
    // The size is shown in units of 1024 bytes: 1536 bytes print as 0001.500.
    std::snprintf(line, sizeof(line), "Recording: % 5d commands, % 3d snapshots (%08.3f kb) ",
                  static_cast<int>(recording_->get_command_count()),
                  static_cast<int>(recording_->get_snapshot_count()),
                  static_cast<double>(recording_->get_snapshot_bytes()) / 1024.0);
    out << line;
  } else {
    out << "No replay recording active ";
  }
  out << "\n";
}

}  // namespace ov
