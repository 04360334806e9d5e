#pragma once
// A headless ball scene shared by the simulation tests and benchmarks: a game
// with the court, both goals and a ball, and small stand-ins for the match,
// the teams and the players that the ball asks about.

#include "ball/BallCollector.h"
#include "ball/BallModel.h"
#include "engine/BasicGame.h"
#include "engine/Field.h"

#include "protofileformats.pb.h"

#include <string>
#include <vector>

namespace scene {

class FakeTeam : public ov::IBallTeam {
 public:
  explicit FakeTeam(ov::eFieldSide side) : side(side) {}
  ov::eFieldSide get_side() const override { return side; }
  ov::IBallTeam* get_enemy_team() const override { return enemy; }
  ov::eFieldSide side;
  FakeTeam* enemy = nullptr;
};

// A player that holds the ball at its own position.
class FakePlayer : public ov::BallCollector, public ov::IBallPlayer {
 public:
  FakePlayer(qapf::Environment* game, ov::BallModel* ball, FakeTeam* team, bool keeper)
      : BallCollector(game, ball), team(team), keeper(keeper) {}
  ov::IBallTeam* get_team() const override { return team; }
  bool is_keeper() const override { return keeper; }
  bool is_field_player() const override { return !keeper; }
  void on_got_ball() override { ++got; }
  void on_lost_ball() override { ++lost; }
  FakeTeam* team;
  bool keeper;
  int got = 0;
  int lost = 0;
};

class FakeMatch : public ov::IBallMatch {
 public:
  void on_get_ball(ov::BallCollector* collector) override { holders.push_back(collector); }
  ov::eMatchStateId get_current_state_id() const override { return state; }
  ov::eMatchStateId get_requested_state_id() const override { return requested; }
  void request_state(ov::eMatchStateId s) override { requested = s; }
  void set_standard_situation_team(ov::IBallTeam* team) override { standard_team = team; }
  void set_throwin_spot(const Ogre::Vector2& spot) override { throwin_spot = spot; }
  ov::Field* get_field() const override { return field; }

  ov::eMatchStateId state = ov::MS_PLAYING;
  ov::eMatchStateId requested = ov::MS_PLAYING;
  ov::IBallTeam* standard_team = nullptr;
  Ogre::Vector2 throwin_spot = Ogre::Vector2::ZERO;
  ov::Field* field = nullptr;
  std::vector<ov::BallCollector*> holders;
};

// A game with the court (from the staged "test.sit"), its goals and a ball,
// without players' bodies.
class BallGame : public ov::BasicGame {
 public:
  explicit BallGame(FakeMatch* match, unsigned seed = 5489) {
    set_seconds_per_tick(1.0f / 30.0f);
    initialize({{"seed", std::to_string(seed)}});
    field = create_model<ov::Field>(ov::Field::read_layout("test.sit"), 0);
    ball = create_model<ov::BallModel>(static_cast<ov::IBallMatch*>(match));
    if (match) match->field = field.get();
    register_collidables();
  }
  void run(int ticks) {
    for (int i = 0; i < ticks; ++i) update(get_seconds_per_tick());
  }
  qapf::SmartPtr<ov::Field> field;
  qapf::SmartPtr<ov::BallModel> ball;
};

// Throws the free ball from `from` towards `to` with the given speed.
inline void throw_ball(ov::BallModel& ball, const Ogre::Vector3& from, const Ogre::Vector3& to,
                       float speed) {
  ball.set_position(from);
  ov::tThrowToParameter p;
  p.target = to;
  p.velocity = speed;
  ball.throw_to(p, true);
}

}  // namespace scene
