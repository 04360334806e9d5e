/*
 * Ties one sound resource group to OGRE's resource system. load() finds or creates the resource,
 * and OGRE calls createImpl() for a new one; while that resource loads, it asks is_streamed() how
 * its file is to be played. OGRE's resource group manager must exist before an object is
 * constructed.
 */
#include "sound/SoundFileManager.h"

#include "common/Exceptions.h"

#include <OgreResourceGroupManager.h>

namespace ov {

SoundFileManager::SoundFileManager(const std::string& group_name, audio::ISoundEngine& engine,
                                   const std::string& streaming_settings)
    : engine_(engine), streaming_settings_(streaming_settings) {
  auto* groups = Ogre::ResourceGroupManager::getSingletonPtr();
  if (!groups)
    raise_invalid_state(__LINE__, __FILE__, "OGRE's resource groups are not set up",
                        "SoundFileManager");
  // Set before registering, as it is the key OGRE files this manager under; the destructor
  // unregisters with the same string.
  mResourceType = group_name;
  mLoadOrder = 30.0f;
  groups->_registerResourceManager(mResourceType, this);
}

SoundFileManager::~SoundFileManager() {
  removeAll();
  // The pointer is tested because OGRE's group manager may already be gone by now.
  if (auto* groups = Ogre::ResourceGroupManager::getSingletonPtr())
    groups->_unregisterResourceManager(mResourceType);
}

SoundFilePtr SoundFileManager::load(const std::string& file_name, const std::string& group) {
  // A known name returns the existing resource, and load() on one that is already loaded does
  // nothing.
  auto resource = createOrRetrieve(file_name, group).first;
  try {
    resource->load();
  } catch (...) {
    remove(resource);  // nothing kept: the next request looks again
    throw;
  }
  // The cast holds because createImpl() makes nothing but SoundFile objects.
  return std::static_pointer_cast<SoundFile>(resource);
}

bool SoundFileManager::is_streamed(const std::string& file_name) {
  if (!streaming_read_) {
    // Set before the attempt, so a missing settings file is not looked for again at each question.
    streaming_read_ = true;
    try {
      // Tab, colon and equals sign each separate name from value, and spaces around them are
      // trimmed: "a.ogg = yes" marks a.ogg.
      streaming_.load(streaming_settings_, "\t:=", true);
    } catch (const Ogre::Exception&) {
      streaming_.clear();
    }
  }
  // An unlisted file yields an empty setting and so false; the comparison is exact, and "Yes" does
  // not count.
  return streaming_.getSetting(file_name) == "yes";
}

Ogre::Resource* SoundFileManager::createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                                             const Ogre::String& group, bool is_manual,
                                             Ogre::ManualResourceLoader* loader,
                                             const Ogre::NameValuePairList*) {
  return new SoundFile(*this, name, handle, group, is_manual, loader, engine_);
}

}  // namespace ov
