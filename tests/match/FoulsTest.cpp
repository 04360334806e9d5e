// The referee: fouls turned into whistles, punishments and set pieces, the
// time penalties and their serving, and passive play.

#include "MatchRulesSupport.h"

#include "ai/AttackTeamGoals.h"
#include "engine/Goal.h"
#include "match/MatchClock.h"
#include "match/TimePenaltyList.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vtest;
using ov::PlayerModel;
using ov::TeamModel;

namespace {

PlayerModel* field_player(TeamModel& team, int n = 0) {
  return team.get_field_players().at(static_cast<std::size_t>(n));
}

void place(PlayerModel* player, float x, float z) {
  player->set_position(Ogre::Vector3(x, 0.0f, z));
}

// A match in open play whose agents record what they are asked.
struct tRefereeFixture {
  explicit tRefereeFixture(scene::tMatchGameSetup setup = scene::tMatchGameSetup())
      : f(with_agents(setup, agents)) {
    f.play_until_open_play();
    f.match.add_listener(&hooks);
  }
  ~tRefereeFixture() { f.match.remove_listener(&hooks); }
  static scene::tMatchGameSetup with_agents(scene::tMatchGameSetup setup, RecordingAgents& agents) {
    setup.services.match_agents = &agents;
    return setup;
  }

  RecordingAgents agents;
  tMatchFixture f;
  HookRecorder hooks;
};

}  // namespace

TEST(Fouls, RefereeDecidesByStateHolderAndZone) {
  // The home team defends z = +20; the visitor's fouled attacker stands at
  // (0, 12), inside the free-throw zone of that goal, or at midfield.
  struct tRow {
    const char* what;
    bool in_play;
    bool holds_ball;
    bool in_zone;
    bool seven_meter;
    int kind;
    ov::eMatchStateId awarded;  // MS_PLAYING: nothing
    bool punished;
  };
  const tRow rows[] = {
      {"holder fouled: free throw", true, true, false, false, 1, ov::MS_FREETHROW, true},
      {"in the zone: free throw", true, false, true, false, 2, ov::MS_FREETHROW, true},
      {"in the zone, seven-metre flag", true, false, true, true, 1, ov::MS_7MTHROW, true},
      {"holder, seven-metre flag, kind 0", true, true, false, true, 0, ov::MS_7MTHROW, false},
      {"neither holder nor in the zone", true, false, false, false, 1, ov::MS_PLAYING, false},
      {"during a set piece", false, true, true, true, 1, ov::MS_PLAYING, false},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.what);
    tRefereeFixture r;
    tMatchFixture& f = r.f;
    if (!row.in_play) {
      f.match.set_throwin_spot(Ogre::Vector2(10.0f, 0.0f));
      f.enter(ov::MS_THROWIN, &f.home);
    }
    PlayerModel* offender = field_player(f.home);
    PlayerModel* fouled = field_player(f.visitor);
    place(fouled, 0.0f, row.in_zone ? 12.0f : 0.0f);
    if (row.holds_ball) f.ball.set_ball_holder(fouled);
    const ov::eMatchStateId before = f.match.get_requested_state_id();
    auto ear = listen_to(&f.match);

    f.match.on_foul({row.seven_meter, offender, fouled, row.kind});

    const bool awarded = row.awarded != ov::MS_PLAYING;
    EXPECT_EQ(ear->count(ov::SR_WHISTLE_LONG), awarded ? 1 : 0);
    EXPECT_EQ(f.match.get_requested_state_id(), awarded ? row.awarded : before);
    EXPECT_EQ(r.hooks.hooks.size(), row.punished ? 1u : 0u);
    EXPECT_EQ(offender->get_statistics().warning, row.punished);
    if (!awarded) continue;
    EXPECT_EQ(f.match.get_standard_team(), &f.visitor);
    EXPECT_EQ(f.visitor.get_actual_state(), ov::TS_ATTACK);
    EXPECT_EQ(f.home.get_actual_state(), ov::TS_DEFEND);
    if (row.awarded == ov::MS_FREETHROW) {
      auto* free_throw = static_cast<ov::MatchStateFreeThrow*>(f.match.get_state(ov::MS_FREETHROW));
      // Moved out of the nine-metre zone.
      EXPECT_EQ(free_throw->get_spot(),
                Ogre::Vector2(0.0f, row.in_zone ? 10.8f : fouled->get_position_2d().y));
      EXPECT_FALSE(free_throw->is_passive_award());
    }
  }
}

TEST(Fouls, WarningThenSuspensionsThenDisqualification) {
  tRefereeFixture r;
  tMatchFixture& f = r.f;
  PlayerModel* player = field_player(f.home);
  const char* expected[] = {"warning", "time penalty", "time penalty", "disqualification"};
  for (const char* hook : expected) {
    SCOPED_TRACE(hook);
    r.hooks.hooks.clear();
    f.match.punish_player(*player, true);
    ASSERT_EQ(r.hooks.hooks.size(), 1u);
    EXPECT_EQ(r.hooks.hooks[0].first, hook);
    EXPECT_EQ(r.hooks.hooks[0].second, player);
  }
  const ov::tPlayerStatistics& s = player->get_statistics();
  EXPECT_TRUE(s.warning);
  EXPECT_EQ(s.time_penalties, 3);
  EXPECT_TRUE(s.disqualification);
  // Disqualified, he still costs his team two minutes.
  int entries = 0;
  for (const auto& e : f.match.get_time_penalties().entries()) entries += e.player == player;
  EXPECT_EQ(entries, 3);

  r.hooks.hooks.clear();
  f.match.punish_player(*field_player(f.home, 1), false);
  EXPECT_TRUE(r.hooks.hooks.empty()) << "a foul that is not serious costs nothing";
}

TEST(Fouls, ThreeWarnedPlayersThenNoPunishmentUntilTheFirstSuspension) {
  tRefereeFixture r;
  tMatchFixture& f = r.f;
  for (int i = 0; i < 3; ++i) f.match.punish_player(*field_player(f.home, i), true);
  EXPECT_EQ(f.home.count_warned_players(), 3);
  r.hooks.hooks.clear();
  f.match.punish_player(*field_player(f.home, 3), true);
  EXPECT_TRUE(r.hooks.hooks.empty()) << "a fourth player goes unpunished";
  EXPECT_FALSE(field_player(f.home, 3)->get_statistics().warning);

  f.match.punish_player(*field_player(f.home, 0), true);  // warned: two minutes
  ASSERT_EQ(f.home.count_suspensions(), 1);
  r.hooks.hooks.clear();
  f.match.punish_player(*field_player(f.home, 4), true);
  ASSERT_EQ(r.hooks.hooks.size(), 1u);
  EXPECT_EQ(r.hooks.hooks[0].first, "time penalty") << "warned and suspended in one step";
  EXPECT_TRUE(field_player(f.home, 4)->get_statistics().warning);
}

TEST(Fouls, SuspendedPlayerLeavesTheCourtForHisTwoMinutes) {
  scene::tMatchGameSetup setup;
  setup.half_time_length = 600;  // 40 real seconds of penalty
  tRefereeFixture r(setup);
  tMatchFixture& f = r.f;
  PlayerModel* player = field_player(f.visitor, 2);
  ASSERT_TRUE(player->is_agent_enabled());
  f.match.add_time_penalty(*player);
  EXPECT_TRUE(f.match.is_serving_time_penalty(*player));
  EXPECT_EQ(f.match.count_time_penalties(f.visitor), 1);
  EXPECT_EQ(f.match.count_time_penalties(f.home), 0);
  ASSERT_EQ(r.agents.sent_off.size(), 1u);
  EXPECT_FALSE(player->is_agent_enabled());
  EXPECT_EQ(player->get_presence(), PlayerModel::PRESENCE_BENCH);
  EXPECT_FLOAT_EQ(f.match.get_time_penalties().entries()[0].seconds_left, 40.0f);

  // The penalty runs only while the clock runs.
  f.enter(ov::MS_LEAVEFIELD, nullptr);
  f.raw_tick(30);
  EXPECT_FLOAT_EQ(f.match.get_time_penalties().entries()[0].seconds_left, 40.0f);
  f.enter(ov::MS_PLAYING, nullptr);
  f.raw_tick(30 * 40 - 2);
  EXPECT_TRUE(f.match.is_serving_time_penalty(*player));
  f.raw_tick(2);
  EXPECT_FALSE(f.match.is_serving_time_penalty(*player));
  ASSERT_EQ(r.agents.returned.size(), 1u);
  EXPECT_EQ(player->get_presence(), PlayerModel::PRESENCE_ON_COURT);
}

// A penalty goes on after the change of ends: the player is neither on the
// court nor listed to play until it is over, then he plays again.
TEST(Fouls, SuspensionRunsOnAfterTheChangeOfEnds) {
  scene::tMatchGameSetup setup;
  setup.half_time_length = 600;  // 40 real seconds of penalty
  tRefereeFixture r(setup);
  tMatchFixture& f = r.f;
  PlayerModel* player = field_player(f.visitor, 2);
  f.match.add_time_penalty(*player);
  auto listed = [&] {
    const TeamModel::PlayerList& field = f.visitor.get_field_players();
    return std::find(field.begin(), field.end(), player) != field.end();
  };
  f.enter(ov::MS_LEAVEFIELD, nullptr);
  f.raw_tick(30 * 15 + 1);
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_GOTOFIELD);
  f.raw_tick(30 * 10 + 1);
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_KICKOFF);
  EXPECT_TRUE(f.match.is_serving_time_penalty(*player));
  EXPECT_NE(player->get_presence(), PlayerModel::PRESENCE_ON_COURT);
  EXPECT_FALSE(listed()) << "listed to play while he serves";
  EXPECT_EQ(f.visitor.count_players_on_field(), 6);

  f.enter(ov::MS_PLAYING, nullptr);
  f.raw_tick(30 * 41);
  ASSERT_FALSE(f.match.is_serving_time_penalty(*player));
  EXPECT_EQ(player->get_presence(), PlayerModel::PRESENCE_ON_COURT);
  EXPECT_TRUE(listed()) << "not listed again after his penalty";
}

// A disqualified player's place goes to a substitute of the bench once his
// two minutes are over, also when his position's line-up second cannot
// come (he is out himself, or a starter), and again after the change of ends.
TEST(Fouls, DisqualifiedPlayersPlaceGoesToAnySubstituteOfTheBench) {
  scene::tMatchGameSetup setup;
  setup.half_time_length = 600;  // 40 real seconds of penalty
  tRefereeFixture r(setup);
  tMatchFixture& f = r.f;
  const TeamModel::PlayerList& field = f.visitor.get_field_players();
  const std::size_t listed = field.size();
  const int on_court = f.visitor.count_players_on_field();
  PlayerModel* out = field_player(f.visitor, 2);
  ov::tPosition& position = f.visitor.get_formation_position(*out, TeamModel::FK_ATTACK);
  PlayerModel* second = position.second;
  if (second && second != out && std::find(field.begin(), field.end(), second) == field.end())
    second->get_statistics().disqualification = true;
  out->get_statistics().disqualification = true;
  f.match.add_time_penalty(*out);
  auto full_team = [&] {
    EXPECT_EQ(field.size(), listed);
    EXPECT_EQ(f.visitor.count_players_on_field(), on_court);
    for (PlayerModel* p : field) {
      EXPECT_TRUE(p->may_play());
      EXPECT_NE(p, f.visitor.get_keeper());
    }
  };
  f.raw_tick(30 * 41);
  ASSERT_FALSE(f.match.is_serving_time_penalty(*out));
  {
    SCOPED_TRACE("after the two minutes");
    full_team();
  }
  f.enter(ov::MS_LEAVEFIELD, nullptr);
  f.raw_tick(30 * 15 + 1);
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_GOTOFIELD);
  f.raw_tick(30 * 10 + 1);
  ASSERT_EQ(f.match.get_current_state_id(), ov::MS_KICKOFF);
  {
    SCOPED_TRACE("after the change of ends");
    full_team();
  }
}

TEST(Fouls, PenaltyGivenDuringAnActionIsServedWhenTheActionEnds) {
  tRefereeFixture r;
  tMatchFixture& f = r.f;
  PlayerModel* player = field_player(f.home, 1);
  player->set_agent_enabled(false);  // an action owns the player
  f.match.add_time_penalty(*player);
  f.raw_tick(5);
  EXPECT_TRUE(r.agents.sent_off.empty());
  EXPECT_EQ(player->get_presence(), PlayerModel::PRESENCE_ON_COURT);

  player->set_agent_enabled(true);  // the action ended
  f.raw_tick();
  ASSERT_EQ(r.agents.sent_off.size(), 1u);
  EXPECT_EQ(r.agents.sent_off[0], player);
  EXPECT_EQ(player->get_presence(), PlayerModel::PRESENCE_BENCH);
  EXPECT_FALSE(player->is_agent_enabled());
  f.raw_tick(5);
  EXPECT_EQ(r.agents.sent_off.size(), 1u) << "sent off once";
}

// Two minutes of game time in every period: in extra time the clock runs
// at ten game seconds a real second, whatever the regular half's length.
TEST(Fouls, SuspensionLastsTwoMinutesOfGameTimeInExtraTimeToo) {
  for (const std::int32_t half : {60, 600, 1800}) {
    SCOPED_TRACE(half);
    scene::tMatchGameSetup setup;
    setup.half_time_length = half;
    tRefereeFixture r(setup);
    tMatchFixture& f = r.f;
    const float regular = ov::MatchClock::time_penalty_length(half);
    f.match.add_time_penalty(*field_player(f.home, 1));
    EXPECT_FLOAT_EQ(f.match.get_time_penalties().entries().back().seconds_left, regular);

    // As the break before extra time leaves the match.
    ov::tMatchStatus status = f.match.get_status();
    status.phase = ov::MP_EXTRA_1_FIRST;
    f.match.set_status(status);
    f.match.get_clock().start_extra_time();
    PlayerModel* player = field_player(f.visitor, 2);
    f.match.add_time_penalty(*player);
    EXPECT_FLOAT_EQ(f.match.get_time_penalties().entries().back().seconds_left,
                    120.0f / ov::MatchClock::EXTRA_TIME_FACTOR);
  }
}

// A suspension given late in the second half of a draw runs on into extra
// time: what is left of its two minutes is served at the extra time's rate.
TEST(Fouls, SuspensionCrossingIntoExtraTimeServesTheRestOfTwoMinutes) {
  for (const std::int32_t half : {60, 600, 1800}) {
    SCOPED_TRACE(half);
    scene::tMatchGameSetup setup;
    setup.half_time_length = half;
    setup.overtime_mode = ov::OM_EXTRA_TIME;
    tRefereeFixture r(setup);
    tMatchFixture& f = r.f;
    const float regular = ov::MatchClock::time_penalty_length(half);
    f.match.add_time_penalty(*field_player(f.home, 1));
    // A quarter served when the half ends.
    f.match.get_time_penalties().entries().back().seconds_left = 0.75f * regular;
    ov::tMatchStatus status = f.match.get_status();
    status.phase = ov::MP_SECOND_HALF;
    status.home.goals = status.visitor.goals = 3;
    f.match.set_status(status);
    f.match.advance_period();
    ASSERT_EQ(f.match.get_status().phase, ov::MP_EXTRA_1_FIRST);
    EXPECT_NEAR(f.match.get_time_penalties().entries().back().seconds_left,
                0.75f * 120.0f / ov::MatchClock::EXTRA_TIME_FACTOR, 1e-4f);
    // Between the halves of extra time nothing changes.
    f.match.advance_period();
    ASSERT_EQ(f.match.get_status().phase, ov::MP_EXTRA_1_SECOND);
    EXPECT_NEAR(f.match.get_time_penalties().entries().back().seconds_left,
                0.75f * 120.0f / ov::MatchClock::EXTRA_TIME_FACTOR, 1e-4f);
  }
}

TEST(Fouls, PenaltyListKeepsAnEntryAtExactlyZeroForOneMoreTick) {
  ov::TimePenaltyList list;
  PlayerModel* a = reinterpret_cast<PlayerModel*>(0x10);
  list.add(a, 0.5f);
  std::vector<PlayerModel*> ended;
  list.count_down(0.5f, ended);
  EXPECT_TRUE(list.contains(a));
  EXPECT_TRUE(ended.empty());
  list.count_down(0.5f, ended);
  EXPECT_FALSE(list.contains(a));
  ASSERT_EQ(ended.size(), 1u);
}

// A free throw goes back to the 9 m line only when the foul was inside the
// 9 m line of the goal the team attacks; elsewhere, near its own goal too,
// it is taken where the foul was, but never inside the goal area: from
// there it moves out from the goal to just beyond the area's line.
TEST(Fouls, FreeThrowMovesBackOnlyFromInsideTheOpponents9mLine) {
  tRefereeFixture r;
  tMatchFixture& f = r.f;
  auto* free_throw = static_cast<ov::MatchStateFreeThrow*>(f.match.get_state(ov::MS_FREETHROW));
  for (TeamModel* team : {&f.home, &f.visitor}) {
    SCOPED_TRACE(team == &f.home ? "home" : "visitor");
    const float own = team->get_side() == ov::FS_LEFT ? 1.0f : -1.0f;  // towards its own goal
    const struct {
      float x, z;              // z times `own`
      float taken_x, taken_z;  // taken_z times `own`
    } rows[] = {
        {3.0f, -15.0f, 3.0f, -10.8f}, {3.0f, -11.5f, 3.0f, -10.8f}, {3.0f, -8.0f, 3.0f, -8.0f},
        {3.0f, 0.0f, 3.0f, 0.0f},     {3.0f, 12.0f, 3.0f, 12.0f},   {3.0f, 13.5f, 3.0f, 13.5f},
        {3.0f, 15.0f, 3.31f, 13.97f}, {0.0f, 17.0f, 0.0f, 13.7f},   {-5.5f, 17.0f, -6.54f, 16.22f}};
    for (const auto& row : rows) {
      SCOPED_TRACE(row.z);
      f.match.set_standard_situation_team(team);
      f.match.set_free_throw(Ogre::Vector2(row.x, row.z * own), false);
      EXPECT_NEAR(free_throw->get_spot().x, row.taken_x, 0.01f);
      EXPECT_NEAR(free_throw->get_spot().y, row.taken_z * own, 0.01f);
    }
  }
}

TEST(Fouls, PassivePlayEndsInAFreeThrowForTheDefendingTeam) {
  scene::tMatchGameSetup setup;
  setup.passive_play_time = 3.0f;
  tRefereeFixture r(setup);
  tMatchFixture& f = r.f;
  f.match.set_standard_situation_team(&f.home);
  f.match.drop_standard_team();
  f.director.give_ball(f.home, Ogre::Vector2(2.0f, -6.0f));
  ASSERT_EQ(f.home.get_actual_state(), ov::TS_ATTACK);
  f.match.reset_passive_timer();
  auto ear = listen_to(&f.match);
  f.raw_tick(89);
  EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_PLAYING);
  f.raw_tick(2);
  EXPECT_EQ(f.match.get_requested_state_id(), ov::MS_FREETHROW);
  EXPECT_EQ(f.match.get_standard_team(), &f.visitor);
  auto* free_throw = static_cast<ov::MatchStateFreeThrow*>(f.match.get_state(ov::MS_FREETHROW));
  EXPECT_TRUE(free_throw->is_passive_award());
  EXPECT_EQ(free_throw->get_spot(), Ogre::Vector2(2.0f, -6.0f));
  f.raw_tick();
  EXPECT_EQ(f.match.get_current_state_id(), ov::MS_FREETHROW);
  EXPECT_EQ(f.visitor.get_actual_state(), ov::TS_ATTACK);
  // After a passive-play free throw the new attack gets the full time.
  f.director.run_until_state(ov::MS_PLAYING, 30 * 5);
  EXPECT_NEAR(f.match.get_status().passive_time_left, 3.0f, 0.1f);
}

TEST(Fouls, PassivePlaySwitchedOffNeverCountsDown) {
  scene::tMatchGameSetup setup;
  setup.passive_play = false;
  tRefereeFixture r(setup);
  r.f.tick(30 * 30);
  EXPECT_FLOAT_EQ(r.f.match.get_status().passive_time_left, 25.0f);
}

TEST(Fouls, PassiveCountdownRestartsWhenTheTeamsSwap) {
  tRefereeFixture r;
  tMatchFixture& f = r.f;
  f.director.give_ball(f.home, Ogre::Vector2(0.0f, -6.0f));
  f.raw_tick(60);
  EXPECT_NEAR(f.match.get_status().passive_time_left, 23.0f, 0.1f);
  f.director.give_ball(f.visitor, Ogre::Vector2(0.0f, 6.0f));
  EXPECT_FLOAT_EQ(f.match.get_status().passive_time_left, 25.0f);
}

// In the last seconds of the passive-play countdown the computer's ball
// holder within reach of the goal shoots at once rather than let the whistle
// take the ball; with time left, further out, led by a human or without the
// rule he is left to his tactical move.
TEST(Fouls, TheLastSecondsBeforeThePassiveWhistleBringAShot) {
  const struct {
    const char* what;
    float time_left, from_goal;
    bool human, passive_play, shoots;
  } rows[] = {
      {"last seconds, in range", 1.0f, 10.0f, false, true, true},
      {"last seconds, at the edge of range", 1.0f, 11.8f, false, true, true},
      {"time enough to build up", 4.0f, 10.0f, false, true, false},
      {"out of range", 1.0f, 14.0f, false, true, false},
      {"led by a human", 1.0f, 10.0f, true, true, false},
      {"passive play switched off", 1.0f, 10.0f, false, false, false},
  };
  for (const auto& row : rows) {
    scene::tMatchGameSetup setup;
    setup.passive_play = row.passive_play;
    tRefereeFixture r(setup);
    tMatchFixture& f = r.f;
    const Ogre::Vector2 goal = f.home.get_enemy_goal()->get_position_2d();
    const Ogre::Vector2 at(0.0f, goal.y - (goal.y > 0.0f ? 1.0f : -1.0f) * row.from_goal);
    PlayerModel* holder = f.director.give_ball(f.home, at);
    ASSERT_NE(holder, nullptr) << row.what;
    f.raw_tick();
    ASSERT_EQ(holder->get_current_action_id(), ov::action::AT_NONE) << row.what;
    holder->set_human_controlled(row.human);
    ov::tMatchStatus status = f.match.get_status();
    status.passive_time_left = row.time_left;
    f.match.set_status(status);
    EXPECT_EQ(ov::ai::shoot_before_passive_whistle(f.home), row.shoots) << row.what;
    const bool throwing = holder->get_next_action_id() == ov::action::AT_THROW ||
                          holder->get_current_action_id() == ov::action::AT_THROW;
    EXPECT_EQ(throwing, row.shoots) << row.what;
  }
}
