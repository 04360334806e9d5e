// Every situation of the generated tactical data in a real headless match:
// the attacking team's players stand in the situation's zones, its team AI
// hands over to the tactical moves, the situation and move of the row start,
// and the move runs until the shooter's ball leaves him towards the attacked
// goal from inside the long-throw limit. Each row is played by the home team
// and by the visitor, who attack in opposite directions.
#include "ai/AgentFactory.h"
#include "ai/AttackTeamGoals.h"
#include "ai/Situation.h"
#include "ai/SituationData.h"
#include "ai/SituationInterpreter.h"
#include "ai/TacticalMove.h"
#include "ai/TeamAI.h"
#include "movement/MovementParametrics.h"
#include "player/Action.h"
#include "player/TacticalPlayer.h"

#include "LogCapture.h"
#include "MatchScene.h"

#include "protofileformats.pb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace ov::ai;

constexpr float FAR_THROW_LIMIT = 11.5f;  // shots from farther always fail at the top level
constexpr int ATTEMPTS = 40;              // hand-overs until the row's move is drawn
constexpr int SHOT_TICKS = 30 * 20;

// The computer's team AI for one side only: the other team stands still
// (its keeper still saves), so nothing but the move decides the play.
class OneSidedAgents : public ov::IAgentFactory {
 public:
  explicit OneSidedAgents(ov::eFieldSide side) : side_(side) {}
  std::unique_ptr<ov::IPlayerAgent> create_player_agent(ov::PlayerModel& player) override {
    return ai_.create_player_agent(player);
  }
  std::unique_ptr<ov::ITeamAI> create_team_ai(ov::TeamModel& team) override {
    return team.get_side() == side_ ? ai_.create_team_ai(team) : nullptr;
  }

 private:
  AgentFactory ai_;
  ov::eFieldSide side_;
};

const ov::movement::tMovementParametrics& motion_data() {
  static const std::unique_ptr<ov::movement::tMovementParametrics> data =
      ov::movement::load_movement_parametrics();
  return *data;
}

enum eWho { HOLDER, PIVOT, MATE };
struct tSpot {
  eWho who;
  int zone;  // the player stands on the zone's centre
};
struct tRow {
  const char* situation;
  const char* move;
  std::vector<tSpot> spots;  // everybody else stands in the own half
};

// Zones (data frame): 3/13 right wing, 12/22 left wing, 17 the outer band's
// middle, 23/24/25 left, centre and right back court, 26 the deep court.
const std::vector<tRow>& rows() {
  static const std::vector<tRow> table = {
      {"Angriff", "Durchbruch Mitte", {{HOLDER, 26}}},
      {"Angriff", "Durchbruch halblinks", {{HOLDER, 26}}},
      {"Angriff", "Durchbruch halbrechts", {{HOLDER, 26}}},
      {"Rueckraumwurf links", "Anspiel RL", {{HOLDER, 24}, {MATE, 23}}},
      {"Rueckraumwurf links", "Selbst", {{HOLDER, 24}, {MATE, 23}}},
      {"Rueckraumwurf rechts", "Anspiel RR", {{HOLDER, 24}, {MATE, 25}}},
      {"Rueckraumwurf rechts", "Selbst", {{HOLDER, 24}, {MATE, 25}}},
      {"Kreisanspiel", "Anspiel", {{HOLDER, 24}, {PIVOT, 17}}},
      {"Kreisanspiel", "Wurf ueber Sperre", {{HOLDER, 24}, {PIVOT, 17}}},
      {"Aussenwurf links", "Fluegelanspiel", {{HOLDER, 23}, {MATE, 22}}},
      {"Aussenwurf rechts", "Fluegelanspiel", {{HOLDER, 25}, {MATE, 13}}},
      {"Kreuzen", "Kreuzen links", {{HOLDER, 24}, {MATE, 23}, {MATE, 25}}},
      {"Kreuzen", "Kreuzen rechts", {{HOLDER, 24}, {MATE, 23}, {MATE, 25}}},
  };
  return table;
}

// The key of the role whose chain ends with the throw in the data's move.
std::string shooter_key(const proto::nDataModel& data, const tRow& row) {
  for (const auto& s : data.situations()) {
    if (s.name() != row.situation) continue;
    for (const auto& move : s.moves()) {
      if (move.name() != row.move) continue;
      for (const auto& chain : move.agent_orders())
        if (chain.orders_size() > 0 && chain.orders(chain.orders_size() - 1).name() == "ThrowBall")
          return chain.bound_role_name();
    }
  }
  return std::string();
}

class TacticalSituationsTest : public ::testing::TestWithParam<bool> {
 protected:
  // The home team (left side) attacks in the first half, the visitor in
  // the other direction.
  void SetUp() override {
    const bool home = GetParam();
    agents_ = std::make_unique<OneSidedAgents>(home ? ov::FS_LEFT : ov::FS_RIGHT);
    scene::tMatchGameSetup setup;
    setup.half_time_length = 600;
    setup.passive_play = false;
    setup.services.agents = agents_.get();
    // The players' animated bodies: a throw leaves the hand at its clip's
    // release.
    scene::start_headless_ogre(".");
    setup.services.motion_parameters = &motion_data();
    game_ = scene::make_match_game(setup);
    director_ = std::make_unique<scene::MatchDirector>(*game_);
    ASSERT_TRUE(director_->run_until_state(ov::MS_PLAYING, 30 * 60));
    ov::MatchModel& match = director_->match();
    team_ = home ? match.get_home_team() : match.get_visitor_team();
    ai_ = team_ai_of(*team_);
    ASSERT_NE(ai_, nullptr);
    goal_ = dynamic_cast<ExecuteMoveGoal*>(ai_->get_goal(TG_EXECUTE_MOVE));
    ASSERT_NE(goal_, nullptr);
    ASSERT_NE(goal_->get_interpreter(), nullptr) << "the match's situations were not built";
    goal_->set_strict(true);
    // The data frame attacks the goal at z = +20.
    mirrored_ = team_->get_enemy_goal()->get_position_2d().y < 0.0f;
  }

  Ogre::Vector2 to_court(const Ogre::Vector2& p) const { return mirrored_ ? -p : p; }

  void put(ov::PlayerModel& p, const Ogre::Vector2& data_point) {
    const Ogre::Vector2 at = to_court(data_point);
    p.set_position(Ogre::Vector3(at.x, 0.0f, at.y));
  }

  // The row's players on their zones, the others in the own half, the
  // defenders out of the way; the holder gets the ball and the team AI
  // hands over to the tactical moves.
  void stage(const tRow& row) {
    ov::MatchModel& match = director_->match();
    std::vector<ov::PlayerModel*> mates;
    ov::PlayerModel* pivot = nullptr;
    for (ov::PlayerModel* p : team_->get_field_players()) {
      if (p->get_presence() != ov::PlayerModel::PRESENCE_ON_COURT) continue;
      if (team_->get_formation_position(*p, ov::TeamModel::FK_ATTACK).identifier == proto::KM)
        pivot = p;
      else
        mates.push_back(p);
    }
    ASSERT_NE(pivot, nullptr);
    ASSERT_GE(mates.size(), 4u);
    float x = -7.5f;
    for (ov::PlayerModel* p : team_->get_field_players()) put(*p, Ogre::Vector2(x += 2.5f, -8.0f));
    x = -7.5f;
    for (ov::PlayerModel* p : team_->get_enemy_team()->get_field_players())
      put(*p, Ogre::Vector2(x += 2.5f, -14.0f));

    std::size_t next_mate = 1;
    ov::bind::ITacticalMatch& court = match.get_tactical_match();
    for (const tSpot& spot : row.spots) {
      ov::PlayerModel* p = spot.who == HOLDER  ? mates[0]
                           : spot.who == PIVOT ? pivot
                                               : mates[next_mate++];
      put(*p, court.get_zone_centre(spot.zone));
      if (spot.who == HOLDER) holder_ = p;
    }
    match.set_standard_situation_team(team_);
    match.drop_standard_team();
    // Late in the attack, when the shooting situations are valid.
    ov::tMatchStatus status = match.get_status();
    status.passive_time_left = 4.0f;
    match.set_status(status);
    director_->ball().set_ball_holder(holder_);
    ai_->reset_agents();
    ai_->set_next_goal_id(TG_EXECUTE_MOVE);
  }

  bool tick() {
    try {
      director_->tick();
      return true;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the tick raised: " << e.what();
      return false;
    }
  }

  std::unique_ptr<OneSidedAgents> agents_;
  qapf::SmartPtr<ov::sb::SandboxGame> game_;
  std::unique_ptr<scene::MatchDirector> director_;
  ov::TeamModel* team_ = nullptr;
  TeamAI* ai_ = nullptr;
  ExecuteMoveGoal* goal_ = nullptr;
  ov::PlayerModel* holder_ = nullptr;
  bool mirrored_ = false;
};

TEST_P(TacticalSituationsTest, EachSituationStartsItsMovesAndEndsInAShotAtGoal) {
  ov::MatchModel& match = director_->match();
  ov::BallModel& ball = director_->ball();
  const Ogre::Vector2 goal = team_->get_enemy_goal()->get_position_2d();
  for (const tRow& row : rows()) {
    SCOPED_TRACE(std::string(row.situation) + " / " + row.move);
    const std::string key = shooter_key(match.get_situations(), row);
    ASSERT_FALSE(key.empty()) << "no such move with a shot in the data";

    // Hand over until the interpreter draws the row's move.
    SituationInterpreter& interpreter = *goal_->get_interpreter();
    TacticalMove* move = nullptr;
    for (int attempt = 0; attempt < ATTEMPTS && !move; ++attempt) {
      stage(row);
      ASSERT_EQ(match.get_current_state_id(), ov::MS_PLAYING);
      ASSERT_TRUE(tick());
      ASSERT_EQ(ai_->get_current_goal_id(), TG_EXECUTE_MOVE);
      TacticalMove* running = interpreter.get_running_move();
      ASSERT_NE(running, nullptr) << "no move started";
      const std::string drawn = running->get_situation().get_name();
      ASSERT_EQ(drawn, row.situation);
      if (running->get_name() == row.move) {
        move = running;
      } else {
        goal_->terminate();
        goal_->activate();
      }
    }
    ASSERT_NE(move, nullptr) << "the move was not drawn in " << ATTEMPTS << " hand-overs";

    nBoundRole* role = move->get_situation().find_bound_role(key);
    ASSERT_NE(role, nullptr);
    ov::PlayerModel* shooter = ov::model_of(role->get_player());
    ASSERT_NE(shooter, nullptr);
    EXPECT_EQ(shooter == holder_, key.rfind("Ballfuehrer", 0) == 0) << key;

    bool shooter_held = false, released = false;
    Ogre::Vector2 from = Ogre::Vector2::ZERO;
    for (int t = 0; t < SHOT_TICKS && !released; ++t) {
      ASSERT_TRUE(tick());
      ASSERT_EQ(match.get_current_state_id(), ov::MS_PLAYING) << "after " << t << " ticks";
      if (ball.get_ball_holder() == shooter) {
        shooter_held = true;
        from = shooter->get_position_2d();
      } else if (shooter_held && !ball.get_ball_holder()) {
        released = ball.get_last_thrower() == shooter;
        ASSERT_TRUE(released) << "the ball left the shooter without his throw";
      }
    }
    ASSERT_TRUE(shooter_held) << "the shooter never had the ball";
    ASSERT_TRUE(released) << "no throw within " << SHOT_TICKS << " ticks";
    EXPECT_LT(from.distance(goal), FAR_THROW_LIMIT);
    const Ogre::Vector3 v = ball.get_velocity();
    const Ogre::Vector2 flight(v.x, v.z);
    EXPECT_GT(flight.normalisedCopy().dotProduct((goal - from).normalisedCopy()), 0.8f)
        << "the ball flies (" << v.x << ", " << v.z << ") from (" << from.x << ", " << from.y
        << ")";
    EXPECT_EQ(goal_->get_error_count(), 0);
    // Back to a fresh start for the next row.
    goal_->terminate();
    goal_->activate();
    if (match.get_current_state_id() != ov::MS_PLAYING) {
      ASSERT_TRUE(director_->run_until_state(ov::MS_PLAYING, 30 * 60));
    }
  }
}

// Without usable tactical data the computer teams play the goal code's
// game: the hand-over to the tactical moves completes at once, and nothing
// raises.
TEST(TacticalFallback, AMissingOrDamagedSituationFileLeavesTheGoalCodesPlay) {
  const std::string damaged =
      std::string(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : ".") + "/damaged.sit";
  {
    std::ofstream out(damaged, std::ios::binary);
    out << std::string("\x0a\x80\x80\x80\x80\x10", 6);
  }
  struct tCase {
    std::string file;
    std::string logged;
  };
  for (const tCase& c : {tCase{"data/no_such.sit", "is missing"}, tCase{damaged, "is damaged"}}) {
    SCOPED_TRACE(c.file);
    vtest::LogCapture log;
    AgentFactory agents;
    scene::start_headless_ogre(".");
    scene::tMatchGameSetup s;
    s.half_time_length = 600;
    s.services.agents = &agents;
    s.services.motion_parameters = &motion_data();
    qapf::SmartPtr<ov::sb::SandboxGame> game(new ov::sb::SandboxGame());
    game->set_seconds_per_tick(1.0f / 30.0f);
    game->match_setup = scene::make_match_setup(s);
    game->match_setup.situations = std::make_shared<const proto::nDataModel>(
        ov::ai::load_match_situations(c.file, "test.sit", nullptr));
    game->initialize({{"seed", "3"}});
    EXPECT_TRUE(log.contains(c.logged));
    ov::MatchModel& match = *game->get_match_model();
    int handed_over = 0;
    for (ov::TeamModel* team : {match.get_home_team(), match.get_visitor_team()}) {
      auto* goal = dynamic_cast<ExecuteMoveGoal*>(team_ai_of(*team)->get_goal(TG_EXECUTE_MOVE));
      ASSERT_NE(goal, nullptr);
      ASSERT_NE(goal->get_interpreter(), nullptr);
      EXPECT_TRUE(goal->get_interpreter()->get_situations().empty());
      goal->set_strict(true);
    }
    // Two minutes of the match: the build-up hands over and takes back.
    for (int t = 0; t < 30 * 120; ++t) {
      try {
        game->update(game->get_seconds_per_tick());
      } catch (const std::exception& e) {
        FAIL() << "the tick raised: " << e.what();
      }
      for (ov::TeamModel* team : {match.get_home_team(), match.get_visitor_team()})
        handed_over += team_ai_of(*team)->get_current_goal_id() == TG_EXECUTE_MOVE;
    }
    EXPECT_GT(handed_over, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, TacticalSituationsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Home") : std::string("Visitor");
                         });

}  // namespace
