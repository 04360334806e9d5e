#pragma once
// Shared pieces of the team-goal tests: agents for every player (and
// optionally the team AI), a recorder of the agent-goal parameters the team
// goals fill in, and a two-team scene with both teams on court.

#include "AgentTestSupport.h"
#include "TeamScene.h"
#include "ai/AgentOrders.h"
#include "ai/PlayerAgentAI.h"
#include "ai/TeamAI.h"

#include <map>
#include <memory>

namespace vtest {

// Keeps the last parameters given to each player's agent goals and hands
// them on to the goals themselves; the test's agent factory gives it to the
// teams (AIAgentFactory::goal_setup).
class RecordingSetup : public ov::ai::IAgentGoalSetup {
 public:
  struct tDefend {
    int index = -1;
    int count = -1;
    float ball_line_value = -1.0f;
  };
  struct tGetBall {
    bool ignore_goal_areas = false;
    bool allow_human = false;
  };
  struct tHold {
    ov::PlayerModel* enemy = nullptr;
    bool enemy_holds_ball = false;
  };

  RecordingSetup() : goals_(ov::ai::own_agent_goal_setup()) {}
  RecordingSetup(const RecordingSetup&) = delete;
  RecordingSetup& operator=(const RecordingSetup&) = delete;

  void move_to(ov::PlayerModel& p, const Ogre::Vector3& target) override { move[&p] = target; }
  void pass(ov::PlayerModel& p, const ov::ai::tPassOrder& order) override { passes[&p] = order; }
  void get_ball(ov::PlayerModel& p, bool ignore, bool allow) override {
    get_balls[&p] = {ignore, allow};
  }
  void defend(ov::PlayerModel& p, int index, int count, float value) override {
    defends[&p] = {index, count, value};
  }
  void hold_enemy(ov::PlayerModel& p, ov::PlayerModel* enemy, bool holds) override {
    holds_[&p] = {enemy, holds};
  }
  void intercept(ov::PlayerModel& p, const Ogre::Vector2& at) override { intercepts[&p] = at; }
  void leave_area(ov::PlayerModel& p, int area) override { areas[&p] = area; }

  std::map<ov::PlayerModel*, Ogre::Vector3> move;
  std::map<ov::PlayerModel*, ov::ai::tPassOrder> passes;
  std::map<ov::PlayerModel*, tGetBall> get_balls;
  std::map<ov::PlayerModel*, tDefend> defends;
  std::map<ov::PlayerModel*, tHold> holds_;
  std::map<ov::PlayerModel*, Ogre::Vector2> intercepts;
  std::map<ov::PlayerModel*, int> areas;

 private:
  ov::ai::IAgentGoalSetup& goals_;
};

inline ov::ai::PlayerAgentAI& agent(ov::PlayerModel& p) {
  return *ov::ai::agent_of(p);
}
inline std::int32_t next_goal(ov::PlayerModel& p) {
  return agent(p).get_next_goal_id();
}
// The agent takes up its next goal, as at its update.
inline void settle(ov::PlayerModel& p) {
  agent(p).update(0.0f);
}

// Both teams on court at their attack positions, every player with an
// agent, the match in open play, the ball free at the centre.
struct tTeamGoalScene {
  explicit tTeamGoalScene(bool team_ai = false) : factory(team_ai), game(match, make_setup()) {
    game.take_the_field(*game.home);
    game.take_the_field(*game.visitor);
    ball().set_position(Ogre::Vector3(0.0f, 0.1f, 0.0f));
    ball().set_velocity(Ogre::Vector3::ZERO);
  }

  scene::tTeamGameSetup make_setup() {
    factory.goal_setup = &setup;
    scene::tTeamGameSetup game_setup;
    game_setup.agents = &factory;
    return game_setup;
  }

  ov::TeamModel& home() { return *game.home; }
  ov::TeamModel& visitor() { return *game.visitor; }
  ov::BallModel& ball() { return *game.ball; }
  const ov::TeamModel::PlayerList& field(ov::TeamModel& team) { return team.get_field_players(); }
  // Puts the player at (x, z) on the floor.
  static void place(ov::PlayerModel& p, float x, float z) {
    p.set_position(Ogre::Vector3(x, 0.0f, z));
  }
  // Every field player of the team far off at the side line, out of the way.
  void park(ov::TeamModel& team) {
    float z = -12.0f;
    for (ov::PlayerModel* p : team.get_field_players()) {
      place(*p, 9.5f, z);
      z += 4.0f;
    }
  }

  AIAgentFactory factory;
  scene::FakeTeamMatch match;
  RecordingSetup setup;
  scene::TeamGame game;
};

}  // namespace vtest
