#pragma once
// One OGRE resource manager per sound resource group; its resource type is
// the group's name, so each group has its own type.

#include "sound/SoundFile.h"

#include <OgreConfigFile.h>
#include <OgreResourceManager.h>

#include <string>

namespace ov {

class SoundFileManager : public Ogre::ResourceManager {
 public:
  // Registers with OGRE's resource group manager under group_name.
  // streaming_settings: the file that marks streamed sounds.
  SoundFileManager(const std::string& group_name, audio::ISoundEngine& engine,
                   const std::string& streaming_settings = "media/sfx/streaming.ini");
  ~SoundFileManager() override;

  // The resource of that name (created in group when new), loaded before
  // it is returned. Raises IOException when the file is missing or not
  // audio; nothing is kept for it then.
  virtual SoundFilePtr load(const std::string& file_name, const std::string& group);

  // Whether the streaming settings mark the file "yes". The settings file
  // is read on the first question only; a missing file streams nothing.
  bool is_streamed(const std::string& file_name);

 protected:
  Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                             const Ogre::String& group, bool is_manual,
                             Ogre::ManualResourceLoader* loader,
                             const Ogre::NameValuePairList* params) override;

 private:
  audio::ISoundEngine& engine_;
  std::string streaming_settings_;
  Ogre::ConfigFile streaming_;  // the streaming settings, once read
  bool streaming_read_ = false;
};

}  // namespace ov
