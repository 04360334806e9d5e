#pragma once
// The screens over a running or finished match: the replay of its last
// seconds and its statistics. They show plain records and drive the match
// through small hosts that the application implements; tests use
// recorders.
#include "gui/AppMessage.h"
#include "gui/ReplayControl.h"
#include "gui/SimpleMenuControl.h"

#include <string>

namespace MyGUI {
class ProgressBar;
class ScrollBar;
}  // namespace MyGUI

namespace ov {
namespace gui {

// What the replay screen drives: the recorded views and the game around them.
class IReplayHost {
 public:
  virtual ~IReplayHost() = default;
  // Seconds of the match the views recorded (at most the ring's length).
  virtual float get_recorded_time() const = 0;
  virtual void set_replay_mode(bool on) = 0;
  // Draw the moment `seconds` before the latest recorded one.
  virtual void set_replay_time(float seconds) = 0;
  // The application ticks the game only while running.
  virtual void set_game_running(bool running) = 0;
  virtual void set_time_scale(float scale) = 0;
  // The camera follows the ball the replay draws, for a frame of `seconds`.
  virtual void follow_replay(float seconds) = 0;
  virtual void resume_sounds() = 0;
  // The first pad's stick along its "left" axis after its dead zone (0
  // without a pad or map), and whether its "r_playpause" button went down
  // in this frame.
  virtual float read_stick(bool& play_pause_pressed) = 0;
  virtual void listen_to_messages(AppMessageListener* listener, bool on) = 0;
};

// One side's figures, written out.
struct tStatisticSide {
  std::string code;
  int flag_index = -1;  // -1: no flag
  std::string goals, throws, scoring_rate, seven_meter_throws, warned_players, suspensions,
      disqualified_players, possession, offence_time, defence_time;
};

// The caption above the figures.
enum eStatisticSheetCaption { SSC_NONE = 0, SSC_HALFTIME = 1, SSC_OVERTIME = 2, SSC_END = 3 };

struct tStatisticSheet {
  tStatisticSide home;
  tStatisticSide visitor;
  int caption = SSC_NONE;
};

class IStatisticHost {
 public:
  virtual ~IStatisticHost() = default;
  // The figures of the application's current match.
  virtual tStatisticSheet get_sheet() = 0;
  // An event as its device's actions.
  virtual tActionEvent get_actions(const tDeviceEvent& event) const = 0;
};

}  // namespace gui

class AppMatchReplay : public SimpleMenuControl, public AppMessageListener {
  QAPF_TYPE_RECORD(AppMatchReplay, SimpleMenuControl)

 public:
  AppMatchReplay();
  void set_host(gui::IReplayHost* host) { host_ = host; }

  void on_activate() override;
  void on_deactivate() override;
  void on_pause() override;
  void on_resume() override;
  void on_frame_end(float seconds) override;
  void click_selected(MyGUI::Widget* widget) override;
  void key_released(const qInput::tKeyEvent& event) override;
  void on_app_message(const AppMessage& message) override;
  // Leaves the replay.
  void close();

  const gui::ReplayControl& get_control() const { return control_; }
  gui::ReplayControl& get_control() { return control_; }

 private:
  void on_slider_moved(MyGUI::ScrollBar* slider, size_t position);
  void show_play_look();
  gui::IReplayHost* host_ = nullptr;
  gui::ReplayControl control_;
  MyGUI::ProgressBar* loadbar_ = nullptr;
  MyGUI::ScrollBar* slider_ = nullptr;
  MyGUI::Button* play_ = nullptr;
  bool shown_pause_ = false;
};

class AppStatistic : public AppGuiBaseState {
  QAPF_TYPE_RECORD(AppStatistic, AppGuiBaseState)

 public:
  AppStatistic();
  void set_host(gui::IStatisticHost* host) { host_ = host; }

  void on_activate() override;
  // Return or the device's "pause" key carries out the stored request.
  void key_released(const qInput::tKeyEvent& event) override;
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;

  // Fills every widget of the layout that is there.
  void show(const gui::tStatisticSheet& sheet);
  const gui::tStatisticSheet& get_sheet() const { return sheet_; }

 private:
  void go_on_by(const tDeviceEvent& released);

  gui::IStatisticHost* host_ = nullptr;
  gui::tStatisticSheet sheet_;
};

}  // namespace ov
