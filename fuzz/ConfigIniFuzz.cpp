// "config.ini": any bytes read into the settings without harm; clamping
// leaves every value in its range and a second clamp refuses nothing; what
// is written reads back to the same text.

#include "FuzzSupport.h"

#include "shell/Settings.h"

#include <cmath>
#include <string>

namespace {

void check_ranges(const ov::tSettings& s) {
  VFUZZ_CHECK(s.resolution_width >= 640 || s.fullscreen);
  VFUZZ_CHECK(s.resolution_width > 0 && s.resolution_height > 0);
  VFUZZ_CHECK(s.texture_quality >= 0 && s.texture_quality <= 2);
  VFUZZ_CHECK(s.fsaa == 0 || s.fsaa == 2 || s.fsaa == 4 || s.fsaa == 8 || s.fsaa == 16);
  VFUZZ_CHECK(s.reflection_detail >= 0.25f && s.reflection_detail <= 1.0f);
  for (float v : {s.supporter_density, s.master_volume, s.effects_volume, s.music_volume})
    VFUZZ_CHECK(std::isfinite(v) && v >= 0.0f && v <= 1.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = vfuzz::scratch_path("config.ini");
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ov::tDisplayLimits limits = {{{1920, 1080}, {1024, 768}, {800, 600}}, {1920, 1080}};

  ov::tSettings settings;
  ov::parse_settings(text, settings);
  ov::clamp_settings(settings, limits);
  check_ranges(settings);
  ov::tSettings again = settings;
  VFUZZ_CHECK(ov::clamp_settings(again, limits).empty());
  VFUZZ_CHECK(again == settings);

  VFUZZ_CHECK(ov::write_settings_file(path, settings));
  ov::tSettings read;
  VFUZZ_CHECK(ov::read_settings_file(path, read));
  VFUZZ_CHECK(ov::format_settings(read) == ov::format_settings(settings));
  return 0;
}
