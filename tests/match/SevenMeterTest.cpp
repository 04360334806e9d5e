// One seven-metre throw: the walk to the spots, the preparation and its
// whistle, the aim, the events that end it, the cameras, missing clips, and
// the throw as the match takes it after a foul.

#include "LogCapture.h"
#include "MatchRulesSupport.h"
#include "MatchTally.h"

#include "match/MatchSevenMeterStates.h"
#include "match/SevenMeter.h"
#include "match/SevenMeterAnimatedMotion.h"
#include "match/SevenMeterMotion.h"
#include "movement/MotionController.h"
#include "movement/SpecialAnimationController.h"

#include <qomgal/AnimationTrack.h>

#include <OgreException.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace vtest;
using ov::PlayerModel;
using ov::SevenMeter;
using ov::TeamModel;

namespace {

PlayerModel* seven_field_player(TeamModel& team, int n = 0) {
  return team.get_field_players().at(static_cast<std::size_t>(n));
}

// A home player fouls a visitor holding the ball 12 m out in front of the
// home goal: the foul the referee answers with a seven-metre throw.
void foul_a_visitor_near_the_goal(tMatchFixture& f) {
  PlayerModel* fouled = seven_field_player(f.visitor);
  fouled->set_position(Ogre::Vector3(0.0f, 0.0f, 12.0f));
  f.ball.set_ball_holder(fouled);
  f.match.on_foul({true, seven_field_player(f.home), fouled, 0});
}

// Open play, then that foul: the match's seven-metre state on top, or null
// when the match did not go to it.
ov::MatchState7M* award_the_visitors_a_seven_metre(tMatchFixture& f) {
  f.play_until_open_play();
  foul_a_visitor_near_the_goal(f);
  f.raw_tick();
  if (f.match.get_current_state_id() != ov::MS_7MTHROW) return nullptr;
  return static_cast<ov::MatchState7M*>(f.match.get_current_state());
}

// That seven-metre throw taken by the match: its thrower and keeper once
// the ball has left the thrower's hand (both null when it was not).
struct tThrownSevenMetre {
  PlayerModel* thrower = nullptr;
  PlayerModel* keeper = nullptr;
};
tThrownSevenMetre throw_the_visitors_seven_metre(tMatchFixture& f) {
  ov::MatchState7M* state = award_the_visitors_a_seven_metre(f);
  if (!state) return {};
  SevenMeter& throw_sequence = state->get_seven_meter();
  if (!f.director.run_until([&] { return throw_sequence.is_thrown(); }, 30 * 15)) return {};
  return {throw_sequence.get_setup().thrower, throw_sequence.get_setup().keeper};
}

// A throw on the match's court: a visitor throws at the home keeper, his
// body moved by the Motion.
template <class Motion>
struct tThrowFixtureOf {
  explicit tThrowFixtureOf(unsigned seed = 5489, ov::IMatchApplication* application = nullptr,
                           Motion body = Motion())
      : f(seeded(seed)), motion(std::move(body)), throw_sequence(agents, motion, controllers) {
    f.play_until_open_play();
    setup.side = f.home.get_side();
    setup.ball = &f.ball;
    setup.thrower = seven_field_player(f.visitor);
    setup.keeper = f.home.get_keeper();
    setup.application = application;
    throw_sequence.set_finished_callback([this] {
      goal_at_end = throw_sequence.is_goal();
      ++finished;
    });
    throw_sequence.set_thrown_callback([this] { ++thrown; });
  }
  static scene::tMatchGameSetup seeded(unsigned seed) {
    scene::tMatchGameSetup s;
    s.seed = seed;
    return s;
  }
  void start() {
    throw_sequence.set_setup(setup);
    agents.start_seven_meter(*setup.keeper, ov::SMR_KEEPER, throw_sequence);
    agents.start_seven_meter(*setup.thrower, ov::SMR_THROWER, throw_sequence);
    throw_sequence.start();
  }
  // Updates the throw (the game stands still) until the state is reached.
  bool run_to(std::int32_t state, int limit = 30 * 10) {
    for (int i = 0; i < limit && throw_sequence.get_state() != state; ++i) update();
    return throw_sequence.get_state() == state;
  }
  void update() { throw_sequence.update(1.0f / 30.0f); }
  // One tick of the match and the throw.
  void tick() {
    f.raw_tick();
    update();
  }
  // Starts the throw and runs it until the ball has left the thrower's hand.
  bool start_and_throw() {
    start();
    if (!run_to(SevenMeter::SM_THROWING)) return false;
    for (int i = 0; i < 30 * 10 && !throw_sequence.is_thrown(); ++i) tick();
    return throw_sequence.is_thrown();
  }

  tMatchFixture f;
  RecordingAgents agents;
  Motion motion;
  ov::StandInControllerFactory controllers;
  SevenMeter throw_sequence;
  ov::tSevenMeterThrowSetup setup;
  int finished = 0;
  int thrown = 0;
  bool goal_at_end = false;  // the throw's verdict when it finished
};

using tThrowFixture = tThrowFixtureOf<ov::StandInSevenMeterMotion>;

// A body as the players' own moves: clips of the free-kick clips' lengths
// (the throw lets the ball go 0.6 s in), and a clip asked for starts only
// once the body can take it: when the clip it plays ends, or, standing,
// `stride` ticks later, the end of a stride of his dribbling.
class tStridingSevenMeterMotion : public ov::StandInSevenMeterMotion {
 public:
  explicit tStridingSevenMeterMotion(int stride = 0) : stride_(stride) {}
  bool find_thrower_clip(PlayerModel& thrower, int preparation, const ov::tSevenMeterClip* previous,
                         bool direct, ov::tSevenMeterClip& clip) override {
    if (!StandInSevenMeterMotion::find_thrower_clip(thrower, preparation, previous, direct, clip))
      return false;
    clip.duration = clip.name == "free_kick_prepare"      ? 1.5f
                    : clip.name == "free_kick_stand_idle" ? 1.0f
                                                          : 1.2f;
    clip.release = clip.throws ? 0.6f : 0.0f;
    return true;
  }
  void play_thrower_clip(PlayerModel& thrower, const ov::tSevenMeterClip& clip,
                         float blend) override {
    // A clip asked for in place of one still waiting keeps its wait.
    if (!body_) wait_ = is_locked(thrower) ? 0 : stride_;
    body_ = &thrower;
    asked_ = clip;
    blend_ = blend;
  }
  bool is_clip_pending(PlayerModel&) override { return body_ != nullptr; }
  void update(float dt) override {
    StandInSevenMeterMotion::update(dt);
    if (!body_ || is_locked(*body_) || wait_-- > 0) return;
    StandInSevenMeterMotion::play_thrower_clip(*body_, asked_, blend_);
    body_ = nullptr;
  }

 private:
  int stride_;
  PlayerModel* body_ = nullptr;  // whose clip waits
  ov::tSevenMeterClip asked_;
  float blend_ = 0.0f;
  int wait_ = 0;  // ticks
};

// The special animation a body plays now (empty while it runs on locomotion).
std::string seven_clip_of(const PlayerModel& player) {
  const ov::movement::MotionController* body = player.get_motion_controller();
  if (!body || !body->get_current() || body->get_current()->get_kind() != ov::movement::MK_SPECIAL)
    return std::string();
  const auto* special =
      static_cast<const ov::movement::SpecialAnimationController*>(body->get_current());
  const qomgal::AnimationPlaybackResource* resource = special->get_resource();
  return resource ? resource->track->name : std::string();
}

float seven_clip_time(const PlayerModel& player) {
  const ov::movement::MotionController* body = player.get_motion_controller();
  return static_cast<const ov::movement::SpecialAnimationController*>(body->get_current())
      ->get_clip_time();
}

}  // namespace

TEST(SevenMeter, PlayersOnTheirSpotsThenTwoAndAHalfToThreeAndAHalfSecondsToTheWhistleAndThrow) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    tThrowFixture t(seed);
    auto ear = listen_to(t.setup.thrower);
    t.agents.hold_back = true;
    t.start();
    EXPECT_EQ(t.throw_sequence.get_throw_spot(), Ogre::Vector2(0.0f, 12.75f));
    EXPECT_EQ(t.throw_sequence.get_keeper_spot(), Ogre::Vector2(0.0f, 16.5f));
    EXPECT_EQ(t.f.ball.get_ball_holder(), t.setup.thrower);
    EXPECT_FALSE(t.f.ball.is_in_play()) << "no goal counts before the whistle";
    for (int i = 0; i < 30; ++i) t.update();
    EXPECT_EQ(t.throw_sequence.get_state(), SevenMeter::SM_PLACING) << "nobody is ready";

    t.agents.hold_back = false;
    t.update();
    ASSERT_EQ(t.throw_sequence.get_state(), SevenMeter::SM_PREPARING);
    const float wait = t.throw_sequence.get_wait();
    EXPECT_GE(wait, 2.5f);
    EXPECT_LE(wait, 3.5f);
    EXPECT_TRUE(t.f.ball.is_in_play());
    EXPECT_EQ(t.f.ball.get_ball_owner(), &t.f.visitor);
    int ticks = 0;
    while (t.throw_sequence.get_state() == SevenMeter::SM_PREPARING && ticks < 200) {
      const bool whistled_before = t.throw_sequence.has_whistled();
      t.update();
      ++ticks;
      if (!whistled_before && t.throw_sequence.has_whistled()) {
        EXPECT_LT(t.throw_sequence.get_wait(), 1.0f);
        EXPECT_GE(t.throw_sequence.get_wait() + 1.0f / 30.0f, 1.0f) << "the first such tick";
      }
    }
    EXPECT_EQ(t.throw_sequence.get_state(), SevenMeter::SM_THROWING);
    EXPECT_EQ(ear->count(ov::SR_WHISTLE_LONG), 1);
    EXPECT_NEAR(ticks / 30.0f, wait, 2.0f / 30.0f);
  }
}

TEST(SevenMeter, ThrowerWhoLeavesHisSpotHoldsTheWait) {
  tThrowFixture t;
  t.start();
  ASSERT_TRUE(t.run_to(SevenMeter::SM_PREPARING));
  t.update();
  const float wait = t.throw_sequence.get_wait();
  t.agents.hold_back = true;
  t.update();
  EXPECT_EQ(t.throw_sequence.get_state(), SevenMeter::SM_PLACING);
  EXPECT_FLOAT_EQ(t.throw_sequence.get_wait(), wait);
}

// However many feints the thrower makes, the ball leaves his hand within
// 3 s of the whistle.
TEST(SevenMeter, ThrowerThrowsWithinThreeSecondsOfTheWhistle) {
  int feints = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    tThrowFixture t(seed);
    t.start();
    int whistle_tick = -1;
    int tick = 0;
    for (; tick < 30 * 15 && t.thrown == 0; ++tick) {
      t.update();
      if (whistle_tick < 0 && t.throw_sequence.has_whistled()) whistle_tick = tick;
    }
    ASSERT_EQ(t.thrown, 1);
    ASSERT_GE(whistle_tick, 0);
    EXPECT_LE(static_cast<float>(tick - whistle_tick) / 30.0f, 3.0f);
    feints += t.throw_sequence.get_animation_count();
  }
  EXPECT_GT(feints, 20) << "throwers feint, and still throw in time";
}

// A body takes a clip only once it can: the feints wait for it, and still
// the ball leaves the hand within 3 s of the whistle, also when the body
// finishes a stride of his dribbling before his first clip after it.
TEST(SevenMeter, ABodySlowToTakeItsClipsStillThrowsWithinThreeSecondsOfTheWhistle) {
  // A stride, a human thrower (who never asks for the throw, so he feints
  // while there is time) or a computer one, and the fewest feints in 30
  // throws: a feint begun late no longer leaves time for the throw, so a
  // slow body feints less.
  const struct {
    int stride;  // ticks
    bool human;
    int feints;
  } cases[] = {{0, false, 12}, {6, false, 2}, {12, false, 2}, {0, true, 25}, {12, true, 1}};
  for (const auto& c : cases) {
    int feints = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
      SCOPED_TRACE(testing::Message()
                   << "stride " << c.stride << " ticks, human " << c.human << ", seed " << seed);
      tThrowFixtureOf<tStridingSevenMeterMotion> t(seed, nullptr,
                                                   tStridingSevenMeterMotion(c.stride));
      if (c.human)
        t.setup.thrower_controller = qapf::SmartPtr<ov::IGameController>(
            new ov::StandInHumanController(ov::tHumanControllerSetup()));
      t.start();
      ASSERT_EQ(t.throw_sequence.get_thrower_7m_controller() != nullptr, c.human);
      int whistle_tick = -1;
      int thrown_tick = -1;
      for (int tick = 0; tick < 30 * 15 && thrown_tick < 0; ++tick) {
        t.update();
        if (whistle_tick < 0 && t.throw_sequence.has_whistled()) whistle_tick = tick;
        if (t.thrown > 0) thrown_tick = tick;
      }
      ASSERT_GE(whistle_tick, 0);
      ASSERT_GE(thrown_tick, 0) << "the ball was thrown";
      EXPECT_LE(thrown_tick - whistle_tick, 3 * 30) << "ticks from the whistle to the release";
      feints += t.throw_sequence.get_animation_count();
    }
    EXPECT_GE(feints, c.feints) << "throwers still feint with a stride of " << c.stride
                                << " ticks, human " << c.human;
  }
}

TEST(SevenMeter, AimTakesTheNearestOfTheEightPoints) {
  const std::pair<Ogre::Vector2, Ogre::Vector2> rows[] = {
      {{0.9f, -0.5f}, {1.3f, -0.8f}}, {{0.0f, 1.0f}, {0.0f, 0.6f}},
      {{-1.0f, 0.0f}, {-1.3f, 0.0f}}, {{0.0f, -1.0f}, {0.0f, -0.9f}},
      {{-0.6f, 0.8f}, {-1.3f, 0.6f}}, {{0.8f, 0.6f}, {1.3f, 0.6f}},
  };
  for (const auto& row : rows) {
    Ogre::Vector2 aim = row.first;
    aim.normalise();
    EXPECT_EQ(SevenMeter::nearest_aim_point(aim), row.second) << row.first;
  }
}

TEST(SevenMeter, ThrowFliesAtTheAimAndEndsOnceTheBallHasLeftTheGoalArea) {
  tThrowFixture t;
  t.start();
  ASSERT_TRUE(t.run_to(SevenMeter::SM_THROWING));
  // The game runs from here: the ball flies.
  for (int i = 0; i < 30 * 10 && t.finished == 0; ++i) t.tick();
  EXPECT_EQ(t.thrown, 1);
  EXPECT_EQ(t.finished, 1);
  EXPECT_FALSE(t.throw_sequence.is_active());
  EXPECT_EQ(t.f.ball.get_last_thrower(), t.setup.thrower);
  EXPECT_GE(t.motion.count_keeper_blocks(), 1) << "the keeper reacts to the announced throw";
  EXPECT_TRUE(t.setup.thrower->is_in_separation());
  // The keeper on court still stops balls with his body after the throw.
  ASSERT_EQ(t.setup.keeper->get_presence(), PlayerModel::PRESENCE_ON_COURT);
  EXPECT_TRUE(t.setup.keeper->get_collidable_flag());
}

// The throw ends when its outcome is known. The ball leaves the goal area
// as it crosses the goal line, before the whole ball is over it: a slow
// ball that goes in ends the throw as a goal, one wide of the post as a
// miss, in the shoot-out and in a match alike.
TEST(SevenMeter, ABallCrossingTheGoalLineEndsTheThrowOnceTheGoalIsKnown) {
  struct GoalEar : ov::BallListener {
    void on_goal(ov::BallModel*, ov::Goal*) override { ++goals; }
    int goals = 0;
  };
  for (const bool in_match : {false, true})
    for (const float across : {0.0f, 2.5f}) {
      SCOPED_TRACE(std::to_string(in_match) + " across " + std::to_string(across));
      tThrowFixture t;
      t.setup.end_on_ball_event = in_match;
      ASSERT_TRUE(t.start_and_throw());
      // The ball creeps over the line behind the keeper at 2 m/s.
      const float s = t.setup.side == ov::FS_LEFT ? 1.0f : -1.0f;
      t.f.ball.set_position(Ogre::Vector3(across, 1.0f, 19.6f * s));
      t.f.ball.set_velocity(Ogre::Vector3(0.0f, 1.0f, 2.0f * s));
      GoalEar ear;
      t.f.ball.add_listener(&ear);
      for (int i = 0; i < 30 * 5 && t.finished == 0; ++i) t.tick();
      t.f.raw_tick(15);
      t.f.ball.remove_listener(&ear);
      ASSERT_EQ(t.finished, 1);
      EXPECT_EQ(ear.goals, across == 0.0f ? 1 : 0);
      EXPECT_EQ(t.goal_at_end, across == 0.0f);
    }
}

// In a match, a thrown ball that meets the post, the keeper's body or a
// net (brushing the side net as it crosses the line) goes on being
// watched: one that then goes in ends the throw as a goal (in off the
// post), one that comes back out as no goal.
TEST(SevenMeter, AThrownBallOffThePostOrTheKeeperIsWatchedToItsOutcome) {
  for (const std::int32_t event : {ov::BE_POLE, ov::BE_PLAYER, ov::BE_NET})
    for (const bool goes_in : {true, false}) {
      SCOPED_TRACE(testing::Message() << "event " << event << (goes_in ? " in" : " out"));
      tThrowFixture t;
      t.setup.end_on_ball_event = true;
      ASSERT_TRUE(t.start_and_throw());
      ASSERT_EQ(t.finished, 0);
      // Off the inside of the post (or the keeper's arm) on the goal line.
      const float s = t.setup.side == ov::FS_LEFT ? 1.0f : -1.0f;
      t.f.ball.set_position(Ogre::Vector3(1.2f, 1.0f, 19.7f * s));
      t.f.ball.set_velocity(Ogre::Vector3(-1.0f, 0.5f, (goes_in ? 3.0f : -6.0f) * s));
      t.throw_sequence.on_ball_event(event, nullptr);
      EXPECT_NE(t.throw_sequence.get_state(), SevenMeter::SM_OVER);
      for (int i = 0; i < 30 * 5 && t.finished == 0; ++i) t.tick();
      ASSERT_EQ(t.finished, 1);
      EXPECT_EQ(t.goal_at_end, goes_in);
    }
}

// A human keeper's save is logged ("Human save: NAME") like his throws and
// goals: the ball off his body and not in. A ball that goes in after all, one
// wide of him, or a computer keeper's save is no human save.
TEST(SevenMeter, AHumanKeepersSaveIsLogged) {
  struct tCase {
    const char* name;
    bool human;
    bool touched;
    bool goes_in;
    bool logged;
  };
  const tCase cases[] = {
      {"human saves", true, true, false, true},
      {"off the human into the goal", true, true, true, false},
      {"wide of the human", true, false, false, false},
      {"computer saves", false, true, false, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tThrowFixture t;
    if (c.human) {
      ov::tHumanControllerSetup human;
      human.device = 3;
      human.marker = 6;
      t.setup.keeper_controller =
          qapf::SmartPtr<ov::IGameController>(new ov::StandInHumanController(human));
    }
    LogCapture log;
    ASSERT_TRUE(t.start_and_throw());
    const float s = t.setup.side == ov::FS_LEFT ? 1.0f : -1.0f;
    t.f.ball.set_position(Ogre::Vector3(0.5f, 1.0f, 19.0f * s));
    t.f.ball.set_velocity(Ogre::Vector3(0.0f, 0.5f, (c.goes_in ? 6.0f : -6.0f) * s));
    if (c.touched) t.throw_sequence.on_ball_event(ov::BE_PLAYER, t.setup.keeper);
    for (int i = 0; i < 30 * 5 && t.finished == 0; ++i) t.tick();
    ASSERT_EQ(t.finished, 1);
    EXPECT_EQ(t.throw_sequence.is_goal(), c.goes_in);
    const std::string line = "Human save: " + t.setup.keeper->get_entry().get_short_name();
    EXPECT_EQ(log.contains(line), c.logged);
    EXPECT_EQ(log.contains("Human save: "), c.logged);
  }
}

TEST(SevenMeter, StartWithoutThrowerOrKeeperIsRefused) {
  tThrowFixture t;
  ov::tSevenMeterThrowSetup no_thrower = t.setup;
  no_thrower.thrower = nullptr;
  t.throw_sequence.set_setup(no_thrower);
  EXPECT_THROW(t.throw_sequence.start(), Ogre::InvalidStateException);
  ov::tSevenMeterThrowSetup no_keeper = t.setup;
  no_keeper.keeper = nullptr;
  t.throw_sequence.set_setup(no_keeper);
  EXPECT_THROW(t.throw_sequence.start(), Ogre::InvalidStateException);
  EXPECT_FALSE(t.throw_sequence.is_active());
}

TEST(SevenMeter, BallEventsEndTheThrowOnlyWhenAskedWhilePreparingOrThrowing) {
  const std::int32_t events[] = {ov::BE_POLE, ov::BE_PLAYER, ov::BE_WALL, ov::BE_NET, ov::BE_FLOOR};
  for (bool asked : {true, false})
    for (std::int32_t state :
         {SevenMeter::SM_PLACING, SevenMeter::SM_PREPARING, SevenMeter::SM_THROWING})
      for (std::int32_t event : events) {
        SCOPED_TRACE(std::to_string(asked) + " state " + std::to_string(state) + " event " +
                     std::to_string(event));
        tThrowFixture t;
        t.setup.end_on_ball_event = asked;
        if (state == SevenMeter::SM_PLACING) t.agents.hold_back = true;
        t.start();
        ASSERT_TRUE(t.run_to(state));
        t.throw_sequence.on_ball_event(event, nullptr);
        const bool ends = asked && event != ov::BE_FLOOR && state != SevenMeter::SM_PLACING;
        EXPECT_EQ(t.throw_sequence.get_state() == SevenMeter::SM_OVER, ends);
      }
}

TEST(SevenMeter, FinishOnAnIdleThrowChangesNothing) {
  tThrowFixture t;
  const int listeners = static_cast<int>(t.f.ball.get_listeners().size());
  t.throw_sequence.finish();
  EXPECT_FALSE(t.throw_sequence.is_active());
  EXPECT_EQ(t.finished, 0);
  EXPECT_EQ(static_cast<int>(t.f.ball.get_listeners().size()), listeners);
}

TEST(SevenMeter, CameraBlendsOnlyFromAndBackToAnotherCamera) {
  struct tRow {
    bool previous;
    bool restore;
    const char* start;
    const char* end;
  };
  const tRow rows[] = {
      {true, true, "start 1 4.000000", "restore 2.000000"},
      {false, true, "start 1 0.000000", "restore -2.000000"},
      {true, false, "start 1 4.000000", "none 0.000000"},
  };
  for (const tRow& row : rows) {
    TestApplication application;
    application.cameras.active = row.previous;
    application.cameras.had_previous = row.previous;
    tThrowFixture t(5489, &application);
    t.throw_sequence.set_restore_camera(row.restore);
    t.start();
    EXPECT_FLOAT_EQ(t.throw_sequence.get_camera_blend(), row.previous ? 4.0f : 0.0f);
    t.throw_sequence.finish();
    ASSERT_EQ(application.cameras.calls.size(), 2u);
    EXPECT_EQ(application.cameras.calls[0], row.start);
    EXPECT_EQ(application.cameras.calls[1], row.end);
  }
  // Without an application there is no camera to switch.
  tThrowFixture t;
  t.start();
  t.throw_sequence.finish();
  EXPECT_FLOAT_EQ(t.throw_sequence.get_camera_blend(), 0.0f);
}

TEST(SevenMeter, ThrowerWithoutClipsStillWaitsWhistlesAndEnds) {
  tThrowFixture t;
  t.motion.set_clips_available(false);
  auto ear = listen_to(t.setup.thrower);
  t.start();
  ASSERT_TRUE(t.run_to(SevenMeter::SM_THROWING));
  EXPECT_EQ(ear->count(ov::SR_WHISTLE_LONG), 1);
  ASSERT_TRUE(t.run_to(SevenMeter::SM_STARTED));
  EXPECT_EQ(t.finished, 1);
  EXPECT_EQ(t.thrown, 0) << "no clip lets the ball go";
}

TEST(SevenMeter, HumanThrowersControllerComesAndGoesWithTheThrow) {
  tThrowFixture t;
  ov::tHumanControllerSetup human;
  human.device = 3;
  human.marker = 6;
  t.setup.thrower_controller =
      qapf::SmartPtr<ov::IGameController>(new ov::StandInHumanController(human));
  const std::size_t player_controllers = t.setup.thrower->get_controllers().size();
  const std::size_t game_controllers = t.f.game->get_controllers().size();
  for (int round = 0; round < 3; ++round) {
    t.start();
    EXPECT_EQ(t.setup.thrower->get_controllers().size(), player_controllers + 1);
    EXPECT_EQ(t.f.game->get_controllers().size(), game_controllers + 1);
    EXPECT_NE(t.throw_sequence.get_thrower_7m_controller(), nullptr);
    EXPECT_EQ(t.setup.thrower->get_state(), 6) << "the human's marker";
    t.throw_sequence.finish();
    EXPECT_EQ(t.setup.thrower->get_controllers().size(), player_controllers);
    EXPECT_EQ(t.f.game->get_controllers().size(), game_controllers);
  }
}

TEST(SevenMeter, MatchAwardsTheThrowCountsItAndPlaysOn) {
  tMatchFixture f;
  ov::MatchState7M* state = award_the_visitors_a_seven_metre(f);
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(state->is_running());
  EXPECT_FALSE(f.match.is_clock_running());
  const ov::tSevenMeterThrowSetup& setup = state->get_seven_meter().get_setup();
  EXPECT_EQ(setup.keeper, f.home.get_keeper());
  EXPECT_EQ(setup.thrower->get_team(), &f.visitor);
  EXPECT_EQ(setup.side, f.home.get_side());
  EXPECT_TRUE(setup.end_on_ball_event);
  PlayerModel* thrower = setup.thrower;
  PlayerModel* keeper = setup.keeper;
  const int goals = f.match.get_status().visitor.goals;

  ASSERT_TRUE(f.director.run_until([&] { return f.match.get_current_state_id() != ov::MS_7MTHROW; },
                                   30 * 15));
  const bool goal = f.match.get_status().visitor.goals == goals + 1;
  EXPECT_EQ(f.match.get_current_state_id(), goal ? ov::MS_KICKOFF : ov::MS_PLAYING);
  EXPECT_EQ(thrower->get_statistics().throws, 1);
  EXPECT_EQ(thrower->get_statistics().seven_m_throws, 1);
  EXPECT_EQ(thrower->get_statistics().seven_m_goals, goal ? 1 : 0);
  EXPECT_EQ(keeper->get_statistics().keeper_seven_m_throws, 1);
  EXPECT_EQ(keeper->get_statistics().seven_m_hold, goal ? 0 : 1);
  EXPECT_NEAR(f.match.get_status().passive_time_left, 25.0f, 0.05f) << "the countdown restarts";
}

// A seven-metre throw that goes in off the keeper or the post without
// another player touching it is the thrower's seven-metre goal, also when
// the throw was over before it went in (the ball slowed in front of the
// keeper, then rolled on over the line): the keeper's hold is taken back.
// One a defender or a team-mate touched first is a goal of open play.
TEST(SevenMeter, AThrowInOffTheKeeperOnceTheThrowIsOverIsTheThrowersSevenMetreGoal) {
  enum eToucher { NOBODY, KEEPER, DEFENDER, TEAM_MATE, KEEPER_AFTER_DEFENDER };
  struct tCase {
    const char* name;
    eToucher toucher;
    bool seven_metre_goal;
  };
  const tCase cases[] = {
      {"off the post", NOBODY, true},
      {"off the keeper", KEEPER, true},
      {"off a defender", DEFENDER, false},
      {"off a team-mate", TEAM_MATE, false},
      {"off a defender, then the keeper", KEEPER_AFTER_DEFENDER, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    tMatchFixture f;
    const auto [thrower, keeper] = throw_the_visitors_seven_metre(f);
    ASSERT_NE(thrower, nullptr);
    const int goals = f.match.get_status().visitor.goals;

    // The ball lies still by the post: the throw is over without a goal.
    const float s = f.home.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
    f.ball.set_position(Ogre::Vector3(2.6f, 0.11f, 19.4f * s));
    f.ball.set_velocity(Ogre::Vector3::ZERO);
    PlayerModel* defender = seven_field_player(f.home);
    PlayerModel* mate = seven_field_player(f.visitor, 1);
    if (c.toucher == DEFENDER || c.toucher == KEEPER_AFTER_DEFENDER)
      f.ball.set_last_toucher(defender);
    if (c.toucher == TEAM_MATE) f.ball.set_last_toucher(mate);
    if (c.toucher == KEEPER_AFTER_DEFENDER) f.raw_tick();
    if (c.toucher == KEEPER || c.toucher == KEEPER_AFTER_DEFENDER) f.ball.set_last_toucher(keeper);
    for (int i = 0; i < 30 && f.match.get_current_state_id() == ov::MS_7MTHROW; ++i) f.raw_tick();
    ASSERT_EQ(f.match.get_current_state_id(), ov::MS_PLAYING);
    EXPECT_EQ(keeper->get_statistics().seven_m_hold, 1) << "no goal when the throw ended";

    // Then it rolls in behind the keeper.
    f.ball.set_position(Ogre::Vector3(1.0f, 0.5f, 19.6f * s));
    f.ball.set_velocity(Ogre::Vector3(0.0f, 0.0f, 4.0f * s));
    for (int i = 0; i < 30 && f.match.get_status().visitor.goals == goals; ++i) f.raw_tick();
    ASSERT_EQ(f.match.get_status().visitor.goals, goals + 1);
    const PlayerModel* scorer = c.toucher == TEAM_MATE ? mate : thrower;
    EXPECT_EQ(f.match.get_last_scorer(), scorer);
    EXPECT_EQ(scorer->get_statistics().goals, 1);
    EXPECT_EQ(thrower->get_statistics().seven_m_throws, 1);
    EXPECT_EQ(thrower->get_statistics().seven_m_goals, c.seven_metre_goal ? 1 : 0);
    EXPECT_EQ(keeper->get_statistics().keeper_seven_m_throws, 1);
    EXPECT_EQ(keeper->get_statistics().seven_m_hold, c.seven_metre_goal ? 0 : 1);
  }
}

// Once the thrown ball has been held, the next goal is no seven-metre goal,
// whoever scores it.
TEST(SevenMeter, AGoalAfterTheThrownBallWasHeldIsNoSevenMetreGoal) {
  tMatchFixture f;
  PlayerModel* thrower = throw_the_visitors_seven_metre(f).thrower;
  ASSERT_NE(thrower, nullptr);
  const float s = f.home.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
  f.ball.set_position(Ogre::Vector3(2.6f, 0.11f, 19.4f * s));
  f.ball.set_velocity(Ogre::Vector3::ZERO);
  for (int i = 0; i < 30 && f.match.get_current_state_id() == ov::MS_7MTHROW; ++i) f.raw_tick();
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_PLAYING);
  // The thrower picks the ball up and lets it drop over the line.
  f.ball.set_ball_holder(thrower);
  f.ball.set_ball_holder(nullptr);
  f.raw_tick();
  f.ball.set_position(Ogre::Vector3(1.0f, 0.5f, 19.6f * s));
  f.ball.set_velocity(Ogre::Vector3(0.0f, 0.0f, 4.0f * s));
  const int goals = f.match.get_status().visitor.goals;
  for (int i = 0; i < 30 && f.match.get_status().visitor.goals == goals; ++i) f.raw_tick();
  ASSERT_EQ(f.match.get_status().visitor.goals, goals + 1);
  EXPECT_EQ(thrower->get_statistics().goals, 1);
  EXPECT_EQ(thrower->get_statistics().seven_m_goals, 0);
}

// The soak's tally counts a seven-metre ball that goes in off the keeper
// long after the throw as the game does: the thrower's seven-metre goal.
TEST(SevenMeter, TheTallyCountsALateSevenMetreGoalAsTheGameDoes) {
  tMatchFixture f;
  matchsim::MatchTally tally(f.match);
  const auto [thrower, keeper] = throw_the_visitors_seven_metre(f);
  ASSERT_NE(thrower, nullptr);
  const float dt = f.game->get_seconds_per_tick();
  auto tick = [&] {
    f.raw_tick();
    tally.observe(dt);
  };
  // Parried up out of everyone's reach, the ball comes down five seconds on.
  const float s = f.home.get_side() == ov::FS_LEFT ? 1.0f : -1.0f;
  f.ball.set_last_toucher(keeper);
  for (int i = 0; i < static_cast<int>(5.0f / dt); ++i) {
    f.ball.set_position(Ogre::Vector3(1.0f, 6.0f, 18.5f * s));
    f.ball.set_velocity(Ogre::Vector3::ZERO);
    tick();
  }
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_PLAYING);
  f.ball.set_position(Ogre::Vector3(1.0f, 0.5f, 19.6f * s));
  f.ball.set_velocity(Ogre::Vector3(0.0f, 0.0f, 4.0f * s));
  const int goals = f.match.get_status().visitor.goals;
  for (int i = 0; i < 30 && f.match.get_status().visitor.goals == goals; ++i) tick();
  ASSERT_EQ(f.match.get_status().visitor.goals, goals + 1);
  ASSERT_EQ(thrower->get_statistics().seven_m_goals, 1);
  tally.finish();
  const matchsim::tTeamTally& visitors = tally.visitor();
  EXPECT_EQ(visitors.seven_metre_goals_match, 1);
  EXPECT_EQ(visitors.seven_metre_counters, 1);
  EXPECT_EQ(visitors.seven_metre_saves, 0);
}

TEST(SevenMeter, NoTakerOnCourtMeansNoThrowAndPlayGoesOn) {
  tMatchFixture f;
  f.play_until_open_play();
  foul_a_visitor_near_the_goal(f);
  for (PlayerModel* p : f.visitor.get_field_players()) f.visitor.take_off_field(*p);
  f.visitor.take_off_field(*f.visitor.get_keeper());
  EXPECT_NO_THROW(f.raw_tick());
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_7MTHROW);
  EXPECT_FALSE(static_cast<ov::MatchState7M*>(f.match.get_current_state())->is_running());
  EXPECT_NO_THROW(f.raw_tick());
  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_PLAYING);
}

TEST(SevenMeter, TakerAndKeeperAreChosenAmongThePlayersOnCourt) {
  tMatchFixture f;
  f.play_until_open_play();
  PlayerModel* first = seven_field_player(f.visitor, 0);
  f.match.add_time_penalty(*first);
  EXPECT_EQ(ov::MatchState7M::choose_thrower(f.match, f.visitor), seven_field_player(f.visitor, 1))
      << "not the suspended player";
  for (PlayerModel* p : f.visitor.get_field_players()) f.visitor.take_off_field(*p);
  EXPECT_EQ(ov::MatchState7M::choose_thrower(f.match, f.visitor), f.visitor.get_keeper());

  EXPECT_EQ(ov::MatchState7M::choose_keeper(f.match, f.home), f.home.get_keeper());
  f.home.take_off_field(*f.home.get_keeper());
  EXPECT_EQ(ov::MatchState7M::choose_keeper(f.match, f.home), seven_field_player(f.home, 0))
      << "a field player keeps goal";
}

// With bodies on motion data the throw plays the thrower's free-kick clips
// and the keeper's dives: the ball leaves at the throwing clip's release
// event, within 3 s of the whistle, and the keeper dives with a block clip.
TEST(SevenMeter, InAMatchThrowerAndKeeperPlayTheirRealClips) {
  std::set<std::string> thrower_clips;
  int throws = 0;
  for (unsigned seed : {3u, 4u, 7u, 8u, 9u}) {
    SCOPED_TRACE(seed);
    scene::tMatchGameSetup plan;
    plan.seed = seed;
    plan.animated = true;
    plan.bodies = true;
    tMatchFixture f(plan);
    ov::MatchState7M* state = award_the_visitors_a_seven_metre(f);
    ASSERT_NE(state, nullptr);
    SevenMeter& seven = state->get_seven_meter();
    auto* motion = dynamic_cast<ov::AnimatedSevenMeterMotion*>(&f.match.get_services().motion());
    ASSERT_NE(motion, nullptr) << "bodies on motion data play the real clips";
    PlayerModel* thrower = seven.get_setup().thrower;
    PlayerModel* keeper = seven.get_setup().keeper;
    std::set<std::string> keeper_clips;
    int whistle_tick = -1;
    int release_tick = -1;
    std::string release_clip;
    float release_time = -1.0f;
    for (int tick = 0; tick < 30 * 20 && f.match.get_current_state_id() == ov::MS_7MTHROW; ++tick) {
      const bool thrown_before = seven.is_thrown();
      f.tick();
      if (f.match.get_current_state_id() != ov::MS_7MTHROW) break;
      const std::string clip = seven_clip_of(*thrower);
      if (!clip.empty()) thrower_clips.insert(clip);
      const std::string dive = seven_clip_of(*keeper);
      if (!dive.empty()) keeper_clips.insert(dive);
      if (whistle_tick < 0 && seven.has_whistled()) whistle_tick = tick;
      if (!thrown_before && seven.is_thrown()) {
        release_tick = tick;
        release_clip = clip;
        release_time = clip.empty() ? -1.0f : seven_clip_time(*thrower);
      }
    }
    ASSERT_GE(release_tick, 0) << "the ball was thrown";
    ++throws;
    ASSERT_GE(whistle_tick, 0);
    EXPECT_LE((release_tick - whistle_tick) / 30.0f, 3.0f);
    EXPECT_EQ(release_clip.rfind("free_kick_throw_", 0), 0u) << release_clip;
    // The release event of the throwing clips is 0.6 s in.
    EXPECT_NEAR(release_time, 0.6f, 2.5f / 30.0f);
    EXPECT_GE(motion->count_dives(), 1);
    EXPECT_EQ(keeper_clips.count(motion->get_keeper_clip()), 1u)
        << "the keeper's body played his dive: " << motion->get_keeper_clip();
    EXPECT_EQ(thrower->get_statistics().seven_m_throws, 1);
  }
  EXPECT_EQ(throws, 5);
  EXPECT_EQ(thrower_clips.count("free_kick_prepare"), 1u);
  EXPECT_EQ(thrower_clips.count("free_kick_stand_idle"), 1u);
  bool feinted = false;
  for (const std::string& clip : thrower_clips) feinted |= clip.rfind("free_kick_deke", 0) == 0;
  std::string seen;
  for (const std::string& clip : thrower_clips) seen += clip + " ";
  EXPECT_TRUE(feinted) << "some throwers feint; clips played: " << seen;
}
