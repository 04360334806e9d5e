// Playback of recorded matches: a directed match with players running,
// passing, catching and shooting, recorded live, read back through its
// stream and played on a fresh game, gives the recorded state at every tick,
// from the start and after seeks; returning to live restores the live game.

#include "LogCapture.h"
#include "ReplayTestSupport.h"

#include "engine/ReplayFiles.h"

#include <OgreException.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace vtest;

namespace {

constexpr int SECONDS = 20;
constexpr int PLAYBACK_TICKS = SECONDS * 30;

// One recording for the whole file: recording it takes a moment.
const tLiveRecording& match_recording() {
  static const tLiveRecording live = record_scene(7, 11, PLAYBACK_TICKS);
  return live;
}

bool check_failed(const LogCapture& log) {
  return log.contains("failed") || log.contains("Model comparison");
}

}  // namespace

TEST(ReplayPlayback, TheRecordedMatchHasPlayersPassingCatchingAndShooting) {
  const tLiveRecording& live = match_recording();
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(7));
  game->start_playback(through_stream(*live.replay), PLAYBACK_TICKS, PLAYBACK_TICKS);
  const scene::SceneMatch& match = *game->match;
  int catches = 0;
  for (const auto& player : game->players) catches += player->catches;
  // What the director did shows in the end state: possession changed hands
  // many times and the ball went out or into a goal.
  EXPECT_GT(catches, 5);
  EXPECT_GT(match.possessions, 5);
  EXPECT_GT(match.restarts, 0);
  EXPECT_GT(live.director_commands, 100);
  EXPECT_EQ(live.replay->get_command_count(), static_cast<std::uint32_t>(live.director_commands));
  EXPECT_EQ(live.replay->get_snapshot_count(), static_cast<std::uint32_t>(SECONDS));
}

TEST(ReplayPlayback, StoredAndPlayedFromTheStartEveryTickEqualsTheLiveOne) {
  const tLiveRecording& live = match_recording();
  const std::string path = ov::get_replay_path("playback test");
  ov::save_replay(*live.replay, path);
  LogCapture log;
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(7));
  game->start_playback(ov::load_replay(path), 0, PLAYBACK_TICKS);
  EXPECT_TRUE(game->is_replaying());
  EXPECT_EQ(first_divergence(*game, live, 0, PLAYBACK_TICKS), -1);
  EXPECT_FALSE(check_failed(log));
  std::remove(path.c_str());
}

TEST(ReplayPlayback, AfterASeekToAnyPointEveryLaterTickEqualsTheLiveOne) {
  const tLiveRecording& live = match_recording();
  qapf::SmartPtr<ov::StoredReplay> replay = through_stream(*live.replay);
  LogCapture log;
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(7));
  // On a snapshot, just after one, just before the next, backwards, and the
  // last tick; each seek within the running playback.
  for (int target : {0, 31, 59, 300, 301, 329, 120, 450, 17, PLAYBACK_TICKS - 1, PLAYBACK_TICKS}) {
    game->start_playback(replay, static_cast<std::uint32_t>(target), PLAYBACK_TICKS);
    ASSERT_EQ(game->get_tick(), static_cast<std::uint32_t>(target));
    const int until = std::min(PLAYBACK_TICKS, target + 45);
    EXPECT_EQ(first_divergence(*game, live, target, until), -1) << "seek to tick " << target;
  }
  EXPECT_FALSE(check_failed(log));
}

TEST(ReplayPlayback, SeekingToEverySecondOfTheMatchLandsOnItsState) {
  const tLiveRecording& live = match_recording();
  qapf::SmartPtr<ov::StoredReplay> replay = through_stream(*live.replay);
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(7));
  for (int second = 0; second < SECONDS; ++second) {
    const int target = second * 30 + 15;
    game->start_playback(replay, static_cast<std::uint32_t>(target), PLAYBACK_TICKS);
    EXPECT_EQ(game->write_state(), live.states[static_cast<std::size_t>(target)])
        << "second " << second;
  }
}

// The collision world keeps pairs and contact points from earlier ticks;
// a snapshot does not hold them. Taken at the moment a shot meets the goal,
// a snapshot still replays exactly, also when the playback seeks back to it
// after it has played the contact once: the world forgets what it kept
// whenever a snapshot is due or restored, live and on playback alike.
TEST(ReplayPlayback, ASnapshotTakenWhileTheBallMeetsTheGoalReplaysExactly) {
  auto shoot = [](scene::ReplayGame& game) {
    game.run(1);
    game.ball->set_ball_holder(nullptr);
    const float n = 51.0f;  // one of a fan of shots, this one meets the post at tick 18
    game.ball->set_position(Ogre::Vector3(-4.0f + 0.13f * n, 1.0f + 0.03f * n, 12.0f));
    ov::tThrowToParameter shot;
    shot.target = Ogre::Vector3(1.5f, 2.0f, 20.0f);
    shot.velocity = 14.0f;
    game.ball->throw_to(shot, true);
  };
  qapf::SmartPtr<scene::ReplayGame> live(new scene::ReplayGame(3, 1));
  shoot(*live);
  live->run(17);
  ASSERT_EQ(live->get_tick(), 18u);
  qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
  live->set_recording(recording);
  std::vector<std::string> states;
  for (int t = 18; t < 29; ++t) {
    states.push_back(live->write_state());
    live->step();
  }
  ASSERT_NE(recording->get_snapshot(18), nullptr);

  LogCapture log;
  qapf::SmartPtr<scene::ReplayGame> replayed(new scene::ReplayGame(3, 1));
  qapf::SmartPtr<ov::StoredReplay> replay = through_stream(*recording);
  for (int pass = 0; pass < 2; ++pass) {
    replayed->start_playback(replay, 18, 28);
    for (std::size_t i = 0; i < states.size(); ++i) {
      ASSERT_EQ(replayed->write_state(), states[i]) << "pass " << pass << ", tick " << 18 + i;
      replayed->step();
    }
    replayed->start_playback(replay, 24, 28);  // back into the contact, then again from 18
  }
  EXPECT_FALSE(check_failed(log));
}

// A replay file with flipped bits that still reads: the checks against its
// snapshots find the damage. With a handler (a file named on the command
// line) the playback ends at the first failed check and the handler hears
// its tick; without one (the match's own replay) the check is logged and
// play goes on.
TEST(ReplayPlayback, FlippedBitsStopAPlaybackThatChecksItsSnapshots) {
  const tLiveRecording& live = match_recording();
  const std::string bytes = live.replay->write_bytes();
  // A bit flipped somewhere past the first snapshot; the first draw that
  // still reads, starts and plays apart from the recording.
  qapf::SmartPtr<ov::StoredReplay> damaged;
  for (unsigned draw = 1; draw < 2000 && !damaged; ++draw) {
    std::string flipped = bytes;
    const std::size_t at = bytes.size() / 8 + (draw * 7919u) % (bytes.size() * 7 / 8);
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << (draw % 8)));
    qapf::SmartPtr<ov::StoredReplay> candidate(new ov::StoredReplay());
    LogCapture quiet;
    try {
      candidate->read_bytes(flipped);
      qapf::SmartPtr<scene::ReplayGame> probe(new scene::ReplayGame(7));
      probe->start_playback(candidate, 0, PLAYBACK_TICKS);
      if (first_divergence(*probe, live, 0, PLAYBACK_TICKS) >= 0) damaged = candidate;
    } catch (const std::exception&) {
      // the reader or the start saw it: not this case
    }
  }
  ASSERT_TRUE(damaged) << "no draw of flipped bits read and played apart";

  // Only logged: the playback runs to its end.
  {
    LogCapture log;
    qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(7));
    game->start_playback(damaged, 0, PLAYBACK_TICKS);
    for (int t = 0; t < PLAYBACK_TICKS && game->is_replaying(); ++t) game->step();
    EXPECT_EQ(game->get_tick(), static_cast<std::uint32_t>(PLAYBACK_TICKS));
    EXPECT_TRUE(check_failed(log));
  }
  // With a handler: it ends at the first failed check, once.
  LogCapture log;
  qapf::SmartPtr<scene::ReplayGame> game(new scene::ReplayGame(7));
  std::vector<std::uint32_t> failed_at;
  game->set_check_failure([&failed_at](std::uint32_t tick) { failed_at.push_back(tick); });
  game->start_playback(damaged, 0, PLAYBACK_TICKS);
  for (int t = 0; t < PLAYBACK_TICKS + 5; ++t) game->step();
  ASSERT_EQ(failed_at.size(), 1u);
  EXPECT_GT(failed_at[0], 0u);
  EXPECT_LT(failed_at[0], static_cast<std::uint32_t>(PLAYBACK_TICKS));
  EXPECT_EQ(damaged->get_snapshot(failed_at[0]) != nullptr, true) << "a check's tick";
  EXPECT_FALSE(game->is_replaying());
  EXPECT_TRUE(check_failed(log));

  // An intact replay with a handler plays through without a call.
  qapf::SmartPtr<scene::ReplayGame> intact(new scene::ReplayGame(7));
  intact->set_check_failure(
      [](std::uint32_t tick) { ADD_FAILURE() << "check failed at " << tick; });
  intact->start_playback(through_stream(*live.replay), 0, PLAYBACK_TICKS);
  EXPECT_EQ(first_divergence(*intact, live, 0, PLAYBACK_TICKS), -1);
}
