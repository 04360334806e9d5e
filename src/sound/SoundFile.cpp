#include "sound/SoundFile.h"

#include "common/Exceptions.h"
#include "sound/SoundFileManager.h"

#include <OgreArchive.h>
#include <OgreResourceGroupManager.h>

namespace ov {

SoundFile::SoundFile(SoundFileManager& creator, const Ogre::String& name,
                     Ogre::ResourceHandle handle, const Ogre::String& group, bool is_manual,
                     Ogre::ManualResourceLoader* loader, audio::ISoundEngine& engine)
    : Ogre::Resource(&creator, name, handle, group, is_manual, loader),
      manager_(creator),
      engine_(engine) {}

SoundFile::~SoundFile() = default;

std::string SoundFile::find_path() const {
  // Each folder is asked for the one name (a file system archive looks at
  // the file itself): no folder is listed, and a file put there after the
  // start is found too.
  const auto& locations =
      Ogre::ResourceGroupManager::getSingleton().getResourceLocationList(mGroup);
  for (const Ogre::ResourceGroupManager::ResourceLocation& location : locations)
    if (location.archive && location.archive->exists(mName))
      return location.archive->getName() + "/" + mName;
  return {};
}

void SoundFile::loadImpl() {
  const std::string path = find_path();
  if (path.empty()) raise_io(__LINE__, __FILE__, "file " + mName + " not found", "");
  // The streaming choice is made before the source is created, so that a
  // streamed file is never decoded completely.
  const auto mode = manager_.is_streamed(mName) ? audio::SM_STREAMED : audio::SM_PRELOADED;
  source_ = engine_.add_sound_source_from_file(path, mode);
  if (!source_)
    raise_io(__LINE__, __FILE__, "file " + mName + " cannot be decoded", "SoundFile::loadImpl");
  if (source_->get_stream_mode() != mode) source_->set_stream_mode(mode);
}

}  // namespace ov
