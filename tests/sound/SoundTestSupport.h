#pragma once
// Shared pieces of the sound tests: a headless OGRE root with the four
// sound resource groups (set up once per run), log capture, a recording
// listener and small file helpers.

#include "LogCapture.h"
#include "sound/SoundListener.h"

#include <qapf/LogOutputter.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vtest {
using namespace ov;

// media/sfx of the staged game folder.
std::filesystem::path staged_sfx();
// Per-run scratch folder, the location of the "TempSounds" group.
std::filesystem::path temp_sounds();

// Writes a short mono 16-bit WAV (sine at frequency Hz) to path.
void write_tone(const std::filesystem::path& path, float seconds, float frequency = 440.0f,
                int rate = 22050);

class RecordingListener : public SoundListener {
 public:
  void on_sound_stopped(const tSoundEvent& event) override { events.push_back(event); }
  std::vector<tSoundEvent> events;
};

}  // namespace vtest
