// The player model: stamina, speed, court bounds, ball hooks, automatic
// grabbing, display flags and his snapshot record.

#include "PlayerTestSupport.h"

#include "SimTick.h"
#include "data/PlayerEntry.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace vtest;
using ov::PlayerModel;
using ov::TeamModel;

namespace {

// Builds a field player's definition in which just the three status values vary between tests. The
// names and the task are fixed, since the tests calling this check numbers only.
proto::TeamDefinition_PlayerDefinition definition(int stamina, int regeneration, int velocity) {
  proto::TeamDefinition_PlayerDefinition d;
  d.set_first_name("Tomas");
  d.set_last_name("Ferrevik");
  d.set_standard_task(proto::TeamDefinition_PlayerDefinition::PT_FIELD);
  d.mutable_status_values()->set_stamina(stamina);
  d.mutable_status_values()->set_regeneration(regeneration);
  d.mutable_status_values()->set_velocity(velocity);
  return d;
}

// A player without team on an entry of his own, steered by hand.
struct tLonePlayer {
  // Members are initialised in the order they are declared, so def must stay above entry, which
  // takes its address. The player's statistics then point at entry, so a copied or moved
  // tLonePlayer would carry pointers into the old object; keep it where it was built.
  tLonePlayer(int stamina, int regeneration, int velocity)
      : game(new ov::BasicGame()), def(definition(stamina, regeneration, velocity)), entry(&def) {
    ov::tPlayerStatistics statistics;
    statistics.entry = &entry;
    player = game->create_model<PlayerModel>(statistics);
    // The motion is borrowed, not owned: the raw pointer is good for as long as the player keeps
    // this motion. Tests set its velocity and read back the speed factor the player writes to it.
    motion = &manual_motion(*player);
  }
  // Seconds of ticks at the given floor speed.
  void run(float speed, float seconds) {
    motion->velocity = Ogre::Vector2(speed, 0.0f);
    // Rounding matters here: 2 s divided by a float tick of 1/30 s may come out just below 60, and
    // a plain cast would then drop a tick.
    const int ticks = static_cast<int>(std::lround(seconds / TICK));
    // Updates the player alone and never runs the game, so no other model can change his stamina
    // or position between ticks.
    for (int i = 0; i < ticks; ++i) player->update(TICK);
  }
  qapf::SmartPtr<ov::BasicGame> game;
  proto::TeamDefinition_PlayerDefinition def;
  ov::db::PlayerEntry entry;
  qapf::SmartPtr<PlayerModel> player;
  ManualMotion* motion;
};

// Keeps the reasons in the order they arrive, so a test can tell one interrupt from two, and a
// right reason from a wrong one.
class Interrupts : public ov::action::Action {
 public:
  Interrupts(ov::action::eActionType id, PlayerModel* owner) : Action(id, owner) {}
  void on_interrupt(int reason) override { reasons.push_back(reason); }
  std::vector<int> reasons;
};

}  // namespace

TEST(PlayerModel, StaminaOnCourtAndOnTheBench) {
  const struct {
    int regeneration;
    int presence;
    float speed;
    float per_second;  // change of stamina per second
  } cases[] = {
      {75, PlayerModel::PRESENCE_ON_COURT, 0.0f, 0.2f},    // standing: 0.15 + 0.10 * 0.5
      {50, PlayerModel::PRESENCE_ON_COURT, 0.1f, 0.15f},   // 0.1 m/s still counts as standing
      {49, PlayerModel::PRESENCE_ON_COURT, 0.0f, 0.0f},    // too little regeneration
      {75, PlayerModel::PRESENCE_ON_COURT, 3.0f, -0.45f},  // running
      {75, PlayerModel::PRESENCE_ON_COURT, 5.5f, -0.45f},
      {75, PlayerModel::PRESENCE_ON_COURT, 6.0f, -0.9f},  // sprinting
      {60, PlayerModel::PRESENCE_BENCH, 3.0f, 0.9f},      // 60 / 100 * 1.5
      {60, PlayerModel::PRESENCE_NONE, 3.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("regeneration " + std::to_string(c.regeneration) + " presence " +
                 std::to_string(c.presence) + " speed " + std::to_string(c.speed));
    // Each case gets a new player, so no stamina carries over. Starting at 40 of 80 keeps both
    // limits out of reach: the largest change in 2 s is 1.8, up to 41.8 on the bench or down to
    // 38.2 when sprinting.
    tLonePlayer lone(80, c.regeneration, 70);
    lone.player->set_presence(c.presence);
    lone.player->set_stamina(40.0f);
    lone.run(c.speed, 2.0f);
    EXPECT_NEAR(lone.player->get_stamina(), 40.0f + 2.0f * c.per_second, 1e-3f);
  }
}

TEST(PlayerModel, StaminaBounds) {
  tLonePlayer court(80, 100, 70);
  court.player->set_presence(PlayerModel::PRESENCE_ON_COURT);
  // One second of sprinting costs 0.9, which would take 0.2 down to -0.7 without the lower limit.
  court.player->set_stamina(0.2f);
  court.run(6.0f, 1.0f);
  EXPECT_EQ(court.player->get_stamina(), 0.0f) << "never below 0";
  court.player->set_stamina(80.0f);
  // Regeneration 100 gives the full standing rate of 0.15 + 0.10 = 0.25 per second, so the player
  // passes the 80 of his entry.
  court.run(0.0f, 1.0f);
  EXPECT_NEAR(court.player->get_stamina(), 80.25f, 1e-3f) << "no upper limit on court";

  tLonePlayer bench(80, 60, 70);
  bench.player->set_presence(PlayerModel::PRESENCE_BENCH);
  bench.player->set_stamina(79.5f);
  // At 60 / 100 * 1.5 = 0.9 per second, two seconds would lead to 81.3. The exact comparison with
  // 80 shows that the value is set to the limit rather than left near it.
  bench.run(0.0f, 2.0f);
  EXPECT_EQ(bench.player->get_stamina(), 80.0f) << "the bench stops at the entry's stamina";
}

// The expected factors are a product of two parts. Velocity 0 to 100 gives 0.75 to 1, and stamina
// gives 0.7 when empty up to 1 at half of the entry's value. For velocity 60 and stamina 20 of 80
// that is 0.75 + 0.25 * 0.6 = 0.9, times 0.7 + 0.3 * 0.5 = 0.85.
TEST(PlayerModel, SpeedFactorFollowsStaminaAndVelocity) {
  const struct {
    int stamina_value;
    float stamina;
    int velocity;
    float factor;
  } cases[] = {
      {80, 40.0f, 100, 1.0f},  // half of his stamina: full speed
      {80, 80.0f, 0, 0.75f},   // slowest runner, rested
      {80, 0.0f, 100, 0.7f},   // no stamina: 70 %
      {80, 20.0f, 60, 0.9f * 0.85f},
      {0, 0.0f, 100, 0.7f},  // an entry without stamina: no division by 0
      {0, 5.0f, 100, 1.0f},
  };
  for (const auto& c : cases) {
    tLonePlayer lone(c.stamina_value, 50, c.velocity);
    lone.player->set_stamina(c.stamina);
    // Called directly instead of through update(), which would first change the stamina the case
    // has just set.
    lone.player->update_speed_factor();
    EXPECT_TRUE(std::isfinite(lone.motion->speed_factor));
    EXPECT_NEAR(lone.motion->speed_factor, c.factor, 1e-5f)
        << c.stamina_value << " " << c.stamina << " " << c.velocity;
  }
  // Construction with a zero-stamina entry gives a number as well.
  tLonePlayer zero(0, 0, 0);
  EXPECT_EQ(zero.player->get_stamina(), 0.0f);
}

TEST(PlayerModel, CourtBoundsAndTheBench) {
  tLonePlayer lone(80, 75, 70);
  PlayerModel& p = *lone.player;
  p.set_presence(PlayerModel::PRESENCE_ON_COURT);
  p.set_position(Ogre::Vector3(11.3f, 0.4f, -22.5f));
  p.update(TICK);
  // x and z are each pulled back to the nearest bound, 11 and -22, while the height of 0.4 stays
  // as it was.
  EXPECT_EQ(p.get_position(), Ogre::Vector3(11.0f, 0.4f, -22.0f));

  // Off court only the stamina changes.
  p.set_presence(PlayerModel::PRESENCE_BENCH);
  p.set_position(Ogre::Vector3(-14.0f, 0.0f, 30.0f));
  p.set_highlight(true, 1.0f);
  // The request is made off court on purpose: it must still be waiting as the next action after
  // the update, neither started nor dropped.
  p.request_action(ov::action::AT_DROP);
  p.set_stamina(10.0f);
  p.update(TICK);
  EXPECT_EQ(p.get_position(), Ogre::Vector3(-14.0f, 0.0f, 30.0f));
  EXPECT_EQ(p.get_highlight_time(), 1.0f);
  EXPECT_EQ(p.get_current_action_id(), ov::action::AT_NONE);
  EXPECT_EQ(p.get_next_action_id(), ov::action::AT_DROP);
  EXPECT_GT(p.get_stamina(), 10.0f);
}

TEST(PlayerModel, HighlightRunsOutAndTellsTheViews) {
  tLonePlayer lone(80, 75, 70);
  PlayerModel& p = *lone.player;
  qapf::SmartPtr<RecordingView> view(new RecordingView(lone.player));
  p.set_presence(PlayerModel::PRESENCE_ON_COURT);
  p.set_highlight(true, 0.11f);
  p.set_highlight(true, 5.0f);  // already on: the new time still counts
  p.set_highlight(true, 0.11f);
  EXPECT_TRUE(p.is_highlighted());
  // Three ticks of 1/30 s use up 0.1 s and leave about 0.01 s, so the highlight has to last until
  // the fourth tick.
  for (int i = 0; i < 3; ++i) p.update(TICK);
  EXPECT_TRUE(p.is_highlighted());
  p.update(TICK);
  EXPECT_FALSE(p.is_highlighted()) << "after 0.11 s";
  // The view notes a pair for each call. Three calls that switch the highlight on give one entry,
  // because only a change is reported; running out gives the second.
  const std::vector<std::pair<int, int>> heard = {{0, 0}, {0, 0}};
  EXPECT_EQ(view->player, heard) << "on and off, once each";
  p.set_state(4);
  // Setting the same state again must stay silent, which is why the list ends at three entries and
  // not four.
  p.set_state(4);
  EXPECT_EQ(view->player.back(), std::make_pair(1, 4));
  EXPECT_EQ(view->player.size(), 3u);
}

// The centre line itself counts as the left side, so z = 0 is FS_LEFT and -0.01 is already
// FS_RIGHT. Being beyond the line needs more than half a metre, which 0.6 passes.
TEST(PlayerModel, SideAndCentreLine) {
  tLonePlayer lone(80, 75, 70);
  PlayerModel& p = *lone.player;
  const struct {
    float z;
    ov::eFieldSide side;
    bool beyond;  // no team: beyond means z > 0.5
  } cases[] = {
      {0.0f, ov::FS_LEFT, false}, {-0.01f, ov::FS_RIGHT, false}, {0.6f, ov::FS_LEFT, true}};
  for (const auto& c : cases) {
    p.set_position(Ogre::Vector3(1.0f, 0.0f, c.z));
    EXPECT_EQ(p.get_side(), c.side) << c.z;
    EXPECT_EQ(p.is_beyond_center_line(), c.beyond) << c.z;
  }
}

TEST(PlayerModel, BallHooksSetStateAndInterrupt) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  PlayerModel& p = *game->home->get_field_players()[0];
  auto action = std::make_unique<Interrupts>(ov::action::AT_DEKE, &p);
  // The reference is taken before the move, since the unique_ptr is empty afterwards. It stays
  // usable while the player holds the action.
  Interrupts& deke = *action;
  p.set_action(std::move(action));

  game->ball->set_ball_holder(&p);
  EXPECT_EQ(p.get_state(), PlayerModel::STATE_HOLDS_BALL);
  p.request_action(ov::action::AT_DEKE);
  // A request alone starts nothing; the executor has to run once to make the action current.
  // Without that, losing the ball would find no running action to interrupt.
  p.update_executor(TICK);
  ASSERT_EQ(p.get_current_action_id(), ov::action::AT_DEKE);
  game->ball->set_ball_holder(nullptr);
  EXPECT_EQ(p.get_state(), 0);
  EXPECT_EQ(deke.reasons, std::vector<int>{ov::action::IR_BALL_LOST});

  PlayerModel& human = *game->home->get_field_players()[1];
  human.set_human_controlled(true);
  game->ball->set_ball_holder(&human);
  EXPECT_EQ(human.get_state(), 0) << "a human's player keeps his state";
}

TEST(PlayerModel, NearestTeamMateGrabsTheLooseBall) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  TeamModel& home = *game->home;
  game->take_the_field(home);
  for (PlayerModel* p : home.get_field_players()) plain_actions(*p);
  game->ball->set_position(Ogre::Vector3(-6.0f, 0.12f, -10.0f));  // by the right back
  game->run(1);
  PlayerModel* grabbing = nullptr;
  int grabbers = 0;
  // A grab may still be waiting or already have begun within the tick, so both ids are checked.
  // The count matters too: with two grabbers the pointer would just hold the last one found.
  for (PlayerModel* p : home.get_field_players())
    if (p->get_next_action_id() == ov::action::AT_GRAB ||
        p->get_current_action_id() == ov::action::AT_GRAB) {
      grabbing = p;
      ++grabbers;
    }
  ASSERT_EQ(grabbers, 1);
  for (PlayerModel* p : home.get_field_players())
    EXPECT_LE(grabbing->get_squared_distance_to_ball(), p->get_squared_distance_to_ball());

  // A team-mate already grabbing stops a nearer one.
  game->ball->set_position(Ogre::Vector3(6.0f, 0.12f, -10.0f));
  game->run(2);
  for (PlayerModel* p : home.get_field_players())
    if (p != grabbing) {
      EXPECT_NE(p->get_next_action_id(), ov::action::AT_GRAB);
      EXPECT_NE(p->get_current_action_id(), ov::action::AT_GRAB);
    }
}

TEST(PlayerModel, NobodyGrabsDuringTheOpponentsSetPiece) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  game->take_the_field(*game->home);
  match.standard_team = game->visitor.get();
  game->ball->set_position(Ogre::Vector3(-6.0f, 0.12f, -10.0f));
  game->run(3);
  // Adding both ids covers a waiting and a running action in one check, and it includes the
  // keeper, as get_players() is used here.
  for (PlayerModel* p : game->home->get_players())
    EXPECT_EQ(p->get_next_action_id() + p->get_current_action_id(), 0);
  EXPECT_FALSE(game->home->get_field_players()[0]->may_grab_ball());
  // No tick runs between these checks, so may_grab_ball() has to read the match as it is now. The
  // team's own set piece allows a grab, but a 7 m throw forbids it even then.
  match.standard_team = game->home.get();
  EXPECT_TRUE(game->home->get_field_players()[0]->may_grab_ball());
  match.state = ov::MS_7MTHROW;
  EXPECT_FALSE(game->home->get_field_players()[0]->may_grab_ball());
}

TEST(PlayerModel, OnlyTheKeeperTakesTheBallInHisGoalArea) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  TeamModel& home = *game->home;  // defends the goal at z = +20
  game->take_the_field(home);
  PlayerModel& keeper = *home.get_keeper();
  PlayerModel& defender = *home.get_field_players()[0];
  // The ball lies 3.5 m before the goal line, inside the area, and the defender stands 7 m before
  // it, outside. It is the ball's place that bars him, not his own.
  defender.set_position(Ogre::Vector3(0.0f, 0.0f, 13.0f));
  game->ball->set_position(Ogre::Vector3(0.0f, 0.12f, 16.5f));
  ASSERT_TRUE(game->ball->is_in_goal_area(ov::FS_LEFT));
  game->run(1);
  EXPECT_FALSE(defender.may_collect_loose_ball());
  EXPECT_TRUE(keeper.may_collect_loose_ball());
  EXPECT_TRUE(keeper.get_next_action_id() == ov::action::AT_GRAB ||
              keeper.get_current_action_id() == ov::action::AT_GRAB);
  // The visitors' keeper never takes a ball in the other goal area.
  EXPECT_FALSE(game->visitor->get_keeper()->may_collect_loose_ball());
}

TEST(PlayerModel, RunningCostsAndStandingRestoresStaminaInAMatch) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  game->take_the_field(*game->home);
  game->ball->set_ball_holder(game->home->get_keeper());  // no loose ball to chase
  PlayerModel& p = *game->home->get_formation()->get_position(proto::RM).actual;
  const ov::db::PlayerEntry& entry = p.get_entry();
  const float start = p.get_stamina();
  ASSERT_GT(start, 10.0f);

  // Sends the player off, then measures the stamina change over the given ticks. It also returns
  // the slowest and fastest speed seen, so the caller can prove that he stayed within one stamina
  // band; otherwise the expected change would mix two rates. The target's y is the court's z.
  auto phase = [&](int locomotion, const Ogre::Vector2& target, int ticks) {
    p.get_motion().move_to(
        qomgal::tTransform(Ogre::Vector3(target.x, 0.0f, target.y), Ogre::Quaternion::IDENTITY),
        locomotion, false);
    game->run(1);  // gets going
    const float before = p.get_stamina();
    float fastest = 0.0f, slowest = 100.0f;
    for (int i = 0; i < ticks; ++i) {
      game->run(1);
      const float speed = p.get_motion().get_floor_velocity().length();
      fastest = std::max(fastest, speed);
      slowest = std::min(slowest, speed);
    }
    return std::make_tuple(p.get_stamina() - before, slowest, fastest);
  };

  // Running across the court for two seconds.
  auto [run_change, run_slow, run_fast] =
      phase(ov::movement::MLT_WALK, Ogre::Vector2(-9.0f, 5.0f), 60);
  ASSERT_GT(run_slow, 0.1f);
  ASSERT_LE(run_fast, 5.5f);
  // Two seconds at -0.45 cost the same 0.9 as one second of sprinting at -0.9 below.
  EXPECT_NEAR(run_change, -0.9f, 0.02f);

  // Sprinting back for one second.
  auto [sprint_change, sprint_slow, sprint_fast] =
      phase(ov::movement::MLT_SPRINT, Ogre::Vector2(9.0f, -15.0f), 30);
  ASSERT_GT(sprint_slow, 5.5f) << "velocity " << entry.get_status_values().velocity();
  EXPECT_NEAR(sprint_change, -0.9f, 0.02f);

  // Standing for three seconds.
  p.get_motion().halt(0);
  // Two ticks let him come to rest before measuring, as any speed above 0.1 m/s would still cost
  // stamina.
  game->run(2);
  const float before = p.get_stamina();
  game->run(90);
  const float regeneration = static_cast<float>(entry.get_status_values().regeneration());
  const float rate = regeneration >= 50.0f ? 0.15f + 0.1f * (regeneration - 50.0f) / 50.0f : 0.0f;
  EXPECT_NEAR(p.get_stamina() - before, 3.0f * rate, 0.02f);
  EXPECT_LT(p.get_stamina(), start);
}

TEST(PlayerModel, RecordEndsWithStatisticsAndFlags) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  PlayerModel& p = *game->visitor->get_field_players()[2];
  ov::tPlayerStatistics& s = p.get_statistics();
  s.factor_a = 1.25f;
  s.factor_b = 0.5f;
  s.goals = 3;
  s.throws = 7;
  s.warning = true;
  s.time_penalties = 2;
  s.seven_m_goals = 1;
  s.seven_m_throws = 2;
  s.hold = 4;
  s.keeper_throws = 5;
  s.seven_m_hold = 6;
  s.keeper_seven_m_throws = 8;
  s.blocks = 9;  // not stored
  p.set_state(3);
  p.set_highlight(true, 0.75f);

  std::stringstream stream;
  {
    qapf::tArchive out(static_cast<std::ostream&>(stream));
    p.serialize(out);
  }
  // Statistics (50 bytes: 12 words and 2 single bytes), then the 15 bytes of
  // task, state, flags and highlight time.
  const std::string bytes = stream.str();
  ASSERT_GT(bytes.size(), 65u);
  // The part before these 65 bytes belongs to other data of the player, so the test counts back
  // from the end and does not depend on its length. A field added to the tail changes this number.
  std::stringstream tail(bytes.substr(bytes.size() - 65));
  qapf::tArchive in(static_cast<std::istream&>(tail));
  EXPECT_EQ(in.read<float>(), 1.25f);
  EXPECT_EQ(in.read<std::int32_t>(), game->visitor->get_instance_id());
  EXPECT_EQ(in.read<float>(), 0.5f);
  EXPECT_EQ(in.read<std::int32_t>(), 3);
  EXPECT_EQ(in.read<std::int32_t>(), 7);
  EXPECT_EQ(in.read<std::uint8_t>(), 1);
  EXPECT_EQ(in.read<std::int32_t>(), 2);
  EXPECT_EQ(in.read<std::uint8_t>(), 0);
  for (std::int32_t expected : {1, 2, 4, 5, 6, 8}) EXPECT_EQ(in.read<std::int32_t>(), expected);
  EXPECT_EQ(in.read<std::int32_t>(), PlayerModel::PT_FIELD);
  EXPECT_EQ(in.read<std::int32_t>(), 3);
  EXPECT_EQ(in.read<std::uint8_t>(), 1);  // agent enabled
  EXPECT_EQ(in.read<std::uint8_t>(), 0);  // human controlled
  EXPECT_EQ(in.read<std::uint8_t>(), 1);  // highlighted
  EXPECT_EQ(in.read<float>(), 0.75f);

  // Read back into a player the class registry would build.
  qapf::SmartPtr<PlayerModel> copy = game->create_model<PlayerModel>();
  std::stringstream again(bytes);
  qapf::tArchive back(static_cast<std::istream&>(again));
  copy->deserialize(back);
  // Reading must consume exactly what was written. A field added to serialize() but not to
  // deserialize() shows up here.
  EXPECT_EQ(again.tellg(), static_cast<std::streamoff>(bytes.size()));
  EXPECT_EQ(copy->get_statistics().team, game->visitor.get());
  EXPECT_EQ(copy->get_statistics().keeper_seven_m_throws, 8);
  EXPECT_EQ(copy->get_statistics().blocks, 0);
  EXPECT_EQ(copy->get_state(), 3);
  EXPECT_EQ(copy->get_position(), p.get_position());
  EXPECT_EQ(copy->get_adopted_team_state(), ov::TS_DEFEND);
  EXPECT_FALSE(copy->get_collidable_flag());
}

TEST(PlayerModel, RegistryPlayerHasNoEntryButNumbers) {
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  qapf::SmartPtr<PlayerModel> p = game->create_model<PlayerModel>();
  EXPECT_EQ(p->get_statistics().entry, nullptr);
  EXPECT_EQ(p->get_team(), nullptr);
  EXPECT_FLOAT_EQ(p->get_scale(), 0.85f);
  EXPECT_EQ(p->get_task(), PlayerModel::PT_NONE);
  p->set_presence(PlayerModel::PRESENCE_ON_COURT);
  // These on-court ticks run stamina and speed code with a null entry, so neither may rely on one
  // being there.
  for (int i = 0; i < 10; ++i) p->update(TICK);
  EXPECT_TRUE(std::isfinite(p->get_motion().get_speed_factor()));
  EXPECT_EQ(p->get_position(), Ogre::Vector3::ZERO);
}

TEST(PlayerModel, OffCourtPlayersTakeNoCollisionSubsteps) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  // Carried 11 m to the bench by the team: no movement of his body.
  for (PlayerModel* p : game->home->get_players())
    if (p->get_presence() == PlayerModel::PRESENCE_BENCH) {
      EXPECT_GT(p->get_position().distance(p->get_previous_position()), 5.0f);
      EXPECT_EQ(p->get_substep_count(), 1);
    }
  // On court the way since the last update counts, half a metre a step.
  PlayerModel& keeper = *game->home->get_keeper();
  keeper.set_position(Ogre::Vector3(0.0f, 0.0f, 17.8f));
  // The tick makes 17.8 the previous position. The following 1.2 m are 2.4 steps of half a metre,
  // rounded up to 3.
  game->run(1);
  keeper.set_position(Ogre::Vector3(0.0f, 0.0f, 19.0f));
  EXPECT_EQ(keeper.get_substep_count(), 3);
}

TEST(PlayerModel, CourtZonesOfThePlayer) {
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game(new TeamGame(match));
  PlayerModel& p = *game->home->get_field_players()[0];
  const struct {
    Ogre::Vector3 at;
    // The last column belongs to index 0, the goal at z = -20, despite its name. A goal area also
    // lies within its free throw zone, so z = 17 is true for both.
    bool goal_area_1, goal_area_0, free_throw_1, free_throw_2;
  } cases[] = {
      {{0.0f, 0.0f, 17.0f}, true, false, true, false},    // before the goal at z = +20
      {{0.0f, 0.0f, 12.5f}, false, false, true, false},   // between the 6 and 9 m lines
      {{0.0f, 0.0f, -12.5f}, false, false, false, true},  // the same before the other goal
      {{0.0f, 0.0f, -17.0f}, false, true, false, true},
      {{0.0f, 0.0f, 0.0f}, false, false, false, false},
  };
  for (const auto& c : cases) {
    p.set_position(c.at);
    EXPECT_EQ(p.is_in_goal_area(1), c.goal_area_1) << c.at;
    EXPECT_EQ(p.is_in_goal_area(0), c.goal_area_0) << c.at;
    EXPECT_EQ(p.is_in_free_throw_zone(1), c.free_throw_1) << c.at;
    EXPECT_EQ(p.is_in_free_throw_zone(0), c.free_throw_2) << c.at;
    // There are only goals 0 and 1; another index must give false at every place.
    EXPECT_FALSE(p.is_in_goal_area(2));
  }
  // The team's flag reaches every player.
  game->home->set_active(false);
  for (PlayerModel* q : game->home->get_players()) EXPECT_FALSE(q->is_active());
}
