/*
 * Writes a text to the global log behind a common prefix, then streams the marker for its level
 * after the text.
 */
#include "sound/audio/AudioLog.h"

#include <qapf/LogStream.h>

namespace ov::audio {

void log_sound(eLogLevel level, const std::string& text) {
  g_log << "Sound: " << text;
  switch (level) {
    case LL_INFO:
      g_log << qapf::logging::info;
      break;
    case LL_WARNING:
      g_log << qapf::logging::warn;
      break;
    case LL_ERROR:
      g_log << qapf::logging::error;
      break;
  }
}

}  // namespace ov::audio
