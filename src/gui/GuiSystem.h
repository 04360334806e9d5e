#pragma once
// The GUI over OGRE: MyGUI 3.4 with its OGRE platform, our core resources,
// skins, fonts, layers and pointer, the scaled screen layer and the message
// box. The application owns one; it starts it once the render window
// exists, hands it the window's input and size changes, and shuts it down
// before OGRE goes.
//
//   gui::GuiSystem gui;
//   gui.start(window, scene_manager, options);  // after the resource groups
//   gui.inject_key_pressed(dik, character); ... // from the event pump
//   gui.frame(seconds);                         // once a frame, before rendering
//   gui.window_resized(width, height);          // SDL's resize event
//   gui.shutdown();                             // before OGRE's root goes
#include "gui/LayerScale.h"

#include <memory>
#include <string>

namespace MyGUI {
class Gui;
class OgrePlatform;
}  // namespace MyGUI
namespace Ogre {
class RenderWindow;
class SceneManager;
}  // namespace Ogre

namespace ov {
class LocalisationManager;
namespace gui {

class MessageBox;
class GuiAfterOverlays;

struct tGuiOptions {
  std::string resource_group = "General";
  std::string core_file = "core.xml";
  std::string layer_file = "test_layer.xml";
  std::string pointer_file = "vov_pointer.xml";
  std::string pointer_settings_file = "vov_pointer_settings.xml";
  // MyGUI's log ("MyGUI.log" in the per-user folder); empty: no log file.
  std::string log_file = "MyGUI.log";
};

class GuiSystem {
 public:
  // The layer every screen layout goes on, scaled from 1024 x 768.
  static const char* const SCREEN_LAYER;  // "RTT_Test"
  static const char* const POPUP_LAYER;   // "Popup" (the message box; scaled too)

  GuiSystem();
  ~GuiSystem();  // shuts down if still running
  GuiSystem(const GuiSystem&) = delete;
  GuiSystem& operator=(const GuiSystem&) = delete;

  // Starts MyGUI on the window's first viewport: the platform, the GUI with
  // the core file, our layer type, the layers, the pointer (hidden), then
  // the layer scale. Throws MyGUI's or OGRE's exception when a file is
  // missing; nothing is left running then.
  void start(Ogre::RenderWindow* window, Ogre::SceneManager* scene_manager,
             const tGuiOptions& options = tGuiOptions());
  // The GUI, then the platform; idempotent.
  void shutdown();
  bool is_started() const { return gui_ != nullptr; }

  // Once a frame: follows a window whose size changed without a
  // window_resized call. MyGUI's own frame event comes from its platform.
  void frame(float seconds);
  // The window's new size in pixels: MyGUI's view and the layer scale.
  void window_resized(int width, int height);
  // Scales the screen and popup layers to the current view size.
  void scale_gui_layer();
  tLayerScale get_layer_scale() const { return scale_; }

  // Input, in DirectInput key codes (MyGUI's key codes) and window pixels;
  // each returns whether MyGUI took the event.
  bool inject_key_pressed(int key, unsigned int character = 0);
  bool inject_key_released(int key);
  bool inject_mouse_move(int x, int y, int wheel = 0);
  // Buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
  bool inject_mouse_button(int x, int y, int button, bool pressed);
  // The mouse pointer follows the injected mouse position.
  void set_pointer_visible(bool visible);
  // Out of the scene the GUI is not drawn (a screenshot without it); back
  // in, it is drawn again. The GUI is drawn after the scene's overlays
  // (fades, name labels), so a screen over a faded match stays bright.
  void set_in_scene(bool in_scene);

  // Texts for the message box's captions and buttons (may be null).
  void set_localisation(const LocalisationManager* localisation);
  MessageBox& get_message_box() { return *message_box_; }

  // The view size MyGUI draws into, in pixels.
  int get_view_width() const;
  int get_view_height() const;
  // Widgets alive, the roots and all their children (0 before start).
  int count_widgets() const;

 private:
  std::unique_ptr<MyGUI::OgrePlatform> platform_;
  std::unique_ptr<MyGUI::Gui> gui_;
  std::unique_ptr<MessageBox> message_box_;
  std::unique_ptr<GuiAfterOverlays> after_overlays_;
  bool platform_started_ = false;
  Ogre::RenderWindow* window_ = nullptr;
  Ogre::SceneManager* scene_manager_ = nullptr;
  tLayerScale scale_;
  int scaled_width_ = 0;
  int scaled_height_ = 0;
};

}  // namespace gui
}  // namespace ov
