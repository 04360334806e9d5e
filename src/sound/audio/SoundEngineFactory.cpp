#include "sound/audio/AudioLog.h"
#include "sound/audio/ISoundEngine.h"
#include "sound/audio/OpenAlEngine.h"

namespace ov::audio {

std::unique_ptr<ISoundEngine> create_sound_engine() {
  auto engine = std::make_unique<OpenAlEngine>();
  if (engine->open()) {
    log_sound(LL_INFO, "output " + engine->get_driver_name());
    return engine;
  }
  log_sound(LL_WARNING, "no audio device; sounds play on the null output");
  return create_null_sound_engine();
}

}  // namespace ov::audio
