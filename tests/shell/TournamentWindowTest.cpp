// The tournament in the real executable and its match in this process:
// the list, the creation form and the headquarters' tables; a tournament
// match's result on its way to the headquarters; the menus' host keeping
// the tournament's files and its result.

#include "ShellTestSupport.h"
#include "WindowTestSupport.h"

#include "camera/CameraManager.h"
#include "control/HumanControllerFactory.h"
#include "control/SteeringView.h"
#include "data/MetaTeamFormation.h"
#include "gui/MatchScreens.h"
#include "match/MatchModel.h"
#include "play/AppMatchState.h"
#include "scripting/SceneCamera.h"
#include "shell/GameMenuHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using vtest::run_script;
using vtest::tScriptedRun;

namespace fs = std::filesystem;

// The tournament from the main menu: the empty list, a new tournament
// typed on the creation form, the list with it, the headquarters and their
// tables, and back to the main menu; the files land in the per-user folder.
TEST(WindowStartup, TournamentWalkWithGuiDump) {
  const fs::path user = vtest::user_dir();
  fs::remove_all(user / "tournaments");
  std::string list_json, hq_json;
  const tScriptedRun run = run_script(
      vtest::scratch_dir("e2e_tournament"), "tournament",
      "state SplashScreens 300\n"
      "answer SplashScreens Return until MainMenu 3000\n"
      "state MainMenu 300\nwait_ms 150\ntap Down\nwait_ms 150\ntap Return\n"
      "state AppTournamentLoad 300\nwait_ms 200\ntap Return\n"
      "state AppTournamentSave 300\nwait_ms 200\n"
      // The text's characters come with the last key pressed (here
      // Space, not the Return that opened the form), as typing gives.
      "tap 57\ntext Harbour Cup\nwait_ms 200\n"
      "tap Return\nstate AppTournamentLoad 300\nwait_ms 300\ntap Return\n"
      "state TournamentHQ 300\nwait_ms 300\ntap 29\nwait_ms 400\ntap Escape\n"
      "state MainMenu 300\nwait_ms 300\n",
      {}, 60.0, [&](const std::string& top, const std::string& json) {
        if (top == "AppTournamentLoad" && json.find("Harbour Cup") != std::string::npos)
          list_json = json;
        if (top == "TournamentHQ" && json.find("\"slot_1_country\"") != std::string::npos)
          hq_json = json;
      });
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.passes_tops({"MainMenu", "AppTournamentLoad", "AppTournamentSave",
                               "AppTournamentLoad", "TournamentHQ", "MainMenu"}))
      << run.tops_text();
  // The list showed the new tournament in its first row; the headquarters'
  // tables showed the own group with the table's title.
  EXPECT_NE(list_json.find("\"name\": \"name1\", \"type\": \"TextBox\", \"layer\": \"RTT_Test\", "
                           "\"caption\": \"Harbour Cup\""),
            std::string::npos)
      << list_json;
  EXPECT_NE(hq_json.find("\"name\": \"table_round\""), std::string::npos) << hq_json;
  EXPECT_NE(hq_json.find("\"group\": \""), std::string::npos) << hq_json;
  // Both files are in the per-user tournament folder.
  const std::string list = vtest::read_text(user / "tournaments" / "tournaments.cfg");
  EXPECT_NE(list.find("tournament=Harbour Cup"), std::string::npos) << list;
  EXPECT_TRUE(fs::exists(user / "tournaments" / "Harbour Cup.xml"));
  EXPECT_NE(run.log.find("Tournament Harbour Cup created"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
  const std::string gui_log = vtest::read_text(user / "MyGUI.log");
  EXPECT_EQ(gui_log.find("Error"), std::string::npos) << gui_log;
}

// A tournament's match: its result goes to the headquarters when the match
// ends, and the final statistics go on to them. The humans' forward follows
// the broadcast camera's view meanwhile.
TEST(WindowStartup, ATournamentMatchGoesOnToTheHeadquarters) {
  vtest::tHeadlessGame game("--match-half-seconds=2 --match-overtime=2", "AppLoading");
  ov::VovuvozaApplication& app = game.app;
  app.tournament_day.set_tournament_match(true);
  const float dt = 1.0f / 30.0f;
  const auto top = [&app] { return app.get_current_state()->get_name(); };
  auto* match = app.get_state<ov::AppMatchState>();
  ASSERT_NE(match, nullptr);
  app.render(0.0f);
  app.update(dt);
  app.update(dt);
  ASSERT_EQ(top(), "AppMatchState");
  EXPECT_NE(dynamic_cast<ov::HumanControllerFactory*>(&match->get_controller_factory()), nullptr);
  EXPECT_EQ(match->get_match_model()->get_setup().services.human_control,
            &match->get_human_control_services());
  for (int i = 0; i < 30; ++i) app.update(dt);
  // Forward is the camera's view, which is against the camera state's +z.
  const Ogre::Vector3 look =
      match->get_camera_manager().get_camera()->get_current_state().get_look_vector();
  const Ogre::Vector2 view = Ogre::Vector2(-look.x, -look.z).normalisedCopy();
  EXPECT_GT(match->get_steering_view().get_forward().dotProduct(view), 0.999f);

  for (int i = 0; i < 20000 && top() == "AppMatchState"; ++i) app.update(dt);
  ASSERT_EQ(top(), "AppStatistic");
  const qapf::tStateRequest next = app.find_state("AppStatistic")->get_request();
  EXPECT_EQ(next.kind, qapf::SR_CHANGE);
  EXPECT_EQ(next.state_name, "TournamentHQ");
  EXPECT_FALSE(app.tournament_day.is_tournament_match());
  const ov::tPlayedMatch& result = app.tournament_day.get_result();
  EXPECT_EQ(result.home, "GER");
  EXPECT_EQ(result.visitor, "FRA");
  EXPECT_EQ(std::to_string(result.goals_home), match->get_hud_record().home_goals);
  EXPECT_EQ(std::to_string(result.goals_visitor), match->get_hud_record().visitor_goals);
  // The home side's players: one keeper row at least, the rest field rows.
  EXPECT_GE(result.goal_keeper_stats.size(), 1u);
  EXPECT_GE(result.field_player_stats.size(), 6u);
  int goals = 0;
  for (const ov::tFieldPlayerStats& row : result.field_player_stats) {
    EXPECT_FALSE(row.name.empty());
    goals += row.goals;
  }
  EXPECT_LE(goals, result.goals_home);
  app.pop_all_states();
  app.shutdown();
}

// The menus' host keeps the tournament: per-user files go through the
// temporary-file writer into a folder it makes, a tournament match carries
// the edited line-up and is marked, and its result waits for the
// headquarters only when the match was the tournament's.
TEST(WindowStartup, MenuHostKeepsTheTournament) {
  vtest::tHeadlessGame game("", "AppTournamentLoad", false);
  ov::VovuvozaApplication& app = game.app;
  ov::GameMenuHost host(app, game.input);

  const std::string folder = host.get_tournament_folder();
  EXPECT_EQ(folder, app.get_user_folder() + "tournaments/");
  fs::remove_all(folder);
  ASSERT_TRUE(host.write_user_file(folder + "tournaments.cfg", "tournament=Host Cup\n"));
  host.reload_tournament_list();
  EXPECT_EQ(host.get_tournament_names(), std::vector<std::string>{"Host Cup"});
  EXPECT_EQ(host.get_tournament(), &app.tournament);
  ASSERT_NE(host.get_team_database(), nullptr);
  ASSERT_NE(host.get_formations(), nullptr);

  // A quick match's result is not the tournament's.
  ov::gui::tMatchChoice quick;
  quick.home_code = "GER";
  quick.visitor_code = "FRA";
  host.start_match_setup(quick);
  EXPECT_FALSE(app.tournament_day.keep_result(ov::tPlayedMatch("GER", "FRA", 30, 20)));
  EXPECT_TRUE(app.tournament_day.get_result().home.empty());

  // The tournament's: the edited line-up goes into the set-up.
  ov::MetaTeamFormation edited = app.match_setup.home.line_up;
  edited.defence_formation_name = "5:1";
  ov::gui::tTournamentMatch match;
  match.choice = quick;
  match.choice.overtime_mode = 1;
  match.home_line_up = &edited;
  host.start_tournament_match(match);
  EXPECT_EQ(app.match_setup.home.line_up.defence_formation_name, "5:1");
  EXPECT_EQ(app.match_setup.overtime_mode, 1);
  EXPECT_TRUE(app.tournament_day.keep_result(ov::tPlayedMatch("GER", "FRA", 31, 29)));
  EXPECT_EQ(app.tournament_day.get_result().goals_home, 31);
  // Once only.
  EXPECT_FALSE(app.tournament_day.keep_result(ov::tPlayedMatch("GER", "FRA", 1, 2)));
  EXPECT_EQ(app.tournament_day.get_result().goals_home, 31);

  // A tournament match left through the main menu counts for nothing.
  host.start_tournament_match(match);
  host.clear_match_result();
  EXPECT_FALSE(app.tournament_day.keep_result(ov::tPlayedMatch("GER", "FRA", 31, 29)));
  app.shutdown();
}

}  // namespace
