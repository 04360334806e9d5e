// The team member: goals and distances, and the delayed adoption of a new
// team state.

#include "PlayerTestSupport.h"

#include "engine/Goal.h"

#include <gtest/gtest.h>

using namespace vtest;
using ov::PlayerModel;

namespace {

// Puts the home team of a new game on court for each test and keeps the player on its KM position
// as the one under test. game_ is declared after match_ and so destroyed before it, which matters
// because the game works on match_ itself. player_ is a plain pointer and relies on game_ to keep
// the player alive.
class TeamMemberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = new TeamGame(match_);
    game_->take_the_field(*game_->home);
    player_ = game_->home->get_formation()->get_position(proto::KM).actual;
  }
  FakeTeamMatch match_;
  qapf::SmartPtr<TeamGame> game_;
  PlayerModel* player_ = nullptr;
};

std::optional<float> two_tenths(PlayerModel&, ov::eTeamState) {
  return 0.2f;
}

}  // namespace

TEST_F(TeamMemberTest, GoalsAndDistances) {
  // Home: defends the field's first goal (z = +20), attacks the second.
  EXPECT_EQ(player_->get_own_goal(), game_->field->get_first_goal());
  EXPECT_EQ(player_->get_enemy_goal(), game_->field->get_second_goal());
  PlayerModel& guest = *game_->visitor->get_keeper();
  EXPECT_EQ(guest.get_own_goal(), game_->field->get_second_goal());
  // 3 m to the side and 4 m before the goal at z = -20 make 5 m; the own goal at z = +20 is 36 m
  // away lengthwise, hence the length of (3, 36) below.
  player_->set_position(Ogre::Vector3(3.0f, 0.0f, -16.0f));
  game_->run(1);
  EXPECT_FLOAT_EQ(player_->get_distance_to_enemy_goal(), 5.0f);
  EXPECT_FLOAT_EQ(player_->get_distance_to_own_goal(), Ogre::Vector2(3.0f, 36.0f).length());

  // Overrides win.
  game_->home->set_goal_overrides(game_->field->get_second_goal(), game_->field->get_first_goal());
  EXPECT_EQ(player_->get_own_goal(), game_->field->get_second_goal());

  // Without team or match: no goals, no distances.
  qapf::SmartPtr<PlayerModel> loner = game_->create_model<PlayerModel>();
  EXPECT_EQ(loner->get_own_goal(), nullptr);
  EXPECT_EQ(loner->get_enemy_goal(), nullptr);
  EXPECT_EQ(loner->get_distance_to_enemy_goal(), 0.0f);
}

TEST_F(TeamMemberTest, PlayerOnCourtTakesTheStateAfterHisReactionTime) {
  // The second of the three scripts supplies the reaction time, here 0.2 s.
  ScopedScriptCalls scripts(*game_, {nullptr, two_tenths, nullptr});
  qapf::SmartPtr<RecordingView> view(
      new RecordingView(qapf::SmartPtr<qapf::GenericModel>(player_)));
  game_->home->set_team_state(ov::TS_DEFEND);
  EXPECT_FLOAT_EQ(player_->get_switch_delay(), 0.2f);
  // Five updates still lie within the delay and seven lie past it, so the switch has to come with
  // the sixth or the seventh.
  game_->run(5);
  EXPECT_EQ(player_->get_adopted_team_state(), ov::TS_ATTACK);
  EXPECT_TRUE(view->member_states.empty());
  game_->run(2);
  EXPECT_EQ(player_->get_adopted_team_state(), ov::TS_DEFEND);
  EXPECT_EQ(view->member_states, std::vector<int>{ov::TS_DEFEND});
  EXPECT_EQ(player_->get_switch_delay(), 0.0f);
}

TEST_F(TeamMemberTest, SwitchingBackCancelsSilently) {
  ScopedScriptCalls scripts(*game_, {nullptr, two_tenths, nullptr});
  qapf::SmartPtr<RecordingView> view(
      new RecordingView(qapf::SmartPtr<qapf::GenericModel>(player_)));
  game_->home->set_team_state(ov::TS_DEFEND);
  game_->run(2);
  game_->home->set_team_state(ov::TS_ATTACK);
  game_->run(1);
  EXPECT_EQ(player_->get_switch_delay(), 0.0f);
  // Ten more updates reach past the delay, so a switch that was still pending would show up here.
  game_->run(10);
  EXPECT_EQ(player_->get_adopted_team_state(), ov::TS_ATTACK);
  EXPECT_TRUE(view->member_states.empty());
}

TEST_F(TeamMemberTest, BenchPlayersTakeTheStateAtOnce) {
  ScopedScriptCalls scripts(*game_, {nullptr, two_tenths, nullptr});
  PlayerModel* bench = nullptr;
  for (PlayerModel* p : game_->home->get_players())
    if (p->get_presence() == PlayerModel::PRESENCE_BENCH) bench = p;
  ASSERT_NE(bench, nullptr);
  qapf::SmartPtr<RecordingView> view(new RecordingView(qapf::SmartPtr<qapf::GenericModel>(bench)));
  game_->home->set_team_state(ov::TS_DEFEND);
  // No update runs between the order and this check, and the view hears nothing, unlike for a
  // player on court.
  EXPECT_EQ(bench->get_adopted_team_state(), ov::TS_DEFEND);
  EXPECT_TRUE(view->member_states.empty());
}

TEST_F(TeamMemberTest, NoReactionTimeStillTakesTheState) {
  // Without scripts the reaction time is 0: the player takes the state at
  // his next update instead of never.
  game_->home->set_team_state(ov::TS_DEFEND);
  game_->run(1);
  for (PlayerModel* p : game_->home->get_players())
    EXPECT_EQ(p->get_adopted_team_state(), ov::TS_DEFEND);
}
