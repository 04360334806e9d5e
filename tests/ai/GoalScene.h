#pragma once
// Both teams on court at their attack positions, for driving one agent goal
// by hand: the goal's update runs first in each tick, as the player's agent
// runs it, then the game's tick.

#include "PlayerTestSupport.h"

#include "ai/Goal.h"
#include "ball/BallModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"

#include <cstdint>

namespace vtest {

struct tGoalRun {
  std::int32_t result = ov::ai::GOAL_RUNNING;
  int ticks = 0;  // updates until the result (or the limit)
};

class GoalScene {
 public:
  static constexpr float DT = 1.0f / 30.0f;

  explicit GoalScene(const tTeamGameSetup& setup = tTeamGameSetup()) { start(setup); }
  // With bodies animated from the staged motion data (their clips throw
  // and grab the ball), or gliding stand-ins.
  explicit GoalScene(bool animated) {
    tTeamGameSetup setup;
    if (animated) setup.motion = &animated_bodies();
    start(setup);
  }

  void start(const tTeamGameSetup& setup) {
    game = new TeamGame(match, setup);
    game->take_the_field(*game->home);
    game->take_the_field(*game->visitor);
    game->run(1);
  }

  ov::TeamModel& home() { return *game->home; }
  ov::TeamModel& visitor() { return *game->visitor; }
  ov::BallModel& ball() { return *game->ball; }
  // The home field player on the formation position.
  ov::PlayerModel& home_player(proto::ePosition id) {
    return *home().get_formation()->get_position(id).actual;
  }
  void place(ov::PlayerModel& p, float x, float z) { p.set_position(Ogre::Vector3(x, 0.0f, z)); }
  // The ball lies still at (x, z), nobody holds it.
  void free_ball(float x, float z, const Ogre::Vector3& velocity = Ogre::Vector3::ZERO) {
    ball().set_ball_holder(nullptr);
    ball().set_ball_owner(nullptr);
    ball().set_position(Ogre::Vector3(x, 0.11f, z));
    ball().set_velocity(velocity);
  }
  void give_ball(ov::PlayerModel& p) { ball().set_ball_holder(&p); }

  // One tick with the goal's update first; its result.
  std::int32_t step(ov::ai::Goal& goal) {
    const std::int32_t r = goal.update(DT);
    game->update(DT);
    return r;
  }
  // Ticks until the goal reports a result other than running, or the limit.
  tGoalRun run(ov::ai::Goal& goal, int limit) {
    tGoalRun out;
    for (out.ticks = 1; out.ticks <= limit; ++out.ticks) {
      out.result = step(goal);
      if (out.result != ov::ai::GOAL_RUNNING) return out;
    }
    out.ticks = limit;
    return out;
  }

  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game;
};

}  // namespace vtest
