#pragma once
// The window side of the 3D output: the render window, the one scene
// manager "camera_scene" with its camera "primary_camera" and a viewport
// over the whole window, the texture folders of the chosen quality, the
// statistics overlay and a debug text panel.

#include "rendering/OgreRootGuard.h"

#include <OgreCommon.h>

#include <string>
#include <vector>

namespace Ogre {
class Camera;
class Overlay;
class RenderWindow;
class SceneManager;
class Viewport;
}  // namespace Ogre

namespace ov {

class Ogre3DRenderer {
 public:
  // Quality numbers 0 to 3; their folder names are "low" ... "dev".
  static constexpr int TEXTURE_QUALITY_COUNT = 4;

  // Window parameters as OGRE takes them: "width", "height" and
  // "fullscreen" choose the size and mode (1024 x 768, windowed, by
  // default); everything else ("parentWindowHandle", "FSAA", "vsync" ...)
  // goes to OGRE unchanged.
  explicit Ogre3DRenderer(const Ogre::NameValuePairList& window_parameters);

  struct tWindowSize {
    unsigned width = 1024;
    unsigned height = 768;
    bool fullscreen = false;
  };
  // The size and mode the window parameters ask for; a width or height of
  // 0 gives 1024 x 576.
  static tWindowSize window_size(const Ogre::NameValuePairList& window_parameters);
  virtual ~Ogre3DRenderer();
  Ogre3DRenderer(const Ogre3DRenderer&) = delete;
  Ogre3DRenderer& operator=(const Ogre3DRenderer&) = delete;

  // The native window handle (on X11 the window id OGRE draws into).
  std::size_t get_window_handle() const;
  // The statistics and debug captions, once a frame before OGRE renders.
  void update_stats();
  void add_debug_text(const std::string& text) { debug_text_ += text + "\n"; }
  void clear_debug_text() { debug_text_.clear(); }
  const std::string& get_debug_text() const { return debug_text_; }
  void show_debug_info(bool show);
  bool is_debug_info_shown() const { return show_debug_; }
  // Switches the texture folders to the quality; every loaded texture that
  // came from the old folders is read again from the new ones at once, and
  // materials are reloaded. A number outside 0 to 3 is refused (false, logged)
  // before anything changes.
  bool set_texture_quality(int quality);
  int get_texture_quality() const { return texture_quality_; }
  // The folder name of the quality; throws UnimplementedException for
  // numbers outside 0 to 3.
  static std::string texture_quality_to_string(int quality);
  // The texture locations of a quality: (folder, group), in order.
  static std::vector<std::pair<std::string, std::string>> texture_locations(int quality);
  // The window's size changed: OGRE's window and the camera's aspect follow.
  // OGRE draws into a window of its own inside the parent window; given
  // the parent's new size, that window is made as large, so the viewport
  // and its full-screen overlays cover the whole parent.
  void window_resized(unsigned width = 0, unsigned height = 0);

  Ogre::RenderWindow* get_window() const { return window_; }
  Ogre::Viewport* get_viewport() const { return viewport_; }
  Ogre::Camera* get_camera() const { return camera_; }
  Ogre::SceneManager* get_scene_manager() const { return scene_manager_; }
  Ogre::Overlay* get_debug_overlay() const { return debug_overlay_; }
  const OgreRootGuard& get_root_guard() const { return root_guard_; }

 private:
  void add_texture_locations(int quality);
  void remove_texture_locations(int quality);
  void log_capabilities();
  // The caption of an overlay element, if the element exists.
  static bool set_caption(const std::string& element, const std::string& caption);
  void load_debug_fonts();

  Ogre::RenderWindow* window_ = nullptr;
  Ogre::Viewport* viewport_ = nullptr;
  std::string debug_text_;
  Ogre::Camera* camera_ = nullptr;
  Ogre::SceneManager* scene_manager_ = nullptr;
  OgreRootGuard root_guard_;
  bool show_debug_ = false;
  int texture_quality_ = 0;
  Ogre::Overlay* debug_overlay_ = nullptr;
  std::vector<std::string> stat_labels_;  // built on the first update_stats
  std::string stat_text_;                 // one caption, its room kept between frames
  bool stats_failure_logged_ = false;
  bool debug_fonts_loaded_ = false;
};

}  // namespace ov
