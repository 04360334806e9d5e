// "media/sfx/streaming.ini": the streaming settings read (through OGRE's
// config file reader) each time a sound file resource loads. Any settings
// file loads the sound, streamed or preloaded, and nothing goes wrong.

#include "FuzzSupport.h"

#include "sound/SoundFileManager.h"
#include "sound/audio/ISoundEngine.h"

#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

const char* const GROUP = "FuzzSounds";

struct tWorld {
  std::string settings;
  std::unique_ptr<ov::audio::ISoundEngine> engine;
  std::unique_ptr<ov::SoundFileManager> manager;
};
tWorld* g_world = nullptr;  // kept for the whole run

// A mono 16-bit WAV of `count` samples.
std::vector<std::uint8_t> wav_bytes(std::uint32_t count) {
  std::vector<std::uint8_t> b;
  auto u32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&b](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const std::uint32_t data = count * 2;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  u32(36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);      // PCM
  u16(1);      // mono
  u32(8000);   // Hz
  u32(16000);  // bytes per second
  u16(2);      // block
  u16(16);     // bits
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(data);
  for (std::uint32_t i = 0; i < count; ++i) u16(static_cast<std::uint16_t>(i * 300));
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto* log = new Ogre::LogManager;
  log->createLog("", true, false, true);
  new Ogre::Root("", "", "");
  const std::string folder = vfuzz::scratch_path("sounds");
  std::filesystem::create_directories(folder);
  const std::vector<std::uint8_t> wav = wav_bytes(400);
  vfuzz::write_file(folder + "/tone.wav", wav.data(), wav.size());
  vfuzz::write_file(folder + "/MUSIC.OGG", wav.data(), wav.size());  // a WAV by another name
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  groups.addResourceLocation(folder, "FileSystem", GROUP);
  groups.initialiseResourceGroup(GROUP);
  g_world = new tWorld;
  g_world->settings = vfuzz::scratch_path("streaming.ini");
  g_world->engine = ov::audio::create_null_sound_engine();
  g_world->manager =
      std::make_unique<ov::SoundFileManager>(GROUP, *g_world->engine, g_world->settings);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vfuzz::write_file(g_world->settings, data, size);
  for (const char* name : {"tone.wav", "MUSIC.OGG"}) {
    ov::SoundFilePtr file = g_world->manager->load(name, GROUP);
    VFUZZ_CHECK(file && file->get_sound_source());
    g_world->manager->remove(file);  // the next load reads the settings again
  }
  return 0;
}
