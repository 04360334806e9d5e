// The AI's view space: attached to a game it gives the ball, the players
// and the teams one bridge view each and nothing else a view; the bridges
// pass a new ball holder, a player's adopted state and a team's switch on
// to every listener in registration order, and nothing else.

#include "PlayerTestSupport.h"
#include "ai/AIViewSpace.h"
#include "ball/BallModel.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace vtest;
using ov::PlayerModel;
using ov::TeamModel;

namespace {

// One logged notification. The subject is kept as an untyped address, so equality means the same
// object, not an equal one.
struct tHeard {
  int listener;
  std::string what;
  const void* who;
  int state;
  bool operator==(const tHeard& o) const {
    return listener == o.listener && what == o.what && who == o.who && state == o.state;
  }
};

class RecordingListener : public ov::ai::ModelListener {
 public:
  // Listeners given the same log append to one sequence, which makes the order between them
  // checkable. The log is held by reference and must outlive them.
  RecordingListener(int id, std::vector<tHeard>& log) : id_(id), log_(log) {}
  void on_ball_holder_changed(ov::BallCollector* holder) override {
    // A holder change carries no state, so -1 fills the field.
    log_.push_back({id_, "holder", holder, -1});
  }
  void on_team_member_state_changed(ov::TeamMember* member, ov::eTeamState state) override {
    log_.push_back({id_, "member", member, state});
  }
  void on_team_state_changed(TeamModel* team, ov::eTeamState state) override {
    log_.push_back({id_, "team", team, state});
  }

 private:
  int id_;
  std::vector<tHeard>& log_;
};

// Members are built in declaration order: the match first, because the game's constructor takes
// it, then the game and the space.
struct tViewScene {
  tViewScene() : game(new TeamGame(match)), space(new ov::ai::AIViewSpace()) {
    game->take_the_field(*game->home);
    EXPECT_TRUE(game->attach_view_space(space.get()));
  }
  // Runs before any member is destroyed, so the game and the space are both still alive when they
  // are separated.
  ~tViewScene() { game->detach_view_space(space.get()); }
  FakeTeamMatch match;
  qapf::SmartPtr<TeamGame> game;
  qapf::SmartPtr<ov::ai::AIViewSpace> space;
};

TEST(AIViewSpace, BridgesForBallPlayersAndTeamsOnly) {
  tViewScene scene;
  int bridged = 0, players = 0;
  for (const auto& model : scene.game->get_models()) {
    const std::type_info& type = typeid(*model);
    // typeid compares the exact dynamic type, so a model merely derived from one of these three
    // counts as one that must have no view.
    const bool wanted =
        type == typeid(ov::BallModel) || type == typeid(PlayerModel) || type == typeid(TeamModel);
    qapf::GenericView* view = scene.space->find_view(model.get());
    EXPECT_EQ(view != nullptr, wanted) << type.name();
    if (!view) continue;
    ++bridged;
    players += type == typeid(PlayerModel) ? 1 : 0;
    EXPECT_EQ(view->get_model(), model.get());
    const bool right_kind =
        type == typeid(ov::BallModel) ? dynamic_cast<ov::ai::AIBallView*>(view) != nullptr
        : type == typeid(PlayerModel) ? dynamic_cast<ov::ai::AIPlayerModelView*>(view) != nullptr
                                      : dynamic_cast<ov::ai::AITeamModelView*>(view) != nullptr;
    EXPECT_TRUE(right_kind) << type.name();
  }
  const std::size_t all_players =
      scene.game->home->get_players().size() + scene.game->visitor->get_players().size();
  EXPECT_EQ(players, static_cast<int>(all_players));
  // The 3 stands for one ball and two teams.
  EXPECT_EQ(bridged, players + 3);
  // Without models of other kinds in the game, the check that they get no view would pass without
  // testing anything.
  EXPECT_GT(scene.game->get_models().size(), static_cast<std::size_t>(bridged)) << "others exist";
}

TEST(AIViewSpace, RelaysThePickedNotificationsInRegistrationOrder) {
  tViewScene scene;
  std::vector<tHeard> log;
  RecordingListener first(1, log), second(2, log);
  scene.space->add_listener(&first);
  scene.space->add_listener(&second);
  // A second registration of the same listener must throw. The exact two-entry log below also
  // shows that it left no duplicate behind.
  EXPECT_THROW(scene.space->add_listener(&first), std::logic_error);

  ov::BallModel& ball = *scene.game->ball;
  TeamModel& home = *scene.game->home;
  PlayerModel& p = *home.get_field_players().at(0);

  ball.set_ball_holder(&p);
  EXPECT_EQ(log, (std::vector<tHeard>{{1, "holder", &p, -1}, {2, "holder", &p, -1}}));
  log.clear();
  ball.set_ball_holder(nullptr);
  ball.set_ball_owner(nullptr);
  p.set_highlight(true, 1.0f);
  EXPECT_TRUE(log.empty()) << "a cleared holder and other records reach nobody";

  // Picks a state that differs from the current one, so the call below is a real switch.
  const ov::eTeamState other =
      home.get_actual_state() == ov::TS_ATTACK ? ov::TS_DEFEND : ov::TS_ATTACK;
  home.set_team_state(other);
  // Stops the test here if nothing was logged, since front() on an empty vector is undefined.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), (tHeard{1, "team", &home, other}));
  EXPECT_EQ(log.at(1), (tHeard{2, "team", &home, other}));
  log.clear();
  // At most 300 steps of 0.1, so 30 seconds of switch time. The loop ends on adoption, and only
  // this player is advanced, so the log should hold his change alone.
  for (int i = 0; i < 300 && p.get_adopted_team_state() != other; ++i) p.update_team_switch(0.1f);
  ASSERT_EQ(p.get_adopted_team_state(), other);
  // The listener logged a TeamMember pointer. Converting to that base first gives the same address
  // even if the base does not sit at the start of PlayerModel.
  const ov::TeamMember* member = &p;
  EXPECT_EQ(log, (std::vector<tHeard>{{1, "member", member, other}, {2, "member", member, other}}));

  log.clear();
  scene.space->remove_listener(&first);
  ball.set_ball_holder(&p);
  EXPECT_EQ(log, (std::vector<tHeard>{{2, "holder", &p, -1}}));
  // Locals die in reverse order, listeners before the scene, so the space must drop this pointer
  // before it dangles.
  scene.space->remove_listener(&second);
}

}  // namespace
