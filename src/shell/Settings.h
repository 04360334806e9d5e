#pragma once
// The display, detail and volume settings: "config.ini" in the per-user
// folder, overridden by the command line, clamped to what this machine
// supports and written back once the window has opened with them. One
// table holds each setting's names and limits; the file, the command line
// and the options screen read it.

#include <map>
#include <string>
#include <vector>

namespace qapf {
class CommandlineParser;
}

namespace ov {

// The record; a new one holds the table's defaults.
struct tSettings {
  tSettings();

  bool reflection;
  float reflection_detail;  // 0.25 to 1
  float supporter_density;  // 0 to 1
  int texture_quality;      // 0 low, 1 middle, 2 high
  int resolution_width;
  int resolution_height;
  int fsaa;  // 0, 2, 4, 8 or 16
  bool fullscreen;
  bool vsync;
  float master_volume;
  float effects_volume;
  float music_volume;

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

// How the options screen shows a setting: not at all (or only with another
// one, as the width and height make the resolution), a slider over the
// value, a list of "ON" and "OFF" (index 0: on), a list whose index is the
// value, or a list whose index picks one of the detail levels.
enum eScreenKind { SCREEN_NONE, SCREEN_SLIDER, SCREEN_ON_OFF, SCREEN_INDEX, SCREEN_DETAIL_LEVEL };

// One setting: its key in "config.ini" (the table's order is the file's),
// its command-line option, its options-screen entry, the text key of that
// entry's label and the text keys of its list, its field, range and
// default. Exactly one of the three field pointers is set.
struct tSettingRow {
  const char* file_key;
  const char* command_line;  // null: none
  const char* screen_entry;  // null: none of its own
  const char* screen_label;  // null: none
  eScreenKind screen;
  std::vector<const char*> choices;  // the list's text keys
  bool tSettings::*flag;
  int tSettings::*whole;
  float tSettings::*real;
  float low;  // a number's range: reals are clamped to it
  float high;
  float fallback;  // the default (booleans: 0 or 1)
};

// The twelve settings in the file's order.
const std::vector<tSettingRow>& settings_table();
// The row of a file key or of an options entry; null for none.
const tSettingRow* find_setting(const std::string& file_key);
const tSettingRow* find_screen_setting(const std::string& entry);
// The detail levels 0, 0.25, 0.5, 0.75, 1 ("StadionDetails").
const std::vector<float>& detail_levels();
// A setting's value as its options entry holds it ("0" for a reflection
// that is on), and the text of that entry read back into the record: false
// (the record unchanged) for a text the entry cannot hold.
// An options entry's whole number: all of the text, in the classic locale,
// within a million either way; false (the value unchanged) otherwise.
bool read_entry_int(const std::string& text, int& value);
std::string screen_value(const tSettingRow& row, const tSettings& settings);
bool set_screen_value(const tSettingRow& row, const std::string& text, tSettings& settings);

// The lines of a key-value text ("key<sep>value", separators tab, ':' and
// '='; blanks trimmed; '#' comments and "[section]" lines skipped), in file
// order; a key may repeat.
std::vector<std::pair<std::string, std::string>> parse_key_values(const std::string& text);

// Reads the settings text: every key of the table with a non-empty value sets its
// field (booleans are true when the text starts with "true", "yes" or "1";
// numbers that do not parse read as 0); the first line of a key counts.
void parse_settings(const std::string& text, tSettings& settings);
// The twelve "Key:value" lines in the file's order.
std::string format_settings(const tSettings& settings);

// The command line's settings options ("screen.width", "screen.fullscreen",
// ...). A value that does not convert (a word, a number too large) leaves
// the setting as it was; the refusals, each naming the option and its
// value, are returned.
std::vector<std::string> read_command_line_settings(const qapf::CommandlineParser& parser,
                                                    tSettings& settings);
// A whole-number option, or the fallback when not given; a value that does
// not convert gives the fallback and a refusal in `refused`.
int read_int_option(const qapf::CommandlineParser& parser, const std::string& name, int fallback,
                    std::vector<std::string>& refused);
bool read_bool_option(const qapf::CommandlineParser& parser, const std::string& name, bool fallback,
                      std::vector<std::string>& refused);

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
