#pragma once
// The basic game with recording and playback of replays. Live, it can record
// into a StoredReplay the commands raised from outside the simulation and
// the commands that wait in the queue, and a snapshot of the whole state
// once per second of game time. It plays a stored replay back: it restores
// the snapshot at or before a wanted tick, runs forward re-dispatching the
// recorded commands, checks the state against every stored snapshot it
// passes, and at the end tick returns to the live state it left.
//
// What keeps a playback exact:
// - Commands raised between ticks execute in the next tick's command step;
//   commands of one tick keep the order they were raised in.
// - A recording keeps the commands that waited in the queue and those the
//   controllers raised for their own tick; a playback dispatches them all in
//   the tick's command step, in the order they were raised. Controllers
//   raise theirs right after that step, with nothing between, so the order
//   of events is the live one; controllers rest during a playback. Commands
//   the simulation raises for its current tick are dispatched as live.
// - The collision world forgets its cached contacts whenever a snapshot is
//   due (once per second and after a model was added) and whenever a
//   snapshot is restored, so that it holds nothing a snapshot lacks.

#include "engine/BasicGame.h"
#include "engine/Snapshot.h"
#include "engine/StoredReplay.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <ostream>
#include <string>
#include <vector>

namespace ov {

class RecordableGame : public BasicGame {
  QAPF_TYPE_RECORD(RecordableGame, BasicGame)
 public:
  using EndCallback = std::function<void()>;

  RecordableGame();
  ~RecordableGame() override;

  // Marks a snapshot as due, then adds the model.
  void add_model(qapf::GenericModel* model) override;
  // One tick of the game's fixed length (dt is not used): the playback or
  // recording step, then the basic game's tick.
  void update(float dt) override;
  void get_debug_text(std::ostream& out) override;
  // While replaying, dropped unless the simulation raises it for the tick
  // it is running. Live, a command raised between ticks for the current
  // tick moves to the next one; a recording keeps what must be replayed.
  bool raise_command(qapf::SmartPtr<GameCommand>& command, bool resolve_model) override;

  // Plays `replay` from `target_tick` to `end_tick`, then returns to live and
  // calls `end_callback`. A begin after the end, a begin beyond the replay's
  // largest tick, or no replay raise InvalidParametersException and change
  // nothing. Without a snapshot at or before the target the playback does
  // not start: the callback is called and the live state is restored. A
  // damaged snapshot raises (see read_state) and changes nothing. Called
  // while replaying, it seeks within the playback.
  void start_playback(qapf::SmartPtr<StoredReplay> replay, std::uint32_t target_tick,
                      std::uint32_t end_tick, EndCallback end_callback = EndCallback());
  // Ends a playback: the live state is restored as it was when the playback
  // began. Nothing when not replaying.
  void return_to_live();
  bool is_replaying() const { return replaying_; }
  // What a playback does when the state at a stored snapshot's tick is not
  // the stored one (a damaged replay file): without a handler the check is
  // logged and play goes on; with one, the playback ends at that tick as
  // return_to_live ends it, and the handler is called with the tick.
  using CheckFailure = std::function<void(std::uint32_t tick)>;
  void set_check_failure(CheckFailure handler) { check_failure_ = std::move(handler); }
  // While deferring (calls nest), a command raised for the current tick
  // waits for the next one, so a recording keeps it and a playback takes it
  // from there: for what the simulation asks of controllers, whose state a
  // playback does not follow.
  void defer_commands(bool on) { defer_depth_ += on ? 1 : -1; }
  std::uint32_t get_end_tick() const { return end_tick_; }
  std::uint32_t get_live_tick() const { return live_tick_; }
  StoredReplay* get_replay() const { return replay_.get(); }

  // Attaches a recording (null detaches): the commands waiting in the queue
  // go into it at once, a snapshot at the next live update.
  void set_recording(qapf::SmartPtr<StoredReplay> recording);
  StoredReplay* get_recording() const { return recording_.get(); }
  // A snapshot of the current state into the recording at the current tick
  // (nothing without a recording).
  void take_snapshot();

  // The snapshot of the current state. A model class the registry does not
  // know raises InvalidStateException "A Model type cant be resolved, forgot
  // to use the REGISTER_MODEL Macro?" (place "Replay-System").
  std::string write_state();
  // The same into `out`, which it replaces (its room is reused).
  void write_state(std::string& out);
  // Restores the generator, every model and the scheduled calls from a
  // snapshot; the tick counter is left alone. A snapshot for another set of
  // models raises qapf::EnvironmentException ("Cannot set game state from
  // snapshot: ..."), a damaged one InvalidStateException; in every case the
  // game is left as it was.
  void read_state(const std::string& snapshot);
  // Compares the current state with a snapshot; every difference is logged
  // (error level): the generator, the first differing model with its first
  // differing value and a byte dump, the scheduled calls. Play goes on.
  bool verify_state(const std::string& snapshot);
  // Queues the commands for their ticks, in list order.
  void execute_commands(const StoredReplay::tCommandList& commands);

 protected:
  // The game's own part of its snapshots, after the scheduled calls;
  // nothing here.
  virtual void serialize_replay_state(qapf::tArchive& archive);
  virtual void deserialize_replay_state(qapf::tArchive& archive);
  // Live: the controllers' updates; nothing while replaying.
  void update_controllers(float dt) override;

 private:
  // What the game was when a playback began.
  struct tLiveState {
    std::string snapshot;
    std::vector<helper::tQueuedCommand> queue;
    std::list<helper::ScheduleManager::tEntry> schedule;
    std::int32_t claim_holder = 0;
    float claim_time = 0.0f;
    std::int32_t claim_kind = 0;
    int snapshot_countdown = 1;
    bool snapshot_due = false;
  };

  void run_tick();
  // The playback's part before a tick: the check of the tick's snapshot and
  // the queueing of the next tick's commands.
  // False when the check failed.
  bool prepare_playback_tick(bool verify);
  void write_game_record(qapf::tArchive& archive);
  // Restores from a snapshot; the scheduled calls it held replace the
  // schedule when `restore_schedule`, the ones replaced go to `replaced`.
  // The collision world is the caller's to reset.
  void load_state(const std::string& bytes, bool restore_schedule,
                  std::list<helper::ScheduleManager::tEntry>* replaced);
  void restore_live_state();

  bool snapshot_due_ = false;
  // The size of the last snapshot written, the room the next one starts with.
  std::size_t state_size_hint_ = 0;
  bool replaying_ = false;
  qapf::SmartPtr<StoredReplay> recording_;
  std::uint32_t end_tick_ = 0;
  qapf::SmartPtr<StoredReplay> replay_;
  std::uint32_t live_tick_ = 0;
  EndCallback end_callback_;
  CheckFailure check_failure_;
  int snapshot_countdown_ = 1;
  tLiveState live_;

  // Where a raise comes from: inside the basic tick, in its controller
  // step, within a command's dispatch.
  bool in_tick_ = false;
  bool in_controller_step_ = false;
  int dispatch_depth_ = 0;
  int defer_depth_ = 0;
};

}  // namespace ov
