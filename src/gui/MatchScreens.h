#pragma once
// The GUI of the screens around a running match: the head-up display's
// widgets, the match's pause menu and the controller assignment. The match
// side (src/play) fills their records and answers their hosts.
#include "gui/ControllerRows.h"
#include "gui/HudRecord.h"
#include "gui/SimpleMenuControl.h"

#include <qInput/InputListener.h>

#include <array>
#include <string>
#include <vector>

namespace MyGUI {
class ImageBox;
class TextBox;
class Widget;
}  // namespace MyGUI

namespace ov {
namespace gui {

// The mouse pointer on or off.
void show_pointer(bool on);
// The widget of the state's layout shown or hidden (nothing when missing).
void set_widget_visible(const AppGuiBaseState& state, const std::string& name, bool visible);

// The HUD's widgets of a state's "ingame.layout" (each may be missing).
class MyGuiHudWidgets : public IHudWidgets {
 public:
  // Looks the widgets up in the state's layout.
  explicit MyGuiHudWidgets(const AppGuiBaseState& state);
  void set_text(eHudText text, const std::string& utf8) override;
  void set_text_red(bool red) override;
  void set_visible(eHudPanel panel, bool visible) override;
  void set_flag(eHudFlag flag, int tile) override;
  void set_referee_picture(const std::string& texture) override;
  // Captions set since construction (the benchmark counts them).
  int get_captions_set() const { return captions_set_; }

 private:
  std::array<MyGUI::TextBox*, HT_COUNT> texts_{};
  std::array<MyGUI::Widget*, HP_COUNT> panels_{};
  std::array<MyGUI::ImageBox*, HF_COUNT> flags_{};
  int captions_set_ = 0;
};

// The widgets of the in-match layout, the contract's list.
std::vector<std::string> hud_widget_names();

// What the pause menu asks of the match around it.
class IPauseMenuHost {
 public:
  virtual ~IPauseMenuHost() = default;
  // The music modes of gui/Music.h.
  virtual void set_music_mode(int mode) = 0;
  virtual void pause_sounds(bool paused) = 0;
  virtual void stop_all_sounds() = 0;
  // The loading screen's next build is a match again.
  virtual void prepare_restart() = 0;
};

// Over the running match: back to the game, restart, replay, controller
// assignment, controls picture, statistics and quit to the main menu.
class AppMatchPause : public SimpleMenuControl {
  QAPF_TYPE_RECORD(AppMatchPause, SimpleMenuControl)
 public:
  AppMatchPause();
  void set_pause_host(IPauseMenuHost* host) { pause_host_ = host; }

  void on_activate() override;
  void on_deactivate() override;
  void on_pause() override;
  void on_resume() override;
  void on_cancel(const qInput::InputDevice* device) override;
  void click_selected(MyGUI::Widget* widget) override;

  // The actions, by button name ("backtogame", "restart", "replay",
  // "controlleroptions", "controlls", "statistics", "cancel"); false for
  // another name.
  bool run_action(const std::string& button);
  static const std::vector<std::string>& button_names();

 private:
  IPauseMenuHost* pause_host_ = nullptr;
};

// What the controller assignment reads and writes of the application.
class IControllerMappingHost {
 public:
  virtual ~IControllerMappingHost() = default;
  struct tDevice {
    const void* device = nullptr;
    int kind = RK_NONE;
  };
  // The connected pads in the input manager's order, then the keyboard.
  virtual std::vector<tDevice> list_devices() = 0;
  // The devices of each side in the match set-up.
  virtual void current_sides(std::vector<const void*>& home, std::vector<const void*>& visitor) = 0;
  // Writes both sides' devices and markers into the match set-up.
  virtual void apply_sides(const std::vector<tSideEntry>& home,
                           const std::vector<tSideEntry>& visitor) = 0;
  // The set-up's team codes and their tiles in the match screens' flags.
  virtual std::string team_code(bool home) const = 0;
  virtual int flag_index(const std::string& code) const = 0;
  // The device of a pad event.
  virtual const void* pad_device(const qInput::GamepadProxy& pad) = 0;
};

// Every connected device as a picture in a row, moved by its own user to
// the home side (left), the visitor side (right) or left in the middle.
// Accepting writes the sides into the match set-up and carries out the
// state's request (on to loading, or back to the pause menu).
class AppControllerMapping : public AppGuiBaseState, public qInput::InputDeviceListener {
  QAPF_TYPE_RECORD(AppControllerMapping, AppGuiBaseState)
 public:
  AppControllerMapping();
  void set_mapping_host(IControllerMappingHost* host) { mapping_host_ = host; }
  // The layout before a match ("teamselection.layout") or over one
  // ("ingameteamselection.layout").
  void set_layout_file(const std::string& file) { layout_file_ = file; }
  const std::string& get_layout_file() const { return layout_file_; }

  void on_activate() override;
  void on_deactivate() override;
  void on_pause() override;
  void on_resume() override;
  void on_left(const qInput::InputDevice* device) override;
  void on_right(const qInput::InputDevice* device) override;
  void on_continue(const qInput::InputDevice* device) override;
  void on_cancel(const qInput::InputDevice* device) override;
  void on_frame_end(float seconds) override;

  void on_gamepad_connected(const qInput::GamepadProxy& pad) override;
  void on_gamepad_disconnected(const qInput::GamepadProxy& pad) override;

  // Moves the row one step and its picture with it.
  void move_row(int row, int direction);
  void accept();
  const ControllerRows& get_rows() const { return rows_; }
  // The top of a row's picture in layout units.
  int get_slot_top(int row) const;

 private:
  struct tRowWidgets {
    MyGUI::ImageBox* picture = nullptr;
    MyGUI::Widget* arrow_left = nullptr;
    MyGUI::Widget* arrow_right = nullptr;
    float from_x = 0, to_x = 0, glide = 1;  // glide: 0..1 of the move done
  };
  void assign_device(int row, const void* device, int kind);
  void place_row(int row, bool at_once);
  // The rows' panel reaches just below the last row in use: no empty box
  // stands over the flags when fewer than four devices are connected.
  void fit_panel();
  int side_x(int side) const;
  void on_button(MyGUI::Widget* sender);
  void close();

  IControllerMappingHost* mapping_host_ = nullptr;
  ControllerRows rows_;
  std::array<tRowWidgets, ControllerRows::ROW_COUNT> widgets_;
  MyGUI::Widget* back_ = nullptr;
  int middle_x_ = 462, home_x_ = 150, visitor_x_ = 774;
  int left_offset_ = 60, right_offset_ = -120;
  bool listening_ = false;
};

}  // namespace gui
}  // namespace ov
