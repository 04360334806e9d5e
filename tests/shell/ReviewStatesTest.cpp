// The review states as the shell registers them, without a window: the
// three factories, the statistics sheet of a match's figures, and the
// award scene's camera, keys and back message.
#include "gui/AppMessage.h"
#include "gui/ReviewScreens.h"
#include "match/MatchStatistics.h"
#include "review/ReviewHosts.h"
#include "review/ReviewServices.h"
#include "review/TournamentFinalSceneState.h"

#include <gtest/gtest.h>
#include <qapf/BasicApplication.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each factory must yield a state whose own name equals the name it is listed under, because an
// application finds its states by that name.
TEST(ReviewStates, TheFactoriesMakeTheThreeStatesUnderTheirNames) {
  // Default services are enough to construct the states; none of them is entered here.
  auto services = std::make_shared<ov::tReviewServices>();
  const auto states = ov::make_review_states(services);
  ASSERT_EQ(states.size(), 3u);
  std::map<std::string, std::unique_ptr<qapf::BasicApplicationState>> made;
  for (const auto& [name, factory] : states) {
    made[name] = factory();
    ASSERT_TRUE(made[name]);
    EXPECT_EQ(made[name]->get_name(), name);
  }
  // Indexing the map with a missing name inserts a null pointer, and the cast of null is null, so
  // a misnamed state fails the check instead of crashing.
  EXPECT_NE(dynamic_cast<ov::AppMatchReplay*>(made["AppMatchReplay"].get()), nullptr);
  EXPECT_NE(dynamic_cast<ov::AppStatistic*>(made["AppStatistic"].get()), nullptr);
  EXPECT_NE(dynamic_cast<ov::TournamentFinalSceneState*>(made["TournamentFinalSceneState"].get()),
            nullptr);
}

TEST(ReviewStates, TheSheetCarriesEveryFigureAndTheCaption) {
  ov::tMatchStatistics stats;
  // The match and the screen have separate caption constants, so the sheet has to translate
  // SC_OVERTIME into SSC_OVERTIME.
  stats.caption = ov::SC_OVERTIME;
  stats.home.code = "DEN";
  stats.home.goals = 31;
  stats.home.throws = 50;
  stats.home.seven_meter_throws = 4;
  stats.home.warned_players = 3;
  stats.home.suspensions = 2;
  stats.home.disqualified_players = 1;
  stats.home.scoring_rate = "62%";
  stats.home.possession = "51%";
  stats.home.offence_time = "30 : 12";
  stats.home.defence_time = "29 : 48";
  // Only the code is set for the visitor; its goals keep their default and must show as "0".
  stats.visitor.code = "XYZ";
  const std::map<std::string, int> flags = {{"DEN", 4}};
  // The sheet gets its flags through this lookup by team code: "DEN" gives 4, and a code without a
  // flag, such as "XYZ", gives -1.
  const auto flag = [&flags](const std::string& code) {
    const auto it = flags.find(code);
    return it == flags.end() ? -1 : it->second;
  };
  const ov::gui::tStatisticSheet sheet = ov::make_statistic_sheet(stats, flag);
  EXPECT_EQ(sheet.caption, ov::gui::SSC_OVERTIME);
  EXPECT_EQ(sheet.home.flag_index, 4);
  EXPECT_EQ(sheet.visitor.flag_index, -1);
  // The home figures all differ, so two swapped fields cannot pass. Counts become decimal text, 31
  // to "31", while the percentages and times arrive as text and are shown unchanged.
  const std::vector<std::pair<std::string, std::string>> fields = {
      {sheet.home.goals, "31"},
      {sheet.home.throws, "50"},
      {sheet.home.seven_meter_throws, "4"},
      {sheet.home.warned_players, "3"},
      {sheet.home.suspensions, "2"},
      {sheet.home.disqualified_players, "1"},
      {sheet.home.scoring_rate, "62%"},
      {sheet.home.possession, "51%"},
      {sheet.home.offence_time, "30 : 12"},
      {sheet.home.defence_time, "29 : 48"},
      {sheet.visitor.goals, "0"}};
  for (const auto& [shown, expected] : fields) EXPECT_EQ(shown, expected);
  // Without a match game the screen shows an empty sheet.
  ov::tReviewServices none;
  // Empty text is distinct from "0", which is what a team without goals shows in a real match.
  EXPECT_EQ(ov::StatisticHost(none).get_sheet().home.goals, "");
}

// The place the award scene leaves for; it must be registered under this name for the change to
// find it.
class Headquarters : public qapf::BasicApplicationState {
 public:
  Headquarters() : BasicApplicationState("TournamentHQ") {}
  void update(float) override {}
  void render(float) override {}
};

// The dispatcher is declared before the application, so it is destroyed after it: a scene that is
// still listening when a test ends goes while its dispatcher still exists.
class AwardScene : public ::testing::Test {
 protected:
  void SetUp() override {
    services_ = std::make_shared<ov::tReviewServices>();
    services_->messages = &messages_;
    // Records each map instead of applying it, so a test can check both which map was set and how
    // often.
    services_->set_menu_device_map = [this](const ov::DeviceMap* map) {
      menu_maps_.push_back(map);
    };
    app_.register_state<Headquarters>();
    for (auto& [name, factory] : ov::make_review_states(services_))
      if (name == "TournamentFinalSceneState") app_.add_state(factory());
    scene_ =
        dynamic_cast<ov::TournamentFinalSceneState*>(app_.find_state("TournamentFinalSceneState"));
    // A fatal failure in SetUp keeps the test body from running, so the tests may use scene_
    // without checking it.
    ASSERT_NE(scene_, nullptr);
  }
  std::string top() const {
    return app_.get_current_state() ? app_.get_current_state()->get_name() : "";
  }

  std::shared_ptr<ov::tReviewServices> services_;
  ov::AppMessageDispatcher messages_;
  std::vector<const ov::DeviceMap*> menu_maps_;
  qapf::BasicApplication app_;
  ov::TournamentFinalSceneState* scene_ = nullptr;
};

// The camera follows its path from the start at every entry; Escape's
// back message makes its map the menu map and goes back.
TEST_F(AwardScene, TheCameraSwaysFromItsStartUntilBackGoesToTheHeadquarters) {
  app_.do_change_state("TournamentFinalSceneState");
  ASSERT_NE(scene_->get_camera_controller(), nullptr);
  EXPECT_EQ(messages_.get_listener_count(), 1u);
  // 45 steps of 1/30 second make 1.5 seconds on the path, where z should be 1 + cos(0.1 pi), about
  // 1.951.
  for (int i = 0; i < 45; ++i) scene_->update(1.0f / 30.0f);
  EXPECT_NEAR(scene_->get_camera_controller()->get_path_time(), 1.5f, 1e-3f);
  EXPECT_NEAR(scene_->get_camera_controller()->get_state().position.z,
              1.0f + std::cos(0.1f * 3.14159265f), 0.02f);

  // A confirm message changes nothing; back goes to the headquarters.
  const auto* map = reinterpret_cast<const ov::DeviceMap*>(&menu_maps_);
  // The map is only an address to recognise again; the test compares it and reads nothing through
  // it.
  messages_.dispatch(ov::AppMessage(ov::AM_CONFIRM, map));
  app_.update(0.0f);
  EXPECT_EQ(top(), "TournamentFinalSceneState");
  messages_.dispatch(ov::AppMessage(ov::AM_BACK, map));
  app_.update(0.0f);
  EXPECT_EQ(top(), "TournamentHQ");
  // Exactly one entry also shows that the confirm message set no map.
  ASSERT_EQ(menu_maps_.size(), 1u);
  EXPECT_EQ(menu_maps_.front(), map);
  EXPECT_EQ(messages_.get_listener_count(), 0u);
  EXPECT_EQ(scene_->get_camera_controller(), nullptr);

  // Entered again, the path starts over; Return goes back as well.
  app_.do_change_state("TournamentFinalSceneState");
  EXPECT_EQ(scene_->get_camera_controller()->get_path_time(), 0.0f);
  // The event names no keyboard, so the key code alone has to trigger the way back.
  scene_->key_released({nullptr, 28});
  app_.update(0.0f);
  EXPECT_EQ(top(), "TournamentHQ");
}

// Paused under another screen the scene hears no back message.
TEST_F(AwardScene, APausedSceneDoesNotListen) {
  app_.do_change_state("TournamentFinalSceneState");
  // Called directly, without a second state on the stack, to test the scene's own pause handling.
  scene_->on_pause();
  EXPECT_EQ(messages_.get_listener_count(), 0u);
  scene_->on_resume();
  EXPECT_EQ(messages_.get_listener_count(), 1u);
}

}  // namespace
