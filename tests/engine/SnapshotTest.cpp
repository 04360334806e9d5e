// Snapshots: their layout, restoring a game from one (and refusing damaged or
// foreign ones without changing the game), the models' replay state and
// scheduled calls in them, and the check of a game against a snapshot with
// its log.

#include "LogCapture.h"
#include "ReplayScene.h"

#include "engine/RecordableGame.h"
#include "engine/Snapshot.h"
#include "match/ModelClasses.h"

#include <OgreException.h>
#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>
#include <qapf/Environment.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using vtest::LogCapture;

namespace {

// Writes a value and a spare word but reads only the value back.
class ShortReader : public ov::Model {
 public:
  explicit ShortReader(qapf::Environment* game) : Model(game) {}
  void serialize(qapf::tArchive& archive) override {
    // The write takes eight bytes and deserialize reads four of them back, so a load finds the
    // word 7 unread. Keep the two methods uneven: the test of a model that reads less than it
    // wrote depends on this gap.
    archive.write<float>(value);
    archive.write<std::int32_t>(7);
  }
  void deserialize(qapf::tArchive& archive) override { value = archive.read<float>(); }
  float value = 1.0f;
};

// Notes the scheduled calls that reach it.
class CallTarget : public ov::Model {
 public:
  explicit CallTarget(qapf::Environment* game) : Model(game) {}
  // Kind and data are joined into one string, so kind 4 with data "foul" is noted as "4:foul".
  // This class does not serialize the list, so loading a snapshot leaves the calls noted so far in
  // place.
  void on_scheduled_call(std::int32_t kind, const std::string& data) override {
    calls.push_back(std::to_string(kind) + ":" + data);
  }
  std::vector<std::string> calls;
};

// Left out of register_test_models, so the registry has no name or number for it. Registering it
// would break the test that expects the write to fail.
class UnregisteredModel : public ov::Model {
 public:
  explicit UnregisteredModel(qapf::Environment* game) : Model(game) {}
};

// Several tests call this in one process, and the registry is a singleton that outlives them. The
// class id of ShortReader therefore stands for both classes: once it is not 0, an earlier call has
// added them. The names given here are the ones that snapshots and error messages carry; they need
// not match the anonymous namespace the classes really live in.
void register_test_models() {
  scene::register_replay_scene_classes();
  qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  if (registry.get_model_class_id(".?AVShortReader@vtest@@") != 0) return;
  registry.register_model<ShortReader>(".?AVShortReader@vtest@@");
  registry.register_model<CallTarget>(".?AVCallTarget@vtest@@");
}

// A recordable game with the record helper and `plain` plain models.
qapf::SmartPtr<ov::RecordableGame> plain_game(int plain) {
  // The classes are registered before a model is created or written. The record helper takes
  // instance id 0, so the plain models get the ids from 1 to `plain`. The fixed seed gives the
  // games built here the same generator state at the start.
  register_test_models();
  qapf::SmartPtr<ov::RecordableGame> game(new ov::RecordableGame());
  game->set_seconds_per_tick(1.0f / 30.0f);
  game->initialize({{"seed", "99"}});
  for (int i = 0; i < plain; ++i) game->create_model<ov::Model>();
  return game;
}

// Reads four bytes as a little-endian number, from the highest byte down: 02 01 00 00 gives
// 0x0102. The cast to an unsigned byte matters, because a char of 0xFF could otherwise be widened
// to 0xFFFFFFFF and overwrite the higher bytes. The caller must make sure that four bytes exist at
// `at`.
std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

// Offset of the first data byte of the model record with that instance id.
std::size_t data_offset(const std::string& snapshot, std::uint32_t instance_id) {
  // The subtraction works because the data of a parsed record points into the bytes of `snapshot`
  // itself and is no copy. An id that is not in the snapshot gives npos, which must not be used as
  // an index.
  const ov::snapshot::tSnapshotView view = ov::snapshot::parse_snapshot(snapshot);
  for (const auto& record : view.models)
    if (record.instance_id == instance_id)
      return static_cast<std::size_t>(record.data.data() - snapshot.data());
  return std::string::npos;
}

}  // namespace

TEST(Snapshot, LayoutOfAGameOfPlainModels) {
  qapf::SmartPtr<ov::RecordableGame> game = plain_game(2);
  const std::string bytes = game->write_state();
  // A record is a 24-byte head (16 of tag, then instance id and class number), the name and the
  // data, each of the latter after a 4-byte length. The helper's name has 21 characters and the
  // plain model's 14, so the records take 61 and 54 bytes and the whole snapshot 24 + 4996 + 61 +
  // 108 + 24 = 5213.
  const std::size_t record_helper = 24 + 4 + std::string(".?AVRecordHelper@ov@@").size() + 4 + 8;
  const std::size_t plain = 24 + 4 + std::string(".?AVModel@ov@@").size() + 4 + 8;
  // Header, generator, three records, the game record with no scheduled call.
  EXPECT_EQ(bytes.size(), 24u + 4996u + record_helper + 2 * plain + 16 + 4 + 4);
  EXPECT_EQ(bytes.substr(0, 12), "STATE-UPDATE");
  EXPECT_EQ(u32_at(bytes, 12), 0u);
  EXPECT_EQ(u32_at(bytes, 16), game->get_tick());
  EXPECT_EQ(u32_at(bytes, 20), 3u);
  const std::size_t first = 24 + 4996;
  // The length 16 is given because the tag is padded with five zero bytes; a string made from the
  // literal alone would end after "MODEL-STATE".
  EXPECT_EQ(bytes.substr(first, 16), std::string("MODEL-STATE\0\0\0\0\0", 16));
  EXPECT_EQ(u32_at(bytes, first + 16), 0u);    // the record helper's instance id
  EXPECT_EQ(u32_at(bytes, first + 20), 898u);  // and class number
  const ov::snapshot::tSnapshotView view = ov::snapshot::parse_snapshot(bytes);
  ASSERT_EQ(view.models.size(), 3u);
  // The models have no state of their own, so their data is just the begin marker "mgeb" followed
  // directly by the end marker "mdne".
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(view.models[i].instance_id, i);
    EXPECT_EQ(view.models[i].data, "mgebmdne");
  }
  EXPECT_EQ(view.models[1].class_name, ".?AVModel@ov@@");
}

TEST(Snapshot, AModelClassTheRegistryDoesNotKnowCannotBeWritten) {
  qapf::SmartPtr<ov::RecordableGame> game = plain_game(0);
  // Creating the model works without registration. The class is looked up when its record is
  // written, so the failure shows up in write_state.
  game->create_model<UnregisteredModel>();
  try {
    game->write_state();
    FAIL() << "written";
  } catch (const Ogre::Exception& e) {
    EXPECT_EQ(e.getDescription(),
              "A Model type cant be resolved, forgot to use the REGISTER_MODEL Macro?");
  }
}

TEST(Snapshot, ReadingRestoresTheGeneratorAndEveryModel) {
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(5));
  game->direct(8);
  game->run(40);
  const std::string before = game->write_state();
  game->run(25);
  // Without this check the test could pass with a read_state that does nothing, if the 25 further
  // ticks had left the state unchanged.
  ASSERT_NE(game->write_state(), before);
  game->read_state(before);
  EXPECT_EQ(game->write_state().substr(24), before.substr(24));  // all but the tick
}

TEST(Snapshot, TheBallsTimersMarksAndPredictionComeBack) {
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(5));
  ov::BallModel& ball = *game->ball;
  // The flags are set before the throw and the snapshot is taken while the ball is under way, so
  // that flags, prediction and start position all have to come from the stored record.
  ball.set_ball_holder(nullptr);
  ball.set_in_play(false);
  ball.set_walls_enabled(false);
  ball.set_caught_mark(true);
  ball.throw_to(
      [] {
        ov::tThrowToParameter p;
        p.target = Ogre::Vector3(3.0f, 1.0f, -5.0f);
        p.velocity = 9.0f;
        return p;
      }(),
      true);
  const std::string snapshot = game->write_state();
  // Both vectors are copied out now, because the ticks that follow move the ball and may replace
  // its prediction.
  const Ogre::Vector3 predicted = ball.get_trajectory()[20].position;
  const Ogre::Vector3 start = ball.get_tick_start_position();
  game->run(30);
  // These two flags are turned to the opposite of their stored values, so finding them false after
  // the load proves that they were read and not merely left alone.
  ball.set_in_play(true);
  ball.set_walls_enabled(true);
  game->read_state(snapshot);
  EXPECT_FALSE(ball.is_in_play());
  EXPECT_FALSE(ball.are_walls_enabled());
  EXPECT_TRUE(ball.get_caught_mark());
  EXPECT_EQ(ball.get_trajectory()[20].position, predicted);
  EXPECT_EQ(ball.get_tick_start_position(), start);
}

TEST(Snapshot, ACollisionObjectPlacedAtNoNumberIsRefused) {
  qapf::SmartPtr<scene::ReplayGame> damaged(new scene::ReplayGame(5));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The value is planted in the live collision object, so the snapshot is well formed in its tags,
  // lengths and markers. Writing accepts it, and it is the reading side that has to notice the
  // number.
  damaged->ball->get_collision_object()->getWorldTransform().setOrigin(btVector3(nan, 0, 0));
  const std::string snapshot = damaged->write_state();
  // Built with the same argument as the damaged game, so that the set of models agrees and the
  // refusal can come from the position alone.
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(5));
  const std::string before = game->write_state();
  try {
    game->read_state(snapshot);
    FAIL() << "read";
  } catch (const Ogre::Exception& e) {
    EXPECT_NE(e.getDescription().find("placed at no number"), std::string::npos);
  }
  EXPECT_EQ(game->write_state(), before);
}

TEST(Snapshot, AnotherSetOfModelsIsRefusedBeforeAnythingChanges) {
  qapf::SmartPtr<ov::RecordableGame> source = plain_game(2);
  const std::string snapshot = source->write_state();
  struct tCase {
    const char* name;
    qapf::SmartPtr<ov::RecordableGame> game;
    const char* message;
  };
  qapf::SmartPtr<ov::RecordableGame> more = plain_game(3);
  // The detached model had id 2 and ids are not handed out again, so this game also has three
  // models, as the snapshot does, but with id 3 where the snapshot has 2. That gets it past the
  // count check and into the comparison of the single models.
  qapf::SmartPtr<ov::RecordableGame> gap = plain_game(1);
  gap->create_model<ov::Model>()->detach();
  gap->create_model<ov::Model>();  // ids 0, 1, 3
  qapf::SmartPtr<ov::RecordableGame> other_class = plain_game(1);
  other_class->create_model<ov::PhysicalModel>();
  const tCase cases[] = {
      {"one model more", more, "Number of models are divergent (no support for this yet)"},
      {"an instance id missing", gap, "does not correspond to the environmental model"},
      {"another class", other_class, "does not correspond to the environmental model"},
  };
  for (const tCase& c : cases) {
    // The games share the seed of the source, so a load that restored the generator before
    // refusing would go unseen. The extra draw moves this generator away from the stored one and
    // makes such a change visible in the comparison below.
    c.game->get_random().draw();
    const std::string before = c.game->write_state();
    try {
      c.game->read_state(snapshot);
      ADD_FAILURE() << c.name << ": read";
    } catch (const qapf::EnvironmentException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name;
      EXPECT_EQ(std::string(e.what()).rfind("Cannot set game state from snapshot: ", 0), 0u);
    }
    EXPECT_EQ(c.game->write_state(), before) << c.name;
  }
}

TEST(Snapshot, AModelThatReadsLessThanItWroteAbortsTheLoadAndChangesNothing) {
  register_test_models();
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(5));
  // Created after the scene's own models, so its record comes behind theirs and the failure arises
  // when earlier records have already had their turn.
  qapf::SmartPtr<ShortReader> reader = game->create_model<ShortReader>();
  const std::string snapshot = game->write_state();
  game->run(10);  // the ball, before the reader in the snapshot, moves on
  reader->value = 2.0f;
  const std::string before = game->write_state();
  try {
    game->read_state(snapshot);
    FAIL() << "read";
  } catch (const Ogre::Exception& e) {
    EXPECT_EQ(e.getDescription(),
              "Scheinbar asyncrone Load / Save - State Methoden in Model: .?AVShortReader@vtest@@");
  }
  EXPECT_EQ(game->write_state(), before);
  // The snapshot holds 1.0 for this value, so 2.0 shows that nothing of the reader's own record
  // has stayed behind either.
  EXPECT_EQ(reader->value, 2.0f);
}

TEST(Snapshot, AModelRecordWithoutItsBeginMarkerIsRefused) {
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(5));
  std::string snapshot = game->write_state();
  // This overwrites the "m" of "mgeb". The lengths around the data stay correct, so the snapshot
  // still splits into its records and the error comes from the marker check of this model.
  snapshot[data_offset(snapshot, game->ball->get_instance_id())] = 'X';
  game->run(3);
  const std::string before = game->write_state();
  try {
    game->read_state(snapshot);
    FAIL() << "read";
  } catch (const Ogre::Exception& e) {
    EXPECT_EQ(e.getDescription(),
              "Fehler bevor der Model-State geladen wurde, deutet auf nicht behandelten Fehler "
              "hin.");
  }
  EXPECT_EQ(game->write_state(), before);
}

// Every cut of a snapshot, and every single changed byte of it, is either
// read or refused with the game left as it was; nothing crashes.
TEST(Snapshot, DamagedSnapshotsNeverHalfLoad) {
  qapf::SmartPtr<scene::ReplayGame> source(new scene::ReplayGame(5, 2));
  source->direct(3);
  source->run(50);
  const std::string snapshot = source->write_state();
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(5, 2));
  game->run(7);
  const std::string before = game->write_state();
  int refused = 0;
  // The step of 7 takes a sample of the cut positions, beginning with the empty string. A cut has
  // to end in an Ogre exception; an EnvironmentException would fail here.
  for (std::size_t length = 0; length < snapshot.size(); length += 7) {
    EXPECT_THROW(game->read_state(snapshot.substr(0, length)), Ogre::Exception) << length;
    ++refused;
  }
  EXPECT_EQ(game->write_state(), before);
  int read = 0;
  for (std::size_t at = 0; at < snapshot.size(); at += 3) {
    std::string damaged = snapshot;
    // XOR with a value other than zero changes the byte whatever it was, so no round of the loop
    // tests an undamaged snapshot.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    try {
      game->read_state(damaged);
      ++read;
      // A changed byte may still give a valid state, which then really is loaded. The game is put
      // back so that the next round starts from `before` again.
      game->read_state(before);
    } catch (const Ogre::Exception&) {
      ++refused;
    } catch (const qapf::EnvironmentException&) {
      ++refused;
    }
    // Checked in each round and with ASSERT, since a game left changed once would make the later
    // comparisons meaningless.
    ASSERT_EQ(game->write_state(), before) << "byte " << at;
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

TEST(Snapshot, ScheduledCallsOfModelsAreKeptAndComeBack) {
  qapf::SmartPtr<ov::RecordableGame> game = plain_game(0);
  qapf::SmartPtr<CallTarget> target = game->create_model<CallTarget>();
  // The data has a zero byte in the middle and its length is given as 6, so a format that stopped
  // at the zero would lose the "x".
  game->schedule_call(0.1f, *target, 4, std::string("foul\0x", 6));
  const std::string snapshot = game->write_state();
  // At 30 ticks a second the delay of 0.1 seconds is about three ticks, so five updates are
  // enough. An update moves the game on by its fixed tick length even though 0 is passed.
  for (int i = 0; i < 5; ++i) game->update(0.0f);
  ASSERT_EQ(target->calls.size(), 1u);
  EXPECT_EQ(game->get_schedule_manager().size(), 0u);

  game->read_state(snapshot);
  EXPECT_EQ(game->get_schedule_manager().size(), 1u);
  EXPECT_EQ(game->write_state().substr(24), snapshot.substr(24));
  // The restored call fires a second time. The target's list was not touched by the load, so it
  // now holds the same entry twice.
  for (int i = 0; i < 5; ++i) game->update(0.0f);
  EXPECT_EQ(target->calls,
            (std::vector<std::string>{std::string("4:foul\0x", 8), std::string("4:foul\0x", 8)}));
}

TEST(Snapshot, APlainCallbackInASnapshotCannotBeRestored) {
  qapf::SmartPtr<ov::RecordableGame> game = plain_game(1);
  int fired = 0;
  // A lambda has no form that could be stored. The snapshot can still be written with it pending,
  // and it is the reading that refuses.
  game->get_schedule_manager().schedule(0.5f, [&] { ++fired; });
  const std::string snapshot = game->write_state();
  qapf::SmartPtr<ov::RecordableGame> other = plain_game(1);
  other->get_schedule_manager().schedule(0.05f, [&] { fired += 10; });
  const std::string before = other->write_state();
  try {
    other->read_state(snapshot);
    FAIL() << "read";
  } catch (const Ogre::Exception& e) {
    EXPECT_NE(e.getDescription().find("cannot be restored"), std::string::npos);
  }
  EXPECT_EQ(other->write_state(), before);
  // Three ticks are 0.1 seconds, past the 0.05 of this game's own callback. The result 10 also
  // rules out the other game's callback, which would have added 1.
  for (int i = 0; i < 3; ++i) other->update(0.0f);
  EXPECT_EQ(fired, 10);  // its own callback was kept
}

// --- The check against a snapshot ----------------------------------------------------

TEST(SnapshotCheck, AnUnchangedGamePassesSilently) {
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(5));
  game->run(12);
  LogCapture log;
  EXPECT_TRUE(game->verify_state(game->write_state()));
  EXPECT_TRUE(log.records.empty());
}

TEST(SnapshotCheck, OneChangedByteNamesTheModelTheValueAndTheByte) {
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(5));
  game->run(12);
  std::string stored = game->write_state();
  // The ball's position.x: the fifth value of its data ("mgeb", velocity).
  const std::size_t at = data_offset(stored, game->ball->get_instance_id()) + 4 + 12 + 1;
  // The byte is the second of position.x, at offset 4 + 12 + 1 = 17 of the data. Flipping its
  // lowest bit alters the float only slightly, so the check has to compare exactly and not within
  // a tolerance.
  stored[at] = static_cast<char>(stored[at] ^ 0x01);
  LogCapture log;
  EXPECT_FALSE(game->verify_state(stored));
  ASSERT_EQ(log.records.size(), 1u);
  const std::string text = log.records[0].text;
  EXPECT_NE(text.find("Model comparison failed. Result Reason: 100 on model #"), std::string::npos);
  EXPECT_NE(
      text.find("Model Type ID: 895 Instance ID: " + std::to_string(game->ball->get_instance_id()) +
                " Type name: .?AVBallModel@ov@@"),
      std::string::npos);
  // Values are counted from 0 and the marker is one of them: the marker is #0, the velocity #1 to
  // #3 and position.x #4, which starts at offset 4 + 12 = 16. The dump below names the changed
  // byte itself, 17.
  EXPECT_NE(text.find("First difference: value #4 of the data, in the model's own record "
                      "(4 bytes at offset 16)"),
            std::string::npos);
  // Counts the marks in the dump; the search goes on 7 characters further because the pattern is
  // three spaces and four exclamation marks. One changed byte must give one mark.
  std::size_t bangs = 0;
  for (std::size_t p = text.find("   !!!!"); p != std::string::npos;
       p = text.find("   !!!!", p + 7))
    ++bangs;
  EXPECT_EQ(bangs, 1u);
  EXPECT_NE(text.find("@00017"), std::string::npos);
  EXPECT_NE(text.find("Done dumping data."), std::string::npos);
}

TEST(SnapshotCheck, TheGeneratorAndTheScheduledCallsAreCheckedToo) {
  qapf::SmartPtr<ov::RecordableGame> game = plain_game(0);
  qapf::SmartPtr<CallTarget> target = game->create_model<CallTarget>();
  const std::string stored = game->write_state();
  // The draw changes the generator and the scheduled call changes the game record, while the
  // models stay as they were. Both messages are expected from a single check, so it must not stop
  // at the first difference.
  game->get_random().draw();
  game->schedule_call(1.0f, *target, 1, "");
  LogCapture log;
  EXPECT_FALSE(game->verify_state(stored));
  EXPECT_TRUE(log.contains("the random generator's state differs from the recorded one"));
  EXPECT_TRUE(log.contains("the scheduled calls or the game's own state differ"));
  EXPECT_FALSE(log.contains("Model comparison failed"));
}

TEST(SnapshotCheck, ADamagedStoredSnapshotFailsTheCheckWithItsReason) {
  qapf::SmartPtr<ov::RecordableGame> game = plain_game(1);
  const std::string stored = game->write_state();
  LogCapture log;
  // The cut at 100 lies inside the generator's bytes, which follow the 24-byte header. Unlike
  // read_state, verify_state reports such damage in the log and returns false instead of throwing.
  EXPECT_FALSE(game->verify_state(stored.substr(0, 100)));
  EXPECT_TRUE(log.contains("the recorded snapshot is damaged"));
}
