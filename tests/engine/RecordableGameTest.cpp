// The recordable game: when it records snapshots and commands, where live
// and replayed commands are dispatched, what a playback does with live
// input and controllers, and how it starts, refuses, seeks and returns to
// the live game.

#include "LogCapture.h"
#include "ReplayTestSupport.h"

#include "SimTick.h"
#include "engine/IGameController.h"
#include "engine/RecordableGame.h"
#include "match/ModelClasses.h"

#include <OgreException.h>
#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace vtest;

namespace {

// Notes the labels of the commands dispatched to it, with their tick; the
// notes are its state.
class NoteModel : public ov::Model {
 public:
  explicit NoteModel(qapf::Environment* game) : Model(game) {}
  // Writes the count, then a label and a tick for each note, so comparing two write_state strings
  // also compares which commands ran and when.
  void serialize(qapf::tArchive& archive) override {
    archive.write<std::uint32_t>(static_cast<std::uint32_t>(notes.size()));
    for (const auto& [label, tick] : notes) {
      archive.write<std::int32_t>(label);
      archive.write<std::uint32_t>(tick);
    }
  }
  void deserialize(qapf::tArchive& archive) override {
    notes.resize(archive.read<std::uint32_t>());
    for (auto& [label, tick] : notes) {
      label = archive.read<std::int32_t>();
      tick = archive.read<std::uint32_t>();
    }
  }
  std::vector<std::pair<int, std::uint32_t>> notes;
};

// Notes its label; label 100 raises, while dispatched, a command for
// the same tick (label + 1) and one for the next tick (label + 2).
class NoteCommand : public ov::GameCommand {
 public:
  NoteCommand() = default;
  NoteCommand(NoteModel* model, float delay, int label) : GameCommand(model, delay), label(label) {}
  void serialize(qapf::tArchive& archive) override {
    GameCommand::serialize(archive);
    archive.write<std::int32_t>(label);
  }
  bool deserialize(qapf::tArchive& archive) override {
    if (!GameCommand::deserialize(archive)) return false;
    label = archive.read<std::int32_t>();
    return true;
  }
  void Dispatch(ov::Model* model) override {
    NoteModel* notes = dynamic_cast<NoteModel*>(model);
    ov::BasicGame* game = notes->get_game();
    // Stamps the note with the tick the game is at now, not the tick the command was meant for, so
    // a command run too early or too late shows up.
    notes->notes.emplace_back(label, game->get_tick());
    if (label != 100) return;
    qapf::SmartPtr<ov::GameCommand> now(new NoteCommand(notes, 0.0f, label + 1));
    // A delay of exactly one tick: if 100 is dispatched at tick 3, then 101 is noted at tick 3 and
    // 102 at tick 4.
    qapf::SmartPtr<ov::GameCommand> next(
        new NoteCommand(notes, game->get_seconds_per_tick(), label + 2));
    game->raise_command(now, false);
    game->raise_command(next, false);
  }
  int label = 0;
};

// Raises what the test planned for each of its updates: (label, delay).
class PlanController : public ov::IGameController {
 public:
  explicit PlanController(NoteModel* model) : IGameController(model), model_(model) {}
  // Counts the update before looking for a plan, so updates grows on ticks without one too, and a
  // 0 proves that the controller did not run. Plans are found by the game's current tick.
  void update(float) override {
    ++updates;
    auto plan = plans.find(model_->get_game()->get_tick());
    if (plan == plans.end()) return;
    for (const auto& [label, delay] : plan->second) {
      qapf::SmartPtr<ov::GameCommand> command(new NoteCommand(model_, delay, label));
      model_->get_game()->raise_command(command, false);
    }
  }
  std::map<std::uint32_t, std::vector<std::pair<int, float>>> plans;
  int updates = 0;

 private:
  NoteModel* model_;
};

void register_note_classes() {
  ov::register_model_classes();
  qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  // Each NoteGame runs this, but the registry is a single shared instance, so a second call must
  // stop here. An id of 0 means not registered; the model's id answers for the command too,
  // because both are registered together.
  if (registry.get_model_class_id(".?AVNoteModel@vtest@@") != 0) return;
  registry.register_model<NoteModel>(".?AVNoteModel@vtest@@");
  registry.register_command<NoteCommand>(".?AVNoteCommand@vtest@@");
}

// The setup is the same for each instance, tick length and seed included, so a recording made in
// one can be played in another.
struct NoteGame {
  NoteGame() {
    register_note_classes();
    game = new ov::RecordableGame();
    game->set_seconds_per_tick(TICK);
    game->initialize({{"seed", "21"}});
    notes = game->create_model<NoteModel>();
    controller = new PlanController(notes.get());
    notes->add_controller(controller.get(), false);
  }
  void raise(int label, float delay) {
    qapf::SmartPtr<ov::GameCommand> command(new NoteCommand(notes.get(), delay, label));
    game->raise_command(command, false);
  }
  void run(int ticks) {
    for (int i = 0; i < ticks; ++i) game->update(TICK);
  }
  qapf::SmartPtr<ov::RecordableGame> game;
  qapf::SmartPtr<NoteModel> notes;
  qapf::SmartPtr<PlanController> controller;
};

using Notes = std::vector<std::pair<int, std::uint32_t>>;

std::vector<std::uint32_t> snapshot_ticks(const ov::StoredReplay& replay) {
  return replay.get_snapshot_ticks();
}

}  // namespace

TEST(Recording, SnapshotsAtTheFirstUpdateEverySecondAndAfterEachNewModel) {
  NoteGame live;
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  live.game->set_recording(recording);
  live.run(40);
  // Brings a snapshot at tick 40, off the one-second grid of 30 ticks. The grid itself doesn't
  // shift: the next one falls on 60, not 70.
  live.game->create_model<ov::Model>();
  // A snapshot is taken under the tick the update starts from, so it is the 21st update that
  // records tick 60; the game then stands at 61.
  live.run(21);
  EXPECT_EQ(snapshot_ticks(*recording), (std::vector<std::uint32_t>{0, 30, 40, 60}));
  EXPECT_EQ(recording->get_max_tick(), 61u);
  EXPECT_EQ(ov::snapshot::parse_snapshot(*recording->get_snapshot(40)).models.size(), 3u);
}

TEST(Recording, ACommandRaisedBetweenTicksRunsInTheNextTicksCommandStep) {
  NoteGame live;
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  live.game->set_recording(recording);
  live.run(5);
  live.raise(1, 0.0f);
  EXPECT_TRUE(live.notes->notes.empty());
  // The command is in the recording as soon as it is raised at tick 5, filed under tick 6 where it
  // will run.
  ASSERT_EQ(recording->get_commands(6).size(), 1u);
  live.controller->plans[6] = {{2, 0.0f}};
  live.run(1);
  EXPECT_EQ(live.notes->notes, (Notes{{1, 6}, {2, 6}}));  // the command step comes first
}

// A controller's commands for its own tick run at once; its commands for
// later ticks wait; commands raised while one is dispatched are the
// simulation's own. Replayed on a fresh game, everything runs at the same
// tick and in the same order.
TEST(Recording, ControllersCommandsReplayAtTheirTickInTheirOrder) {
  NoteGame live;
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  live.game->set_recording(recording);
  // At tick 3, labels 1, 100 and 3 run at once, with 101 inside 100's dispatch and so before 3.
  // Tick 4 begins with the waiting 2 and 102, then the controller adds 4. Label 5, raised at tick
  // 4 with two ticks of delay, runs at tick 6 ahead of 6.
  live.controller->plans[3] = {{1, 0.0f}, {2, TICK}, {100, 0.0f}, {3, 0.0f}};
  live.controller->plans[4] = {{4, 0.0f}, {5, 2 * TICK}};
  live.controller->plans[6] = {{6, 0.0f}};
  live.run(8);
  const Notes expected{{1, 3},   {100, 3}, {101, 3}, {3, 3}, {2, 4},
                       {102, 4}, {4, 4},   {5, 6},   {6, 6}};
  ASSERT_EQ(live.notes->notes, expected);
  // 101 is raised by 100's dispatch for the same tick: not recorded.
  EXPECT_EQ(recording->get_command_count(), 8u);

  NoteGame replayed;
  replayed.game->start_playback(through_stream(*recording), 0, 8);
  // Eight updates reach the end tick but don't leave the playback; the return would come with the
  // ninth and put back the live game's empty notes.
  replayed.run(8);
  EXPECT_EQ(replayed.notes->notes, expected);
  EXPECT_EQ(replayed.controller->updates, 0);  // controllers rest during a playback
}

TEST(Recording, WhileReplayingRaisedCommandsAreDroppedAndNotRecorded) {
  NoteGame source;
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  source.game->set_recording(recording);
  source.run(40);

  NoteGame game;
  qapf::SmartPtr<ov::StoredReplay> own(new ov::StoredReplay());
  game.game->set_recording(own);
  game.game->start_playback(recording, 0, 40);
  const std::uint32_t commands = own->get_command_count();
  game.raise(1, 0.0f);
  // Half a second is 15 ticks, within the 20 updates below, so a command that had been queued
  // would show up in the notes.
  game.raise(2, 0.5f);
  game.run(20);
  EXPECT_TRUE(game.notes->notes.empty());
  EXPECT_EQ(game.game->get_queued_command_count(), 0u);
  EXPECT_EQ(own->get_command_count(), commands);
}

TEST(Playback, OnAFreshGameWithoutRecordingItReturnsToTheLiveStateItLeft) {
  NoteGame source;
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  source.game->set_recording(recording);
  source.controller->plans[2] = {{7, 0.0f}};
  source.run(60);

  NoteGame live;
  live.run(3);
  live.raise(8, 20 * TICK);  // waits for tick 23
  int fired = 0;
  // Due after about 6 ticks, so it would fire during the 20 playback updates if live callbacks
  // kept running. It has to wait until after the return.
  live.game->get_schedule_manager().schedule(0.2f, [&] { ++fired; });
  live.game->get_record_helper()->hold_time = 1.5f;
  live.game->get_record_helper()->hold_kind = 2;
  const std::string before = live.game->write_state();
  const std::uint32_t tick = live.game->get_tick();

  int ended = 0;
  // The closest snapshot before tick 10 is the one at 0, so the start restores that and runs
  // forward to 10. This passes tick 2, which is why label 7 is noted before the first update.
  live.game->start_playback(recording, 10, 50, [&] { ++ended; });
  EXPECT_TRUE(live.game->is_replaying());
  EXPECT_EQ(live.notes->notes, (Notes{{7, 2}}));  // the recording's command only
  // Takes the playback to tick 30, short of its end at 50, so the return below is an explicit one,
  // and the end callback has to be called for it as well.
  live.run(20);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(live.game->get_queued_command_count(), 0u);

  live.game->return_to_live();
  EXPECT_FALSE(live.game->is_replaying());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(live.game->get_tick(), tick);
  EXPECT_EQ(live.game->write_state(), before);
  EXPECT_EQ(live.game->get_record_helper()->hold_kind, 2);
  EXPECT_EQ(live.game->get_record_helper()->hold_time, 1.5f);
  live.run(30);
  EXPECT_EQ(live.notes->notes, (Notes{{8, 23}}));
  EXPECT_EQ(fired, 1);
}

TEST(Playback, ABeginAfterTheEndOrAfterTheReplayIsRefusedAndChangesNothing) {
  NoteGame source;
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  source.game->set_recording(recording);
  source.run(45);
  NoteGame live;
  live.run(5);
  const std::string before = live.game->write_state();
  struct tCase {
    std::uint32_t begin, end;
    const char* message;
  };
  const tCase cases[] = {
      {30, 20, "Cannot start playback: the begin tick 30 is after the end tick 20"},
      {46, 60, "Cannot start playback: the begin tick 46 is after the replay's last tick 45"},
  };
  for (const tCase& c : cases) {
    try {
      live.game->start_playback(recording, c.begin, c.end);
      ADD_FAILURE() << c.message;
    } catch (const Ogre::InvalidParametersException& e) {
      EXPECT_EQ(e.getDescription(), c.message);
    }
    EXPECT_FALSE(live.game->is_replaying());
    EXPECT_EQ(live.game->write_state(), before);
  }
  EXPECT_THROW(live.game->start_playback(nullptr, 0, 1), Ogre::InvalidParametersException);
}

TEST(Playback, AnEndAtTheTargetReturnsToLiveInTheFirstUpdate) {
  NoteGame source;
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  source.game->set_recording(recording);
  source.run(45);
  NoteGame live;
  live.run(2);
  int ended = 0;
  // Equal begin and end ticks are accepted. The start puts the game at 30; the single update then
  // finds the end reached, returns to tick 2 and runs the live tick as well, giving 3.
  live.game->start_playback(recording, 30, 30, [&] { ++ended; });
  EXPECT_EQ(live.game->get_tick(), 30u);
  live.run(1);
  EXPECT_FALSE(live.game->is_replaying());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(live.game->get_tick(), 3u);
}

TEST(Playback, WithoutASnapshotBeforeTheTargetNothingPlays) {
  NoteGame source;
  source.run(20);
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  source.game->set_recording(recording);  // first snapshot at tick 20
  source.run(30);
  NoteGame live;
  live.run(4);
  const std::string before = live.game->write_state();
  int ended = 0;
  // Tick 10 is within the replay's range, so no exception is thrown, but there is no snapshot at
  // or before it. The start leaves the game live and calls the end callback itself, before
  // returning.
  live.game->start_playback(recording, 10, 40, [&] { ++ended; });
  EXPECT_FALSE(live.game->is_replaying());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(live.game->write_state(), before);

  // A seek to before the first snapshot ends a running playback.
  live.game->start_playback(recording, 25, 40, [&] { ended += 10; });
  ASSERT_TRUE(live.game->is_replaying());
  live.game->start_playback(recording, 5, 40, [&] { ended += 100; });
  EXPECT_FALSE(live.game->is_replaying());
  EXPECT_EQ(ended, 101);
  EXPECT_EQ(live.game->write_state(), before);
}

TEST(Playback, ADamagedSnapshotIsRefusedAndTheGameGoesOnAsItWas) {
  NoteGame source;
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  source.game->set_recording(recording);
  source.controller->plans[2] = {{7, 0.0f}};
  source.run(40);
  qapf::SmartPtr<ov::StoredReplay> damaged(new ov::StoredReplay());
  std::string snapshot = *recording->get_snapshot(30);
  snapshot.resize(snapshot.size() - 30);
  damaged->add_snapshot(snapshot, 30);
  // Puts tick 35 within the replay's range, so that the start gets as far as reading the cut
  // snapshot and fails there with InvalidStateException, not with the range check's
  // InvalidParametersException.
  damaged->extend_max_tick(40);

  NoteGame live;
  live.run(4);
  const std::string before = live.game->write_state();
  EXPECT_THROW(live.game->start_playback(damaged, 35, 40), Ogre::InvalidStateException);
  EXPECT_FALSE(live.game->is_replaying());
  EXPECT_EQ(live.game->write_state(), before);

  // Within a running playback, the playback goes on where it was.
  live.game->start_playback(recording, 32, 40);
  const std::string playing = live.game->write_state();
  EXPECT_THROW(live.game->start_playback(damaged, 35, 40), Ogre::InvalidStateException);
  EXPECT_TRUE(live.game->is_replaying());
  EXPECT_EQ(live.game->write_state(), playing);
}

// A game that plays back its own recording and returns keeps recording: the
// recording replays exactly across the playback.
TEST(Playback, TheRecordingStaysExactAcrossAPlaybackOfItself) {
  qapf::SmartPtr<scene::ReplayGame> live(new scene::ReplayGame(13));
  live->direct(31);
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  live->set_recording(recording);
  std::map<std::uint32_t, std::string> states{{0, live->write_state()}};
  for (int t = 0; t < 150; ++t) {
    live->step();
    // Keyed by the game's tick, not the loop counter, because the playback in between uses up
    // steps that are not live ticks.
    states[live->get_tick()] = live->write_state();
  }
  live->start_playback(recording, 60, 90);  // a look back at seconds 2 to 3
  while (live->is_replaying()) live->step();
  ASSERT_EQ(live->get_tick(), 151u);  // back at 150, then the live tick ran
  // Tick 151 ran inside the last step of the loop above, so its state is stored here; the 149
  // steps below then lead to 300.
  states[151] = live->write_state();
  for (int t = 0; t < 149; ++t) {
    live->step();
    states[live->get_tick()] = live->write_state();
  }
  // Tick 150 is due for a snapshot, and the update that leaves it is the same one that ends the
  // playback, so this shows that recording resumes in time for it.
  ASSERT_NE(recording->get_snapshot(150), nullptr);

  LogCapture log;
  qapf::SmartPtr<scene::ReplayGame> replayed(new scene::ReplayGame(13));
  replayed->start_playback(through_stream(*recording), 0, 300);
  for (std::uint32_t t = 1; t <= 300; ++t) {
    replayed->step();
    ASSERT_EQ(replayed->write_state(), states[t]) << "tick " << t;
  }
  EXPECT_FALSE(log.contains("failed"));
}

TEST(Playback, DebugTextShowsThePlaybackAndTheRecording) {
  NoteGame source;
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  source.game->set_recording(recording);
  source.controller->plans[2] = {{7, 0.0f}};
  source.run(40);
  std::ostringstream live_text;
  source.game->get_debug_text(live_text);
  EXPECT_NE(live_text.str().find("Replaying: No Recording:     1 commands,   2 snapshots ("),
            std::string::npos)
      << live_text.str();

  NoteGame other;
  other.game->start_playback(recording, 0, 40);
  // Ten of the 40 ticks played leave 30, one second at this tick length.
  other.run(10);
  std::ostringstream text;
  other.game->get_debug_text(text);
  EXPECT_NE(text.str().find("Replaying: Yes Playback: Ticks left:   30 (   1.000 sec) No replay "
                            "recording active \n"),
            std::string::npos)
      << text.str();
}
