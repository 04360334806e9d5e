// The screens over a match on the staged layouts: the replay's buttons,
// slider, stick and keys driving a recorded span, and the statistics
// sheet with its captions, flags and the keys that go on.
#include "FakeMenuDevices.h"
#include "GuiTestSupport.h"
#include "gui/GuiHost.h"
#include "gui/Localisation.h"
#include "gui/MessageBox.h"
#include "gui/ReviewScreens.h"

#include <MyGUI.h>
#include <gtest/gtest.h>
#include <qapf/BasicApplication.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vtest::keys;
// The pad button that this host maps to "pause". The last test also releases PAD_PAUSE + 1, which
// maps to nothing, to show that a neighbouring button does not go on.
constexpr int PAD_PAUSE = 7;

using vtest::TestKeyboard;
using vtest::TestPad;

// One object plays all three host roles. A test sets the inputs in its fields (recorded, stick,
// sheet) and reads from the others what a screen asked for (replay_times, followed, running). The
// screens hold a pointer to it, so it has to outlive them.
class ReviewHost : public ov::gui::IGuiHost,
                   public ov::gui::IReplayHost,
                   public ov::gui::IStatisticHost {
 public:
  // IGuiHost
  ov::gui::GuiSystem* get_gui_system() override { return &vtest::gui_system(); }
  const ov::LocalisationManager* get_localisation() const override { return &texts; }
  qInput::InputManager* get_input_manager() override { return nullptr; }
  // Also the statistics screen's: "pause" on P, on the pad on PAD_PAUSE.
  ov::tActionEvent get_actions(const ov::tDeviceEvent& event) const override {
    // Devices are told apart by address, so an event counts only if it comes from this host's own
    // pad or keyboard. The pad knows no action but "pause".
    if (event.device == &pad) return ov::translate(event, {{ov::IA_PAUSE, PAD_PAUSE}});
    if (event.device != &keyboard) return ov::unmapped(event);
    return ov::translate(event, {{ov::IA_LEFT, KEY_LEFT},
                                 {ov::IA_RIGHT, KEY_RIGHT},
                                 {ov::IA_UP, 200},
                                 {ov::IA_DOWN, 208},
                                 {ov::IA_CONTINUE, KEY_RETURN},
                                 {ov::IA_CANCEL, KEY_ESCAPE},
                                 {ov::IA_PAUSE, KEY_P}});
  }
  bool is_message_box_open() const override {
    return vtest::gui_system().get_message_box().is_open();
  }
  void close_message_box() override { vtest::gui_system().get_message_box().close_request(); }

  // IReplayHost
  float get_recorded_time() const override { return recorded; }
  void set_replay_mode(bool on) override { replay_mode = on; }
  // Keeps the times in the order they arrive, so back() is the moment shown last, in seconds
  // before the latest one.
  void set_replay_time(float seconds) override { replay_times.push_back(seconds); }
  void set_game_running(bool on) override { running = on; }
  void set_time_scale(float scale) override { time_scale = scale; }
  // Adds up the steps instead of keeping the last one. A test reads the sum before and after a run
  // of frames and compares the difference.
  void follow_replay(float seconds) override { followed += seconds; }
  void resume_sounds() override { ++sounds_resumed; }
  // A press set in play_pause_once is handed out by one read and cleared with it. If it stayed
  // set, every frame would count as a new press and toggle the replay again.
  float read_stick(bool& play_pause) override {
    play_pause = play_pause_once;
    play_pause_once = false;
    return stick;
  }
  // There is a single slot for the listener. Switching off clears it whichever listener is passed,
  // and a test then sees nullptr.
  void listen_to_messages(ov::AppMessageListener* l, bool on) override {
    listener = on ? l : nullptr;
  }

  // IStatisticHost
  ov::gui::tStatisticSheet get_sheet() override { return sheet; }

  ov::LocalisationManager texts;
  TestKeyboard keyboard;
  TestPad pad;
  float recorded = 12.0f;
  // The starting values are the opposite of what opening the replay must bring: mode on, game
  // stopped and, below, a scale of 1 instead of 0.5. A screen that forgot one of these calls would
  // therefore fail.
  bool replay_mode = false, running = true, play_pause_once = false;
  float time_scale = 0.5f, stick = 0.0f;
  float followed = 0.0f;  // seconds the replay's camera was stepped
  int sounds_resumed = 0;
  std::vector<float> replay_times;
  ov::AppMessageListener* listener = nullptr;
  ov::gui::tStatisticSheet sheet;
};

// An empty state that lies under the screen being tested, so that after the screen has gone top()
// still has a name to report.
class ReviewBelow : public qapf::BasicApplicationState {
 public:
  ReviewBelow() : BasicApplicationState("ReviewBelow") {}
  void update(float) override {}
  void render(float) override {}
};

class ReviewScreens : public ::testing::Test {
 protected:
  // Gets the GUI system before the first SetUp takes its log mark, so that what this call may log
  // is not counted against a test.
  static void SetUpTestSuite() { vtest::gui_system(); }
  void SetUp() override {
    // Taken before anything else, so the check in TearDown covers the loading of the texts and the
    // whole test.
    log_mark_ = vtest::gui_log_mark();
    host_.texts.load_language_file(vtest::stage_dir() + "/data/lang/en.xml");
    app_.register_state<ReviewBelow>();
    app_.do_push_state("ReviewBelow");
  }
  void TearDown() override {
    // The order matters: the states leave first, then a frame is drawn without them, and only then
    // is the log read. Problems caused by the leaving or by that frame still count against this
    // test.
    app_.pop_all_states();
    vtest::render_gui_frame();
    EXPECT_EQ(vtest::gui_log_problems(log_mark_), "");
  }
  template <class T>
  T* open() {
    // Registers the screen and gives it both hosts but does not push it. The hosts have to be
    // there first, because the screen already calls them while it is being pushed.
    app_.register_state<T>();
    T* state = app_.get_state<T>();
    state->set_gui_host(&host_);
    state->set_host(&host_);
    return state;
  }
  void key(ov::AppGuiBaseState* s, int code) {
    s->key_pressed({&host_.keyboard, code});
    s->key_released({&host_.keyboard, code});
  }
  // An update of no length, which lets a requested change of state happen without moving any
  // clock. Tests call it before they look at top().
  void step() { app_.update(0.0f); }
  std::string top() const {
    return app_.get_current_state() ? app_.get_current_state()->get_name() : "";
  }
  static std::string caption(ov::AppGuiBaseState* s, const std::string& name) {
    MyGUI::Widget* w = s->find_widget(name);
    return w ? w->castType<MyGUI::TextBox>()->getCaption().asUTF8() : "<none>";
  }
  // Frames of a second at 60 a second.
  static void frames(ov::AppMatchReplay* replay, float seconds) {
    // Adding 0.5 rounds to the nearest frame. For 1/60 of a second int(1.5) gives one frame, while
    // a product just under 1 would be cut to none.
    for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i) replay->on_frame_end(1.0f / 60.0f);
  }
  void shot(const std::string& name) {
    // Pictures are written only if this variable names a directory; an ordinary run returns here
    // and leaves the window as it is.
    const char* dir = std::getenv("VELMORA_GUI_SHOTS");
    if (!dir) return;
    vtest::resize_gui_window(1280, 720);
    vtest::render_gui_frame();
    vtest::save_gui_screenshot(std::string(dir) + "/" + name + "_1280x720.png");
    vtest::resize_gui_window(1024, 768);
  }

  // Declared before app_ on purpose: members are destroyed in reverse order, so the application
  // and its states go before the host they point to.
  ReviewHost host_;
  size_t log_mark_ = 0;
  qapf::BasicApplication app_;
};

// One long session in which each part starts where the last one stopped: 12 s back at "play", then
// 10, 8, 9.5, 4.5, 4 and about 6.76. Changing one run of frames shifts the numbers expected after
// it.
TEST_F(ReviewScreens, TheReplayOpensPausedAtTheLatestMomentAndPlaysByItsButtons) {
  ov::AppMatchReplay* replay = open<ov::AppMatchReplay>();
  app_.do_push_state("AppMatchReplay");
  EXPECT_TRUE(host_.replay_mode);
  EXPECT_FALSE(host_.running);
  EXPECT_EQ(host_.time_scale, 1.0f);
  EXPECT_EQ(host_.sounds_resumed, 1);
  EXPECT_EQ(host_.listener, replay);
  ASSERT_FALSE(host_.replay_times.empty());
  EXPECT_EQ(host_.replay_times.back(), 0.0f);
  EXPECT_EQ(replay->get_selected_button_name(), "rewind");
  auto* bar = replay->find_widget("loadbar")->castType<MyGUI::ProgressBar>();
  auto* slider = replay->find_widget("playslider")->castType<MyGUI::ScrollBar>();
  auto* play = replay->find_widget("play")->castType<MyGUI::Button>();
  // The bar counts hundredths of a second: 12 s recorded make 1200.
  EXPECT_EQ(bar->getProgressRange(), 1200u);
  EXPECT_EQ(play->getCaption().asUTF8(), ">");

  // "play": from the oldest moment forward at speed 1, showing "pause".
  key(replay, KEY_RIGHT);
  EXPECT_EQ(replay->get_selected_button_name(), "play");
  key(replay, KEY_RETURN);
  EXPECT_TRUE(replay->get_control().is_playing());
  const float followed = host_.followed;
  frames(replay, 2.0f);
  EXPECT_NEAR(host_.replay_times.back(), 10.0f, 1e-3f);
  // The camera follows the replay every frame.
  EXPECT_NEAR(host_.followed - followed, 2.0f, 1e-3f);
  EXPECT_EQ(play->getCaption().asUTF8(), "||");
  // Bar and slider count from opposite ends. At 10 s back in a span of 12 s the bar stands at 1200
  // - 1000 = 200, the slider at 1000.
  EXPECT_NEAR(double(bar->getProgressPosition()), 200.0, 2.0);
  EXPECT_NEAR(double(slider->getScrollPosition()), 1000.0, 2.0);
  shot("replay");

  // Fast forward runs twice as fast; rewind goes back.
  key(replay, KEY_RIGHT);
  key(replay, KEY_RIGHT);
  EXPECT_EQ(replay->get_selected_button_name(), "fastforward");
  key(replay, KEY_RETURN);
  frames(replay, 1.0f);
  EXPECT_NEAR(host_.replay_times.back(), 8.0f, 1e-3f);
  key(replay, KEY_LEFT);
  key(replay, KEY_LEFT);
  key(replay, KEY_LEFT);
  EXPECT_EQ(replay->get_selected_button_name(), "rewind");
  key(replay, KEY_RETURN);
  frames(replay, 1.5f);
  // Rewind runs at speed 1: 8 s back plus 1.5 s makes 9.5.
  EXPECT_NEAR(host_.replay_times.back(), 9.5f, 1e-3f);

  // Dragging the slider stops and shows its moment; Space plays again.
  slider->eventScrollChangePosition(slider, 450);
  frames(replay, 1.0f);
  EXPECT_NEAR(host_.replay_times.back(), 4.5f, 1e-4f);
  key(replay, KEY_SPACE);
  frames(replay, 0.5f);
  EXPECT_NEAR(host_.replay_times.back(), 4.0f, 1e-3f);
  // The second Space sets the speed back to 0. Without it the buttons would still be playing and
  // the stick below would have no effect.
  key(replay, KEY_SPACE);

  // The stick steers while the buttons stop; the pad's play button plays.
  host_.stick = -1.0f;
  frames(replay, 1.0f);
  EXPECT_NEAR(host_.replay_times.back(), 4.0f + 2.7557f, 3e-3f);
  host_.stick = 0.05f;
  const float held = host_.replay_times.back();
  frames(replay, 1.0f);
  // Compared exactly: inside the dead zone the speed is 0, so the time must not drift at all.
  EXPECT_EQ(host_.replay_times.back(), held);
  // The slider and Space change the speed but not the playing flag, so the test compares with the
  // flag's earlier value instead of assuming one.
  const bool was_playing = replay->get_control().is_playing();
  host_.play_pause_once = true;
  frames(replay, 1.0f / 60.0f);
  EXPECT_NE(replay->get_control().is_playing(), was_playing);

  // The zero key hides and shows the bar.
  MyGUI::Widget* root = replay->get_layout_widgets().back();
  key(replay, KEY_ZERO);
  EXPECT_FALSE(root->getVisible());
  key(replay, KEY_ZERO);
  EXPECT_TRUE(root->getVisible());

  // Going back leaves the recorded views and the clock as they were.
  host_.time_scale = 0.0f;
  // The scale was just set to 0, so the 1 expected below can only come from leaving. The message
  // goes in through the listener that the screen registered when it opened.
  host_.listener->on_app_message(ov::AppMessage(ov::AM_BACK, nullptr));
  step();
  EXPECT_EQ(top(), "ReviewBelow");
  EXPECT_FALSE(host_.replay_mode);
  // Leaving the replay does not set the game running again; whatever lies below decides that.
  EXPECT_FALSE(host_.running);
  EXPECT_EQ(host_.time_scale, 1.0f);
  EXPECT_EQ(host_.listener, nullptr);
}

TEST_F(ReviewScreens, TheReplaysBackButtonAndEscapeLeave) {
  ov::AppMatchReplay* replay = open<ov::AppMatchReplay>();
  host_.recorded = 3.0f;  // a match shorter than the ring
  app_.do_push_state("AppMatchReplay");
  EXPECT_EQ(replay->find_widget("loadbar")->castType<MyGUI::ProgressBar>()->getProgressRange(),
            300u);
  auto* back = replay->find_widget("backtomenu")->castType<MyGUI::Button>();
  replay->click_selected(back);
  step();
  EXPECT_EQ(top(), "ReviewBelow");

  app_.do_push_state("AppMatchReplay");
  EXPECT_EQ(replay->get_selected_button_name(), "rewind");  // kept between openings
  key(replay, KEY_ESCAPE);
  step();
  EXPECT_EQ(top(), "ReviewBelow");
}

// The two sides differ in every field, so a figure shown on the wrong side is noticed. The values
// are given by position and must follow the order of the struct's fields.
ov::gui::tStatisticSheet sample_sheet(int caption) {
  ov::gui::tStatisticSheet sheet;
  sheet.caption = caption;
  sheet.home = {"GER", 11, "27", "41", "65%", "3", "2", "4", "0", "54%", "14 : 05", "12 : 40"};
  // The times mirror the home side's: one team's time in attack is the other's in defence. The
  // shares of possession add up to 100%.
  sheet.visitor = {"FRA", 12, "24", "45", "53%", "5", "1", "2", "1", "46%", "12 : 40", "14 : 05"};
  return sheet;
}

TEST_F(ReviewScreens, StatisticsShowEveryFigureOfBothSides) {
  ov::AppStatistic* stats = open<ov::AppStatistic>();
  host_.sheet = sample_sheet(ov::gui::SSC_END);
  // Return and "pause" carry out this request; here it takes the screen off the stack.
  stats->set_request({qapf::SR_POP, ""});
  app_.do_push_state("AppStatistic");
  struct {
    const char* widget;
    const char* text;
  } const cases[] = {
      {"home_score", "27"},
      {"outwards_score", "24"},
      {"tore_home", "27"},
      {"home_name", "Germany"},
      {"outwards_name", "France"},
      {"wuerfe_home", "41"},
      {"wuerfe_outwards", "45"},
      {"torausbeute_home", "65%"},
      {"torausbeute_outwards", "53%"},
      {"7m_wuerfe_home", "3"},
      {"gelbe_karten_outwards", "1"},
      {"2_minuten_straffen_home", "4"},
      {"rote_karten_outwards", "1"},
      {"ballbesitz_home", "54%"},
      {"ballbesitz_outwards", "46%"},
      {"zeit_in_offensive_home", "14 : 05"},
      {"zeit_in_defensive_home", "12 : 40"},
      {"zeit_in_defensive_outwards", "14 : 05"},
      {"statistic_name", "Full time"},
  };
  // The sheet carries the codes GER and FRA, while the name widgets must show Germany and France
  // in the language that was loaded.
  for (const auto& c : cases) EXPECT_EQ(caption(stats, c.widget), c.text) << c.widget;
  auto* left = stats->find_widget("flag_left")->castType<MyGUI::ImageBox>();
  auto* right = stats->find_widget("flag_right")->castType<MyGUI::ImageBox>();
  EXPECT_EQ(left->getImageIndex(), 11u);
  EXPECT_EQ(right->getImageIndex(), 12u);
  shot("statistic");

  // The caption of a running match names its period.
  const std::pair<int, std::string> captions[] = {{ov::gui::SSC_HALFTIME, "1 : Half time"},
                                                  {ov::gui::SSC_OVERTIME, "1 : Extra time"},
                                                  {ov::gui::SSC_NONE, "1 : "}};
  // show() refills the open screen, so no new push is needed. With SSC_NONE only the period and
  // its colon remain.
  for (const auto& [kind, text] : captions) {
    stats->show(sample_sheet(kind));
    EXPECT_EQ(caption(stats, "statistic_name"), text);
  }
  // An unknown flag hides its picture.
  ov::gui::tStatisticSheet no_flag = sample_sheet(ov::gui::SSC_END);
  no_flag.visitor.flag_index = -1;
  stats->show(no_flag);
  EXPECT_FALSE(right->getVisible());

  // Keys that do not go on change nothing; Return carries out the request.
  key(stats, KEY_ESCAPE);
  key(stats, KEY_SPACE);
  // Gives a key that was wrongly accepted the chance to change the state; without the step the
  // check of top() could pass too early.
  step();
  EXPECT_EQ(top(), "AppStatistic");
  key(stats, KEY_RETURN);
  step();
  EXPECT_EQ(top(), "ReviewBelow");
}

TEST_F(ReviewScreens, StatisticsGoOnByTheDevicesPauseAction) {
  ov::AppStatistic* stats = open<ov::AppStatistic>();
  stats->set_request({qapf::SR_POP, ""});
  app_.do_push_state("AppStatistic");
  stats->gamepad_button_released({&host_.pad, PAD_PAUSE + 1});
  key(stats, KEY_P + 1);
  step();
  EXPECT_EQ(top(), "AppStatistic");
  // Only the release is sent, so the pad's button acts when it is let go.
  stats->gamepad_button_released({&host_.pad, PAD_PAUSE});
  step();
  EXPECT_EQ(top(), "ReviewBelow");
  // The request is not set again: it outlasts the first closing and serves the second one too.
  app_.do_push_state("AppStatistic");
  key(stats, KEY_P);
  step();
  EXPECT_EQ(top(), "ReviewBelow");
}

}  // namespace
