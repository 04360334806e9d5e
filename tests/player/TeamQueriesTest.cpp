// The team's queries for the AI and the actions, and the substitution.

#include "PlayerTestSupport.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vtest;
using ov::PlayerModel;
using ov::TeamModel;

namespace {

// An agent whose next goal the test sets.
class GoalAgent : public ov::NullPlayerAgent {
 public:
  std::int32_t get_next_goal_id() const override { return next_goal; }
  void on_action_started(PlayerModel* actor, std::int32_t action) override {
    started.push_back({actor, action});
  }
  void clear_goal() override { ++cleared; }
  std::int32_t next_goal = 0;
  int cleared = 0;
  std::vector<std::pair<PlayerModel*, std::int32_t>> started;
};

// Gives the player a new agent and returns a reference to it, taken before ownership moves to the
// player. The reference is good for as long as the player keeps this agent.
GoalAgent& goal_agent(PlayerModel& player) {
  auto agent = std::make_unique<GoalAgent>();
  GoalAgent& handle = *agent;
  player.set_agent(std::move(agent));
  return handle;
}

// Starts each test with both teams on court and one update done, because the queries use positions
// and distances that an update brings up to date. A test that moves a player for such a query has
// to run an update as well.
class TeamQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = new TeamGame(match_);
    game_->take_the_field(*game_->home);
    game_->take_the_field(*game_->visitor);
    game_->run(1);  // everyone's team-member position
  }
  PlayerModel& at(TeamModel& team, proto::ePosition id) {
    // Expects the position to be manned; there is no check for null.
    return *team.get_formation()->get_position(id).actual;
  }
  void place(PlayerModel& p, float x, float z) { p.set_position(Ogre::Vector3(x, 0.0f, z)); }

  FakeTeamMatch match_;
  qapf::SmartPtr<TeamGame> game_;
};

// Rates a candidate by his closeness to the goal he attacks, much lower
// while an opponent on court stands within 1.5 m of him.
std::optional<float> rate_by_goal_and_marking(PlayerModel&, PlayerModel& candidate) {
  // A free player 6 m from the goal rates 34, one with a defender beside him 4, less than a free
  // player at 12 m with 28. Each further defender takes off another 30, so the rating can fall
  // below zero.
  float rating = 40.0f - candidate.get_distance_to_enemy_goal();
  for (PlayerModel* d : candidate.get_team()->get_enemy_team()->get_field_players())
    if (d->get_presence() == PlayerModel::PRESENCE_ON_COURT &&
        d->get_position_2d().distance(candidate.get_position_2d()) < 1.5f)
      rating -= 30.0f;
  return rating;
}

}  // namespace

TEST_F(TeamQueries, BestPassPartnerChangesWithPositionAndMarking) {
  ScopedScriptCalls scripts(*game_, {rate_by_goal_and_marking, nullptr, nullptr});
  TeamModel& home = *game_->home;  // attacks the goal at z = -20
  PlayerModel& holder = at(home, proto::RM);
  game_->ball->set_ball_holder(&holder);
  // Nobody marked: the pivot stands nearest to the goal.
  PlayerModel& pivot = at(home, proto::KM);
  EXPECT_EQ(home.get_best_pass_partner(false), &pivot);

  // A defender steps to the pivot: a free back takes over.
  PlayerModel& defender = at(*game_->visitor, proto::HML);
  // 0.8 m is inside the 1.5 m that count as marked, which costs the pivot 30 points.
  place(defender, pivot.get_position().x + 0.8f, pivot.get_position().z);
  game_->run(1);
  PlayerModel* second = home.get_best_pass_partner(false);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, &pivot);
  EXPECT_NE(second, &holder);

  // The left wing runs in behind: now he is best.
  PlayerModel& wing = at(home, proto::LA);
  // About 5.3 m from the goal at (0, -20), which rates about 34.7 with no defender close by.
  place(wing, 4.0f, -16.5f);
  game_->run(1);
  EXPECT_EQ(home.get_best_pass_partner(false), &wing);
}

TEST_F(TeamQueries, PassPartnerIsNeverTheHolder) {
  TeamModel& home = *game_->home;
  const TeamModel::PlayerList& field = home.get_field_players();
  // The holder last in the list: with every rating equal (no script) the tie
  // would fall to him.
  PlayerModel& holder = *field.back();
  game_->ball->set_ball_holder(&holder);
  // Leaving the holder out, the tie falls to the last remaining player, the one before him on the
  // list.
  EXPECT_EQ(home.get_best_pass_partner(false), field[field.size() - 2]);

  // A script that likes the holder best still gives another player.
  ScopedScriptCalls scripts(*game_, {[&](PlayerModel&, PlayerModel& c) -> std::optional<float> {
                                       return &c == &holder ? 100.0f : 1.0f;
                                     },
                                     nullptr, nullptr});
  PlayerModel* partner = home.get_best_pass_partner(false);
  ASSERT_NE(partner, nullptr);
  EXPECT_NE(partner, &holder);
}

TEST_F(TeamQueries, PassPartnerTiesNegativesAndExchanges) {
  TeamModel& home = *game_->home;
  // A copy, so the indices below keep their meaning whatever happens to the team's own list.
  const TeamModel::PlayerList field = home.get_field_players();
  PlayerModel& holder = *field[0];
  game_->ball->set_ball_holder(&holder);

  // Ties go to the later player.
  {
    ScopedScriptCalls scripts(*game_, {[&](PlayerModel&, PlayerModel& c) -> std::optional<float> {
                                         return &c == field[1] || &c == field[3] ? 5.0f : 1.0f;
                                       },
                                       nullptr, nullptr});
    // Players 1 and 3 share the top rating of 5; a later equal rating replaces an earlier one.
    EXPECT_EQ(home.get_best_pass_partner(false), field[3]);
  }
  // All negative: nobody, unless negative ratings are accepted.
  {
    ScopedScriptCalls scripts(
        *game_, {[](PlayerModel&, PlayerModel&) -> std::optional<float> { return -2.0f; }, nullptr,
                 nullptr});
    EXPECT_EQ(home.get_best_pass_partner(false), nullptr);
    // With negatives accepted, the equal ratings of -2 are a tie again, and it goes to the last
    // player.
    EXPECT_EQ(home.get_best_pass_partner(true), field.back());
  }
  // A failing script rates 0.
  {
    ScopedScriptCalls scripts(
        *game_, {[](PlayerModel&, PlayerModel&) -> std::optional<float> { return std::nullopt; },
                 nullptr, nullptr});
    // A rating of 0 is not negative, so the failing script still leaves a partner even when
    // negatives are refused.
    EXPECT_EQ(home.get_best_pass_partner(false), field.back());
  }
  // Ratings out of reach (a broken script) leave nobody, without an error.
  {
    ScopedScriptCalls scripts(
        *game_, {[](PlayerModel&, PlayerModel&) -> std::optional<float> { return -1e9f; }, nullptr,
                 nullptr});
    // Accepting negatives does not help here: -1e9 lies below what the search will take at all.
    EXPECT_EQ(home.get_best_pass_partner(true), nullptr);
  }
  // Players about to be exchanged are never chosen; with all of them so,
  // there is nobody to pass to.
  for (PlayerModel* p : field)
    if (p != &holder) goal_agent(*p).next_goal = ov::INTERCHANGE_GOAL;
  EXPECT_EQ(home.get_best_pass_partner(true), nullptr);
  // Nobody holds the ball: nobody to pass to.
  game_->ball->set_ball_holder(nullptr);
  EXPECT_EQ(home.get_best_pass_partner(true), nullptr);
}

TEST_F(TeamQueries, MoreFieldPlayersThanSevenAreRated) {
  TeamModel& home = *game_->home;
  // Offers every player but the keeper; those already on the list are not entered again, as the
  // second half of the test shows.
  for (PlayerModel* p : home.get_players())
    if (p != home.get_keeper()) home.add_field_player(p);
  ASSERT_GT(home.get_field_players().size(), 7u);
  // He stands behind the seventh entry, so a search that stopped at seven would miss the best
  // rating.
  PlayerModel& last = *home.get_field_players().back();
  ScopedScriptCalls scripts(*game_, {[&](PlayerModel&, PlayerModel& c) -> std::optional<float> {
                                       return &c == &last ? 9.0f : 0.0f;
                                     },
                                     nullptr, nullptr});
  game_->ball->set_ball_holder(home.get_field_players().front());
  EXPECT_EQ(home.get_best_pass_partner(false), &last);

  const std::size_t n = home.get_field_players().size();
  home.add_field_player(&last);
  EXPECT_EQ(home.get_field_players().size(), n) << "already on the list";
  home.remove_field_player(&last);
  EXPECT_EQ(home.get_field_players().size(), n - 1);
}

TEST_F(TeamQueries, NearestToTheEnemyGoalWithTolerance) {
  TeamModel& home = *game_->home;
  PlayerModel& a = at(home, proto::KM);
  PlayerModel& b = at(home, proto::RM);
  place(a, -3.0f, -12.0f);    // 8.544 m from the goal at z = -20
  place(b, 3.0f, -11.5741f);  // 8.944 m: 0.4 m farther
  // Brings the distances to the goal up to date after the two moves.
  game_->run(1);
  EXPECT_TRUE(home.nearest_to_enemy_goal(&a, 0.0f));
  EXPECT_FALSE(home.nearest_to_enemy_goal(&b, 0.0f));
  // b is 0.4 m farther away than a: a tolerance of 0.5 covers that, 0.3 does not.
  EXPECT_TRUE(home.nearest_to_enemy_goal(&b, 0.5f));
  EXPECT_FALSE(home.nearest_to_enemy_goal(&b, 0.3f));
  game_->ball->set_ball_holder(&a);
  EXPECT_TRUE(home.nearest_to_enemy_goal(nullptr, 0.0f)) << "the holder";
  try {
    // A player of the other team is an error of the caller and raises an exception instead of
    // returning false.
    home.nearest_to_enemy_goal(&at(*game_->visitor, proto::KM), 0.0f);
    FAIL();
  } catch (const Ogre::InvalidStateException& e) {
    EXPECT_EQ(e.getDescription(), "act_player isnt in this team.");
  }
}

TEST_F(TeamQueries, MeanPositionLeavesPenalisedPlayersOut) {
  TeamModel& home = *game_->home;
  const TeamModel::PlayerList field = home.get_field_players();
  for (std::size_t i = 0; i < field.size(); ++i)
    place(*field[i], static_cast<float>(i), -static_cast<float>(2 * i));
  // Player i stands at (i, -2i): the sums 15 and -30 over six players give (2.5, -5). Without
  // player 5 they are 10 and -20 over five, which gives (2, -4).
  EXPECT_EQ(home.get_mean_position(), Ogre::Vector2(2.5f, -5.0f));
  match_.penalised = {field[5]};
  EXPECT_EQ(home.get_mean_position(), Ogre::Vector2(2.0f, -4.0f));
  match_.penalised.assign(field.begin(), field.end());
  // With nobody left to count, the result is zero and not a division by zero.
  EXPECT_EQ(home.get_mean_position(), Ogre::Vector2::ZERO);
}

TEST_F(TeamQueries, SortAlongAnAxisPutsZeroKeysLast) {
  TeamModel& home = *game_->home;
  const TeamModel::PlayerList field = home.get_field_players();
  // The order goes by the size of the key whatever its sign: 0.5, -1, 2, 3, -4, and then the 0,
  // which goes last and not first. The axis has length 2, which must not change the order.
  const float xs[] = {3.0f, -1.0f, 0.0f, 2.0f, -4.0f, 0.5f};
  for (std::size_t i = 0; i < 6; ++i) place(*field[i], xs[i], 0.0f);
  const TeamModel::PlayerList& sorted =
      home.sort_field_players_along(Ogre::Vector3::ZERO, Ogre::Vector3(2.0f, 0.0f, 0.0f));
  const TeamModel::PlayerList expected = {field[5], field[1], field[3],
                                          field[0], field[4], field[2]};
  EXPECT_EQ(sorted, expected);
}

TEST_F(TeamQueries, SubstitutionSwapsTheRightPlayers) {
  // s = +1: the substitution area is the side line by the bench (x 11)
  // from the centre line to 4.5 m into the own half.
  TeamModel& home = *game_->home;
  PlayerModel& out = at(home, proto::RL);
  PlayerModel* in = nullptr;
  for (PlayerModel* p : home.get_players())
    if (p != home.get_keeper() && !p->is_on_field()) in = p;
  ASSERT_NE(in, nullptr);
  GoalAgent& out_agent = goal_agent(out);
  const TeamModel::PlayerList before = home.get_field_players();

  // z = 5.01 lies beyond the 4.5 m and z = -0.01 just across the centre line; x is right in both
  // cases, so z alone causes the refusal.
  for (const float z : {4.0f + 1.01f, 1.0f - 1.01f}) {
    place(out, 11.0f, z);
    EXPECT_FALSE(home.interchange(&out, in)) << "at z " << z;
  }
  // A refused substitution must leave list, presence and formation as they were.
  EXPECT_EQ(home.get_field_players(), before);
  EXPECT_EQ(out.get_presence(), PlayerModel::PRESENCE_ON_COURT);
  EXPECT_EQ(home.get_formation()->get_position(proto::RL).actual, &out);

  place(out, 11.0f, 1.5f);
  EXPECT_TRUE(home.interchange(&out, in));
  EXPECT_FALSE(out.is_on_field());
  EXPECT_TRUE(in->is_on_field());
  // The new player goes to the end of the list and does not take the old one's index, so indices
  // into it do not survive a substitution.
  EXPECT_EQ(home.get_field_players().back(), in);
  EXPECT_EQ(home.get_field_players().size(), 6u);
  EXPECT_EQ(out.get_presence(), PlayerModel::PRESENCE_BENCH);
  EXPECT_FALSE(out.get_collidable_flag());
  EXPECT_TRUE(out.is_separation_fixed());
  EXPECT_EQ(out_agent.cleared, 1) << "his goals end";
  EXPECT_EQ(in->get_presence(), PlayerModel::PRESENCE_ON_COURT);
  EXPECT_TRUE(in->get_collidable_flag());
  EXPECT_TRUE(in->is_in_separation());
  // Both entries have to change hands; with RL alone, the player on the bench would still be named
  // for the defence.
  EXPECT_EQ(home.get_formation()->get_position(proto::RL).actual, in);
  EXPECT_EQ(home.get_formation()->get_position(proto::HL).actual, in) << "his defence position";

  // The same call again: the first argument must be a field player and the second must not be one,
  // and breaking either rule raises an exception instead of returning false.
  EXPECT_THROW(home.interchange(&out, in), Ogre::InvalidStateException) << "out is no field player";
  EXPECT_THROW(home.interchange(in, &at(home, proto::RM)), Ogre::InvalidStateException)
      << "in is a field player";
}

TEST_F(TeamQueries, ActionStartsReachEveryAgentAndFlagsAreFound) {
  TeamModel& home = *game_->home;
  std::vector<GoalAgent*> agents;
  // The whole squad gets an agent, bench and keeper included, since the notice is expected to
  // reach them too, and the actor himself.
  for (PlayerModel* p : home.get_players()) agents.push_back(&goal_agent(*p));
  PlayerModel& actor = at(home, proto::RR);
  home.notify_action_started(&actor, ov::action::AT_THROW);
  for (GoalAgent* agent : agents) {
    ASSERT_EQ(agent->started.size(), 1u);
    EXPECT_EQ(agent->started[0].first, &actor);
    EXPECT_EQ(agent->started[0].second, ov::action::AT_THROW);
  }
  EXPECT_TRUE(home.has_player(&actor));
  EXPECT_FALSE(home.has_player(&at(*game_->visitor, proto::RR)));

  EXPECT_EQ(home.find_flagged_field_player(), nullptr);
  ManualMotion& motion = manual_motion(actor);
  motion.set_event(ov::movement::ANNOUNCE_THROW, true);
  // The event is set on the motion; an update runs before the team is asked for the flagged
  // player.
  game_->run(1);
  EXPECT_EQ(home.find_flagged_field_player(), &actor);
}
