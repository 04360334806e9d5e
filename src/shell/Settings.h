#pragma once
// The display, detail and volume settings: "config.ini" in the per-user
// folder, overridden by the command line, clamped to what this machine
// supports and written back once the window has opened with them.

#include <map>
#include <string>
#include <vector>

namespace qapf {
class CommandlineParser;
}

namespace ov {

struct tSettings {
  bool reflection = true;
  float reflection_detail = 0.25f;  // 0.25 to 1
  float supporter_density = 0.25f;  // 0 to 1
  int texture_quality = 2;          // 0 low, 1 middle, 2 high
  int resolution_width = 1024;
  int resolution_height = 768;
  int fsaa = 0;  // 0, 2, 4, 8 or 16
  bool fullscreen = true;
  bool vsync = true;
  float master_volume = 1.0f;
  float effects_volume = 1.0f;
  float music_volume = 1.0f;

  bool operator==(const tSettings& o) const;
  bool operator!=(const tSettings& o) const { return !(*this == o); }
};

// One display mode of the screen.
struct tVideoMode {
  int width = 0;
  int height = 0;
  bool operator==(const tVideoMode& o) const { return width == o.width && height == o.height; }
};

// What the machine offers: the screen's full-screen modes (may be empty
// when unknown) and the desktop's size (0 x 0 when unknown).
struct tDisplayLimits {
  std::vector<tVideoMode> modes;
  tVideoMode desktop;
};

// The lines of a key-value text ("key<sep>value", separators tab, ':' and
// '='; blanks trimmed; '#' comments and "[section]" lines skipped), in file
// order; a key may repeat.
std::vector<std::pair<std::string, std::string>> parse_key_values(const std::string& text);

// Reads the settings text: every known key with a non-empty value sets its
// field (booleans are true when the text starts with "true", "yes" or "1";
// numbers that do not parse read as 0); the first line of a key counts.
void parse_settings(const std::string& text, tSettings& settings);
// The twelve "Key:value" lines in the file's order.
std::string format_settings(const tSettings& settings);

// The command line's settings options ("screen.width", "screen.fullscreen",
// ...). A value that does not convert raises qapf::OptionConversionError.
void read_command_line_settings(const qapf::CommandlineParser& parser, tSettings& settings);

// Repairs the record: a size of 0 or less becomes 1024 x 768, the reals are
// clamped to their ranges (a value that is no number takes its default),
// and what the machine cannot do falls back to the default: a texture
// quality outside 0 to 2, an FSAA level other than 0, 2, 4, 8 or 16, a
// window smaller than 640 x 480 or larger than the desktop, a full-screen
// size the screen does not offer (then 1024 x 768, or a window when the
// screen lacks that too). Returns one line per refused value, for the log.
std::vector<std::string> clamp_settings(tSettings& settings, const tDisplayLimits& limits);

// The render window's parameters as OGRE takes them.
std::map<std::string, std::string> make_window_parameters(const tSettings& settings);

// The file: a missing or unreadable file leaves the record as it is (false).
bool read_settings_file(const std::string& path, tSettings& settings);
// Written to a temporary file and renamed; a failure is logged (false).
bool write_settings_file(const std::string& path, const tSettings& settings);

}  // namespace ov
