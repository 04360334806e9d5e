#include "sound/SoundFile.h"

#include "common/Exceptions.h"

#include <OgreConfigFile.h>
#include <OgreResourceGroupManager.h>

namespace ov {

SoundFile::SoundFile(Ogre::ResourceManager* creator, const Ogre::String& name,
                     Ogre::ResourceHandle handle, const Ogre::String& group, bool is_manual,
                     Ogre::ManualResourceLoader* loader, audio::ISoundEngine& engine,
                     const std::string& streaming_settings)
    : Ogre::Resource(creator, name, handle, group, is_manual, loader),
      engine_(engine),
      streaming_settings_(streaming_settings) {}

SoundFile::~SoundFile() = default;

bool SoundFile::is_streamed() const {
  // Read anew for every file; a missing settings file streams nothing.
  Ogre::ConfigFile settings;
  try {
    settings.load(streaming_settings_, "\t:=", true);
  } catch (const Ogre::Exception&) {
    return false;
  }
  return settings.getSetting(mName) == "yes";
}

void SoundFile::loadImpl() {
  auto files =
      Ogre::ResourceGroupManager::getSingleton().findResourceFileInfo(mGroup, mName, false);
  if (!files || files->empty()) raise_io(__LINE__, __FILE__, "file " + mName + " not found", "");
  const Ogre::FileInfo& info = files->front();
  const std::string path = info.archive->getName() + "/" + info.filename;
  // The streaming choice is made before the source is created, so that a
  // streamed file is never decoded completely.
  const auto mode = is_streamed() ? audio::SM_STREAMED : audio::SM_PRELOADED;
  source_ = engine_.add_sound_source_from_file(path, mode);
  if (!source_)
    raise_io(__LINE__, __FILE__, "file " + mName + " cannot be decoded", "SoundFile::loadImpl");
  if (source_->get_stream_mode() != mode) source_->set_stream_mode(mode);
}

}  // namespace ov
