// Stored replays: the lookups by tick, the "RSRS" stream written and read
// back byte for byte, and damaged, cut or hostile streams refused with a
// clear error, the replay in memory left as it was.

#include "ReplayScene.h"
#include "ReplayTestSupport.h"

#include "engine/StoredReplay.h"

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

// Lowest byte first, the order the stream uses: 0x0102 becomes 02 01 00 00.
std::string u32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
  return out;
}

// A 4-byte length and then the bytes, with no terminator, so the text may itself contain zero
// bytes.
std::string record(const std::string& text) {
  return u32(static_cast<std::uint32_t>(text.size())) + text;
}

qapf::SmartPtr<ov::GameCommand> move_command(std::uint32_t tick, float speed = 4.0f) {
  qapf::SmartPtr<scene::MoveCommand> move(new scene::MoveCommand());
  move->tick = tick;
  move->model_id = 9;
  move->target = Ogre::Vector2(1.0f, -2.0f);
  move->speed = speed;
  // The pointer to the base class is built from the raw pointer while `move` still holds the
  // command. This relies on the reference count being kept in the object, so that both pointers
  // share it.
  return qapf::SmartPtr<ov::GameCommand>(move.get());
}

// An archive over an output stream writes, so the same serialize method that reads a command gives
// its bytes here, marker included.
std::string command_data(ov::GameCommand& command) {
  std::ostringstream out;
  qapf::tArchive archive(out);
  command.serialize(archive);
  return out.str();
}

// A snapshot of a small scene at `tick` (its header says so).
std::string snapshot_at(std::uint32_t tick) {
  // The scene is built once, on the first call, and its bytes are reused. Only the four tick bytes
  // at offset 16 of the header are replaced, so the snapshots for different ticks have the same
  // length, which tParts relies on for its byte counter.
  static const std::string base = [] {
    qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(5, 1));
    return game->write_state();
  }();
  std::string s = base;
  s.replace(16, 4, u32(tick));
  return s;
}

// The parts of a replay stream, each to be damaged on its own.
struct tCommandPart {
  std::string tag = "sdmc";
  std::uint32_t spare = 0;
  std::uint32_t class_number = 0;
  std::string name = ".?AVMoveCommand@scene@@";
  std::string data;
};

// The defaults describe a stream that is read without error: ticks 0 to 40, snapshots at 0 and 30
// and one move at tick 3. A test changes one part and can then put the refusal down to that
// change.
struct tParts {
  std::string tag = "RSRS";
  std::uint32_t min_tick = 0;
  std::uint32_t max_tick = 40;
  std::vector<std::pair<std::uint32_t, std::string>> snapshots;
  std::vector<std::pair<std::uint32_t, std::vector<tCommandPart>>> groups;
  // These three counters are fields of their own and are not derived from the lists, so a test can
  // make them disagree with the content.
  std::uint32_t command_count = 1;
  std::uint32_t snapshot_count = 2;
  std::uint32_t snapshot_bytes = 0;
  std::string trailer;

  tParts() {
    // The registration must come before the lookup of the class number below, which needs the
    // command's name to be known.
    scene::register_replay_scene_classes();
    snapshots = {{0, snapshot_at(0)}, {30, snapshot_at(30)}};
    snapshot_bytes = static_cast<std::uint32_t>(snapshots[0].second.size() * 2);
    tCommandPart move;
    move.class_number = static_cast<std::uint32_t>(
        qapf::ClassRegistry::get_instance().get_command_class_id(move.name));
    move.data = command_data(*move_command(3));
    groups = {{3, {move}}};
  }
  // Joins the parts in stream order: tag, tick range, snapshots, command groups by tick, the three
  // counters and the trailer. The numbers of snapshots, groups and commands per group are taken
  // from the lists, so a wrong one among these has to be written by hand, as the tests of damaged
  // and hostile streams do.
  std::string build() const {
    std::string out =
        tag + u32(min_tick) + u32(max_tick) + u32(static_cast<std::uint32_t>(snapshots.size()));
    for (const auto& [tick, s] : snapshots) out += u32(tick) + record(s);
    out += u32(static_cast<std::uint32_t>(groups.size()));
    for (const auto& [tick, commands] : groups) {
      out += u32(tick) + u32(static_cast<std::uint32_t>(commands.size()));
      for (const tCommandPart& c : commands)
        out += c.tag + u32(c.spare) + u32(c.class_number) + record(c.name) + record(c.data);
    }
    return out + u32(command_count) + u32(snapshot_count) + u32(snapshot_bytes) + trailer;
  }
};

// A small recorded match, shared by the tests that walk its bytes.
const std::string& small_stream() {
  // Recorded on the first call and kept for the whole run, so the returned reference stays valid
  // and the tests walk the same bytes.
  static const std::string bytes = [] {
    tLiveRecording live = record_scene(4, 9, 45, 2);
    return live.replay->write_bytes();
  }();
  return bytes;
}

}  // namespace

TEST(StoredReplay, LookupsByTick) {
  scene::register_replay_scene_classes();
  ov::StoredReplay replay;
  EXPECT_EQ(replay.get_tick_range(), std::make_pair(0u, 0u));
  replay.add_snapshot("a", 30);
  EXPECT_EQ(replay.get_tick_range(), std::make_pair(0u, 0u));  // no command yet
  replay.add_snapshot("b", 60);
  // The second snapshot for tick 30 is dropped, but it still counts: three calls with one byte
  // each give a count of 3 and 3 bytes. A stored counter can therefore be higher than what the
  // stream holds.
  replay.add_snapshot("c", 30);  // the first stays, the counters count both
  EXPECT_EQ(*replay.get_snapshot(30), "a");
  EXPECT_EQ(replay.get_snapshot_count(), 3u);
  EXPECT_EQ(replay.get_snapshot_bytes(), 3u);

  std::uint32_t at = 0;
  // The lookup gives the latest snapshot at or before the tick, and its tick through `at`: 45
  // finds 30, 60 finds 60 itself, and 29 finds none because the earliest is 30.
  ASSERT_NE(replay.find_snapshot(45, &at), nullptr);
  EXPECT_EQ(*replay.find_snapshot(45, &at), "a");
  EXPECT_EQ(at, 30u);
  EXPECT_EQ(*replay.find_snapshot(60, &at), "b");
  EXPECT_EQ(at, 60u);
  EXPECT_EQ(replay.find_snapshot(29, &at), nullptr);

  qapf::SmartPtr<ov::GameCommand> first = move_command(70);
  qapf::SmartPtr<ov::GameCommand> second = move_command(70);
  replay.add_command(first);
  replay.add_command(second);
  ASSERT_EQ(replay.get_commands(70).size(), 2u);
  // Commands of one tick keep the order in which they were added, and the very same objects are
  // handed back.
  EXPECT_EQ(replay.get_commands(70)[0], first);
  EXPECT_EQ(replay.get_commands(70)[1], second);
  EXPECT_TRUE(replay.get_commands(71).empty());
  // With a command present the range runs from the earliest snapshot, 30, to the command's tick,
  // 70.
  EXPECT_EQ(replay.get_tick_range(), std::make_pair(30u, 70u));
  EXPECT_EQ(replay.get_command_count(), 2u);
}

TEST(StoredReplay, ReadingWidensTheStoredTickRangeToItsContent) {
  tParts parts;
  // The stored range is 10 to 40, but a snapshot lies at 4 and a command at 7. Reading moves the
  // lower end down to 4 and leaves the upper end at 40, so the range is widened but not narrowed
  // to the content.
  parts.min_tick = 10;
  parts.snapshots = {{4, snapshot_at(4)}};
  // The byte counter still stands for two snapshots. That is accepted, since only counters below
  // the content are refused.
  parts.snapshot_count = 1;
  parts.groups[0].first = 7;
  // The command carries its own tick, which has to agree with that of its group, so both are
  // changed to 7.
  parts.groups[0].second[0].data = command_data(*move_command(7));
  ov::StoredReplay replay;
  replay.read_bytes(parts.build());
  EXPECT_EQ(replay.get_min_tick(), 4u);
  EXPECT_EQ(replay.get_max_tick(), 40u);
  EXPECT_EQ(replay.get_tick_range(), std::make_pair(4u, 40u));
}

TEST(StoredReplay, ARecordedMatchWrittenAndReadBackIsTheSameByteForByte) {
  const std::string& bytes = small_stream();
  EXPECT_EQ(bytes.substr(0, 4), "RSRS");
  ov::StoredReplay replay;
  // The direction of serialize follows from the archive's stream: an input stream makes it read
  // and an output stream makes it write.
  std::istringstream in(bytes);
  qapf::tArchive reading(in);
  replay.serialize(reading);
  std::ostringstream out;
  qapf::tArchive writing(out);
  replay.serialize(writing);
  EXPECT_EQ(out.str(), bytes);
  EXPECT_GT(replay.get_command_count(), 5u);
  EXPECT_EQ(replay.get_snapshot_ticks().size(), 2u);
}

// Snapshots are kept packed, most as deltas of the one before: every
// lookup, in any order, gives back the bytes that were added, and so does
// the stream written from them.
TEST(StoredReplay, PackedSnapshotsComeBackByteForByteInAnyOrder) {
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(7, 4));
  game->direct(11);
  ov::StoredReplay replay;
  std::map<std::uint32_t, std::string> added;
  for (int second = 0; second < 40; ++second) {
    game->run(30);
    added[game->get_tick()] = game->write_state();
    replay.add_snapshot(added[game->get_tick()], game->get_tick());
  }
  // After bytes that are no snapshot frame (kept whole), a key again.
  ov::StoredReplay odd;
  odd.add_snapshot("not a snapshot", 10);
  odd.add_snapshot(snapshot_at(40), 40);
  EXPECT_EQ(*odd.get_snapshot(40), snapshot_at(40));
  EXPECT_EQ(*odd.get_snapshot(10), "not a snapshot");

  std::vector<std::uint32_t> order;
  for (const auto& entry : added) order.push_back(entry.first);
  std::vector<std::uint32_t> shuffled;
  // Since 17 and 40 share no factor, i * 17 modulo 40 visits each of the 40 positions once, in the
  // order 0, 17, 34, 11, 28 and so on. Another number of snapshots needs this checked again.
  for (std::size_t i = 0; i < order.size(); ++i) shuffled.push_back(order[(i * 17) % order.size()]);
  for (std::uint32_t tick : shuffled) {
    const std::string* stored = replay.get_snapshot(tick);
    ASSERT_NE(stored, nullptr) << tick;
    EXPECT_EQ(*stored, added[tick]) << tick;
    std::uint32_t found = 0;
    // Snapshots are 30 ticks apart, so tick + 29 is the last tick before the next one and must
    // still lead back to this snapshot.
    const std::string* before = replay.find_snapshot(tick + 29, &found);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(found, tick);
    EXPECT_EQ(*before, added[tick]) << tick;
  }
  std::size_t raw = 0;
  for (const auto& entry : added) raw += entry.second.size();
  EXPECT_LT(replay.get_packed_bytes(), raw);

  ov::StoredReplay copy;
  // Snapshots alone leave the tick range at 0 to 0, as LookupsByTick shows; the command gives the
  // stream a range that spans them.
  replay.add_command(move_command(order.front()));
  copy.read_bytes(replay.write_bytes());
  for (std::uint32_t tick : order) EXPECT_EQ(*copy.get_snapshot(tick), added[tick]) << tick;
}

// A recording packs on a thread of its own: what it stores, and the bytes
// each reader sees while snapshots are still being handed over, are those
// of a replay packed by the caller; one destroyed while a snapshot is in
// hand or kept for the thread finishes cleanly.
TEST(StoredReplay, PackingOnItsOwnThreadStoresWhatTheCallerWould) {
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(7, 4));
  game->direct(11);
  ov::StoredReplay plain;
  ov::StoredReplay threaded;
  threaded.pack_in_background();
  threaded.pack_in_background();  // once is enough
  for (int second = 0; second < 40; ++second) {
    game->run(30);
    const std::uint32_t tick = game->get_tick();
    // The buffer comes from the replay and is filled anew by write_state. Its contents must be
    // replaced completely, or bytes of an earlier snapshot would remain in it.
    std::string state = threaded.take_spare();
    game->write_state(state);
    plain.add_snapshot(state, tick);
    threaded.add_snapshot(state, tick);
    // A few steps of the packing granted, as a recording game grants one a
    // tick, or none: whatever reads finds the snapshot whole.
    for (int step = 0; step < second % 4 * 3; ++step) threaded.pack_waiting();
    // The rounds 3, 10, 17, 24, 31 and 38 add a duplicate after 9, 6, 3, 0, 9 and 6 packing steps,
    // so the first snapshot has to win at different stages of the packing.
    if (second % 7 == 3) {
      threaded.add_snapshot("a second snapshot of the tick", tick);  // the first stays
      plain.add_snapshot("a second snapshot of the tick", tick);
      ASSERT_NE(threaded.get_snapshot(tick), nullptr);
      EXPECT_EQ(*threaded.get_snapshot(tick), state);
    }
    if (second % 5 == 1) {
      // The sizes must agree even if packing steps are still outstanding, so the threaded replay
      // has to account for waiting snapshots before it answers.
      EXPECT_EQ(threaded.get_packed_bytes(), plain.get_packed_bytes());
      std::uint32_t found = 0;
      ASSERT_NE(threaded.find_snapshot(tick + 5, &found), nullptr);
      EXPECT_EQ(found, tick);
    }
  }
  // Two separate but equal commands, one for each replay, so that the written streams can be
  // compared as a whole.
  threaded.add_command(move_command(30));
  plain.add_command(move_command(30));
  EXPECT_EQ(threaded.get_snapshot_count(), plain.get_snapshot_count());
  EXPECT_EQ(threaded.get_snapshot_bytes(), plain.get_snapshot_bytes());
  EXPECT_EQ(threaded.get_snapshot_ticks(), plain.get_snapshot_ticks());
  EXPECT_EQ(threaded.write_bytes(), plain.write_bytes());

  // Read over by a stream while idle, and left with a snapshot in hand.
  threaded.read_bytes(plain.write_bytes());
  // Reading replaces the snapshots of a replay that still packs in the background, and the
  // thread's earlier work must not show in what is written afterwards.
  EXPECT_EQ(threaded.write_bytes(), plain.write_bytes());
  {
    // The inner scopes are the test here: each replay is destroyed at its closing brace, and a
    // thread that was not stopped properly would hang or crash there.
    ov::StoredReplay left;
    left.pack_in_background();
    left.add_snapshot(snapshot_at(30), 30);
    left.add_snapshot(snapshot_at(60), 60);
    left.pack_waiting();  // in the thread's hands
  }
  {
    ov::StoredReplay kept;
    kept.pack_in_background();
    kept.add_snapshot(snapshot_at(30), 30);  // kept, never handed over
  }
}

TEST(StoredReplay, AnUnknownCommandClassFailsWithItsMessage) {
  tParts parts;
  // Only the name changes and the class number stays that of the move, so the error shows that an
  // unregistered name is enough for the refusal.
  parts.groups[0].second[0].name = ".?AVFutureCommand@ov@@";
  ov::StoredReplay replay;
  try {
    replay.read_bytes(parts.build());
    FAIL() << "read";
  } catch (const Ogre::InternalErrorException& e) {
    EXPECT_EQ(e.getDescription(), "Cannot load replay: Replay has future or past command types!");
  }
}

TEST(StoredReplay, DamagedStreamsAreRefusedWithTheirReason) {
  struct tCase {
    const char* reason;
    void (*damage)(tParts&);
  };
  // Each entry damages one part and names a piece of the message it must cause. The lambdas
  // capture nothing, which is what lets them be stored as plain function pointers.
  const tCase cases[] = {
      {"the tag \"RSRS\" is missing", [](tParts& p) { p.tag = "RSRX"; }},
      {"the snapshot count 1 cannot fit", [](tParts& p) { p.snapshots.clear(); }},
      {"the snapshots are not in ascending order",
       [](tParts& p) { std::swap(p.snapshots[0], p.snapshots[1]); }},
      {"are too far apart",
       [](tParts& p) {
         // The header of this snapshot also says 5000, so its tick agrees with the one it is
         // stored under and only the distance from tick 0 is wrong.
         p.snapshots[1] = {5000, snapshot_at(5000)};
       }},
      {"is stored under tick", [](tParts& p) { p.snapshots[1].first = 31; }},
      {"the snapshot of tick 30 is damaged", [](tParts& p) { p.snapshots[1].second.resize(100); }},
      {"a command group holds no command",
       [](tParts& p) {
         // The empty group gets tick 2 and goes in front of the one at tick 3, so the order of the
         // groups stays ascending and the missing command is the only defect.
         p.groups.insert(p.groups.begin(), {2, {}});
       }},
      {"a command's tag \"sdmc\" is missing",
       [](tParts& p) { p.groups[0].second[0].tag = "cmds"; }},
      {"is not its number", [](tParts& p) { p.groups[0].second[0].class_number += 1; }},
      {"lacks the command marker", [](tParts& p) { p.groups[0].second[0].data[0] = 'X'; }},
      {"is cut off", [](tParts& p) { p.groups[0].second[0].data.resize(14); }},
      {"bytes are left over", [](tParts& p) { p.groups[0].second[0].data += "xy"; }},
      {"for tick 3 is stored under tick 4", [](tParts& p) { p.groups[0].first = 4; }},
      {"is not valid: a move at an impossible speed",
       [](tParts& p) { p.groups[0].second[0].data = command_data(*move_command(3, 900.0f)); }},
      {"does not match", [](tParts& p) { p.command_count = 2; }},
      {"the snapshot counters are below", [](tParts& p) { p.snapshot_count = 1; }},
      {"bytes follow the replay", [](tParts& p) { p.trailer = "zz"; }},
      {"lies too far after the last snapshot", [](tParts& p) { p.max_tick = 9000; }},
  };
  for (const tCase& c : cases) {
    tParts parts;
    c.damage(parts);
    std::string bytes = parts.build();
    // An empty list would make build write a count of 0. This stream instead announces one
    // snapshot and ends there, which gives the reason "the snapshot count 1 cannot fit".
    if (parts.snapshots.empty()) bytes = parts.tag + u32(0) + u32(0) + u32(1);  // one snapshot, cut
    ov::StoredReplay replay;
    try {
      replay.read_bytes(bytes);
      ADD_FAILURE() << c.reason << ": read";
    } catch (const Ogre::Exception& e) {
      const std::string text = e.getDescription();
      EXPECT_EQ(text.rfind("Cannot load replay: ", 0), 0u) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << c.reason << " / " << text;
    }
  }
}

TEST(StoredReplay, HostileCountsAndLengthsFailBeforeAnyLargeAllocation) {
  // The tag and the tick range, after which the number of snapshots is expected. The cases go on
  // from here by hand, because tParts derives its counts from real lists.
  const std::string head = "RSRS" + u32(0) + u32(0);
  struct tCase {
    std::string bytes;
    const char* reason;
  };
  // The large counts are refused because the bytes that follow could not hold so many entries. For
  // lengths, 0x80000000 is negative as a signed 32-bit number, 0x7FFFFFF0 is positive but too
  // long, and 1000 is acceptable in itself but only five bytes follow.
  const tCase cases[] = {
      {head + u32(0xFFFFFFFFu), "the snapshot count 4294967295 cannot fit"},
      {head + u32(1) + u32(0) + u32(0x7FFFFFF0u), "a snapshot is too long"},
      {head + u32(1) + u32(0) + u32(0x80000000u), "a snapshot has a negative length"},
      {head + u32(1) + u32(0) + u32(1000) + "short", "a snapshot is cut off"},
      {head + u32(0) + u32(0x40000000u), "the command tick count 1073741824 cannot fit"},
      {head + u32(0) + u32(1) + u32(3) + u32(0x10000000u) + std::string(64, '\0'),
       "a command group's count 268435456 cannot fit"},
  };
  for (const tCase& c : cases) {
    ov::StoredReplay replay;
    try {
      replay.read_bytes(c.bytes);
      ADD_FAILURE() << c.reason << ": read";
    } catch (const Ogre::Exception& e) {
      EXPECT_NE(e.getDescription().find(c.reason), std::string::npos) << e.getDescription();
    }
  }
}

// Every cut of a recorded match's stream is refused, every changed byte read
// or refused; the replay in memory stays as it was either way.
TEST(StoredReplay, CutOrChangedStreamsLeaveTheReplayAsItWas) {
  const std::string& bytes = small_stream();
  ov::StoredReplay replay;
  replay.add_snapshot(snapshot_at(0), 0);
  replay.add_command(move_command(2));
  const std::string before = replay.write_bytes();
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    // Keeps the message from reading the cut out of memory, so that the same cut read through a
    // stream can be held against it word for word.
    std::string reason;
    try {
      replay.read_bytes(std::string_view(bytes).substr(0, length));
      ADD_FAILURE() << "a cut at " << length << " was read";
    } catch (const Ogre::Exception& e) {
      ASSERT_EQ(e.getDescription().rfind("Cannot load replay: ", 0), 0u) << length;
      reason = e.getDescription();
    }
    // Read from a stream (a window at a time), the same reason.
    std::istringstream in(bytes.substr(0, length));
    qapf::tArchive reading(in);
    try {
      replay.serialize(reading);
      ADD_FAILURE() << "a streamed cut at " << length << " was read";
    } catch (const Ogre::Exception& e) {
      ASSERT_EQ(e.getDescription(), reason) << length;
    }
  }
  // One comparison after the loop is enough, because the same replay took part in all the cuts and
  // a change made by one of them would still be there.
  ASSERT_EQ(replay.write_bytes(), before);
  int read = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    // Inverting all the bits changes the byte whatever its value.
    damaged[at] = static_cast<char>(~damaged[at]);
    // A fresh replay for each byte, since a damaged stream that is still readable fills it. After
    // a refusal the command count must be 0, as it was before the read.
    ov::StoredReplay other;
    try {
      other.read_bytes(damaged);
      ++read;
    } catch (const Ogre::Exception&) {
      EXPECT_EQ(other.get_command_count(), 0u);
    }
  }
  EXPECT_GT(read, 0);  // the generator's words and most floats may be anything
}

TEST(StoredReplay, ACommandClassTheRegistryDoesNotKnowIsNotWritten) {
  struct Unregistered : ov::GameCommand {
    void Dispatch(ov::Model*) override {}
  };
  ov::StoredReplay replay;
  qapf::SmartPtr<ov::GameCommand> command(new Unregistered());
  command->tick = 4;
  // Adding accepts the command without a lookup. The class is needed when the stream is written,
  // so write_bytes is where the exception is expected.
  replay.add_command(command);
  EXPECT_THROW(replay.write_bytes(), Ogre::InvalidStateException);
}
