#pragma once
// A headless scene of two teams shared by the simulation tests and
// benchmarks: a game with the stadium (court from the staged "test.sit"),
// a ball, the home and the visitor team of the staged team database on
// their formations, and optionally the players' bodies for ball contacts;
// a small stand-in for the match that the teams and players ask about.
// Runs from the staged game folder.

#include "ball/BallModel.h"
#include "data/DataFile.h"
#include "data/FormationGenerator.h"
#include "data/TeamDatabase.h"
#include "engine/BasicGame.h"
#include "engine/Field.h"
#include "game/HeadlessOgre.h"
#include "game/MatchBuilder.h"
#include "movement/MovementParametrics.h"
#include "player/PlayerBallCollisionModel.h"
#include "player/PlayerModel.h"
#include "player/StadiumModel.h"
#include "player/TeamMatch.h"
#include "player/TeamModel.h"

#include "protofileformats.pb.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace scene {

// OgreMain without a render system, for the whole process.
inline void start_headless_ogre(const std::string& stage_dir = ".") {
  ov::sb::start_headless_ogre(stage_dir);
}

// What the teams and players ask of a match.
class FakeTeamMatch : public ov::ITeamMatch {
 public:
  // Room for the ball's holders of a long scene, so that a tick allocates nothing.
  FakeTeamMatch() { holders.reserve(4096); }
  void on_get_ball(ov::BallCollector* collector) override { holders.push_back(collector); }
  ov::eMatchStateId get_current_state_id() const override { return state; }
  ov::eMatchStateId get_requested_state_id() const override { return requested; }
  void request_state(ov::eMatchStateId s) override { requested = s; }
  void set_standard_situation_team(ov::IBallTeam* team) override { standard_team = team; }
  void set_throwin_spot(const Ogre::Vector2& spot) override { throwin_spot = spot; }
  ov::Field* get_field() const override { return field; }
  ov::TeamModel* get_home_team() const override { return home; }
  ov::TeamModel* get_visitor_team() const override { return visitor; }
  ov::IBallTeam* get_standard_situation_team() const override { return standard_team; }
  bool is_serving_time_penalty(const ov::PlayerModel& player) const override {
    return std::find(penalised.begin(), penalised.end(), &player) != penalised.end();
  }
  int count_time_penalties(const ov::TeamModel& team) const override {
    int n = 0;
    for (const ov::PlayerModel* p : penalised) n += p->get_team() == &team ? 1 : 0;
    return n;
  }
  void on_defense_tactic_changed(ov::TeamModel& team) override { tactic_changes.push_back(&team); }
  void reset_passive_timer(ov::TeamModel& team) override { passive_resets.push_back(&team); }
  float get_passive_time_left() const override { return passive_left; }
  float get_passive_play_time() const override { return passive_full; }
  void set_free_throw(const Ogre::Vector2& spot, bool passive) override {
    free_throw_spot = spot;
    passive_award = passive;
  }

  ov::eMatchStateId state = ov::MS_PLAYING;
  ov::eMatchStateId requested = ov::MS_PLAYING;
  ov::IBallTeam* standard_team = nullptr;
  Ogre::Vector2 throwin_spot = Ogre::Vector2::ZERO;
  Ogre::Vector2 free_throw_spot = Ogre::Vector2::ZERO;
  bool passive_award = false;
  // Half-way through the passive-play count: no fast break, no late attack.
  float passive_left = 15.0f;
  float passive_full = 25.0f;
  ov::Field* field = nullptr;
  ov::TeamModel* home = nullptr;
  ov::TeamModel* visitor = nullptr;
  std::vector<const ov::PlayerModel*> penalised;
  std::vector<ov::TeamModel*> tactic_changes;
  std::vector<ov::TeamModel*> passive_resets;
  std::vector<ov::BallCollector*> holders;
};

// The builder of the scenes' matches, with the staged team database and
// formation presets, made on first use.
inline const ov::sb::MatchBuilder& builder() {
  static const ov::sb::MatchBuilder built;
  return built;
}

struct tSquads {
  const ov::db::TeamDatabase& database;
  const proto::FormationList& formations;
};

inline tSquads squads() {
  return {builder().get_database(), builder().get_formations()};
}

inline const proto::Formation* find_formation(const proto::FormationList& list,
                                              const std::string& name, bool attack) {
  return ov::sb::find_formation(list, name, attack);
}

// The team's default line-up with the defence preset.
inline ov::MetaTeamFormation make_line_up(const ov::db::TeamEntry& team,
                                          const std::string& defence) {
  return builder().make_line_up(team, defence);
}

struct tTeamGameSetup {
  std::string home = "GER";
  std::string visitor = "FRA";
  std::string home_defence = "6:0";
  std::string visitor_defence = "6:0";
  // A squad of the test's own for the visitors instead of the database's.
  const ov::db::TeamEntry* visitor_entry = nullptr;
  // The players' bodies deflect the free ball.
  bool bodies = false;
  unsigned seed = 5489;
  ov::IAgentFactory* agents = nullptr;
  // Motion data for animated bodies (null: the players glide).
  const ov::movement::tMovementParametrics* motion = nullptr;
};

class TeamGame : public ov::BasicGame {
 public:
  TeamGame(FakeTeamMatch& match, const tTeamGameSetup& setup = tTeamGameSetup()) {
    set_seconds_per_tick(1.0f / 30.0f);
    initialize({{"seed", std::to_string(setup.seed)}});
    stadium = create_model<ov::StadiumModel>(0);
    field = stadium->get_field();
    match.field = field;
    ball = create_model<ov::BallModel>(static_cast<ov::IBallMatch*>(&match));
    home = make_team(match, setup.home, setup.home_defence, ov::FS_LEFT, true, setup.agents,
                     setup.motion);
    visitor = make_team(match, setup.visitor, setup.visitor_defence, ov::FS_RIGHT, false,
                        setup.agents, setup.motion, setup.visitor_entry);
    home->set_enemy_team(visitor.get());
    visitor->set_enemy_team(home.get());
    match.home = home.get();
    match.visitor = visitor.get();
    if (setup.bodies) contacts = ov::create_player_ball_collision_model(this);
    register_collidables();
  }

  ov::BallModel* get_ball() override { return ball.get(); }

  void run(int ticks) {
    for (int i = 0; i < ticks; ++i) update(get_seconds_per_tick());
  }

  // Brings the team's field players on court at their attack positions.
  void take_the_field(ov::TeamModel& team) {
    for (ov::PlayerModel* p : team.get_field_players()) {
      const Ogre::Vector2 at =
          team.get_formation_position(*p, ov::TeamModel::FK_ATTACK).position_2d;
      p->set_position(Ogre::Vector3(at.x, 0.0f, at.y));
      team.put_on_field(*p);
    }
  }

  qapf::SmartPtr<ov::StadiumModel> stadium;
  ov::Field* field = nullptr;
  qapf::SmartPtr<ov::BallModel> ball;
  qapf::SmartPtr<ov::TeamModel> home;
  qapf::SmartPtr<ov::TeamModel> visitor;
  qapf::SmartPtr<ov::PlayerBallCollisionModel> contacts;

 private:
  qapf::SmartPtr<ov::TeamModel> make_team(FakeTeamMatch& match, const std::string& code,
                                          const std::string& defence, ov::eFieldSide side,
                                          bool is_home, ov::IAgentFactory* agents,
                                          const ov::movement::tMovementParametrics* motion,
                                          const ov::db::TeamEntry* own = nullptr) {
    const ov::db::TeamEntry* entry = own ? own : squads().database.get_team(code);
    if (!entry) throw std::runtime_error("no team " + code + " in data/teams.db");
    ov::tTeamModelSetup setup;
    setup.formation_list = &squads().formations;
    setup.team_entry = entry;
    setup.line_up = make_line_up(*entry, defence);
    setup.ball = ball.get();
    setup.side = side;
    setup.match = &match;
    setup.home = is_home;
    setup.agents = agents;
    qapf::SmartPtr<ov::TeamModel> team = create_model<ov::TeamModel>(setup, motion);
    team->setup_players();
    return team;
  }
};

// Both teams on court, every field player running or sprinting to a spot
// drawn every 40 ticks, a free ball shot across them every 25 ticks from a
// drawn spot at a drawn player's chest; every draw from the game's
// generator, the match kept in the Playing state. No AI.
class Scrimmage {
 public:
  Scrimmage(TeamGame& game, FakeTeamMatch& match) : game_(game), match_(match) {
    for (ov::TeamModel* team : {game.home.get(), game.visitor.get()}) {
      game.take_the_field(*team);
      for (ov::PlayerModel* p : team->get_players())
        if (p->get_presence() == ov::PlayerModel::PRESENCE_ON_COURT) players_.push_back(p);
    }
  }

  void tick() {
    ov::BallModel& ball = *game_.ball;
    match_.state = ov::MS_PLAYING;
    match_.requested = ov::MS_PLAYING;
    match_.standard_team = nullptr;
    if (ticks_ % 40 == 0)
      for (ov::PlayerModel* p : players_) {
        if (p->is_keeper()) continue;
        const Ogre::Vector3 spot(ball.random_range(-9.5f, 9.5f), 0.0f,
                                 ball.random_range(-18.0f, 18.0f));
        const int locomotion =
            ball.random(0, 3) == 0 ? ov::movement::MLT_SPRINT : ov::movement::MLT_RUN;
        p->get_motion().move_to(qomgal::tTransform(spot, Ogre::Quaternion::IDENTITY), locomotion,
                                false);
      }
    if (ticks_ % 25 == 0) {
      ov::PlayerModel& target = *players_[static_cast<std::size_t>(
          ball.random(0, static_cast<int>(players_.size()) - 1))];
      const Ogre::Vector3 from(ball.random_range(-9.0f, 9.0f), ball.random_range(0.5f, 2.0f),
                               ball.random_range(-18.0f, 18.0f));
      const Ogre::Vector3 aim = target.get_position() + Ogre::Vector3(0.0f, 1.2f, 0.0f);
      Ogre::Vector3 way = aim - from;
      if (way.squaredLength() < 1.0f) way = Ogre::Vector3(1.0f, 0.0f, 0.0f);
      way.normalise();
      ball.set_ball_holder(nullptr);
      ball.set_ball_owner(nullptr);
      ball.set_position(from);
      ball.set_velocity(way * ball.random_range(15.0f, 30.0f));
    }
    game_.update(game_.get_seconds_per_tick());
    ++ticks_;
  }

  const std::vector<ov::PlayerModel*>& get_players() const { return players_; }

 private:
  TeamGame& game_;
  FakeTeamMatch& match_;
  std::vector<ov::PlayerModel*> players_;
  int ticks_ = 0;
};

}  // namespace scene
