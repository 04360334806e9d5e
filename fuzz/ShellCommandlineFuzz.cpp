// The game's settings options on the command line: a value that does not
// convert is refused by name and never raises; whatever converts is clamped
// into range.

#include "FuzzSupport.h"

#include "shell/Settings.h"

#include <qapf/CommandlineParser.h>

#include <cmath>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qapf::CommandlineParser parser(text, "velmora", "/opt/velmora/");
  ov::tSettings settings;
  const std::vector<std::string> refused = ov::read_command_line_settings(parser, settings);
  for (const std::string& line : refused) VFUZZ_CHECK(line.find("Command-line option ") == 0);
  ov::clamp_settings(settings, {{{1024, 768}}, {1280, 1024}});
  VFUZZ_CHECK(settings.resolution_width > 0 && settings.resolution_height > 0);
  VFUZZ_CHECK(settings.resolution_width <= 1280 && settings.resolution_height <= 1024);
  VFUZZ_CHECK(settings.texture_quality >= 0 && settings.texture_quality <= 2);
  VFUZZ_CHECK(std::isfinite(settings.reflection_detail) && settings.reflection_detail >= 0.25f);
  VFUZZ_CHECK(settings.supporter_density >= 0.0f && settings.supporter_density <= 1.0f);
  return 0;
}
