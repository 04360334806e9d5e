#pragma once
// Log lines of the sound code, written to the game's global log.

#include <string>

namespace ov::audio {

enum eLogLevel { LL_INFO, LL_WARNING, LL_ERROR };

void log_sound(eLogLevel level, const std::string& text);

}  // namespace ov::audio
