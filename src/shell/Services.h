#pragma once
// What the application uses of the GUI, the input devices and the music.
// Each is an interface the later work implements; until it is plugged in
// (VovuvozaApplication::set_*_service) a null service stands in: no GUI
// (messages go to the log and stderr), no input devices, no music.

#include "devices/ActionEvent.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Ogre {
class RenderWindow;
class SceneManager;
}  // namespace Ogre

namespace ov {

struct tSettings;

// The application's side of the input: what the devices report.
class IShellInputSink {
 public:
  virtual ~IShellInputSink() = default;
  // A key was released, as the keyboard's actions and fixed keys; control:
  // left Control held.
  virtual void on_key_released(const tActionEvent& key, bool control) = 0;
  // A key went down this frame (screenshots look at F8 here).
  virtual void on_key_pressed(const tActionEvent& key, bool control) = 0;
};

// The GUI system: start-up over the window, one frame, window resizes,
// messages, the GUI taken out of a screenshot.
class IGuiService {
 public:
  virtual ~IGuiService() = default;
  // Reads the texts of the chosen language (a start-up step). A language
  // file that is missing or damaged raises the reader's exception, which
  // names the file and ends the start.
  virtual void load_language() {}
  virtual void start(Ogre::RenderWindow* window, Ogre::SceneManager* scene) = 0;
  virtual void shutdown() = 0;
  virtual void window_resized(unsigned width, unsigned height) = 0;
  // Once a frame, before rendering.
  virtual void frame(float /*seconds*/) {}
  // Shows an error or information text over whatever state is on top.
  virtual void show_message(const std::wstring& text) = 0;
  // Ctrl+F8: the GUI leaves the scene for one shot, and comes back.
  virtual void set_in_scene(bool in_scene) = 0;
  // The language text of a key (the key itself when unknown).
  virtual std::wstring get_text(const std::string& key) = 0;
  // Widgets alive in the GUI (-1 without one).
  virtual long count_widgets() const { return -1; }
};

// The input devices: start-up over the window, one poll per frame (which
// calls the sink), shut-down (joins any scan thread).
class IInputService {
 public:
  virtual ~IInputService() = default;
  virtual void start(std::size_t window_handle, IShellInputSink* sink) = 0;
  virtual void update() = 0;
  virtual void shutdown() = 0;
  // The known devices' names, the keyboard first.
  virtual std::vector<std::string> get_device_names() const = 0;
  // The options' controls tab: the device chosen (its list position as
  // text) and an action rebound on it (the code as text, saved at once in
  // the device's key map).
  virtual void select_input_device(const std::string& /*entry*/, const std::string& /*value*/) {}
  virtual void bind_input_action(const std::string& /*entry*/, const std::string& /*value*/) {}
};

// The menu music and the three volumes.
class IMusicService {
 public:
  virtual ~IMusicService() = default;
  virtual void start(const tSettings& settings) = 0;
  virtual void set_music_mode(int mode) = 0;
  virtual void set_volumes(float master, float effects, float music) = 0;
  virtual void shutdown() = 0;
};

class NullGuiService : public IGuiService {
 public:
  void start(Ogre::RenderWindow*, Ogre::SceneManager*) override {}
  void shutdown() override {}
  void window_resized(unsigned, unsigned) override {}
  // Logged as an error and written to stderr.
  void show_message(const std::wstring& text) override;
  void set_in_scene(bool) override {}
  std::wstring get_text(const std::string& key) override;
  // The messages shown so far (tests).
  const std::vector<std::wstring>& get_messages() const { return messages_; }

 private:
  std::vector<std::wstring> messages_;
};

class NullInputService : public IInputService {
 public:
  void start(std::size_t, IShellInputSink*) override {}
  void update() override {}
  void shutdown() override {}
  std::vector<std::string> get_device_names() const override { return {"Keyboard"}; }
};

class NullMusicService : public IMusicService {
 public:
  void start(const tSettings&) override {}
  void set_music_mode(int mode) override { mode_ = mode; }
  void set_volumes(float, float, float) override {}
  void shutdown() override {}
  int get_music_mode() const { return mode_; }

 private:
  int mode_ = 3;
};

}  // namespace ov
