#include "shell/Settings.h"

#include "shell/UserFiles.h"

#include <qapf/CommandlineParser.h>
#include <qapf/LogStream.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

namespace ov {

namespace {

constexpr const char* SEPARATORS = "\t:=";

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool starts_with_lower(const std::string& text, const char* prefix) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.rfind(prefix, 0) == 0;
}

bool parse_bool(const std::string& text) {
  return starts_with_lower(text, "true") || starts_with_lower(text, "yes") ||
         starts_with_lower(text, "1");
}

int parse_int(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  long long value = 0;
  if (!(in >> value)) return 0;
  value = std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max());
  return static_cast<int>(value);
}

float parse_real(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0.0;
  if (!(in >> value)) return 0.0f;
  if (!std::isfinite(value) || std::fabs(value) > 1e30)
    return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(value);
}

std::string format_real(float value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(6);
  out << value;
  return out.str();
}

const char* bool_text(bool value) {
  return value ? "true" : "false";
}

float clamp_real(float value, float low, float high, float fallback) {
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, low, high);
}

}  // namespace

bool tSettings::operator==(const tSettings& o) const {
  return reflection == o.reflection && reflection_detail == o.reflection_detail &&
         supporter_density == o.supporter_density && texture_quality == o.texture_quality &&
         resolution_width == o.resolution_width && resolution_height == o.resolution_height &&
         fsaa == o.fsaa && fullscreen == o.fullscreen && vsync == o.vsync &&
         master_volume == o.master_volume && effects_volume == o.effects_volume &&
         music_volume == o.music_volume;
}

std::vector<std::pair<std::string, std::string>> parse_key_values(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string line = trim(text.substr(begin, end - begin));
    begin = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == '[') continue;
    const std::size_t sep = line.find_first_of(SEPARATORS);
    if (sep == std::string::npos) continue;
    const std::string key = trim(line.substr(0, sep));
    const std::size_t value_at = line.find_first_not_of(SEPARATORS, sep);
    const std::string value = value_at == std::string::npos ? "" : trim(line.substr(value_at));
    if (!key.empty()) lines.emplace_back(key, value);
  }
  return lines;
}

void parse_settings(const std::string& text, tSettings& s) {
  std::vector<std::string> seen;
  for (const auto& [key, value] : parse_key_values(text)) {
    if (value.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    if (key == "Reflection")
      s.reflection = parse_bool(value);
    else if (key == "ReflectionDetail")
      s.reflection_detail = parse_real(value);
    else if (key == "SupporterDensity")
      s.supporter_density = parse_real(value);
    else if (key == "TextureQuality")
      s.texture_quality = parse_int(value);
    else if (key == "ResolutionWidth")
      s.resolution_width = parse_int(value);
    else if (key == "ResolutionHeight")
      s.resolution_height = parse_int(value);
    else if (key == "FSAA")
      s.fsaa = parse_int(value);
    else if (key == "Fullscreen")
      s.fullscreen = parse_bool(value);
    else if (key == "VSync")
      s.vsync = parse_bool(value);
    else if (key == "MasterVolume")
      s.master_volume = parse_real(value);
    else if (key == "EffectsVolume")
      s.effects_volume = parse_real(value);
    else if (key == "MusicVolume")
      s.music_volume = parse_real(value);
  }
}

std::string format_settings(const tSettings& s) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << "ResolutionWidth:" << s.resolution_width << "\n"
      << "ResolutionHeight:" << s.resolution_height << "\n"
      << "Fullscreen:" << bool_text(s.fullscreen) << "\n"
      << "VSync:" << bool_text(s.vsync) << "\n"
      << "FSAA:" << s.fsaa << "\n"
      << "Reflection:" << bool_text(s.reflection) << "\n"
      << "ReflectionDetail:" << format_real(s.reflection_detail) << "\n"
      << "MasterVolume:" << format_real(s.master_volume) << "\n"
      << "EffectsVolume:" << format_real(s.effects_volume) << "\n"
      << "MusicVolume:" << format_real(s.music_volume) << "\n"
      << "TextureQuality:" << s.texture_quality << "\n"
      << "SupporterDensity:" << format_real(s.supporter_density) << "\n";
  return out.str();
}

void read_command_line_settings(const qapf::CommandlineParser& p, tSettings& s) {
  s.reflection = qapf::get_option_bool(p, "enable-field-mirror", s.reflection);
  s.reflection_detail = qapf::get_option_float(p, "field-mirror-detail", s.reflection_detail);
  s.supporter_density = qapf::get_option_float(p, "fan-detail", s.supporter_density);
  s.texture_quality = qapf::get_option_int(p, "texture-quality", s.texture_quality);
  s.resolution_width = qapf::get_option_int(p, "screen.width", s.resolution_width);
  s.resolution_height = qapf::get_option_int(p, "screen.height", s.resolution_height);
  s.fullscreen = qapf::get_option_bool(p, "screen.fullscreen", s.fullscreen);
  s.vsync = qapf::get_option_bool(p, "screen.vsync", s.vsync);
  s.fsaa = qapf::get_option_int(p, "screen.fsaa", s.fsaa);
}

std::vector<std::string> clamp_settings(tSettings& s, const tDisplayLimits& limits) {
  const tSettings defaults;
  std::vector<std::string> refused;
  const auto refuse = [&refused](const std::string& what) { refused.push_back(what); };

  if (s.resolution_width <= 0 || s.resolution_height <= 0) {
    s.resolution_width = defaults.resolution_width;
    s.resolution_height = defaults.resolution_height;
  }
  s.reflection_detail = clamp_real(s.reflection_detail, 0.25f, 1.0f, defaults.reflection_detail);
  s.supporter_density = clamp_real(s.supporter_density, 0.0f, 1.0f, defaults.supporter_density);
  s.effects_volume = clamp_real(s.effects_volume, 0.0f, 1.0f, defaults.effects_volume);
  s.music_volume = clamp_real(s.music_volume, 0.0f, 1.0f, defaults.music_volume);
  s.master_volume = clamp_real(s.master_volume, 0.0f, 1.0f, defaults.master_volume);

  if (s.texture_quality < 0 || s.texture_quality > 2) {
    refuse("TextureQuality " + std::to_string(s.texture_quality));
    s.texture_quality = defaults.texture_quality;
  }
  static const int FSAA_LEVELS[] = {0, 2, 4, 8, 16};
  if (std::find(std::begin(FSAA_LEVELS), std::end(FSAA_LEVELS), s.fsaa) == std::end(FSAA_LEVELS)) {
    refuse("FSAA " + std::to_string(s.fsaa));
    s.fsaa = defaults.fsaa;
  }

  const tVideoMode asked{s.resolution_width, s.resolution_height};
  const std::string asked_text = std::to_string(asked.width) + "x" + std::to_string(asked.height);
  const auto offered = [&limits](const tVideoMode& mode) {
    return std::find(limits.modes.begin(), limits.modes.end(), mode) != limits.modes.end();
  };
  const tVideoMode fallback{defaults.resolution_width, defaults.resolution_height};
  if (s.fullscreen) {
    if (!limits.modes.empty() && !offered(asked)) {
      refuse("full-screen mode " + asked_text);
      s.resolution_width = fallback.width;
      s.resolution_height = fallback.height;
      if (!offered(fallback)) s.fullscreen = false;
    }
  }
  if (!s.fullscreen) {
    const bool too_small = s.resolution_width < 640 || s.resolution_height < 480;
    const bool too_large = s.resolution_width > 16384 || s.resolution_height > 16384 ||
                           (limits.desktop.width > 0 && limits.desktop.height > 0 &&
                            (s.resolution_width > limits.desktop.width ||
                             s.resolution_height > limits.desktop.height));
    if (too_small || too_large) {
      refuse("window size " + std::to_string(s.resolution_width) + "x" +
             std::to_string(s.resolution_height));
      s.resolution_width = fallback.width;
      s.resolution_height = fallback.height;
      // A desktop smaller than the default window: the window fills it.
      if (limits.desktop.width > 0 && limits.desktop.height > 0) {
        s.resolution_width = std::min(s.resolution_width, limits.desktop.width);
        s.resolution_height = std::min(s.resolution_height, limits.desktop.height);
      }
    }
  }
  return refused;
}

std::map<std::string, std::string> make_window_parameters(const tSettings& s) {
  return {{"gamma", "false"},
          {"colourDepth", "32"},
          {"left", "0"},
          {"top", "0"},
          {"FSAA", std::to_string(s.fsaa)},
          {"width", std::to_string(s.resolution_width)},
          {"height", std::to_string(s.resolution_height)},
          {"fullscreen", bool_text(s.fullscreen)},
          {"vsync", bool_text(s.vsync)}};
}

bool read_settings_file(const std::string& path, tSettings& settings) {
  std::string text;
  if (!read_whole_file(path, text)) return false;
  parse_settings(text, settings);
  return true;
}

bool write_settings_file(const std::string& path, const tSettings& settings) {
  return write_file_atomically(path, format_settings(settings));
}

}  // namespace ov
