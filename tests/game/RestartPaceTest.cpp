// How quickly the computer takes a free throw, watched tick by tick in a
// match of two computer teams: a set piece put together in open play
// (players, ball and spot placed by hand) is played within its time, as the
// rules of handball expect of a team that wants to play on.

#include "ai/FieldGoals.h"
#include "ai/PlayerAgentAI.h"
#include "ball/BallModel.h"
#include "game/HeadlessOgre.h"
#include "game/MatchBuilder.h"
#include "match/MatchModel.h"
#include "match/ModelClasses.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using ov::PlayerModel;
using ov::TeamModel;

const ov::sb::MatchBuilder& pace_builder() {
  ov::sb::start_headless_ogre();
  ov::register_model_classes();
  static const ov::sb::MatchBuilder built;
  return built;
}

// A match of two computer teams in open play of its first half, ready for
// a set piece to be put together.
struct tPaceMatch {
  tPaceMatch() {
    ov::sb::tMatchPlan plan;
    plan.home = "GER";
    plan.visitor = "FRA";
    plan.seed = 7;
    plan.difficulty = 2;
    plan.half_time_length = 300;
    plan.overtime_mode = ov::OM_NONE;
    game = pace_builder().build(plan);
    match = game->get_match_model();
    ball = match->get_ball();
    team = match->get_home_team();
    other = match->get_visitor_team();
  }

  // Ticks until the condition holds; false once the seconds are over.
  bool run_until(const std::function<bool()>& done, float seconds) {
    const float dt = game->get_seconds_per_tick();
    for (float t = 0.0f; t < seconds; t += dt) {
      if (done()) return true;
      game->update(dt);
      elapsed += dt;
    }
    return done();
  }
  bool in_open_play() const {
    return match->get_status().phase == ov::MP_FIRST_HALF &&
           match->get_current_state_id() == ov::MS_PLAYING;
  }
  // Some seconds into open play after the first kick-off.
  bool start() {
    if (!run_until([&] { return in_open_play(); }, 60.0f)) return false;
    run_until([] { return false; }, 3.0f);
    return in_open_play();
  }

  // +1 when the team defends the goal at z = +20.
  static float own(const TeamModel& t) { return t.get_side() == ov::FS_LEFT ? 1.0f : -1.0f; }
  static void place(PlayerModel& p, float x, float z) { p.set_position(Ogre::Vector3(x, 0.0f, z)); }
  std::vector<PlayerModel*> field(TeamModel& t) const {
    std::vector<PlayerModel*> on;
    for (PlayerModel* p : t.get_field_players())
      if (p->get_presence() == PlayerModel::PRESENCE_ON_COURT &&
          !match->is_serving_time_penalty(*p))
        on.push_back(p);
    return on;
  }
  void loose_ball(float x, float z) {
    ball->set_ball_holder(nullptr);
    ball->set_ball_owner(nullptr);
    ball->set_position(Ogre::Vector3(x, 0.11f, z));
    ball->set_velocity(Ogre::Vector3::ZERO);
  }
  // The opponents wait on their 6 m line around the goal they defend.
  void opponents_at_their_goal() {
    const std::vector<PlayerModel*> players = field(*other);
    for (std::size_t i = 0; i < players.size(); ++i)
      place(*players[i], -7.5f + 3.0f * static_cast<float>(i), 14.0f * own(*other));
  }
  void award_free_throw(const Ogre::Vector2& spot) {
    match->set_standard_situation_team(team);
    match->set_free_throw(spot, false);
    match->request_state(ov::MS_FREETHROW);
    elapsed = 0.0f;
  }
  // Seconds until the free throw's ball left the thrower (the state ends).
  float free_throw_seconds(float limit) {
    run_until([&] { return match->get_current_state_id() == ov::MS_FREETHROW; }, 1.0f);
    run_until([&] { return match->get_current_state_id() != ov::MS_FREETHROW; }, limit);
    return elapsed;
  }

  qapf::SmartPtr<ov::sb::SandboxGame> game;
  ov::MatchModel* match = nullptr;
  ov::BallModel* ball = nullptr;
  TeamModel* team = nullptr;
  TeamModel* other = nullptr;
  float elapsed = 0.0f;  // seconds since the set piece was awarded
};

// The ball lies loose when the free throw is given, and the team's player
// nearest to it is on his way off for a substitution (he takes no orders
// until he is off): a team-mate goes for it at once, not once he is gone.
TEST(RestartPace, AFreeThrowsLooseBallIsFetchedPastAPlayerOnHisWayOff) {
  tPaceMatch m;
  ASSERT_TRUE(m.start());
  const float attack = -tPaceMatch::own(*m.team);
  const std::vector<PlayerModel*> players = m.field(*m.team);
  ASSERT_GE(players.size(), 3u);
  // The first player whose place has a substitute on the bench (the line-up
  // may name a player his own second).
  PlayerModel* out = nullptr;
  PlayerModel* in = nullptr;
  for (PlayerModel* p : players) {
    PlayerModel* second = m.team->get_formation_position(*p, TeamModel::FK_ATTACK).second;
    const auto& field = m.team->get_field_players();
    if (second && std::find(field.begin(), field.end(), second) == field.end()) {
      out = p;
      in = second;
      break;
    }
  }
  ASSERT_NE(in, nullptr);
  PlayerModel& leaving = *out;
  m.loose_ball(-4.0f, 3.0f * attack);
  tPaceMatch::place(leaving, -3.0f, 3.0f * attack);
  for (std::size_t i = 0; i < players.size(); ++i)
    if (players[i] != out)
      tPaceMatch::place(*players[i], 8.0f, (-6.0f + 3.0f * static_cast<float>(i)) * attack);
  m.opponents_at_their_goal();
  ov::ai::PlayerAgentAI& agent = *ov::ai::agent_of(leaving);
  agent.get_interchange_goal()->set_player_to_change(in);
  agent.set_next_goal_id(ov::ai::AG_INTERCHANGE);
  agent.set_accepts_goals(false);
  m.award_free_throw(Ogre::Vector2(-4.0f, 4.0f * attack));

  // Within a second someone who takes orders is on his way to the ball.
  PlayerModel* fetcher = nullptr;
  m.run_until(
      [&] {
        for (PlayerModel* p : m.field(*m.team)) {
          const ov::ai::PlayerAgentAI* a = ov::ai::agent_of(*p);
          if (p != &leaving && a && a->has_goal(ov::ai::AG_GETBALL)) fetcher = p;
        }
        return fetcher != nullptr || m.ball->get_ball_holder() != nullptr;
      },
      1.0f);
  EXPECT_NE(fetcher, nullptr) << "nobody went for the ball";
  const float seconds = m.free_throw_seconds(30.0f);
  EXPECT_LE(seconds, 8.0f) << "the free throw was taken after " << seconds << " s";
}

}  // namespace
