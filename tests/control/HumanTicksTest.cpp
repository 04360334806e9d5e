// A human side over many ticks: a warm tick allocates nothing while the
// human runs, turns, sprints and stops; a recorded throw that the human
// steers replays exactly; and at a throw-in or a free throw the human calls
// for the ball from the team-mate taking it, while a human taking any
// restart of his side himself passes where he aims; a goal from the
// human's throw is logged as his.

#include "AllocationCounter.h"
#include "HumanKeys.h"
#include "HumanMatch.h"
#include "LogCapture.h"

#include "action/Pass.h"
#include "action/Throw.h"
#include "ball/BallModel.h"
#include "engine/Goal.h"
#include "engine/RecordHelper.h"
#include "engine/StoredReplay.h"
#include "match/MatchSetPieceStates.h"
#include "match/MatchSevenMeterStates.h"
#include "match/MatchStatus.h"
#include "match/SevenMeter.h"
#include "player/Action.h"
#include "player/PlayerCommandos.h"

#include <qapf/LogRecord.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using vtest::HumanMatch;

using namespace vtest::keys;

bool runs(const ov::PlayerModel& p, ov::action::eActionType type) {
  return p.get_current_action_id() == type || p.get_next_action_id() == type;
}

// Keys held in turn, a stretch each: every direction, with and without
// sprint, and a stop between some of them.
class RunAround {
 public:
  explicit RunAround(HumanMatch& m) : m_(m) {}
  ~RunAround() { let_go(); }
  // Before tick t: the keys of its stretch (between ticks, as a frame's
  // input would come).
  void before(int t) {
    if (t % STRETCH != 0) return;
    let_go();
    const int step = (t / STRETCH) % 6;
    if (step == 5) return;  // stand
    held_.push_back(DIRECTIONS[step % 4]);
    if (step >= 3) held_.push_back(KEY_SPRINT);
    for (int key : held_) m_.press(key);
  }
  void let_go() {
    for (int key : held_) m_.release(key);
    held_.clear();
  }

 private:
  // Long enough for a body to get up to running pace (4.4 m/s at 4 m/s²
  // takes 1.1 s).
  static constexpr int STRETCH = 40;
  static constexpr int DIRECTIONS[4] = {KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT};
  HumanMatch& m_;
  std::vector<int> held_;
};

TEST(HumanTicks, AWarmTickWithAHumanRunningAllocatesNothing) {
  for (unsigned seed : {5490u, 2026u}) {
    SCOPED_TRACE(seed);
    HumanMatch m(seed, true);
    ASSERT_TRUE(m.until_playing());
    RunAround keys(m);
    // Warm: a minute of play, so every order has been raised, the
    // computer's goals set up, the ball's listeners had their most blocks,
    // and the human has steered each team-mate once (a player's first
    // controller takes room in his list).
    for (int t = 0; t < 1800; ++t) {
      keys.before(t);
      if (t % 30 == 15) m.tap(KEY_SELECT);
      m.tick();
    }
    long most = 0;
    int worst_tick = -1;
    float run = 0.0f;
    int seven_meters = 0;
    int left_out = 0;  // ticks still left out
    for (int t = 0; t < 900; ++t) {
      keys.before(t);
      ov::PlayerModel* p = m.steered();
      const Ogre::Vector2 before = p ? p->get_position_2d() : Ogre::Vector2::ZERO;
      const ov::eMatchStateId state = m.match().get_current_state_id();
      const long allocations = vtest::allocations_in([&] { m.tick(); });
      if (p && p == m.steered()) run += before.distance(p->get_position_2d());
      // A seven-metre throw makes the thrower's or keeper's own controller
      // as it starts (the game's walk over its controllers grows with it in
      // the next tick), which marks and lets go of its player as it ends.
      const bool seven_before = state == ov::MS_7MTHROW;
      if (seven_before != (m.match().get_current_state_id() == ov::MS_7MTHROW)) {
        seven_meters += seven_before ? 0 : 1;
        left_out = 2;
      }
      if (left_out > 0) {
        --left_out;
        continue;
      }
      if (allocations > most) {
        most = allocations;
        worst_tick = t;
      }
    }
    EXPECT_EQ(most, 0) << "tick " << worst_tick << " after the warm-up, " << seven_meters
                       << " seven-metre throws left out";
    // The human's orders moved his players: about 25 s of running.
    EXPECT_GT(run, 50.0f);
  }
}

std::size_t state_digest(ov::sb::SandboxGame& game) {
  return std::hash<std::string>()(game.write_state());
}

bool logged_an_error(const vtest::LogCapture& log) {
  for (const qapf::logging::tLogRecord& record : log.records)
    if (record.type == qapf::logging::LT_ERROR) return true;
  return false;
}

// The human's player holds the ball in play, long enough after the last
// grab that he may throw; null when the computer took it on.
ov::PlayerModel* holding_human(HumanMatch& m) {
  if (!m.until_playing()) return nullptr;
  ov::PlayerModel* player = m.steered();
  m.match().get_ball()->set_ball_holder(player);
  m.tick(40);
  return player && m.steered() == player && player->holds_ball() ? player : nullptr;
}

// Plays the recording back on a fresh game of the seed from tick `first`:
// the first tick after it whose digest differs from the live one's, or -1.
template <typename Digest>
int playback_divergence(unsigned seed, const qapf::SmartPtr<ov::StoredReplay>& replay,
                        std::uint32_t first, const std::vector<std::size_t>& digests,
                        Digest digest) {
  HumanMatch replayed(seed, true);
  const std::uint32_t last = first + static_cast<std::uint32_t>(digests.size()) - 1;
  replayed.game->start_playback(replay, first, last);
  for (std::uint32_t t = first; t <= last; ++t) {
    if (digest(*replayed.game) != digests[t - first]) return static_cast<int>(t - first);
    if (t < last) replayed.tick();
  }
  return -1;
}

// Recorded from the moment the human holds the ball: he throws at once
// with the right key held, so the running throw is steered away from the
// ordered point, and the ball flies. The throw's random step, its steering
// and the human's per-tick settings are commands: the playback on a fresh
// game of the same seed repeats every tick.
TEST(HumanReplay, AThrowSteeredByAHumanReplaysExactly) {
  {
    const int side_key = KEY_RIGHT;
    constexpr unsigned SEED = 2026;
    qapf::SmartPtr<ov::StoredReplay> replay(new ov::StoredReplay());
    std::vector<std::size_t> digests;
    std::uint32_t first = 0;
    {
      HumanMatch live(SEED, true);
      ov::PlayerModel* thrower = holding_human(live);
      ASSERT_NE(thrower, nullptr);
      live.game->set_recording(replay);
      first = live.game->get_tick();
      digests.push_back(state_digest(*live.game));
      live.press(side_key);
      live.tap(KEY_THROW);
      for (int t = 0; t < 75; ++t) {
        live.tick();
        digests.push_back(state_digest(*live.game));
      }
      live.release(side_key);
      EXPECT_FALSE(thrower->holds_ball()) << "the ball has left";
      EXPECT_GE(thrower->get_statistics().throws, 1);
    }
    int steers = 0;
    int throws = 0;
    for (const auto& entry : replay->get_command_lists())
      for (const auto& command : entry.second) {
        steers += dynamic_cast<ov::action::SteerThrowCommando*>(command.get()) != nullptr;
        throws += dynamic_cast<ov::PlayerModel::ThrowCommando*>(command.get()) != nullptr;
      }
    EXPECT_EQ(throws, 1);
    EXPECT_GE(steers, 1) << "the throw was steered";

    vtest::LogCapture log;
    EXPECT_EQ(playback_divergence(SEED, replay, first, digests, state_digest), -1)
        << "ticks after the start of the recording";
    EXPECT_FALSE(logged_an_error(log));
  }
}

// Keys a scripted human holds down and taps.
class HumanKeys {
 public:
  explicit HumanKeys(HumanMatch& m) : m_(m) {}

 protected:
  void hold(int key) {
    if (held_ == key) return;
    if (held_ >= 0) m_.release(held_);
    m_.press(key);
    held_ = key;
  }
  // Down before this tick, up before the next.
  void tap(int key) {
    m_.press(key);
    tapped_ = key;
  }
  // Lets the last tick's tap up; false when there was none.
  bool release_tap() {
    if (tapped_ < 0) return false;
    m_.release(tapped_);
    tapped_ = -1;
    return true;
  }
  void release_keys() {
    if (held_ >= 0) m_.release(held_);
    release_tap();
    held_ = -1;
  }
  HumanMatch& m_;

 private:
  int held_ = -1;
  int tapped_ = -1;
};

// A human's keys over a stretch of play, decided from what the match shows
// so that a live game and its playback see the same: he runs at the enemy
// goal with the ball, passes once an attack, throws near the goal, goes for
// the ball when the computer has it, and switches players now and then.
class ScriptedHuman : HumanKeys {
 public:
  explicit ScriptedHuman(HumanMatch& m) : HumanKeys(m) {}
  ~ScriptedHuman() { let_go(); }
  // Before tick t.
  void before(int t) {
    ov::PlayerModel* p = m_.steered();
    const bool ours = m_.match().get_ball()->get_ball_owner() == &m_.home();
    const bool playing = m_.match().get_current_state_id() == ov::MS_PLAYING;
    if (!ours) passed_ = false;
    if (release_tap()) return;
    if (p && p->holds_ball() && playing) {
      const Ogre::Vector3 goal = m_.home().get_enemy_goal()->get_position();
      const float distance = p->get_position_2d().distance(Ogre::Vector2(goal.x, goal.z));
      hold(KEY_UP);
      if (!passed_ && distance > 14.0f && t % 45 == 0) {
        tap(KEY_PASS);
        passed_ = true;
      } else if (distance < 10.0f && !m_.human().is_throw_aiming()) {
        tap(KEY_THROW);
      }
      return;
    }
    hold(ours ? KEY_UP : KEY_DOWN);
    if (t % 70 == 35) {
      tap(KEY_SELECT);
      ++selects;
    } else if (!ours && playing && t % 25 == 0) {
      tap(KEY_PASS);  // the grab
    }
  }
  void let_go() { release_keys(); }
  int selects = 0;

 private:
  bool passed_ = false;
};

// Counts what changed hands in a recording: hand-overs between players of
// the human side and the commands a human's play raised.
struct tRecordedPlay {
  int hand_overs = 0;
  int passes = 0;
  int throws = 0;
};

tRecordedPlay recorded_play(const ov::StoredReplay& replay) {
  tRecordedPlay play;
  for (const auto& entry : replay.get_command_lists())
    for (const auto& command : entry.second) {
      play.hand_overs += dynamic_cast<ov::HumanControlCommando*>(command.get()) != nullptr;
      play.passes += dynamic_cast<ov::PlayerModel::PassBallCommando*>(command.get()) != nullptr;
      play.throws += dynamic_cast<ov::PlayerModel::ThrowCommando*>(command.get()) != nullptr;
    }
  return play;
}

// Half a minute of a match with a human side, recorded from the kick-off,
// written out and read back, and played on a fresh game of the same seed:
// every tick's state equals the live one. The human selects players, the
// ball changes hands between his team-mates, he passes and throws.
TEST(HumanReplay, AMatchWithAHumanSideReplaysTickForTick) {
  constexpr unsigned SEED = 2026;
  constexpr int TICKS = 30 * 40;
  std::string bytes;
  std::vector<std::size_t> digests;
  std::uint32_t first = 0;
  {
    HumanMatch live(SEED, true);
    ASSERT_TRUE(live.until_playing());
    qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
    live.game->set_recording(recording);
    first = live.game->get_tick();
    digests.push_back(state_digest(*live.game));
    ScriptedHuman human(live);
    std::set<ov::PlayerModel*> steered;
    for (int t = 0; t < TICKS; ++t) {
      human.before(t);
      live.tick();
      steered.insert(live.steered());
      digests.push_back(state_digest(*live.game));
    }
    human.let_go();
    EXPECT_GE(human.selects, 5);
    EXPECT_GE(steered.size(), 3u) << "the human steered several players";
    const tRecordedPlay play = recorded_play(*recording);
    EXPECT_GE(play.hand_overs, 4);
    EXPECT_GE(play.passes, 1);
    EXPECT_GE(play.throws, 1);
    bytes = recording->write_bytes();
  }
  qapf::SmartPtr<ov::StoredReplay> replay(new ov::StoredReplay());
  replay->read_bytes(bytes);

  vtest::LogCapture log;
  EXPECT_EQ(playback_divergence(SEED, replay, first, digests, state_digest), -1)
      << "ticks after the start of the recording";
  EXPECT_FALSE(logged_an_error(log));
}

// The claim record (held, its kind, how long) after a tick, with the
// game's state when asked.
std::size_t claim_digest(ov::sb::SandboxGame& game, bool with_state) {
  std::string bytes = with_state ? game.write_state() : std::string();
  const ov::RecordHelper* claim = game.get_record_helper();
  const bool held = claim && claim->holder;
  bytes += held ? 'H' : '-';
  bytes += std::to_string(claim ? claim->hold_kind : -1);
  bytes += std::to_string(claim ? claim->hold_time : -1.0f);
  return std::hash<std::string>()(bytes);
}

// A human who lets his claims fire by themselves: while a team-mate has
// the ball he keeps the pass key down until the pass claim fires; with the
// ball near the enemy goal he keeps the jump-throw key down (its release
// does not throw) until the throw claim fires, or only runs on when told
// not to throw. Otherwise he runs, goes for the ball, and switches players
// now and then. A claim that ends while its key is still down has fired.
class ClaimingHuman : HumanKeys {
 public:
  ClaimingHuman(HumanMatch& m, bool throws) : HumanKeys(m), throws_(throws) {}
  ~ClaimingHuman() { let_go(); }
  // Before tick t.
  void before(int t) {
    ov::PlayerModel* p = m_.steered();
    ov::BallModel& ball = *m_.match().get_ball();
    const bool ours = ball.get_ball_owner() == &m_.home();
    const bool playing = m_.match().get_current_state_id() == ov::MS_PLAYING;
    release_tap();
    if (claim_key_ >= 0) {
      if (--claim_left_ <= 0) {
        m_.release(claim_key_);
        claim_key_ = -1;
      }
      return;
    }
    auto* holder = dynamic_cast<ov::PlayerModel*>(ball.get_ball_holder());
    if (p && playing && holder == p) {
      const Ogre::Vector3 goal = m_.home().get_enemy_goal()->get_position();
      hold(KEY_UP);
      const float distance = p->get_position_2d().distance(Ogre::Vector2(goal.x, goal.z));
      if (throws_ && distance < 11.0f) claim(KEY_JUMP, 1);
      return;
    }
    if (p && playing && holder && holder != p && holder->get_team() == &m_.home() &&
        t - last_pass_ >= 45) {
      last_pass_ = t;
      claim(KEY_PASS, 0);
      return;
    }
    hold(ours ? KEY_UP : KEY_DOWN);
    if (t % 70 == 35)
      tap(KEY_SELECT);
    else if (!ours && playing && t % 25 == 0)
      tap(KEY_PASS);  // the grab
  }
  // After the tick: a claim of the key still down that is free again has
  // fired.
  void after() {
    const ov::RecordHelper& record = *m_.game->get_record_helper();
    const bool held = record.holder;
    // Held for the last tick before it fires (0.5 s), then free.
    if (claim_key_ >= 0 && was_held_ && !held) ++fired[claim_kind_];
    was_held_ = held && record.hold_kind == claim_kind_ && record.hold_time > 0.45f;
  }
  void let_go() {
    release_keys();
    if (claim_key_ >= 0) m_.release(claim_key_);
    claim_key_ = -1;
  }
  // Claims fired by themselves: [0] passes, [1] throws.
  int fired[2] = {0, 0};

 private:
  // Down for longer than a claim takes to fire.
  static constexpr int CLAIM_TICKS = 20;
  void claim(int key, int kind) {
    m_.press(key);
    claim_key_ = key;
    claim_kind_ = kind;
    claim_left_ = CLAIM_TICKS;
  }
  bool throws_;
  int claim_key_ = -1;
  int claim_kind_ = 0;
  int claim_left_ = 0;
  int last_pass_ = -1000;
  bool was_held_ = false;
};

// Whether the human's pass and throw claims fire by themselves often
// enough in the first 40 s of play of a match of this seed.
constexpr int CLAIM_TICKS_OF_PLAY = 40 * 30;
bool claims_fire(unsigned seed, bool throws, int min_passes, int min_throws) {
  HumanMatch live(seed, true);
  if (!live.until_playing()) return false;
  ClaimingHuman human(live, throws);
  for (int t = 0; t < CLAIM_TICKS_OF_PLAY; ++t) {
    human.before(t);
    live.tick();
    human.after();
  }
  human.let_go();
  return human.fired[0] >= min_passes && human.fired[1] >= min_throws;
}

// A match in which the human's claims fire by themselves, recorded from
// the kick-off, written out, read back and played on a fresh game of the
// same seed. Seeds are tried from 1 until one has the human's pass and
// throw claims fire (which seed does moves with play). The first tick after
// the recording's start whose claim record (and state, with_state) differs
// from the live one, or -1; -2 when no seed of the range fired its claims.
int claim_replay_divergence(bool throws, bool with_state, int min_passes, int min_throws) {
  constexpr unsigned LAST_SEED = 200;
  unsigned seed = 1;
  while (seed <= LAST_SEED && !claims_fire(seed, throws, min_passes, min_throws)) ++seed;
  if (seed > LAST_SEED) return -2;
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::string bytes;
  std::vector<std::size_t> digests;
  std::uint32_t first = 0;
  {
    HumanMatch live(seed, true);
    EXPECT_TRUE(live.until_playing());
    qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
    live.game->set_recording(recording);
    first = live.game->get_tick();
    digests.push_back(claim_digest(*live.game, with_state));
    ClaimingHuman human(live, throws);
    for (int t = 0; t < CLAIM_TICKS_OF_PLAY; ++t) {
      human.before(t);
      live.tick();
      human.after();
      digests.push_back(claim_digest(*live.game, with_state));
    }
    human.let_go();
    EXPECT_GE(human.fired[0], min_passes) << "pass claims fired";
    EXPECT_GE(human.fired[1], min_throws) << "throw claims fired";
    bytes = recording->write_bytes();
  }
  qapf::SmartPtr<ov::StoredReplay> replay(new ov::StoredReplay());
  replay->read_bytes(bytes);

  vtest::LogCapture log;
  const int divergence = playback_divergence(
      seed, replay, first, digests,
      [with_state](ov::sb::SandboxGame& game) { return claim_digest(game, with_state); });
  // The playback's own snapshot checks.
  if (with_state) {
    EXPECT_FALSE(logged_an_error(log));
  }
  return divergence;
}

// Pass claims taken while a team-mate holds the ball and throw claims,
// each fired by its hold time: the claim record of the playback follows
// the live one tick for tick (before, the playback's record stayed empty).
TEST(HumanReplay, TheClaimRecordReplaysTickForTick) {
  EXPECT_EQ(claim_replay_divergence(true, false, 2, 4), -1)
      << "ticks after the start of the recording (-2: no seed fired its claims)";
}

// The same with the game's state: the throws, thrown near the goal, may
// bounce, and that draw belongs to the throw and steering commands (drawn
// by the controller, the live game's generator ran ahead of the playback's
// the tick after such a throw).
TEST(HumanReplay, AMatchWithClaimsReplaysTickForTick) {
  EXPECT_EQ(claim_replay_divergence(true, true, 2, 4), -1)
      << "ticks after the start of the recording (-2: no seed fired its claims)";
}

int count_seven_meter_commands(const ov::StoredReplay& replay) {
  int count = 0;
  for (const auto& entry : replay.get_command_lists())
    for (const auto& command : entry.second)
      count += dynamic_cast<ov::SevenMeterCommando*>(command.get()) != nullptr;
  return count;
}

// The thrower's aim for up and right: (a, b) = (-1, 1), mirrored by the
// defenders' side.
Ogre::Vector2 expected_aim(const ov::SevenMeter& throw_) {
  return throw_.get_setup().side == ov::FS_LEFT ? Ogre::Vector2(-1.0f, 1.0f)
                                                : Ogre::Vector2(1.0f, 1.0f);
}

// A seven-metre throw in a match with a human side, recorded from the call
// on: the human is the thrower (he aims up and right and throws at once)
// or, for the other side's throw, the keeper (his guess follows the same
// keys). Written out, read back and played on a fresh game, every tick's
// state equals the live one, and the throw took the human's decisions.
// Recorded from the call, or from the moment the human steers the throw
// (a playback's controllers make no steering of their own).
void expect_seven_metre_replay(bool human_throws, bool from_the_call) {
  constexpr unsigned SEED = 5489;
  {
    std::string bytes;
    std::vector<std::size_t> digests;
    std::uint32_t first = 0;
    {
      HumanMatch live(SEED, true);
      ASSERT_TRUE(live.until_playing());
      qapf::SmartPtr<ov::StoredReplay> recording(new ov::StoredReplay());
      bool recording_on = false;
      auto start_recording = [&] {
        live.game->set_recording(recording);
        first = live.game->get_tick();
        digests.push_back(state_digest(*live.game));
        recording_on = true;
      };
      if (from_the_call) live.game->set_recording(recording);
      ov::MatchModel& match = live.match();
      match.set_standard_situation_team(human_throws ? &live.home() : live.home().get_enemy_team());
      match.request_state(ov::MS_7MTHROW);
      if (from_the_call) start_recording();
      bool keys_down = false;
      bool thrown = false;
      bool entered = false;
      int after = 0;
      for (int t = 0; t < 30 * 40 && after < 30; ++t) {
        auto* state = dynamic_cast<ov::MatchState7M*>(match.get_current_state());
        entered = entered || state != nullptr;
        if (entered && !state) ++after;
        const ov::SevenMeter* throw_ = state ? &state->get_seven_meter() : nullptr;
        const bool steered = throw_ && (human_throws ? throw_->get_thrower_7m_controller()
                                                     : throw_->get_keeper_7m_controller());
        if (steered && !recording_on) start_recording();
        if (steered && !keys_down) {
          live.press(KEY_UP);
          live.press(KEY_RIGHT);
          keys_down = true;
        } else if (steered && human_throws && !thrown && t % 10 == 0) {
          live.tap(KEY_THROW);
          thrown = true;
        }
        live.tick();
        if (recording_on) digests.push_back(state_digest(*live.game));
        // Up and right reach the throw within the tick.
        if (steered && throw_->is_active() && human_throws) {
          EXPECT_EQ(throw_->get_aim(), expected_aim(*throw_));
          if (thrown) {
            EXPECT_TRUE(throw_->is_direct_throw());
          }
        }
        if (steered && throw_->is_active() && !human_throws) {
          EXPECT_EQ(throw_->get_keeper_guess(), Ogre::Vector2(-1.0f, 1.0f));
        }
      }
      if (keys_down) {
        live.release(KEY_UP);
        live.release(KEY_RIGHT);
      }
      EXPECT_TRUE(entered);
      EXPECT_EQ(after, 30) << "the throw ended";
      EXPECT_TRUE(keys_down) << "the human took the throw";
      EXPECT_GE(count_seven_meter_commands(*recording), human_throws ? 2 : 1);
      bytes = recording->write_bytes();
    }
    qapf::SmartPtr<ov::StoredReplay> replay(new ov::StoredReplay());
    replay->read_bytes(bytes);
    vtest::LogCapture log;
    EXPECT_EQ(playback_divergence(SEED, replay, first, digests, state_digest), -1)
        << "ticks after the start of the recording";
    EXPECT_FALSE(logged_an_error(log));
    EXPECT_FALSE(log.has_warning("no seven-metre throw is steered"));
  }
}

TEST(HumanReplay, ASevenMetreThrowWithAHumanReplaysTickForTick) {
  for (const bool human_throws : {true, false})
    for (const bool from_the_call : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << (human_throws ? "thrower" : "keeper")
                   << (from_the_call ? ", from the call" : ", from the steering"));
      expect_seven_metre_replay(human_throws, from_the_call);
    }
}

// The set pieces where the human's pass key calls for the ball.
struct tSetPiece {
  const char* name;
  ov::eMatchStateId state;
  // The spot, given the z of the enemy goal's side (+1 or -1).
  std::function<Ogre::Vector2(float)> spot;
};

// A match without the computer's play, ticked until its kick-off waits
// (nobody takes it).
bool until_kickoff(HumanMatch& m) {
  for (int t = 0; t < 30 * 60; ++t) {
    if (m.match().get_current_state_id() == ov::MS_KICKOFF) return true;
    m.tick();
  }
  return false;
}

// Enters the set piece for the home side with a team-mate of the human
// holding the ball on its spot until the piece may be taken. The taker, or
// null when it is not ready within two seconds.
ov::PlayerModel* ready_set_piece(HumanMatch& m, const tSetPiece& piece) {
  const float side = m.home().get_enemy_goal()->get_position().z > 0.0f ? 1.0f : -1.0f;
  const Ogre::Vector2 spot = piece.spot(side);
  ov::MatchModel& match = m.match();
  match.set_standard_situation_team(&m.home());
  if (piece.state == ov::MS_THROWIN)
    match.set_throwin_spot(spot);
  else
    match.set_free_throw(spot, false);
  match.request_state(piece.state);
  m.tick();
  if (match.get_current_state_id() != piece.state) return nullptr;
  ov::PlayerModel* taker = nullptr;
  for (ov::PlayerModel* p : m.home().get_field_players())
    if (p != m.steered() && !taker) taker = p;
  if (!taker) return nullptr;
  for (int t = 0; t < 60; ++t) {
    taker->set_position(Ogre::Vector3(spot.x, 0.0f, spot.y));
    if (match.get_ball()->get_ball_holder() != taker) match.get_ball()->set_ball_holder(taker);
    m.tick();
    auto* state = match.get_current_state();
    if (auto* throwin = dynamic_cast<ov::MatchStateThrowin*>(state))
      if (throwin->get_phase() == 2) return taker;
    if (auto* free_throw = dynamic_cast<ov::MatchStateFreeThrow*>(state))
      if (free_throw->get_phase() == 2) return taker;
  }
  return nullptr;
}

TEST(TeamPasses, AtAThrowinOrAFreeThrowThePassKeyCallsForTheBall) {
  const std::vector<tSetPiece> pieces = {
      {"throw-in", ov::MS_THROWIN, [](float side) { return Ogre::Vector2(10.0f, 6.0f * side); }},
      {"free throw", ov::MS_FREETHROW,
       [](float side) { return Ogre::Vector2(2.0f, 11.0f * side); }},
  };
  for (const tSetPiece& piece : pieces) {
    SCOPED_TRACE(piece.name);
    HumanMatch m(5489, false);
    ASSERT_TRUE(until_kickoff(m));
    ov::PlayerModel* taker = ready_set_piece(m, piece);
    ASSERT_NE(taker, nullptr);
    ov::PlayerModel* caller = m.steered();
    ASSERT_NE(caller, nullptr);
    ASSERT_NE(caller, taker);
    caller->set_position(taker->get_position() + Ogre::Vector3(-4.0f, 0.0f, -3.0f));
    m.tick();
    EXPECT_FALSE(runs(*taker, ov::action::AT_PASS));

    m.press(KEY_PASS);
    m.tick();
    m.release(KEY_PASS);
    m.tick();
    ASSERT_TRUE(runs(*taker, ov::action::AT_PASS));
    const auto* pass =
        dynamic_cast<const ov::action::Pass*>(taker->get_action(ov::action::AT_PASS));
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->get_params().receiver, caller);
    EXPECT_EQ(pass->get_params().giver, taker);
    EXPECT_TRUE(pass->get_params().quick);
    // The human still steers the caller, and the ball leaves the taker.
    EXPECT_EQ(m.steered(), caller);
    bool left = false;
    for (int t = 0; t < 60 && !left; ++t) {
      m.tick();
      left = m.match().get_ball()->get_ball_holder() != taker;
    }
    EXPECT_TRUE(left);
  }
}

TEST(TeamPasses, NoCallWhileTheSetPieceIsNotReadyOrTheHumanTakesItHimself) {
  const tSetPiece throwin{"throw-in", ov::MS_THROWIN,
                          [](float side) { return Ogre::Vector2(10.0f, 6.0f * side); }};
  {
    SCOPED_TRACE("not ready: the taker is far from the spot");
    HumanMatch m(5489, false);
    ASSERT_TRUE(until_kickoff(m));
    ov::MatchModel& match = m.match();
    match.set_standard_situation_team(&m.home());
    match.set_throwin_spot(Ogre::Vector2(10.0f, 6.0f));
    match.request_state(ov::MS_THROWIN);
    m.tick();
    ASSERT_EQ(match.get_current_state_id(), ov::MS_THROWIN);
    ov::PlayerModel* taker = nullptr;
    for (ov::PlayerModel* p : m.home().get_field_players())
      if (p != m.steered() && !taker) taker = p;
    ASSERT_NE(taker, nullptr);
    taker->set_position(Ogre::Vector3(0.0f, 0.0f, 0.0f));
    match.get_ball()->set_ball_holder(taker);
    m.tick();
    m.press(KEY_PASS);
    m.tick();
    m.release(KEY_PASS);
    m.tick();
    EXPECT_FALSE(runs(*taker, ov::action::AT_PASS));
  }
  {
    SCOPED_TRACE("the human steers the taker");
    HumanMatch m(5489, false);
    ASSERT_TRUE(until_kickoff(m));
    ov::PlayerModel* taker = ready_set_piece(m, throwin);
    ASSERT_NE(taker, nullptr);
    m.team_controller().change_player(m.human(), *taker, false);
    m.tick();
    ASSERT_EQ(m.steered(), taker);
    m.press(KEY_PASS);
    m.tick();
    m.release(KEY_PASS);
    m.tick();
    EXPECT_FALSE(runs(*taker, ov::action::AT_PASS));
  }
}

}  // namespace

namespace {

// A restart the home side takes with the human steering the taker: the
// state, and how the taker gets the ball on his spot.
struct tOwnRestart {
  const char* name;
  ov::eMatchStateId state;
  // Puts the ball in the taker's hands where the restart is taken; the taker.
  std::function<ov::PlayerModel*(HumanMatch&)> place;
};

// Whether the restart may be taken now.
bool restart_ready(ov::MatchModel& match) {
  auto* state = match.get_current_state();
  if (auto* kickoff = dynamic_cast<ov::MatchStateKickoff*>(state)) return kickoff->get_phase() == 2;
  if (auto* throwin = dynamic_cast<ov::MatchStateThrowin*>(state)) return throwin->get_phase() == 2;
  if (auto* free_throw = dynamic_cast<ov::MatchStateFreeThrow*>(state))
    return free_throw->get_phase() == 2;
  if (auto* goal_throw = dynamic_cast<ov::MatchStateDropping*>(state))
    return goal_throw->get_phase() == 1;
  return false;
}

// Enters the restart for the home side with the human steering its taker,
// who holds the ball on the spot; null when it is not ready within two
// seconds.
ov::PlayerModel* human_takes(HumanMatch& m, ov::eMatchStateId state, ov::PlayerModel& taker,
                             const Ogre::Vector2& spot) {
  ov::MatchModel& match = m.match();
  match.set_standard_situation_team(&m.home());
  if (state == ov::MS_THROWIN) match.set_throwin_spot(spot);
  if (state == ov::MS_FREETHROW) match.set_free_throw(spot, false);
  if (match.get_current_state_id() != state) match.request_state(state);
  m.tick();
  if (match.get_current_state_id() != state) return nullptr;
  if (m.steered() != &taker) m.team_controller().change_player(m.human(), taker, false);
  for (int t = 0; t < 60; ++t) {
    taker.set_position(Ogre::Vector3(spot.x, 0.0f, spot.y));
    if (match.get_ball()->get_ball_holder() != &taker) match.get_ball()->set_ball_holder(&taker);
    m.tick();
    if (m.steered() == &taker && restart_ready(match)) return &taker;
  }
  return nullptr;
}

float enemy_side(HumanMatch& m) {
  return m.home().get_enemy_goal()->get_position().z > 0.0f ? 1.0f : -1.0f;
}

ov::PlayerModel& some_field_player(HumanMatch& m) {
  ov::PlayerModel* steered = m.steered();
  for (ov::PlayerModel* p : m.home().get_field_players())
    if (p != steered) return *p;
  return *steered;
}

TEST(TeamPasses, AHumanTakesEveryRestartOfHisSideWithThePassKey) {
  const std::vector<tOwnRestart> restarts = {
      {"kick-off", ov::MS_KICKOFF,
       [](HumanMatch& m) {
         return human_takes(m, ov::MS_KICKOFF, some_field_player(m), Ogre::Vector2(0.0f, 0.0f));
       }},
      {"throw-in", ov::MS_THROWIN,
       [](HumanMatch& m) {
         return human_takes(m, ov::MS_THROWIN, some_field_player(m),
                            Ogre::Vector2(10.0f, 6.0f * enemy_side(m)));
       }},
      {"free throw", ov::MS_FREETHROW,
       [](HumanMatch& m) {
         return human_takes(m, ov::MS_FREETHROW, some_field_player(m),
                            Ogre::Vector2(2.0f, 11.0f * enemy_side(m)));
       }},
      {"goal throw", ov::MS_GOALTHROW,
       [](HumanMatch& m) {
         ov::PlayerModel* keeper = m.home().get_keeper();
         if (!keeper) return static_cast<ov::PlayerModel*>(nullptr);
         // In his goal area, a step out from the goal line.
         const float own = -enemy_side(m);
         return human_takes(m, ov::MS_GOALTHROW, *keeper, Ogre::Vector2(0.0f, 18.0f * own));
       }},
  };
  for (const tOwnRestart& restart : restarts) {
    SCOPED_TRACE(restart.name);
    HumanMatch m(5489, false);
    ASSERT_TRUE(until_kickoff(m));
    vtest::LogCapture log;
    ov::PlayerModel* taker = restart.place(m);
    ASSERT_NE(taker, nullptr);
    ASSERT_EQ(m.match().get_current_state_id(), restart.state);
    // A direction towards some team-mate: one of the four has one within
    // the widest cone.
    const ov::action::Pass* pass = nullptr;
    for (int key : {KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_LEFT}) {
      m.press(key);
      m.press(KEY_PASS);
      m.tick();
      m.release(KEY_PASS);
      m.tick();
      m.release(key);
      if (runs(*taker, ov::action::AT_PASS)) {
        pass = dynamic_cast<const ov::action::Pass*>(taker->get_action(ov::action::AT_PASS));
        break;
      }
    }
    if (!pass) {
      ADD_FAILURE() << "the taker never passed";
      continue;
    }
    EXPECT_EQ(pass->get_params().giver, taker);
    ASSERT_NE(pass->get_params().receiver, nullptr);
    EXPECT_NE(pass->get_params().receiver, taker);
    EXPECT_EQ(pass->get_params().receiver->get_team(), &m.home());
    EXPECT_TRUE(log.contains("Human pass: "));
    // The restart is over: play goes on.
    bool playing = false;
    for (int t = 0; t < 150 && !playing; ++t) {
      m.tick();
      playing = m.match().get_current_state_id() == ov::MS_PLAYING;
    }
    EXPECT_TRUE(playing);
  }
}

// A human taking his side's free throw himself: once the whistle has gone
// he may throw at goal as well as pass, and the throw ends the free throw;
// before it, the throw key does nothing.
TEST(HumanThrows, AHumanTakingHisFreeThrowThrowsAtGoalAfterTheWhistle) {
  for (bool whistled : {true, false}) {
    SCOPED_TRACE(whistled ? "after the whistle" : "before the whistle");
    HumanMatch m(5489, false);
    ASSERT_TRUE(until_kickoff(m));
    ov::MatchModel& match = m.match();
    ov::PlayerModel& taker = some_field_player(m);
    const Ogre::Vector2 spot(2.0f, 11.0f * enemy_side(m));
    match.set_standard_situation_team(&m.home());
    match.set_free_throw(spot, false);
    match.request_state(ov::MS_FREETHROW);
    m.tick();
    ASSERT_EQ(match.get_current_state_id(), ov::MS_FREETHROW);
    m.team_controller().change_player(m.human(), taker, false);
    // Off the spot the whistle is not given. Two seconds: well past the
    // pause after a grab.
    const Ogre::Vector2 stand = whistled ? spot : spot + Ogre::Vector2(6.0f, 0.0f);
    for (int t = 0; t < 60; ++t) {
      taker.set_position(Ogre::Vector3(stand.x, 0.0f, stand.y));
      if (match.get_ball()->get_ball_holder() != &taker) match.get_ball()->set_ball_holder(&taker);
      m.tick();
    }
    ASSERT_EQ(m.steered(), &taker);
    auto* free_throw = dynamic_cast<ov::MatchStateFreeThrow*>(match.get_current_state());
    ASSERT_NE(free_throw, nullptr);
    ASSERT_EQ(free_throw->get_phase() == 2, whistled);
    ASSERT_TRUE(taker.holds_ball());
    vtest::LogCapture log;
    m.press(KEY_JUMP);
    bool threw = false;
    for (int t = 0; t < 90 && taker.holds_ball(); ++t) {
      m.tick();
      threw = threw || taker.get_current_action_id() == ov::action::AT_THROW;
    }
    m.release(KEY_JUMP);
    EXPECT_EQ(threw, whistled);
    EXPECT_EQ(log.contains("Human throw: "), whistled);
    EXPECT_EQ(!taker.holds_ball(), whistled);
    EXPECT_FALSE(runs(taker, ov::action::AT_PASS));
    if (!whistled) continue;
    bool playing = false;
    for (int t = 0; t < 60 && !playing; ++t) {
      m.tick();
      playing = match.get_current_state_id() == ov::MS_PLAYING;
    }
    EXPECT_TRUE(playing);
  }
}

}  // namespace

namespace {

// The human's throw goes in (the goal is counted as the ball reaches the
// net, whoever stands in the way), or the ball comes back to a team-mate
// first and the goal is his.
TEST(HumanGoals, AGoalFromTheHumansThrowIsLoggedAsHis) {
  for (bool team_mate_scores : {false, true}) {
    SCOPED_TRACE(team_mate_scores ? "a team-mate's goal" : "the human's goal");
    HumanMatch m(2026, true);
    ov::PlayerModel* thrower = holding_human(m);
    ASSERT_NE(thrower, nullptr);
    vtest::LogCapture log;
    m.tap(KEY_THROW);
    bool released = false;
    for (int t = 0; t < 90 && !released; ++t) {
      m.tick();
      released = !thrower->holds_ball();
    }
    ASSERT_TRUE(released);
    EXPECT_TRUE(log.contains("Human throw: "));
    ov::BallModel* ball = m.match().get_ball();
    if (team_mate_scores) {
      ov::PlayerModel& mate = some_field_player(m);
      ball->set_ball_holder(&mate);
      m.tick();
      ball->set_ball_holder(nullptr);
      ball->set_last_toucher(&mate);
    }
    const int before = m.match().get_status().home.goals;
    m.match().on_goal(ball, m.home().get_enemy_goal());
    ASSERT_EQ(m.match().get_status().home.goals, before + 1);
    m.tick(2);
    EXPECT_EQ(log.contains("Human goal: "), !team_mate_scores);
  }
}

}  // namespace
