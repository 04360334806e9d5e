/*
 * Opens the render window with its scene manager, camera and viewport, and looks after the
 * overlays and texture folders that depend on them. The constructor registers the folders of the
 * current texture quality before it initialises the resource groups, then looks up the overlays
 * and applies the debug setting. Changing the quality swaps one set of folders for another and
 * reloads the textures that came from the old set. Statistics and debug text reach the screen as
 * captions of named overlay elements, and a missing element costs its text but not the frame. The
 * destructor takes the OGRE objects down while the root still exists.
 */
#include "rendering/Ogre3DRenderer.h"

#include "sound/SoundManager.h"

#include <qapf/LogStream.h>

#include "rendering/RenderingPch.h"

#include <cstdio>

namespace ov {

namespace {
// OGRE takes this as the window's name as well, and the destructor destroys the window by the name
// it reads back.
const char* const WINDOW_TITLE = "Velmora: Kestrel Cup";
const char* const DEBUG_TEXT = "Debug/InfoText";

// The loaded textures that were read from one of the folders.
std::vector<Ogre::TexturePtr> loaded_from_folders(
    const std::vector<std::pair<std::string, std::string>>& folders) {
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  std::vector<Ogre::TexturePtr> found;
  for (const auto& entry : Ogre::TextureManager::getSingleton().getResourceIterator()) {
    const Ogre::ResourcePtr& resource = entry.second;
    // A manually loaded texture has no file behind it, so there is nothing to read again from
    // another folder.
    if (!resource->isLoaded() || resource->isManuallyLoaded()) continue;
    const std::string& group = resource->getGroup();
    bool from_folder = false;
    for (const auto& folder : folders) {
      // The group is checked first because findResourceFileInfo throws for a group that does not
      // exist.
      if (folder.second != group || !groups.resourceGroupExists(group)) continue;
      const Ogre::FileInfoListPtr files = groups.findResourceFileInfo(group, resource->getName());
      for (const Ogre::FileInfo& file : *files)
        if (file.archive && file.archive->getName() == folder.first) from_folder = true;
    }
    if (from_folder) found.push_back(Ogre::static_pointer_cast<Ogre::Texture>(resource));
  }
  return found;
}
}  // namespace

Ogre3DRenderer::Ogre3DRenderer(const Ogre::NameValuePairList& window_parameters) {
  add_texture_locations(texture_quality_);

  // Neither side can be zero here, since window_size replaces such a size, so the aspect ratio
  // below has a valid divisor.
  const tWindowSize size = window_size(window_parameters);
  const unsigned width = size.width, height = size.height;
  Ogre::Root& root = Ogre::Root::getSingleton();
  window_ =
      root.createRenderWindow(WINDOW_TITLE, width, height, size.fullscreen, &window_parameters);

  scene_manager_ = root.createSceneManager("DefaultSceneManager", "camera_scene");
  // OGRE draws overlays from this render queue listener; without it the scene renders but no
  // overlay appears on it.
  if (Ogre::OverlaySystem* overlays = OgreRootGuard::get_overlay_system())
    scene_manager_->addRenderQueueListener(overlays);
  camera_ = scene_manager_->createCamera("primary_camera");
  viewport_ = window_->addViewport(camera_, 0, 0.0f, 0.0f, 1.0f, 1.0f);
  camera_->setAspectRatio(static_cast<float>(width) / static_cast<float>(height));
  viewport_->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 1));
  viewport_->setClearEveryFrame(true, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);

  // OGRE's stand-in for a pass without a texture (the GUI's own passes) is
  // made without mipmaps: generating them set up the GL driver's mipmap path
  // before the first menu, about a quarter of the start-up's work.
  Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
  textures.setDefaultNumMipmaps(0);
  textures._getWarningTexture();
  // The count is a default for the whole manager, so it goes back up before the groups are
  // initialised; the zero is meant for the warning texture alone.
  textures.setDefaultNumMipmaps(5);
  // Comes after the window, because loading materials and programs needs a working render system,
  // and before the overlay lookups, because the overlays are defined by scripts parsed here.
  Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();

  Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
  debug_overlay_ = overlays.getByName("Core/DebugOverlay");
  if (!debug_overlay_)
    g_log << "The overlay Core/DebugOverlay does not exist; no statistics are shown"
          << qapf::logging::error;
  // This overlay stays shown. show_debug_info switches the text element by itself, not the
  // overlay.
  if (Ogre::Overlay* info = overlays.getByName("Debug/Info"))
    info->show();
  else
    g_log << "The overlay Debug/Info does not exist; no debug text is shown"
          << qapf::logging::error;
  show_debug_info(show_debug_);
  log_capabilities();
}

// The debug panels' texts get their fonts the first time the panels show:
// nothing else needs them before a match, and rasterising them at start-up
// cost a tenth of the way to the main menu.
void Ogre3DRenderer::load_debug_fonts() {
  if (debug_fonts_loaded_) return;
  // Set before the loop, so an element missing now is not looked for on a later call.
  debug_fonts_loaded_ = true;
  static const std::pair<const char*, const char*> texts[] = {{"Core/AverageFps", "Core/StatsFont"},
                                                              {"Core/CurrFps", "Core/StatsFont"},
                                                              {"Core/BestFps", "Core/StatsFont"},
                                                              {"Core/WorstFps", "Core/StatsFont"},
                                                              {"Core/NumTris", "Core/StatsFont"},
                                                              {"Core/NumBatches", "Core/StatsFont"},
                                                              {DEBUG_TEXT, "consolas"}};
  Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
  for (const auto& [element, font] : texts) {
    if (!overlays.hasOverlayElement(element)) continue;
    auto* text = dynamic_cast<Ogre::TextAreaOverlayElement*>(overlays.getOverlayElement(element));
    // An element whose script already gave it a font keeps that font; one that is not a text area
    // fails the cast and is passed over.
    if (text && !text->getFont())
      text->setFontName(font, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
  }
}

Ogre3DRenderer::tWindowSize Ogre3DRenderer::window_size(
    const Ogre::NameValuePairList& window_parameters) {
  tWindowSize size;
  auto it = window_parameters.find("width");
  if (it != window_parameters.end())
    size.width = Ogre::StringConverter::parseUnsignedInt(it->second);
  it = window_parameters.find("height");
  if (it != window_parameters.end())
    size.height = Ogre::StringConverter::parseUnsignedInt(it->second);
  it = window_parameters.find("fullscreen");
  if (it != window_parameters.end()) size.fullscreen = Ogre::StringConverter::parseBool(it->second);
  // Both sides are replaced together: a width of 0 with a height of 720 gives 1024 x 576, not 1024
  // x 720. Text that does not parse as a number counts as 0 and ends here too. The fullscreen flag
  // is kept.
  if (size.width == 0 || size.height == 0) {
    size.width = 1024;
    size.height = 576;
  }
  return size;
}

Ogre3DRenderer::~Ogre3DRenderer() {
  Ogre::Root* root = Ogre::Root::getSingletonPtr();
  if (root) {
    // The scene manager takes its camera with it and the window its viewport, so those two
    // pointers are only cleared below.
    if (scene_manager_) root->destroySceneManager(scene_manager_);
    if (window_) root->getRenderSystem()->destroyRenderWindow(window_->getName());
  }
  window_ = nullptr;
  viewport_ = nullptr;
  camera_ = nullptr;
  scene_manager_ = nullptr;
  // The resource group manager belongs to the root, so the folders can only be removed while the
  // root is there.
  if (root) remove_texture_locations(texture_quality_);
  // The guard member deletes the sound manager and the root when it made
  // them.
}

// Returns 0 when there is no window.
std::size_t Ogre3DRenderer::get_window_handle() const {
  std::size_t handle = 0;
  if (window_) window_->getCustomAttribute("WINDOW", &handle);
  return handle;
}

bool Ogre3DRenderer::set_caption(const std::string& element, const std::string& caption) {
  Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
  // getOverlayElement throws for an unknown name; asking first turns that into a false that
  // update_stats can collect.
  if (!overlays.hasOverlayElement(element)) return false;
  overlays.getOverlayElement(element)->setCaption(caption);
  return true;
}

void Ogre3DRenderer::update_stats() {
  if (stat_labels_.empty())
    stat_labels_ = {"Average FPS: ", "Current FPS: ",    "Best FPS: ",
                    "Worst FPS: ",   "Triangle Count: ", "Batch Count: "};
  // Labels, elements and numbers are matched by index, so a new statistic has to take the same
  // place in all three.
  static const char* const elements[] = {"Core/AverageFps", "Core/CurrFps", "Core/BestFps",
                                         "Core/WorstFps",   "Core/NumTris", "Core/NumBatches"};
  bool complete = true;
  try {
    const Ogre::RenderTarget::FrameStats& stats = window_->getStatistics();
    // Written every frame: the numbers as a stream would write them, without
    // a stream's set-up.
    char numbers[6][64];
    // %g keeps six significant digits and drops trailing zeros: 60.0 is written as 60, and 1234567
    // as 1.23457e+06.
    std::snprintf(numbers[0], sizeof numbers[0], "%g", static_cast<double>(stats.avgFPS));
    std::snprintf(numbers[1], sizeof numbers[1], "%g", static_cast<double>(stats.lastFPS));
    std::snprintf(numbers[2], sizeof numbers[2], "%g %lu ms", static_cast<double>(stats.bestFPS),
                  stats.bestFrameTime);
    std::snprintf(numbers[3], sizeof numbers[3], "%g %lu ms", static_cast<double>(stats.worstFPS),
                  stats.worstFrameTime);
    std::snprintf(numbers[4], sizeof numbers[4], "%zu", stats.triangleCount);
    std::snprintf(numbers[5], sizeof numbers[5], "%zu", stats.batchCount);
    for (int i = 0; i < 6; ++i) {
      // Assigning and appending reuses the string's storage from frame to frame. A best rate of 60
      // with a frame time of 16 gives "Best FPS: 60 16 ms".
      stat_text_.assign(stat_labels_[static_cast<std::size_t>(i)]).append(numbers[i]);
      // set_caption stands left of the && so that it runs even after an earlier failure; the other
      // way round, one missing element would leave all later ones without a caption.
      complete = set_caption(elements[i], stat_text_) && complete;
    }
    if (show_debug_) complete = set_caption(DEBUG_TEXT, debug_text_) && complete;
  } catch (const Ogre::Exception&) {
    complete = false;
  }
  if (complete) return;
  // A missing element is reported once; the frame goes on.
  set_caption(DEBUG_TEXT, "FAILED UPDATING STATS DISPLAY");
  // The notice above is written again on each failing frame, its own result ignored because the
  // debug text may be the missing element. Only the log entry is held to one.
  if (!stats_failure_logged_) {
    stats_failure_logged_ = true;
    g_log << "FAILED UPDATING STATS DISPLAY: an overlay element of the statistics is missing"
          << qapf::logging::error;
  }
}

void Ogre3DRenderer::show_debug_info(bool show) {
  show_debug_ = show;
  // The fonts have to be set before the panels become visible.
  if (show) load_debug_fonts();
  Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
  if (overlays.hasOverlayElement(DEBUG_TEXT)) {
    Ogre::OverlayElement* text = overlays.getOverlayElement(DEBUG_TEXT);
    if (show)
      text->show();
    else
      text->hide();
  }
  if (debug_overlay_) {
    if (show)
      debug_overlay_->show();
    else
      debug_overlay_->hide();
  }
}

// The words double as folder names in texture_locations, so changing one changes where textures
// are read from. Any number outside 0 to 3 throws.
std::string Ogre3DRenderer::texture_quality_to_string(int quality) {
  switch (quality) {
    case 0:
      return "low";
    case 1:
      return "medium";
    case 2:
      return "high";
    case 3:
      return "dev";
    default:
      break;
  }
  OGRE_EXCEPT(
      Ogre::Exception::ERR_NOT_IMPLEMENTED,
      "String translation from quality #" + std::to_string(quality) + " is not implemented yet.",
      "texture_quality_to_string()");
}

// Adding, removing and finding loaded textures all work from this list, so they agree on folder
// and group. Quality 2, for example, puts the ball's textures under ./media/textures/high/ball.
std::vector<std::pair<std::string, std::string>> Ogre3DRenderer::texture_locations(int quality) {
  const std::string base = "./media/textures/" + texture_quality_to_string(quality);
  return {{base + "/common", Ogre::RGN_DEFAULT},
          {base + "/fan", "fan"},
          {base + "/player", "player"},
          {base + "/player/trikots", "trikots"},
          {base + "/player/trikots/TeamNumbers", "trikots"},
          {base + "/stadium/stadium_big/", "stadium_big"},
          {base + "/ball", "ball"},
          {base + "/podest", "stadium_big"}};
}

void Ogre3DRenderer::add_texture_locations(int quality) {
  for (const auto& l : texture_locations(quality)) add_file_system_location(l.first, l.second);
}

void Ogre3DRenderer::remove_texture_locations(int quality) {
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  for (const auto& l : texture_locations(quality)) groups.removeResourceLocation(l.first, l.second);
}

bool Ogre3DRenderer::set_texture_quality(int quality) {
  if (quality == texture_quality_) return true;
  // Checked before anything is touched, so a refused quality leaves folders and textures as they
  // were.
  if (quality < 0 || quality >= TEXTURE_QUALITY_COUNT) {
    g_log << "Texture quality " << quality << " does not exist (0 to 3); keeping "
          << texture_quality_to_string(texture_quality_) << qapf::logging::error;
    return false;
  }
  g_log << "CHANGE_TEXTURE_QUALITY" << qapf::logging::info;
  // Must be collected while the old folders are still registered, since the search goes through
  // the registered locations.
  const std::vector<Ogre::TexturePtr> loaded =
      loaded_from_folders(texture_locations(texture_quality_));
  // Removal goes by the old quality and adding by the new one, so the member changes exactly
  // between the two calls.
  remove_texture_locations(texture_quality_);
  texture_quality_ = quality;
  add_texture_locations(texture_quality_);
  // Unloading alone would keep the old size until something touched the
  // texture again; each one is read from the new folder now instead. GUI
  // textures and textures made in code stay as they are.
  for (const Ogre::TexturePtr& texture : loaded) {
    // Caught for each texture, so one missing file does not stop the rest; the change still counts
    // as done and returns true.
    try {
      texture->reload();
    } catch (const Ogre::Exception& e) {
      g_log << "Texture " << texture->getName() << " could not be read at quality "
            << texture_quality_to_string(quality) << ": " << e.getDescription()
            << qapf::logging::error;
    }
  }
  Ogre::MaterialManager::getSingleton().reloadAll(true);
  return true;
}

void Ogre3DRenderer::window_resized(unsigned width, unsigned height) {
  if (!window_) return;
  if (width > 0 && height > 0 && !window_->isFullScreen() &&
      (width != window_->getWidth() || height != window_->getHeight()))
    window_->resize(width, height);
  // Makes OGRE take over the window's actual size, which is why the aspect ratio uses the size
  // read back and not the arguments: a full-screen window, for one, ignores them.
  window_->windowMovedOrResized();
  const unsigned w = window_->getWidth(), h = window_->getHeight();
  // A window with no area, as when minimised, keeps the last aspect ratio instead of dividing by
  // zero.
  if (w > 0 && h > 0) camera_->setAspectRatio(static_cast<float>(w) / static_cast<float>(h));
}

void Ogre3DRenderer::log_capabilities() {
  // The capabilities are known once the render system has a window, so the constructor calls this
  // last.
  const Ogre::RenderSystemCapabilities* caps =
      Ogre::Root::getSingleton().getRenderSystem()->getCapabilities();
  if (!caps) {
    g_log << "Vertex Program Caps not available" << qapf::logging::warn;
    return;
  }
  // The number of vertex blend matrices is no longer kept by OGRE.
  g_log << "Vertex Program Caps:"
        << "\nBool Consts    #: " << caps->getVertexProgramConstantBoolCount()
        << "\nInteger Consts #: " << caps->getVertexProgramConstantIntCount()
        << "\nFloat Consts:  #: " << caps->getVertexProgramConstantFloatCount()
        << "\nNum Vertex BMx #: " << 0 << qapf::logging::info;
}

}  // namespace ov
