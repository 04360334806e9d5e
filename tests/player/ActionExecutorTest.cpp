// The action executor: requests, the pause between actions, events and
// feet, the goal-area rules of a step, the step sound and the record; and
// the fade timer.

#include "PlayerTestSupport.h"

#include "SimTick.h"
#include "common/Exceptions.h"
#include "engine/Fadeable.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace vtest;
using ov::PlayerModel;
using ov::action::Action;

namespace {

// An action that finishes at its first update, then asks for a pause.
class Quick : public Action {
 public:
  Quick(ov::action::eActionType id, PlayerModel* owner, float pause)
      : Action(id, owner), pause_(pause) {}
  void start() override {
    Action::start();
    ++starts;
  }
  // Stopping on the first update lets a single executor tick both start and finish the action, so
  // the pause that follows can be timed from a known tick.
  void update(float) override { stop(false); }
  float get_pause() const override { return pause_; }
  int starts = 0;

 private:
  float pause_;
};

// Puts one field player of the home team on a court with a hand-driven motion and plain actions.
// Each test then sets the animation events itself and steps the executor tick by tick.
class ExecutorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = new TeamGame(match_);
    game_->take_the_field(*game_->home);
    player_ = game_->home->get_formation()->get_position(proto::RM).actual;
    // The tests keep this pointer to raise and clear the player's animation events between ticks.
    motion_ = &manual_motion(*player_);
    plain_actions(*player_);
  }
  FakeTeamMatch match_;
  qapf::SmartPtr<TeamGame> game_;
  PlayerModel* player_ = nullptr;
  ManualMotion* motion_ = nullptr;
};

}  // namespace

TEST_F(ExecutorTest, PauseAfterAnActionHoldsTheNextRequest) {
  auto first = std::make_unique<Quick>(ov::action::AT_PASS, player_, 0.5f);
  auto second = std::make_unique<Quick>(ov::action::AT_THROW, player_, 0.0f);
  // The references are taken before the unique_ptrs are moved into the player, because the
  // moved-from pointers are null afterwards.
  Quick& pass = *first;
  Quick& shot = *second;
  player_->set_action(std::move(first));
  player_->set_action(std::move(second));

  ASSERT_NE(player_->request_action(ov::action::AT_PASS), nullptr);
  player_->update_executor(TICK);
  EXPECT_EQ(pass.starts, 1);
  EXPECT_TRUE(pass.is_finished());
  EXPECT_EQ(player_->get_current_action_id(), ov::action::AT_NONE);
  // The whole 0.5 s is still left here: the tick in which the action ended does not count against
  // its pause.
  EXPECT_FLOAT_EQ(player_->get_pause(), 0.5f);

  // The request is made once, during the pause, and the loop never repeats it, so the executor has
  // to keep it until the pause is over.
  player_->request_action(ov::action::AT_THROW);
  int waited = 0;
  // The limit of 100 ticks makes a throw that never starts fail the check below instead of hanging
  // the test.
  while (shot.starts == 0 && waited < 100) {
    player_->update_executor(TICK);
    ++waited;
  }
  // Blocked for 15 ticks (0.5 s at 1/30 s; in single precision 15 steps
  // leave 2e-8 of the pause), then started in the next.
  EXPECT_EQ(waited, 16);
}

TEST_F(ExecutorTest, RequestsForTheRunningActionChangeNothing) {
  ASSERT_NE(player_->request_action(ov::action::AT_THROW), nullptr);
  player_->update_executor(TICK);
  ASSERT_EQ(player_->get_current_action_id(), ov::action::AT_THROW);
  // Asking for the action that already runs returns null and queues nothing, so the throw would
  // not start a second time after it ends.
  EXPECT_EQ(player_->request_action(ov::action::AT_THROW), nullptr);
  EXPECT_EQ(player_->get_next_action_id(), ov::action::AT_NONE);

  // A later request overwrites one that has not started.
  player_->request_action(ov::action::AT_PASS);
  player_->request_action(ov::action::AT_DEKE);
  EXPECT_EQ(player_->get_next_action_id(), ov::action::AT_DEKE);

  // Blocking: on only when idle; off stops a running block.
  player_->set_blocking(true);
  // The throw is still running, so the block is refused and the waiting deke keeps its place.
  EXPECT_EQ(player_->get_next_action_id(), ov::action::AT_DEKE);
  // Stopping clears the waiting request as well as the running action; otherwise the deke would
  // start on the next tick and the player would not be idle for the block below.
  player_->stop_current();
  EXPECT_EQ(player_->get_current_action_id(), ov::action::AT_NONE);
  EXPECT_EQ(player_->get_next_action_id(), ov::action::AT_NONE);
  player_->set_blocking(true);
  player_->update_executor(TICK);
  EXPECT_EQ(player_->get_current_action_id(), ov::action::AT_BLOCK);
  player_->set_blocking(false);
  player_->update_executor(TICK);
  EXPECT_EQ(player_->get_current_action_id(), ov::action::AT_NONE);

  player_->start_keeper_block(Ogre::Vector2(0.5f, -1.0f));
  EXPECT_EQ(player_->get_keeper_block_target(), Ogre::Vector2(0.5f, -1.0f));
}

TEST_F(ExecutorTest, HoldOnlyWhilePlaying) {
  ov::tHoldParameter hold{"hug", game_->visitor->get_field_players()[0]};
  // Outside play the hold is refused at the request itself: the call returns false and leaves no
  // action waiting.
  match_.state = ov::MS_THROWIN;
  EXPECT_FALSE(player_->start_hold(hold));
  EXPECT_EQ(player_->get_next_action_id(), ov::action::AT_NONE);
  match_.state = ov::MS_PLAYING;
  EXPECT_TRUE(player_->start_hold(hold));
  EXPECT_EQ(player_->get_next_action_id(), ov::action::AT_HOLD);
  EXPECT_EQ(player_->get_hold_parameter().opponent, hold.opponent);
}

TEST_F(ExecutorTest, EventsAreReadEveryTickAndAFootStepsOnce) {
  motion_->set_event(ov::movement::THROW_BALL, true);
  motion_->set_event(ov::movement::GROAN, true);
  player_->update_executor(TICK);
  EXPECT_TRUE(player_->get_throw_ball());
  EXPECT_TRUE(player_->get_groan());
  EXPECT_FALSE(player_->get_catch_ball());
  // With no event raised, the next tick must turn the flag off again: the flags mirror the current
  // tick and do not latch.
  motion_->events = 0;
  player_->update_executor(TICK);
  EXPECT_FALSE(player_->get_throw_ball()) << "overwritten every tick";

  const int steps = player_->get_step_count();
  motion_->set_event(ov::movement::LEFT_FOOT, true);
  // The foot stays down for four ticks but counts one step, since only the change from raised to
  // down is counted.
  for (int i = 0; i < 4; ++i) player_->update_executor(TICK);
  EXPECT_EQ(player_->get_step_count(), steps + 1) << "the touch-down, not the contact";
  // The left foot's event is still set here. Each foot has its own edge, so the right one adds a
  // step and the held left one does not count again.
  motion_->set_event(ov::movement::RIGHT_FOOT, true);
  for (int i = 0; i < 3; ++i) player_->update_executor(TICK);
  EXPECT_EQ(player_->get_step_count(), steps + 2);
  // One tick without contact is needed to arm the edge again; without it the left foot would still
  // count as down and add no step.
  motion_->events = 0;
  player_->update_executor(TICK);
  motion_->set_event(ov::movement::LEFT_FOOT, true);
  player_->update_executor(TICK);
  EXPECT_EQ(player_->get_step_count(), steps + 3) << "a new touch-down";

  // A foot told by name first: the polled edge of that touch-down is spent.
  motion_->events = 0;
  player_->update_executor(TICK);
  // A foot reported by name counts at once, without an executor tick. The polled event that
  // follows belongs to the same touch-down and must not count it twice.
  player_->on_animation_event("RIGHT_FOOT");
  EXPECT_EQ(player_->get_step_count(), steps + 4);
  motion_->set_event(ov::movement::RIGHT_FOOT, true);
  player_->update_executor(TICK);
  EXPECT_EQ(player_->get_step_count(), steps + 4);
}

TEST_F(ExecutorTest, StepsInGoalAreas) {
  // The home team defends z = +20 (its goal area is zone 0) and attacks.
  const struct {
    const char* what;
    Ogre::Vector3 at;
    bool ball;
    bool keeper;
    // MS_PLAYING stands for no request, as the loop resets the match to it before every case.
    ov::eMatchStateId requested;
    bool highlighted;
  } cases[] = {
      {"field player with the ball in his own goal area",
       {1.0f, 0.0f, 17.0f},
       true,
       false,
       ov::MS_7MTHROW,
       false},
      {"field player with the ball in the other goal area",
       {1.0f, 0.0f, -17.0f},
       true,
       false,
       ov::MS_GOALTHROW,
       false},
      {"field player without the ball in the other goal area",
       {1.0f, 0.0f, -17.0f},
       false,
       false,
       ov::MS_PLAYING,
       true},
      {"field player without the ball in his own goal area",
       {1.0f, 0.0f, 17.0f},
       false,
       false,
       ov::MS_PLAYING,
       false},
      {"field player with the ball outside the areas",
       {1.0f, 0.0f, -10.0f},
       true,
       false,
       ov::MS_PLAYING,
       false},
      {"keeper with the ball stepping out of his area",
       {0.0f, 0.0f, 13.0f},
       true,
       true,
       ov::MS_FREETHROW,
       false},
      {"keeper with the ball on his goal line",
       {0.0f, 0.0f, 19.95f},
       true,
       true,
       ov::MS_PLAYING,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The match and the player are shared by all cases, so the request, the team and the highlight
    // are reset first; a value left by the case before could otherwise satisfy or spoil a check.
    match_.requested = ov::MS_PLAYING;
    match_.standard_team = nullptr;
    PlayerModel& p = c.keeper ? *game_->home->get_keeper() : *player_;
    p.set_highlight(false, 0.0f);
    p.set_position(c.at);
    // The keeper was inside his area at the last step.
    p.set_in_goal_area(c.keeper && c.at.z < 19.0f);
    // A null holder takes the ball away from the player who held it in an earlier case.
    game_->ball->set_ball_holder(c.ball ? &p : nullptr);
    p.on_step(ov::ActionExecutor::FOOT_LEFT);
    EXPECT_EQ(match_.requested, c.requested);
    if (c.requested != ov::MS_PLAYING) {
      // The player who breaks the rule is always from the home team here, so the throw goes to the
      // visitors.
      EXPECT_EQ(match_.standard_team, game_->visitor.get());
    }
    EXPECT_EQ(p.is_highlighted(), c.highlighted);
    if (c.requested == ov::MS_FREETHROW) {
      EXPECT_EQ(match_.free_throw_spot, Ogre::Vector2(c.at.x, c.at.z));
      EXPECT_TRUE(match_.passive_award);
    }
    if (c.keeper) {
      // The step refreshes the keeper's remembered flag. At z = 13 he starts marked as inside but
      // stands 7 m from the goal line, beyond the 6 m area, and this change from inside to outside
      // is what gives the free throw.
      EXPECT_EQ(p.get_in_goal_area(), p.is_in_goal_area(ov::FS_LEFT));
    }
  }

  // Outside the Playing state the rules rest.
  match_.state = ov::MS_THROWIN;
  // This is the position of the first case, which asked for a seven-metre throw. The preset value
  // would be overwritten if the rules still ran.
  match_.requested = ov::MS_THROWIN;
  player_->set_position(Ogre::Vector3(1.0f, 0.0f, 17.0f));
  game_->ball->set_ball_holder(player_);
  player_->on_step(ov::ActionExecutor::FOOT_RIGHT);
  EXPECT_EQ(match_.requested, ov::MS_THROWIN);

  try {
    // The valid feet are 1 and 2, so 3 must throw; FAIL catches a call that returns normally.
    player_->on_step(3);
    FAIL();
  } catch (const Ogre::InvalidParametersException& e) {
    EXPECT_EQ(e.getDescription(), "Foot must be left foot or right foot");
  }
}

TEST_F(ExecutorTest, StepSoundsComeFromTheGamesGenerator) {
  qapf::SmartPtr<RecordingView> view(
      new RecordingView(qapf::SmartPtr<qapf::GenericModel>(player_)));
  player_->set_position(Ogre::Vector3(2.0f, 0.0f, 0.0f));
  player_->set_human_controlled(true);  // a human's player sounds every step
  for (int i = 0; i < 40; ++i) player_->on_step(1 + i % 2);
  ASSERT_EQ(view->sounds.size(), 40u);
  int squeaks = 0;
  for (const ov::tSoundGroupNotifyParameter& s : view->sounds) {
    EXPECT_EQ(s.position, Ogre::Vector3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(s.parameter, 20.0f);
    // Each step sounds as either a normal step or a quieter squeak. The volume varies within the
    // group's range, so the checks give limits, not exact values.
    if (s.sound_group == ov::SR_STEPS) {
      EXPECT_GE(s.volume, 0.3f);
      EXPECT_LE(s.volume, 0.5f);
      EXPECT_EQ(s.effects[1], 0);
    } else {
      ASSERT_EQ(s.sound_group, ov::SR_SQUEAKS);
      EXPECT_GE(s.volume, 0.1f);
      EXPECT_LE(s.volume, 0.3f);
      EXPECT_EQ(s.effects[1], 1);
      ++squeaks;
    }
  }
  // The squeaks are drawn at random, so the test accepts 3 to 19 of the 40 steps rather than a
  // fixed number.
  EXPECT_GT(squeaks, 2);
  EXPECT_LT(squeaks, 20);

  // A computer's player sounds about every second step.
  player_->set_human_controlled(false);
  view->sounds.clear();
  // At a chance of one half, 200 steps give about 100 sounds with a standard deviation of about 7,
  // so the limits of 70 and 130 lie some four deviations away.
  for (int i = 0; i < 200; ++i) player_->on_step(1);
  EXPECT_GT(view->sounds.size(), 70u);
  EXPECT_LT(view->sounds.size(), 130u);
}

TEST_F(ExecutorTest, RecordHoldsEighteenBytesBeforeTheActions) {
  player_->on_step(1);
  player_->on_step(2);
  std::stringstream stream;
  {
    // A stringstream is both an input and an output stream; the cast chooses whether the archive
    // writes or reads.
    qapf::tArchive out(static_cast<std::ostream&>(stream));
    player_->serialize_executor(out);
  }
  const std::string bytes = stream.str();
  // The 18 bytes are the instance id (4), six single bytes (6), the step count (4) and the pause
  // (4). Ten actions of 5 bytes follow, which makes 68 in all.
  ASSERT_EQ(bytes.size(), 18u + 10u * 5u) << "plain actions: finished flag and owner id";
  qapf::tArchive in(static_cast<std::istream&>(stream));
  EXPECT_EQ(in.read<std::int32_t>(), player_->get_instance_id());
  // These six bytes are not checked, but they must be read for the step count to be found at its
  // offset.
  for (int i = 0; i < 6; ++i) in.read<std::uint8_t>();
  EXPECT_EQ(in.read<std::int32_t>(), player_->get_step_count());
  EXPECT_EQ(in.read<float>(), player_->get_pause());

  PlayerModel& other = *game_->home->get_keeper();
  // The reading player needs the same plain actions, as the record holds their data one after
  // another and another layout would read the wrong number of bytes.
  plain_actions(other);
  // The first stream has already been partly read, so the record is loaded from a fresh copy of
  // the bytes.
  std::stringstream again(bytes);
  qapf::tArchive back(static_cast<std::istream&>(again));
  other.deserialize_executor(back, game_.get());
  EXPECT_EQ(other.get_step_count(), player_->get_step_count());
}

// Fading out raises the level from 0 to 1 once the delay has passed. With a delay of 1 s and a
// duration of 2 s, the level at 2 s is (2 - 1) / 2 = 0.5, and at 3 s it reaches 1 and the mode
// turns idle.
TEST(Fadeable, DelayThenFade) {
  ov::Fadeable fade;
  fade.mode = ov::Fadeable::FM_OUT;
  fade.duration = 2.0f;
  fade.delay = 1.0f;
  const struct {
    float at;
    float level;
    int mode;
  } checks[] = {{0.5f, 0.0f, ov::Fadeable::FM_OUT},
                {1.0f, 0.0f, ov::Fadeable::FM_OUT},
                {2.0f, 0.5f, ov::Fadeable::FM_OUT},
                {3.0f, 1.0f, ov::Fadeable::FM_IDLE},
                {3.5f, 1.0f, ov::Fadeable::FM_IDLE}};
  float t = 0.0f;
  for (const auto& c : checks) {
    // The time runs on from one check to the next, and the small margin keeps rounding from adding
    // an extra step.
    while (t < c.at - 1e-4f) {
      fade.update(0.25f);
      t += 0.25f;
    }
    EXPECT_NEAR(fade.level, c.level, 1e-5f) << "at " << c.at;
    EXPECT_EQ(fade.mode, c.mode) << "at " << c.at;
  }

  ov::Fadeable in;
  in.mode = ov::Fadeable::FM_IN;
  in.level = 1.0f;
  in.duration = 1.0f;
  for (int i = 0; i < 3; ++i) in.update(0.25f);
  EXPECT_NEAR(in.level, 0.25f, 1e-6f);
  // Only 0.25 of the level is left, so this step of 0.5 s overshoots; the level must stop at
  // exactly 0 and not go negative.
  in.update(0.5f);
  EXPECT_EQ(in.level, 0.0f);
  EXPECT_EQ(in.mode, ov::Fadeable::FM_IDLE);
}
