// The match model: what it builds, the first switch, the goals and whom they
// count for, possession, the clock and the end of a period, the end of the
// match, its snapshot record and a changed set-up.

#include "AllocationCounter.h"
#include "LogCapture.h"
#include "MatchRulesSupport.h"

#include "action/ActionMatch.h"
#include "data/PlayerEntry.h"
#include "data/TeamEntry.h"
#include "engine/CourtZones.h"
#include "engine/RecordHelper.h"
#include "match/ModelClasses.h"
#include "player/FansModel.h"
#include "player/StadiumModel.h"

#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>

#include <OgreException.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace vtest;
using ov::PlayerModel;
using ov::TeamModel;

namespace {

// The first field player of the team on court.
PlayerModel* model_field_player(TeamModel& team, int n = 0) {
  return team.get_field_players().at(static_cast<std::size_t>(n));
}

// Keeps a team entry's strength, and its players' levels and factors, for
// the scope (the database is shared by every test of the binary).
std::string record_of(ov::Model& model) {
  std::stringstream bytes;
  qapf::tArchive out(static_cast<std::ostream&>(bytes));
  model.serialize(out);
  return bytes.str();
}

}  // namespace

TEST(MatchModel, BuildsTheMatchAndWalksOnFirst) {
  qapf::SmartPtr<ov::sb::SandboxGame> idle(new ov::sb::SandboxGame());
  EXPECT_EQ(idle->get_match_model(), nullptr) << "nothing before initialize";

  scene::tMatchGameSetup setup;
  setup.bodies = true;
  tMatchFixture f(setup);
  const auto& models = f.game->get_models();
  ASSERT_GE(models.size(), 2u + 14u);
  EXPECT_NE(dynamic_cast<ov::RecordHelper*>(models.front().get()), nullptr);
  EXPECT_EQ(models.front()->get_instance_id(), 0);
  EXPECT_EQ(models[models.size() - 2].get(), &f.match) << "the match is added after its models";
  EXPECT_EQ(models.back().get(), f.game->get_player_ball_collision_model());
  EXPECT_NE(f.match.get_stadium(), nullptr);
  EXPECT_EQ(f.match.get_field(), f.match.get_stadium()->get_field());
  EXPECT_EQ(f.home.get_side(), ov::FS_LEFT);
  EXPECT_EQ(f.visitor.get_side(), ov::FS_RIGHT);
  EXPECT_EQ(f.home.get_enemy_team(), &f.visitor);
  EXPECT_EQ(f.ball.get_ball_holder(), f.home.get_players().front());
  EXPECT_NE(f.match.get_controller(&f.home), nullptr);
  EXPECT_FALSE(f.home.is_human_controlled()) << "nobody plays the computer's side";

  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_NONE);
  EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_GOTOFIELD);
  f.game->update(f.game->get_seconds_per_tick());
  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_GOTOFIELD);
  EXPECT_EQ(f.match.get_status().phase, ov::MP_FIRST_HALF);
  EXPECT_EQ(f.ball.get_ball_holder(), nullptr) << "the ball waits on the centre spot";
}

// With the verbose log on, every switch of the match state is logged with
// the names the log readers know; a state without a name of its own (the
// seven-metre decision) reads as not implemented.
TEST(MatchModel, StateSwitchesAreLoggedByName) {
  tMatchFixture f;
  LogCapture log;
  ov::MatchModel::set_verbose(true);
  f.play_until_open_play();
  f.enter(ov::MS_THROWIN, &f.visitor);
  f.enter(ov::MS_GOALTHROW, &f.home);
  f.enter(ov::MS_FREETHROW, &f.visitor);
  f.enter(ov::MS_7MDECISION, &f.home);
  f.enter(ov::MS_7MTHROW, &f.home);
  ov::MatchModel::set_verbose(false);
  std::vector<std::string> switches;
  for (const auto& record : log.records)
    if (record.text.rfind("Switch Matchstate from ", 0) == 0) switches.push_back(record.text);
  EXPECT_EQ(switches, (std::vector<std::string>{
                          "Switch Matchstate from No-State to ms_gotofield",
                          "Switch Matchstate from ms_gotofield to ms_kickoff",
                          "Switch Matchstate from ms_kickoff to Playing-State",
                          "Switch Matchstate from Playing-State to ms_throwin",
                          "Switch Matchstate from ms_throwin to ms_goalthrow",
                          "Switch Matchstate from ms_goalthrow to ms_freethrow",
                          "Switch Matchstate from ms_freethrow to NOT-IMPLEMENTED-State",
                          "Switch Matchstate from NOT-IMPLEMENTED-State to ms_7mthrow",
                      }));
  EXPECT_STREQ(ov::MatchModel::get_state_name(-1), "NOT-IMPLEMENTED-State");
}

TEST(MatchModel, GoalCountsForTheTeamWhoseGoalItWasAndTheConcedingTeamKicksOff) {
  enum eWho { ATTACKER, TEAM_MATE, DEFENDER, KEEPER, NOBODY };
  struct tRow {
    const char* what;
    eWho thrower;  // who threw the ball last
    eWho toucher;  // who touched it last
    eWho credited;
    bool counted;  // the throw was a shot counted against the keeper
  };
  const tRow rows[] = {
      {"a shot", ATTACKER, ATTACKER, ATTACKER, true},
      {"a shot deflected by a defender", ATTACKER, DEFENDER, ATTACKER, true},
      {"a shot the keeper parries in", ATTACKER, KEEPER, ATTACKER, true},
      {"a shot turned in by a team-mate", ATTACKER, TEAM_MATE, TEAM_MATE, true},
      {"a pass turned in by a team-mate", ATTACKER, TEAM_MATE, TEAM_MATE, false},
      {"an own goal", DEFENDER, DEFENDER, NOBODY, false},
      {"an own goal off the keeper", DEFENDER, KEEPER, NOBODY, false},
  };
  for (bool home_scores : {true, false}) {
    for (const tRow& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (home_scores ? ", home" : ", visitor"));
      tMatchFixture f;
      f.play_until_open_play();
      ASSERT_EQ(f.match.get_current_state_id(), ov::MS_PLAYING);
      TeamModel& scoring = home_scores ? f.home : f.visitor;
      TeamModel& conceding = home_scores ? f.visitor : f.home;
      auto who = [&](eWho w) -> PlayerModel* {
        switch (w) {
          case ATTACKER:
            return model_field_player(scoring, 0);
          case TEAM_MATE:
            return model_field_player(scoring, 1);
          case DEFENDER:
            return model_field_player(conceding, 0);
          case KEEPER:
            return conceding.get_keeper();
          default:
            return nullptr;
        }
      };
      PlayerModel* thrower = who(row.thrower);
      f.ball.set_ball_holder(thrower);
      f.director.release(Ogre::Vector3(0.0f, 1.0f, 0.0f), 10.0f);
      f.ball.set_last_toucher(who(row.toucher));
      PlayerModel* credited = who(row.credited);
      const int credited_goals = credited ? credited->get_statistics().goals : 0;
      // Saves before, and the hold a throw action counts against the keeper
      // (marking the ball with him) as a shot leaves.
      conceding.get_keeper()->get_statistics().hold += 2;
      if (row.counted) {
        ++conceding.get_keeper()->get_statistics().hold;
        f.ball.set_counted_keeper(conceding.get_keeper());
      }
      const int keeper_hold = conceding.get_keeper()->get_statistics().hold;
      const ov::tMatchStatus before = f.match.get_status();

      f.match.on_goal(&f.ball, scoring.get_enemy_goal());

      const ov::tMatchStatus& after = f.match.get_status();
      EXPECT_EQ(after.home.goals, before.home.goals + (home_scores ? 1 : 0));
      EXPECT_EQ(after.visitor.goals, before.visitor.goals + (home_scores ? 0 : 1));
      EXPECT_EQ(f.match.get_last_scorer(), credited);
      if (credited) {
        EXPECT_EQ(credited->get_statistics().goals, credited_goals + 1);
      }
      EXPECT_EQ(conceding.get_keeper()->get_statistics().hold, keeper_hold - (row.counted ? 1 : 0));
      EXPECT_EQ(f.ball.get_counted_keeper(), nullptr) << "a goal uses up the counted shot";
      for (PlayerModel* p : conceding.get_players())
        EXPECT_EQ(p->get_statistics().goals, 0) << "no goal for a player of the conceding team";
      EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_KICKOFF);
      EXPECT_EQ(f.match.get_standard_team(), &conceding);
      EXPECT_FALSE(f.ball.is_in_play());

      // The conceding team kicks off on the centre line; the whistle comes
      // once the ball has been played.
      auto ear = listen_to(&f.match);
      f.tick();
      ASSERT_EQ(f.match.get_current_state_id(), ov::MS_KICKOFF);
      EXPECT_EQ(conceding.get_actual_state(), ov::TS_ATTACK);
      f.director.run_until_state(ov::MS_PLAYING, 30 * 5);
      EXPECT_EQ(f.match.get_current_state_id(), ov::MS_PLAYING);
      EXPECT_EQ(ear->count(ov::SR_WHISTLE_LONG), 1);
      EXPECT_EQ(dynamic_cast<PlayerModel*>(f.ball.get_last_thrower())->get_team(), &conceding);
    }
  }
}

// A goal takes back from the keeper only the hold its own shot was counted
// as: a shot the keeper held, or one caught on the rebound, is done with once
// somebody has the ball, and a later pass into the net takes back nothing.
TEST(MatchModel, AGoalTakesBackOnlyTheHoldItsShotGave) {
  enum eStep { SHOT, PASS, KEEPER_HOLDS, ATTACKER_TAKES, TEAM_MATE_TAKES };
  const struct {
    const char* what;
    std::vector<eStep> steps;  // from the attacker holding the ball; the last throw scores
    int taken_back;
  } rows[] = {
      {"a shot", {SHOT}, 1},
      {"a pass", {PASS}, 0},
      {"a pass, then a team-mate's shot", {PASS, TEAM_MATE_TAKES, SHOT}, 1},
      {"a shot the keeper held, won back and passed in",
       {SHOT, KEEPER_HOLDS, ATTACKER_TAKES, PASS},
       0},
      {"a shot caught on the rebound and passed in", {SHOT, TEAM_MATE_TAKES, PASS}, 0},
      {"two shots, the second scoring", {SHOT, TEAM_MATE_TAKES, SHOT}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    tMatchFixture f;
    f.play_until_open_play();
    PlayerModel* keeper = f.visitor.get_keeper();
    PlayerModel* attacker = model_field_player(f.home, 0);
    PlayerModel* team_mate = model_field_player(f.home, 1);
    keeper->get_statistics().hold = 2;  // saves earlier in the match
    f.ball.set_ball_holder(attacker);
    int shots = 0;
    for (eStep step : row.steps) {
      switch (step) {
        case SHOT:
          // As the throw action counts a shot when it leaves the hand.
          f.director.release(Ogre::Vector3(0.5f, 1.0f, -20.0f), 20.0f);
          ++keeper->get_statistics().hold;
          f.ball.set_counted_keeper(keeper);
          ++shots;
          break;
        case PASS:
          f.director.release(Ogre::Vector3(0.5f, 1.0f, -20.0f), 12.0f);
          break;
        case KEEPER_HOLDS:
          f.ball.set_ball_holder(keeper);
          break;
        case ATTACKER_TAKES:
          f.ball.set_ball_holder(attacker);
          break;
        case TEAM_MATE_TAKES:
          f.ball.set_ball_holder(team_mate);
          break;
      }
    }
    const int hold = keeper->get_statistics().hold;
    ASSERT_EQ(hold, 2 + shots);
    const int goals = f.match.get_status().home.goals;

    f.match.on_goal(&f.ball, f.home.get_enemy_goal());

    EXPECT_EQ(f.match.get_status().home.goals, goals + 1);
    EXPECT_EQ(keeper->get_statistics().hold, hold - row.taken_back);
  }
}

// A seven-metre throw is no throw action: nothing counted it in the keeper's
// hold, so its goal takes nothing back from it (the keeper's seven-metre
// counts are kept apart), while an open-play goal does.
TEST(MatchModel, ASevenMetreGoalLeavesTheKeepersHoldAlone) {
  for (const ov::eMatchStateId state : {ov::MS_7MTHROW, ov::MS_PLAYING}) {
    SCOPED_TRACE(state);
    tMatchFixture f;
    f.play_until_open_play();
    if (state != ov::MS_PLAYING) f.enter(state, &f.home);
    ASSERT_EQ(f.match.get_current_state_id(), state);
    PlayerModel* thrower = model_field_player(f.home, 0);
    f.ball.set_ball_holder(thrower);
    f.director.release(Ogre::Vector3(0.0f, 1.0f, 0.0f), 10.0f);
    f.ball.set_last_toucher(thrower);
    const int goals = thrower->get_statistics().goals;
    // The keeper held shots before and this one was counted against him
    // (in open play a hold to take back).
    f.visitor.get_keeper()->get_statistics().hold += 2;
    f.ball.set_counted_keeper(f.visitor.get_keeper());
    const int hold = f.visitor.get_keeper()->get_statistics().hold;

    f.match.on_goal(&f.ball, f.home.get_enemy_goal());

    EXPECT_EQ(thrower->get_statistics().goals, goals + 1);
    EXPECT_EQ(f.visitor.get_keeper()->get_statistics().hold,
              hold - (state == ov::MS_PLAYING ? 1 : 0));
  }
}

// A goal that no counted shot sent at the keeper (a pass flying on into the
// net) finds no hold to take back: the keeper's hold never goes below zero,
// which no saved tournament could hold.
TEST(MatchModel, AGoalWithoutACountedShotLeavesTheHoldAtZero) {
  tMatchFixture f;
  f.play_until_open_play();
  PlayerModel* passer = model_field_player(f.home, 0);
  f.ball.set_ball_holder(passer);
  f.director.release(Ogre::Vector3(0.0f, 1.0f, 0.0f), 10.0f);
  f.ball.set_last_toucher(passer);
  ASSERT_EQ(f.visitor.get_keeper()->get_statistics().hold, 0);

  f.match.on_goal(&f.ball, f.home.get_enemy_goal());

  EXPECT_EQ(passer->get_statistics().goals, 1);
  EXPECT_EQ(f.visitor.get_keeper()->get_statistics().hold, 0);
}

TEST(MatchModel, TwoReportsOfOneGoalCountOnce) {
  tMatchFixture f;
  f.play_until_open_play();
  ov::Goal* goal = f.home.get_enemy_goal();
  f.ball.set_ball_holder(model_field_player(f.home));
  f.match.on_goal(&f.ball, goal);
  f.match.on_goal(&f.ball, goal);
  EXPECT_EQ(f.match.get_status().home.goals, 1);
  f.tick(29);  // 0.97 s
  f.match.on_goal(&f.ball, goal);
  EXPECT_EQ(f.match.get_status().home.goals, 1);
  f.tick(2);  // past one second
  f.match.on_goal(&f.ball, goal);
  EXPECT_EQ(f.match.get_status().home.goals, 2);
}

TEST(MatchModel, GoalDuringTheDecisionCountsNothingHere) {
  tMatchFixture f;
  f.play_until_open_play();
  f.match.request_state(ov::MS_7MDECISION);
  f.tick();
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_7MDECISION);
  const ov::tMatchStatus before = f.match.get_status();
  f.match.on_goal(&f.ball, f.home.get_enemy_goal());
  EXPECT_EQ(f.match.get_status().home.goals, before.home.goals);
  EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_7MDECISION);
}

// Once the match is over (the last period ended, or a shoot-out decided
// it with the ball still in the net), no goal counts and the ball is not
// put back in play.
TEST(MatchModel, NoGoalCountsOnceTheMatchIsOver) {
  for (const int phase : {ov::MP_OVER, ov::MP_SECOND_HALF}) {
    SCOPED_TRACE(phase);
    tMatchFixture f;
    f.play_until_open_play();
    ov::tMatchStatus status = f.match.get_status();
    status.phase = phase;
    f.match.set_status(status);
    f.match.on_goal(&f.ball, f.home.get_enemy_goal());
    const bool over = phase == ov::MP_OVER;
    EXPECT_EQ(f.match.get_status().home.goals, status.home.goals + (over ? 0 : 1));
    EXPECT_EQ(f.match.get_requested_state_id() == ov::MS_KICKOFF, !over);
  }
}

// The decided shoot-out hands back to open play, which ends the match: the
// ball still in the net neither comes back into play nor counts again.
TEST(MatchModel, DecidedShootOutEndsTheMatchWithTheBallOutOfPlay) {
  tMatchFixture f;
  f.play_until_open_play();
  f.match.request_state(ov::MS_7MDECISION);
  f.raw_tick();
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_7MDECISION);
  f.match.set_clock_running(false);       // as the break before it leaves the clock
  f.match.request_state(ov::MS_PLAYING);  // what the decided shoot-out asks
  f.raw_tick();
  const ov::tMatchStatus over = f.match.get_status();
  ASSERT_EQ(over.phase, ov::MP_OVER);
  EXPECT_FALSE(f.ball.is_in_play());
  EXPECT_FALSE(f.match.is_clock_running());
  f.match.on_goal(&f.ball, f.home.get_enemy_goal());
  f.raw_tick(3);
  EXPECT_EQ(f.match.get_status().home.goals, over.home.goals);
  EXPECT_EQ(f.match.get_status().visitor.goals, over.visitor.goals);
}

TEST(MatchModel, NewHolderGivesHisTeamTheBallUnlessAnotherTeamTakesASetPiece) {
  tMatchFixture f;
  f.play_until_open_play();
  PlayerModel* home_player = model_field_player(f.home);
  PlayerModel* visitor_player = model_field_player(f.visitor);

  f.ball.set_ball_holder(nullptr);
  f.ball.set_ball_owner(nullptr);
  f.match.set_standard_situation_team(&f.visitor);
  f.ball.set_ball_holder(home_player);
  EXPECT_EQ(f.ball.get_ball_owner(), nullptr) << "the visitor's set piece: ignored";
  EXPECT_EQ(f.visitor.get_actual_state(), ov::TS_ATTACK);

  f.ball.set_ball_holder(visitor_player);
  EXPECT_EQ(f.ball.get_ball_owner(), &f.visitor);

  f.match.drop_standard_team();
  f.ball.set_ball_holder(nullptr);
  f.ball.set_ball_owner(nullptr);
  f.ball.set_ball_holder(home_player);
  EXPECT_EQ(f.ball.get_ball_owner(), &f.home);
  EXPECT_EQ(f.home.get_actual_state(), ov::TS_ATTACK);
  EXPECT_EQ(f.visitor.get_actual_state(), ov::TS_DEFEND);

  qapf::SmartPtr<ov::BallCollector> stranger = f.game->create_model<ov::BallCollector>();
  EXPECT_THROW(f.match.on_get_ball(stranger.get()), Ogre::InvalidParametersException);
}

TEST(MatchModel, PossessionAndAttackTimesCountGameSeconds) {
  scene::tMatchGameSetup setup;
  setup.half_time_length = 60;  // 30 game seconds per real second
  tMatchFixture f(setup);
  f.play_until_open_play();
  const ov::tMatchStatus before = f.match.get_status();
  // The home team (FS_LEFT, own half z >= 0) holds the ball in the visitor's half.
  f.director.give_ball(f.home, Ogre::Vector2(0.0f, -5.0f));
  f.tick(30);
  ov::tMatchStatus after = f.match.get_status();
  EXPECT_NEAR(after.home.possession_time - before.home.possession_time, 30.0f, 0.01f);
  EXPECT_NEAR(after.home.offence_time - before.home.offence_time, 30.0f, 0.01f);
  EXPECT_NEAR(after.visitor.defence_time - before.visitor.defence_time, 30.0f, 0.01f);
  EXPECT_FLOAT_EQ(after.visitor.possession_time, before.visitor.possession_time);
  EXPECT_FLOAT_EQ(after.home.defence_time, before.home.defence_time);

  // A pass in flight keeps the flags of the last holder.
  f.director.release(Ogre::Vector3(3.0f, 1.0f, -8.0f), 6.0f);
  f.tick(5);
  const ov::tMatchStatus flying = f.match.get_status();
  EXPECT_GT(flying.home.offence_time, after.home.offence_time);

  // Back in the own half the team no longer attacks.
  f.director.give_ball(f.home, Ogre::Vector2(0.0f, 5.0f));
  f.tick(2);
  const ov::tMatchStatus home_half = f.match.get_status();
  f.tick(30);
  EXPECT_FLOAT_EQ(f.match.get_status().home.offence_time, home_half.home.offence_time);
}

TEST(MatchModel, ClockRunsInPlayAndSetPiecesAndStopsInBreaksAndSevenMetreThrows) {
  const std::pair<ov::eMatchStateId, bool> rows[] = {
      {ov::MS_PLAYING, true},     {ov::MS_THROWIN, true},   {ov::MS_GOALTHROW, true},
      {ov::MS_FREETHROW, true},   {ov::MS_KICKOFF, true},   {ov::MS_7MTHROW, false},
      {ov::MS_LEAVEFIELD, false}, {ov::MS_GOTOFIELD, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(ov::MatchModel::get_state_name(row.first));
    tMatchFixture f;
    f.play_until_open_play();
    f.match.set_standard_situation_team(&f.home);
    f.match.request_state(row.first);
    const float left = f.match.get_status().period_time_left;
    f.game->update(f.game->get_seconds_per_tick());
    ASSERT_EQ(f.match.get_current_state_id(), row.first);
    EXPECT_EQ(f.match.is_clock_running(), row.second);
    EXPECT_EQ(f.match.get_status().period_time_left < left, row.second);
  }
}

TEST(MatchModel, PeriodEndsOnceWithTheSirenAndTheBreak) {
  tMatchFixture f;
  f.play_until_open_play();
  auto ear = listen_to(&f.match);
  ASSERT_TRUE(f.director.run_until([&] { return f.match.get_status().period_time_left <= 0.0f; },
                                   30 * 120));
  EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_LEAVEFIELD);
  EXPECT_EQ(ear->count(ov::SR_SIREN), 1);
  EXPECT_EQ(ear->sounds.back().effects[1], 1) << "the siren's second effect";
  f.tick(30);
  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_LEAVEFIELD);
  EXPECT_EQ(ear->count(ov::SR_SIREN), 1);
  EXPECT_FALSE(f.match.is_clock_running());
}

// A set piece asked for in the tick the time runs out (a foul, a ball over
// the line, a thrower's release) never replaces the end of the period: a
// run of fouls and free throws at the siren used to keep the match from
// ever leaving the court.
TEST(MatchModel, SetPiecesAskedForAtTheSirenDoNotHoldOffTheBreak) {
  tMatchFixture f;
  f.play_until_open_play();
  ASSERT_TRUE(f.director.run_until([&] { return f.match.get_status().period_time_left <= 0.0f; },
                                   30 * 120));
  ASSERT_EQ(f.match.get_requested_state_id(), ov::MS_LEAVEFIELD);
  for (const ov::eMatchStateId asked : {ov::MS_FREETHROW, ov::MS_PLAYING, ov::MS_7MTHROW}) {
    f.match.request_state(asked);
    EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_LEAVEFIELD) << asked;
  }
  f.tick(1);
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_LEAVEFIELD);
  // Once the teams leave, the break goes on as usual.
  f.match.request_state(ov::MS_GOTOFIELD);
  EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_GOTOFIELD);
}

TEST(MatchModel, ListenersHearOfANewDefenceTactic) {
  tMatchFixture f;
  HookRecorder hooks;
  f.match.add_listener(&hooks);
  f.visitor.set_defense_tactic(ov::DT_3_2_1);
  f.visitor.set_defense_tactic(ov::DT_3_2_1);
  EXPECT_EQ(hooks.tactic_changes, 1);
  f.match.remove_listener(&hooks);
}

TEST(MatchModel, MatchIsOverOnceEvenIfTheGameGoesOn) {
  tMatchFixture f;
  HookRecorder hooks;
  f.match.add_listener(&hooks);
  f.play_until_open_play();
  ov::tMatchStatus status = f.match.get_status();
  status.phase = ov::MP_OVER;
  f.match.set_status(status);
  f.tick(10);
  EXPECT_EQ(hooks.over, 1);
  EXPECT_EQ(f.match.get_current_state(), nullptr);
  f.match.remove_listener(&hooks);
}

TEST(MatchModel, SnapshotRecordReadsBackAsWritten) {
  tMatchFixture f;
  f.play_until_open_play();
  f.match.set_standard_situation_team(&f.visitor);
  f.match.request_state(ov::MS_THROWIN);
  f.match.set_throwin_spot(Ogre::Vector2(10.0f, 3.0f));
  f.tick(3);
  const std::string record = record_of(f.match);

  ov::register_model_classes();
  qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  qapf::SmartPtr<qapf::GenericModel> made =
      registry.create_model(registry.get_model_class_id(".?AVMatchModel@ov@@"), f.game.get());
  auto* copy = dynamic_cast<ov::MatchModel*>(made.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->get_clock().time_factor, 6.0f);
  EXPECT_FLOAT_EQ(copy->get_clock().period_length, 300.0f);
  std::stringstream bytes(record);
  qapf::tArchive in(static_cast<std::istream&>(bytes));
  copy->deserialize(in);
  EXPECT_EQ(copy->get_current_state_id(), ov::MS_THROWIN);
  EXPECT_EQ(copy->get_standard_team(), &f.visitor);
  EXPECT_FLOAT_EQ(copy->get_status().period_time_left, f.match.get_status().period_time_left);
  EXPECT_EQ(record_of(*copy), record);
  made->detach();
}

TEST(MatchModel, ChangedSetUpReassignsHumansAndSetsTheTeamsStrength) {
  tMatchFixture f;
  ov::tMatchSetup setup = scene::make_match_setup(scene::tMatchGameSetup());
  ov::db::TeamEntry& database_home = *setup.home.team_entry;
  const float database_strength = database_home.get_strength();
  const float database_factor = database_home.get_players().front()->get_factor();
  auto* home_control = dynamic_cast<ov::StandInTeamController*>(f.match.get_controller(&f.home));
  ASSERT_NE(home_control, nullptr);

  // One entry where only one value differs is no change; a new length is.
  setup.home.controllers = {{1, 4}};
  f.match.apply_match_setup(setup);
  EXPECT_EQ(home_control->get_setup().team.controllers.size(), 1u);
  setup.home.controllers = {{1, 5}};
  f.match.apply_match_setup(setup);
  EXPECT_EQ(home_control->get_setup().team.controllers[0].marker, 4);
  setup.home.controllers = {{2, 6}};
  f.match.apply_match_setup(setup);
  EXPECT_EQ(home_control->get_setup().team.controllers[0].marker, 6);
  EXPECT_TRUE(f.home.is_human_controlled());

  const float human[5] = {0.5f, 0.5f, 0.25f, 0.125f, 0.0f};
  const float computer[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (int d = 0; d < 5; ++d) {
    SCOPED_TRACE(d);
    setup.difficulty = d;
    f.match.apply_match_setup(setup);
    EXPECT_FLOAT_EQ(f.match.get_setup().home.team_entry->get_strength(), human[d]);
    EXPECT_FLOAT_EQ(f.match.get_setup().visitor.team_entry->get_strength(), computer[d]);
    EXPECT_EQ(f.home.get_team_entry(), f.match.get_setup().home.team_entry);
  }
  // The match plays on its own entries: the shared database keeps its
  // strength for the next match.
  EXPECT_FLOAT_EQ(database_home.get_strength(), database_strength);
  EXPECT_FLOAT_EQ(database_home.get_players().front()->get_factor(), database_factor);

  ov::tMatchStatus status = f.match.get_status();
  status.passive_time_left = 3.0f;
  f.match.set_status(status);
  setup.passive_play_time = 40.0f;
  f.match.apply_match_setup(setup);
  EXPECT_FLOAT_EQ(f.match.get_status().passive_time_left, 40.0f);
}

TEST(MatchModel, CrowdCheersAnAttackAndGroansWhenItFails) {
  tMatchFixture f;
  f.play_until_open_play();
  ov::FansModel& crowd = *f.match.get_crowd();
  f.director.give_ball(f.home, Ogre::Vector2(0.0f, -5.0f));
  f.tick();
  EXPECT_GT(crowd.cheer_timer, 0.0f);
  EXPECT_FLOAT_EQ(crowd.failed_attack_timer, 0.0f);
  f.director.give_ball(f.visitor, Ogre::Vector2(0.0f, -3.0f));
  f.tick();
  EXPECT_GT(crowd.failed_attack_timer, 9.0f) << "the home attack ended without a goal";
}

TEST(MatchModel, RulesOfATickAllocateNothingOnceWarm) {
  tMatchFixture f;
  f.play_until_open_play();
  const float dt = f.game->get_seconds_per_tick();
  // An attack in the other half with two suspensions running; the crowd
  // watches, the countdowns run.
  f.director.give_ball(f.home, Ogre::Vector2(2.0f, -6.0f));
  f.match.add_time_penalty(*model_field_player(f.home, 3));
  f.match.add_time_penalty(*model_field_player(f.visitor, 2));
  for (int i = 0; i < 3; ++i) f.match.update(dt);
  EXPECT_EQ(vtest::allocations_in([&] {
              for (int i = 0; i < 60; ++i) f.match.update(dt);
            }),
            0);
  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_PLAYING);

  // A throw-in being taken.
  f.match.set_throwin_spot(Ogre::Vector2(10.0f, 3.0f));
  f.enter(ov::MS_THROWIN, &f.visitor);
  f.director.give_ball(f.visitor, Ogre::Vector2(7.0f, 3.0f));
  for (int i = 0; i < 3; ++i) f.match.update(dt);
  EXPECT_EQ(vtest::allocations_in([&] {
              for (int i = 0; i < 60; ++i) f.match.update(dt);
            }),
            0);
  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_THROWIN);
}

TEST(MatchModel, ActionsCountTheirThrowsAndBlocksAndReadTheLevel) {
  tMatchFixture f;
  PlayerModel& player = *model_field_player(f.home);
  for (const int level : {0, 3, 4}) {
    ov::tMatchSetup setup = f.match.get_setup();
    setup.difficulty = level;
    f.match.apply_match_setup(setup);
    EXPECT_EQ(ov::action::match_level(player), level);
  }
  ov::action::count_for_team(player, f.home, ov::TC_THROWS);
  ov::action::count_for_team(player, f.home, ov::TC_THROWS);
  ov::action::count_for_team(player, f.visitor, ov::TC_BLOCK_ATTEMPTS);
  ov::action::count_for_team(player, f.visitor, ov::TC_BLOCKS);
  const ov::tMatchStatus& status = f.match.get_status();
  EXPECT_EQ(status.home.throws, 2);
  EXPECT_EQ(status.home.block_attempts, 0);
  EXPECT_EQ(status.visitor.block_attempts, 1);
  EXPECT_EQ(status.visitor.blocks, 1);
  EXPECT_EQ(status.visitor.throws, 0);
}

TEST(MatchModel, ReadsAsATacticalMatchForTheBindings) {
  tMatchFixture f;
  f.play_until_open_play();
  ov::bind::ITacticalMatch& tactics = f.match.get_tactical_match();
  EXPECT_EQ(tactics.get_state_id(), ov::MS_PLAYING);
  // The period's and the passive-play countdowns, each from its own clock.
  ov::tMatchStatus status = f.match.get_status();
  status.period_time_left = 123.0f;
  status.passive_time_left = 7.5f;
  f.match.set_status(status);
  EXPECT_FLOAT_EQ(tactics.get_remaining_time(), 123.0f);
  EXPECT_FLOAT_EQ(tactics.get_passive_time(), 7.5f);
  f.director.give_ball(f.home, Ogre::Vector2(3.0f, -4.0f));
  f.ball.set_position(Ogre::Vector3(3.0f, 1.2f, -4.0f));
  EXPECT_EQ(tactics.get_ball_position(), Ogre::Vector3(3.0f, 1.2f, -4.0f));
  // The goal areas: 1 the one at z = +20, 2 the one at z = -20, 0 either.
  const std::tuple<int, Ogre::Vector2, bool> rows[] = {
      {1, {0.0f, 18.0f}, true},  {2, {0.0f, 18.0f}, false}, {0, {0.0f, 18.0f}, true},
      {2, {0.0f, -18.0f}, true}, {0, {0.0f, 0.0f}, false},
  };
  for (const auto& row : rows)
    EXPECT_EQ(tactics.is_in_goal_area(std::get<0>(row), std::get<1>(row)), std::get<2>(row))
        << std::get<0>(row) << " " << std::get<1>(row);
  const int zone = tactics.find_zone_id(Ogre::Vector2(0.0f, 18.0f));
  ASSERT_GT(zone, 0);
  const Ogre::Vector2 centre = tactics.get_zone_centre(zone);
  EXPECT_GT(centre.y, 14.0f) << "the goal area's centre lies before the goal at z = +20";
  EXPECT_EQ(tactics.get_zone_centre(0), Ogre::Vector2::ZERO);

  // Asked again and again, in any order, a point's zone is the layout's.
  ASSERT_NE(f.match.get_stadium(), nullptr);
  const ov::CourtZones zones(f.match.get_stadium()->get_layout());
  std::vector<Ogre::Vector2> points = {{0.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, -0.0f}};
  for (float x = -11.0f; x <= 11.0f; x += 1.375f)
    for (float z = -21.0f; z <= 21.0f; z += 0.875f) points.emplace_back(x, z);
  int zoned = 0;
  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Ogre::Vector2& p = points[round == 1 ? points.size() - 1 - i : i];
      const int want = zones.find_zone_id(p);
      EXPECT_EQ(tactics.find_zone_id(p), want) << p << " in round " << round;
      zoned += want > 0 ? 1 : 0;
    }
  EXPECT_GT(zoned, static_cast<int>(points.size())) << "most points lie in a zone";
}
