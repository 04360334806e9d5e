/*
 * Starts OGRE for the first guard that finds no root and shuts it down again when that guard goes;
 * a guard built while a root exists owns nothing. Start-up runs in a fixed order: log manager,
 * root, overlay system, plug-ins, render system, resource locations and last the listener that
 * finds files across groups. The overlay system, log manager and listener are file-wide objects
 * rather than members, so guards share them. tear_down undoes all this and also cleans up after a
 * start-up that failed halfway, so it has to cope with pieces that were never made.
 */
#include "rendering/OgreRootGuard.h"

#include "sound/SoundManager.h"
#include "sound/SoundTable.h"

#include <qapf/Paths.h>

#include <OgreLogManager.h>
#include <OgreOverlaySystem.h>
#include <OgreRenderSystem.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#ifndef VELMORA_OGRE_PLUGIN_DIR
#define VELMORA_OGRE_PLUGIN_DIR "/usr/lib/x86_64-linux-gnu/OGRE"
#endif

namespace ov {

// OGRE asks this listener before it opens a file itself; an empty stream pointer hands the request
// back to OGRE's normal lookup.
class CrossGroupFiles : public Ogre::ResourceLoadingListener {
 public:
  Ogre::DataStreamPtr resourceLoading(const Ogre::String& name, const Ogre::String& group,
                                      Ogre::Resource*) override {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // An automatic search looks through the groups anyway, and a file present in its own group
    // needs no help. This check also ends the recursion if the open from another group below comes
    // back through the listener.
    if (group == Ogre::RGN_AUTODETECT || !groups.resourceGroupExists(group) ||
        groups.resourceExists(group, name))
      return Ogre::DataStreamPtr();
    // When several other groups hold the name, the order of getResourceGroups decides which one
    // wins.
    for (const Ogre::String& other : groups.getResourceGroups())
      if (other != group && groups.resourceExists(other, name))
        return groups.openResource(name, other);
    return Ogre::DataStreamPtr();
  }
};

namespace {
// OGRE keeps a raw pointer to the listener, so the object lives as long as the program and
// tear_down takes it out before the root goes.
CrossGroupFiles g_cross_group_files;
Ogre::OverlaySystem* g_overlay_system = nullptr;
Ogre::LogManager* g_log_manager = nullptr;  // made by the guard, before the root

void tear_down() {
  // The overlays hold fonts whose textures must still exist when they go.
  delete g_overlay_system;
  g_overlay_system = nullptr;
  // A start-up that failed before the root existed skips this block, and the deletes around it do
  // nothing on null pointers.
  if (Ogre::Root* root = Ogre::Root::getSingletonPtr()) {
    Ogre::ResourceGroupManager::getSingleton().setLoadingListener(nullptr);
    root->shutdown();
    delete root;
  }
  // The root still writes to the log while it shuts down, so the log manager goes last. The
  // pointer is null when the log manager was made elsewhere, and that one is left alone.
  delete g_log_manager;
  g_log_manager = nullptr;
}
}  // namespace

OgreRootGuard::OgreRootGuard() : OgreRootGuard(tOptions()) {}

OgreRootGuard::OgreRootGuard(const tOptions& options) {
  // With a root already running the options have no effect, log folder and working folder
  // included.
  if (Ogre::Root::getSingletonPtr()) return;
  owns_root_ = true;
  // No destructor runs for an object whose constructor throws, so a failed start-up has to be
  // cleaned up here.
  try {
    start_up(options);
  } catch (...) {
    // The root that could not start is taken down again, so that a later
    // try begins from nothing.
    tear_down();
    owns_root_ = false;
    throw;
  }
}

OgreRootGuard::~OgreRootGuard() {
  if (owns_root_) tear_down();
}

Ogre::OverlaySystem* OgreRootGuard::get_overlay_system() {
  return g_overlay_system;
}

void OgreRootGuard::start_up(const tOptions& options) {
  const std::string user_folder =
      options.user_folder.empty() ? qapf::get_app_data_path() : options.user_folder;
  // OGRE's own log manager, quiet on stderr unless asked.
  if (!Ogre::LogManager::getSingletonPtr()) g_log_manager = new Ogre::LogManager();
  // Made before the root, so that the root's own start messages already follow log_to_stderr.
  Ogre::LogManager::getSingleton().createLog(user_folder + "Ogre.log", true, options.log_to_stderr,
                                             false);
  Ogre::Root* root = new Ogre::Root("", "", user_folder + "Ogre.log");
  // Overlays and fonts are parsed only when the overlay system exists
  // before the resource groups are initialised.
  g_overlay_system = new Ogre::OverlaySystem();

  const std::string plugins = VELMORA_OGRE_PLUGIN_DIR;
  root->loadPlugin(plugins + "/RenderSystem_GL");
  root->loadPlugin(plugins + "/Codec_STBI");
  const Ogre::RenderSystemList& systems = root->getAvailableRenderers();
  if (systems.empty())
    OGRE_EXCEPT(Ogre::Exception::ERR_RENDERINGAPI_ERROR,
                "No render system is available: the GL plug-in offers none",
                "OgreRootGuard::start_up");
  root->setRenderSystem(systems.front());
  // False keeps OGRE from opening a window of its own; whoever draws creates one later.
  root->initialise(false, "OGRE Render Window");

  const std::string working_dir =
      options.working_dir.empty() ? std::filesystem::current_path().string() : options.working_dir;
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  // Not recursive: a sub-folder counts only through an entry of its own, as ./media/MyGUI has
  // beside ./media.
  for (const tResourceLocation& l : startup_resource_locations(working_dir))
    groups.addResourceLocation(l.location, l.type, l.group, false);
  groups.setLoadingListener(&g_cross_group_files);

  // This second log becomes the default one, so OGRE's later messages go to application.log and
  // Ogre.log holds the start-up.
  Ogre::LogManager::getSingleton().createLog(user_folder + "application.log", true,
                                             options.log_to_stderr, false);
}

void add_file_system_location(const std::string& location, const std::string& group) {
  Ogre::ResourceGroupManager::getSingleton().addResourceLocation(location, "FileSystem", group,
                                                                 false);
}

// The "./" folders are relative to the process's current directory; working_dir affects only the
// entry appended at the end.
std::vector<tResourceLocation> startup_resource_locations(const std::string& working_dir) {
  const std::string def = Ogre::RGN_DEFAULT;
  std::vector<tResourceLocation> l = {
      {"./packed/OgreCore.zip", "Zip", "Bootstrap"},
      {"./media", "FileSystem", def},
      {"./media/MyGUI", "FileSystem", def},
      {"./media/guilayouts", "FileSystem", def},
      {"./media/interface", "FileSystem", def},
      {"./media/postprocess", "FileSystem", def},
      {"./media/shader_common", "FileSystem", def},
      {"./media/overlays", "FileSystem", def},
      {"./media/materials/common", "FileSystem", def},
      {"./media/textures/common", "FileSystem", def},
      {"./media/meshes/common", "FileSystem", def},
      {"./media/materials/ball", "FileSystem", "ball"},
      {"./media/meshes/ball", "FileSystem", "ball"},
      {"./media/materials/stadium", "FileSystem", "stadiums"},
      {"./media/meshes/stadium/stadium_big", "FileSystem", "stadium_big"},
      {"./media/meshes/stadium/podest", "FileSystem", "stadiums"},
      {"./media/materials/podest", "FileSystem", "stadiums"},
      {"./media/skel_info/stadium", "FileSystem", "stadiums"},
      {"./media/meshes/player", "FileSystem", "player"},
      {"./media/materials/player", "FileSystem", "player"},
      {"./media/skel_info", "FileSystem", "player"},
      {"./media/skel_info/head", "FileSystem", "player"},
      {"./media/meshes/fan", "FileSystem", "fan"},
      {"./media/materials/fan", "FileSystem", "fan"},
      {"./media/sfx", "FileSystem", sound_resource_group_name(0)},
      {"./media/sfx/menu", "FileSystem", sound_resource_group_name(1)},
      {"./media/sfx/game", "FileSystem", sound_resource_group_name(2)},
      {"./media/sfx/temp", "FileSystem", sound_resource_group_name(3)},
  };
  std::string cwd = working_dir;
  std::replace(cwd.begin(), cwd.end(), '\\', '/');
  l.push_back({cwd, "FileSystem", def});
  return l;
}

std::string get_version_string() {
  char text[32];
  std::snprintf(text, sizeof text, "%s%d%s", "P", 3010, "G");
  return text;
}

}  // namespace ov
