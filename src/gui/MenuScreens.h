#pragma once
// The screens around the menus: the splash logos, the main menu, the
// credits and the controls picture. Each runs over IGuiHost; what they ask
// of the application beyond the GUI goes through IMenuHost.
#include "gui/CreditsText.h"
#include "gui/MenuHost.h"
#include "gui/SimpleMenuControl.h"

#include <utility>
#include <vector>

namespace MyGUI {
class TextBox;
}

namespace ov {

// A value swinging between base and base + amplitude.
struct tPulse {
  float base = 0.7f, amplitude = 0.3f, value = 0.7f, speed = 1.75f, phase = 0.0f;
  void update(float dt);
};

class AppSplashScreens : public AppGuiBaseState {
  QAPF_TYPE_RECORD(AppSplashScreens, AppGuiBaseState)

 public:
  static constexpr float FADE_TIME = 0.2f;
  static constexpr float LOGO_SECONDS = 3.0f;

  AppSplashScreens();
  void set_menu_host(gui::IMenuHost* host) { menu_host_ = host; }

  void on_activate() override;
  void on_deactivate() override;
  void on_frame_end(float seconds) override;
  void on_continue(const qInput::InputDevice* device) override;

  int get_current_logo() const { return current_logo_; }
  int get_logo_count() const { return int(logos_.size()); }
  float get_logo_timer() const { return logo_timer_; }
  const tPulse& get_pulse() const { return pulse_; }
  MyGUI::Widget* get_logo(int i) const;

 private:
  gui::IMenuHost* menu_host_ = nullptr;
  std::vector<std::pair<MyGUI::Widget*, float>> logos_;
  int current_logo_ = 0;
  float logo_timer_ = 0.0f;
  MyGUI::Widget* press_a_key_ = nullptr;
  tPulse pulse_;
};

class AppMainMenu : public SimpleMenuControl {
  QAPF_TYPE_RECORD(AppMainMenu, SimpleMenuControl)

 public:
  AppMainMenu();
  void set_menu_host(gui::IMenuHost* host) { menu_host_ = host; }

  void on_activate() override;
  void on_deactivate() override;
  void on_pause() override;
  void on_resume() override;
  // Escape quits.
  void on_cancel(const qInput::InputDevice* device) override;
  void click_selected(MyGUI::Widget* widget) override;
  // The info line shows the selected button's "info_data" text.
  void on_selected(MyGUI::Button* button) override;

  // The state each button opens ("" for exit).
  static const char* target_of(const std::string& button);

 private:
  gui::IMenuHost* menu_host_ = nullptr;
};

class AppCredits : public AppGuiBaseState {
  QAPF_TYPE_RECORD(AppCredits, AppGuiBaseState)

 public:
  static constexpr float START_Y = 800.0f;
  static constexpr float SPEED = 100.0f;  // pixels per second

  // credits_path: the credits file, "credits.txt" in the working folder.
  explicit AppCredits(const std::string& credits_path = "credits.txt");
  void set_menu_host(gui::IMenuHost* host) { menu_host_ = host; }

  void on_activate() override;
  void on_deactivate() override;
  void update(float dt) override;
  void on_continue(const qInput::InputDevice* device) override;
  void on_cancel(const qInput::InputDevice* device) override;

  MyGUI::Widget* get_container() const { return container_; }
  float get_duration() const { return duration_; }
  float get_elapsed() const { return elapsed_; }

 private:
  void close();
  void on_back_click(MyGUI::Widget* sender);

  gui::IMenuHost* menu_host_ = nullptr;
  std::string path_;
  MyGUI::Widget* container_ = nullptr;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
  bool closing_ = false;
};

class AppControllerScreen : public AppGuiBaseState {
  QAPF_TYPE_RECORD(AppControllerScreen, AppGuiBaseState)

 public:
  AppControllerScreen();
  // Set by the opener: the seven-metre controls instead of the match's.
  void set_seven_meter(bool value) { seven_meter_ = value; }
  bool get_seven_meter() const { return seven_meter_; }

  void on_activate() override;
  void on_deactivate() override;
  void on_continue(const qInput::InputDevice* device) override;
  void on_cancel(const qInput::InputDevice* device) override;

 private:
  void close();
  void on_back_click(MyGUI::Widget* sender);
  bool seven_meter_ = false;
};

}  // namespace ov
