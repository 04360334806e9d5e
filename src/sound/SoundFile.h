#pragma once
// A sound file as an OGRE resource: loading it finds the file in its
// resource group and hands it to the audio output as a sound source,
// preloaded unless the streaming settings mark it "yes".

#include "sound/audio/ISoundEngine.h"

#include <OgreResource.h>

#include <memory>

namespace ov {

class SoundFileManager;

class SoundFile : public Ogre::Resource {
 public:
  SoundFile(SoundFileManager& creator, const Ogre::String& name, Ogre::ResourceHandle handle,
            const Ogre::String& group, bool is_manual, Ogre::ManualResourceLoader* loader,
            audio::ISoundEngine& engine);
  ~SoundFile() override;

  // The output's source; null until loaded. Owned by the output.
  audio::ISoundSource* get_sound_source() const { return source_; }

 protected:
  // Raises IOException "file <name> not found" when the group has no such
  // file, and "file <name> cannot be decoded" when it is not audio.
  void loadImpl() override;
  // The output's source stays in place.
  void unloadImpl() override {}
  // A fixed 10 for OGRE's memory budget, whatever the real size.
  size_t calculateSize() const override { return 10; }

 private:
  // "<folder>/<name>" of the first of the group's folders that holds the
  // file; empty when none does.
  std::string find_path() const;

  SoundFileManager& manager_;
  audio::ISoundEngine& engine_;
  audio::ISoundSource* source_ = nullptr;
};

using SoundFilePtr = std::shared_ptr<SoundFile>;

}  // namespace ov
