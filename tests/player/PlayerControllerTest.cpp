// Player controllers steer through commands raised in the game: a command
// due now is dispatched at once, a later one waits in the game's queue.

#include "PlayerTestSupport.h"

#include "player/PlayerController.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vtest;
using ov::PlayerController;
using ov::PlayerModel;

namespace {

// A player command of the kind the actions bring: sets the display state.
class ControllerMarkCommand : public ov::GameCommand {
 public:
  ControllerMarkCommand(PlayerModel* player, int marker, float delay)
      : GameCommand(player, delay), marker(marker) {}
  void Dispatch(ov::Model* model) override {
    if (auto* player = dynamic_cast<PlayerModel*>(model)) {
      player->set_state(marker);
      ++dispatched;
    }
  }
  int marker;
  static int dispatched;
};
int ControllerMarkCommand::dispatched = 0;

// Orders a mark every tick from its update, as a human controller steers.
class MarkingController : public PlayerController {
 public:
  using PlayerController::PlayerController;
  void update(float) override {
    if (PlayerModel* player = get_player()) order<ControllerMarkCommand>(player, 0.0f, ++marks);
  }
  int marks = 0;
};

class PlayerControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ControllerMarkCommand::dispatched = 0;
    game_ = new TeamGame(match_);
    player_ = game_->home->get_field_players()[0];
  }
  FakeTeamMatch match_;
  qapf::SmartPtr<TeamGame> game_;
  PlayerModel* player_ = nullptr;
};

}  // namespace

TEST_F(PlayerControllerTest, OrdersReachThePlayerThroughTheQueue) {
  qapf::SmartPtr<PlayerController> controller(new PlayerController(player_, nullptr));
  EXPECT_EQ(controller->get_player(), player_);

  // Due now: dispatched while it is raised.
  EXPECT_TRUE(controller->order<ControllerMarkCommand>(player_, 0.0f, 7));
  EXPECT_EQ(player_->get_state(), 7);
  EXPECT_EQ(game_->get_queued_command_count(), 0u);

  // Due in 0.2 s (6 ticks): waits in the queue, then dispatched in its tick.
  EXPECT_TRUE(controller->order<ControllerMarkCommand>(player_, 0.2f, 9));
  EXPECT_EQ(game_->get_queued_command_count(), 1u);
  game_->run(5);
  EXPECT_EQ(player_->get_state(), 7);
  game_->run(1);
  EXPECT_EQ(player_->get_state(), 9);
  EXPECT_EQ(game_->get_queued_command_count(), 0u);
  EXPECT_EQ(ControllerMarkCommand::dispatched, 2);
}

TEST_F(PlayerControllerTest, TacticOrderGoesToThePlayersTeam) {
  qapf::SmartPtr<PlayerController> controller(new PlayerController(player_, nullptr));
  EXPECT_TRUE(controller->order_defense_tactic(ov::DT_3_2_1, 0.1f));
  EXPECT_EQ(game_->home->get_defense_tactic(), ov::DT_6_0);
  game_->run(3);
  EXPECT_EQ(game_->home->get_defense_tactic(), ov::DT_3_2_1);
  EXPECT_EQ(game_->visitor->get_defense_tactic(), ov::DT_6_0);
  ASSERT_EQ(match_.tactic_changes.size(), 1u);
  EXPECT_EQ(match_.tactic_changes[0], game_->home.get());

  // Without a team (a player of the class registry) nothing is raised.
  qapf::SmartPtr<PlayerModel> loner = game_->create_model<PlayerModel>();
  qapf::SmartPtr<PlayerController> lonely(new PlayerController(loner, nullptr));
  EXPECT_FALSE(lonely->order_defense_tactic(ov::DT_5_1));
}

TEST_F(PlayerControllerTest, ControllerOrdersInItsTickAreDispatchedInThatTick) {
  qapf::SmartPtr<MarkingController> controller(new MarkingController(player_, nullptr));
  player_->add_controller(controller, false);
  game_->run(1);
  EXPECT_EQ(player_->get_state(), 1);
  game_->run(2);
  EXPECT_EQ(player_->get_state(), 3);
  EXPECT_EQ(ControllerMarkCommand::dispatched, 3);
}

TEST_F(PlayerControllerTest, OnlyPlayersCanBeControlled) {
  qapf::SmartPtr<PlayerController> controller(new PlayerController(game_->ball, nullptr));
  EXPECT_EQ(controller->get_player(), nullptr);
  EXPECT_EQ(controller->get_model(), nullptr);
  controller->set_model(player_, true);
  EXPECT_EQ(controller->get_player(), player_);
  controller->set_model(game_->home, true);
  EXPECT_EQ(controller->get_player(), nullptr);
  EXPECT_FALSE(controller->order_defense_tactic(ov::DT_5_1));
}

TEST_F(PlayerControllerTest, ControllersJoinAndLeaveTheAIsViewSpace) {
  ov::ai::ModelListenerRegistrar view_space;
  {
    qapf::SmartPtr<PlayerController> controller(new PlayerController(player_, &view_space));
    ASSERT_EQ(view_space.get_listeners().size(), 1u);
    try {
      view_space.add_listener(controller.get());
      FAIL();
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "GenericListenerRegistrar: A listener is about to be added twice!");
    }
  }
  EXPECT_TRUE(view_space.get_listeners().empty());
  view_space.remove_listener(nullptr);  // absent: nothing happens
}
