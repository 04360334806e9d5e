#include "sound/audio/AudioLog.h"
#include "sound/audio/ISoundEngine.h"
#include "sound/audio/OpenAlEngine.h"

namespace ov::audio {

namespace {

// The OpenAL Soft output, or null when no device opens. Logs nothing, so
// that it may run on any thread.
std::unique_ptr<ISoundEngine> open_openal_engine() {
  auto engine = std::make_unique<OpenAlEngine>();
  if (!engine->open()) return nullptr;
  return engine;
}

// The opened output, or the null output; logs which.
std::unique_ptr<ISoundEngine> choose(std::unique_ptr<ISoundEngine> opened) {
  if (opened) {
    log_sound(LL_INFO, "output " + opened->get_driver_name());
    if (auto* openal = dynamic_cast<OpenAlEngine*>(opened.get()); openal && !openal->has_effects())
      log_sound(LL_WARNING, "the output has no effects");
    return opened;
  }
  log_sound(LL_WARNING, "no audio device; sounds play on the null output");
  return create_null_sound_engine();
}

}  // namespace

std::unique_ptr<ISoundEngine> create_sound_engine() {
  return choose(open_openal_engine());
}

std::unique_ptr<IDrivenSoundEngine> create_driven_sound_engine() {
  auto engine = std::make_unique<OpenAlEngine>();
  if (!engine->open_loopback()) return nullptr;
  return engine;
}

SoundEngineOpening::SoundEngineOpening()
    : opening_(std::async(std::launch::async, open_openal_engine)) {}

SoundEngineOpening::~SoundEngineOpening() {
  if (opening_.valid()) opening_.wait();  // an output never taken closes here
}

std::unique_ptr<ISoundEngine> SoundEngineOpening::take() {
  if (!opening_.valid()) return nullptr;
  return choose(opening_.get());
}

}  // namespace ov::audio
