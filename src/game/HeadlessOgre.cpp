/*
 * Brings up the OGRE singletons a windowless game needs, creating only those that do not exist
 * yet. Once a call has finished, later calls return early while a Root exists, so a different
 * stage folder then has no effect.
 */
#include "game/HeadlessOgre.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <memory>

namespace ov::sb {

void start_headless_ogre(const std::string& stage_dir) {
  struct tOgre {
    std::unique_ptr<Ogre::LogManager> log;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    bool ready = false;
    ~tOgre() {
      // The order is explicit because members would otherwise be destroyed in reverse, with the
      // buffers before the root.
      root.reset();  // its meshes release their buffers into the buffer manager
      buffers.reset();
      log.reset();
    }
  };
  static tOgre ogre;
  if (ogre.ready && Ogre::Root::getSingletonPtr()) return;
  if (!Ogre::Root::getSingletonPtr()) {
    if (!Ogre::LogManager::getSingletonPtr()) {
      ogre.log = std::make_unique<Ogre::LogManager>();
      ogre.log->createLog("", true, false, true);
    }
    ogre.root = std::make_unique<Ogre::Root>("", "", "");
  }
  if (!Ogre::HardwareBufferManager::getSingletonPtr())
    ogre.buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  for (const char* folder : {"/media/skel_info", "/media/meshes/player"})
    if (!groups.resourceLocationExists(stage_dir + folder, "player"))
      groups.addResourceLocation(stage_dir + folder, "FileSystem", "player");
  if (!groups.isResourceGroupInitialised("player")) groups.initialiseResourceGroup("player");
  // Set last: if a step above throws, the next call goes through the checks again.
  ogre.ready = true;
}

}  // namespace ov::sb
