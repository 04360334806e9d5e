/*
 * Moves the settings between one record and three kinds of text: the file, the command line and
 * the options screen. The functions walk a shared table whose rows point at the record's fields,
 * so a row supplies a setting's default, its parsing and its formatting. The file and the command
 * line write into the same record, so the one read later wins. Neither checks a value against its
 * row's range; clamp_settings does, and belongs after both. The options-screen functions check
 * their own input and leave the record alone when they refuse it.
 */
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

// A run of these counts as one separator, so "FSAA:=4" splits into "FSAA" and "4".
constexpr const char* SEPARATORS = "\t:=";

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text must leave here: first would otherwise be npos, and substr throws for a start
  // beyond the end.
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The prefix has to be given in lower case, because the text alone is lowered.
bool starts_with_lower(const std::string& text, const char* prefix) {
  std::string lower = text;
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char above 127 may be.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Searching backwards from position 0 can match at the start and nowhere else.
  return lower.rfind(prefix, 0) == 0;
}

// Looks at the beginning of the text: "TRUE" and "10" are true, while "on" is false like any other
// text.
bool parse_bool(const std::string& text) {
  return starts_with_lower(text, "true") || starts_with_lower(text, "yes") ||
         starts_with_lower(text, "1");
}

// Takes the leading number and ignores what follows, so "1280px" gives 1280.
int parse_int(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  long long value = 0;
  // Text without a number ends here as 0, and so does a number too large for long long.
  if (!(in >> value)) return 0;
  // Reading into the wider type first lets 3000000000 become 2147483647 instead of failing the
  // read.
  value = std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max());
  return static_cast<int>(value);
}

float parse_real(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0.0;
  if (!(in >> value)) return 0.0f;
  // NaN marks an absurd size such as 1e35. clamp_real later turns it into the setting's default,
  // where a plain clamp would have chosen the upper limit.
  if (!std::isfinite(value) || std::fabs(value) > 1e30)
    return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(value);
}

// Six significant digits, so a value such as 1/3 comes back from the file slightly changed, while
// the detail levels in quarters survive exactly.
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
  // This test has to come first: comparisons with NaN are false, so std::clamp would hand a NaN
  // straight back.
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, low, high);
}

// An options entry's number: the whole text, in the classic locale.
bool read_screen_real(const std::string& text, float& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double v = 0.0;
  if (!(in >> v)) return false;
  value = static_cast<float>(v);
  return true;
}

std::string screen_real_text(float value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

// The type of the member pointer picks among the three row overloads, and each leaves the other
// two pointers null. A flag's default travels as 1 or 0 in the float column.
tSettingRow row(const char* key, const char* command_line, bool tSettings::*field, bool fallback) {
  return {key,
          command_line,
          nullptr,
          nullptr,
          SCREEN_NONE,
          {},
          field,
          nullptr,
          nullptr,
          0.0f,
          fallback ? 1.0f : 0.0f,
          fallback ? 1.0f : 0.0f};
}

// The limits are held as floats, which represent whole numbers exactly up to 16777216, well above
// the largest limit in the table.
tSettingRow row(const char* key, const char* command_line, int tSettings::*field, int low, int high,
                int fallback) {
  return {key,     command_line, nullptr, nullptr,    SCREEN_NONE, {},
          nullptr, field,        nullptr, float(low), float(high), float(fallback)};
}

tSettingRow row(const char* key, const char* command_line, float tSettings::*field, float low,
                float high, float fallback) {
  return {key,     command_line, nullptr, nullptr, SCREEN_NONE, {},
          nullptr, nullptr,      field,   low,     high,        fallback};
}

// Works on its own copy of the row and returns it, so it can wrap a row call inside the table. The
// row keeps the bare pointers, so the texts must outlive the table, as string literals do.
tSettingRow on_screen(tSettingRow r, const char* entry, const char* label, eScreenKind kind,
                      std::vector<const char*> choices = {}) {
  r.screen_entry = entry;
  r.screen_label = label;
  r.screen = kind;
  r.choices = std::move(choices);
  return r;
}

}  // namespace

bool read_entry_int(const std::string& text, int& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  long long v = 0;
  // Requiring eof rejects trailing characters: "12" is accepted, "12px" and "12 " are not. The
  // range is tested while the number is still a long long, so the cast below cannot lose anything.
  if (!(in >> v) || !in.eof() || v < -1000000 || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

const std::vector<tSettingRow>& settings_table() {
  // Built on the first call and then kept for the rest of the program, so the row pointers the
  // find functions return stay valid. Building it takes member pointers but creates no tSettings,
  // whose constructor calls back into this function.
  static const std::vector<tSettingRow> table = [] {
    const std::vector<const char*> levels = {"VERY_LOW", "LOW", "MIDDEL", "HIGH", "VERY_HIGH"};
    return std::vector<tSettingRow>{
        row("ResolutionWidth", "screen.width", &tSettings::resolution_width, 640, 16384, 1024),
        row("ResolutionHeight", "screen.height", &tSettings::resolution_height, 480, 16384, 768),
        row("Fullscreen", "screen.fullscreen", &tSettings::fullscreen, true),
        row("VSync", "screen.vsync", &tSettings::vsync, true),
        row("FSAA", "screen.fsaa", &tSettings::fsaa, 0, 16, 0),
        on_screen(row("Reflection", "enable-field-mirror", &tSettings::reflection, true),
                  "Reflection", "opt_Reflection", SCREEN_ON_OFF, {"ON", "OFF"}),
        row("ReflectionDetail", "field-mirror-detail", &tSettings::reflection_detail, 0.25f, 1.0f,
            0.25f),
        on_screen(row("MasterVolume", nullptr, &tSettings::master_volume, 0.0f, 1.0f, 1.0f),
                  "MasterVolume", "opt_MasterVolume", SCREEN_SLIDER),
        on_screen(row("EffectsVolume", nullptr, &tSettings::effects_volume, 0.0f, 1.0f, 1.0f),
                  "SoundVolume", "opt_SoundVolume", SCREEN_SLIDER),
        on_screen(row("MusicVolume", nullptr, &tSettings::music_volume, 0.0f, 1.0f, 1.0f),
                  "MusicVolume", "opt_MusicVolume", SCREEN_SLIDER),
        on_screen(row("TextureQuality", "texture-quality", &tSettings::texture_quality, 0, 2, 2),
                  "TextureQuality", "opt_TextureQuality", SCREEN_INDEX, {"LOW", "MIDDEL", "HIGH"}),
        on_screen(
            row("SupporterDensity", "fan-detail", &tSettings::supporter_density, 0.0f, 1.0f, 0.25f),
            "StadionDetails", "opt_StadionDetails", SCREEN_DETAIL_LEVEL, levels),
    };
  }();
  return table;
}

const tSettingRow* find_setting(const std::string& file_key) {
  for (const tSettingRow& r : settings_table())
    if (file_key == r.file_key) return &r;
  return nullptr;
}

const tSettingRow* find_screen_setting(const std::string& entry) {
  for (const tSettingRow& r : settings_table())
    if (r.screen_entry && entry == r.screen_entry) return &r;
  return nullptr;
}

const std::vector<float>& detail_levels() {
  static const std::vector<float> levels = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  return levels;
}

// The inverse of set_screen_value; a change to how one kind is written has to be made in both.
std::string screen_value(const tSettingRow& r, const tSettings& s) {
  switch (r.screen) {
    case SCREEN_SLIDER:
      return screen_real_text(s.*r.real);
    case SCREEN_ON_OFF:
      // The list reads ON, OFF, so its index runs against the flag: true is "0".
      return s.*r.flag ? "0" : "1";
    case SCREEN_INDEX:
      return std::to_string(s.*r.whole);
    case SCREEN_DETAIL_LEVEL: {
      // The highest level that equals the value exactly; the first when none does.
      const std::vector<float>& levels = detail_levels();
      // The comparison is exact: 0.75 gives "3", but 0.3 matches no level and shows as "0".
      for (std::size_t i = levels.size(); i-- > 0;)
        if (levels[i] == s.*r.real) return std::to_string(i);
      return "0";
    }
    case SCREEN_NONE:
      break;
  }
  return std::string();
}

bool set_screen_value(const tSettingRow& r, const std::string& text, tSettings& s) {
  float real = 0.0f;
  int index = 0;
  switch (r.screen) {
    case SCREEN_SLIDER:
      // Written as a negated "inside the range" so that a NaN, which fails both comparisons, is
      // refused as well.
      if (!read_screen_real(text, real) || !(real >= r.low && real <= r.high)) return false;
      s.*r.real = real;
      return true;
    case SCREEN_ON_OFF:
      if (text != "0" && text != "1") return false;
      s.*r.flag = text == "0";
      return true;
    case SCREEN_INDEX:
      if (!read_entry_int(text, index) || index < r.low || index > r.high) return false;
      s.*r.whole = index;
      return true;
    case SCREEN_DETAIL_LEVEL:
      // The index is checked against the number of levels, not the row's low and high, which limit
      // the stored value: index 4 is valid and stores 1.0.
      if (!read_entry_int(text, index) || index < 0 ||
          index >= static_cast<int>(detail_levels().size()))
        return false;
      s.*r.real = detail_levels()[static_cast<std::size_t>(index)];
      return true;
    case SCREEN_NONE:
      break;
  }
  return false;
}

// Defaults come from the table alone, so a field added to the record without a row would stay
// uninitialised.
tSettings::tSettings() {
  for (const tSettingRow& r : settings_table()) {
    if (r.flag) this->*r.flag = r.fallback != 0.0f;
    if (r.whole) this->*r.whole = static_cast<int>(r.fallback);
    if (r.real) this->*r.real = r.fallback;
  }
}

// Reals are compared exactly, and a record holding a NaN differs even from itself until it has
// been clamped.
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
    // The last line may lack its newline.
    if (end == std::string::npos) end = text.size();
    // Trimming also removes the carriage return of a Windows line ending.
    const std::string line = trim(text.substr(begin, end - begin));
    begin = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == '[') continue;
    const std::size_t sep = line.find_first_of(SEPARATORS);
    if (sep == std::string::npos) continue;
    const std::string key = trim(line.substr(0, sep));
    // The search starts at the first separator and skips the run; later ones belong to the value,
    // so "a:b=c" gives "a" and "b=c".
    const std::size_t value_at = line.find_first_not_of(SEPARATORS, sep);
    const std::string value = value_at == std::string::npos ? "" : trim(line.substr(value_at));
    if (!key.empty()) lines.emplace_back(key, value);
  }
  return lines;
}

void parse_settings(const std::string& text, tSettings& s) {
  std::vector<std::string> seen;
  for (const auto& [key, value] : parse_key_values(text)) {
    // An empty value is skipped before its key is marked as seen, so "FSAA:" followed by "FSAA:4"
    // still sets 4.
    if (value.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    const tSettingRow* row = find_setting(key);
    // Unknown keys are ignored, and fields whose keys are absent keep what the record held.
    if (!row) continue;
    if (row->flag) s.*row->flag = parse_bool(value);
    if (row->whole) s.*row->whole = parse_int(value);
    if (row->real) s.*row->real = parse_real(value);
  }
}

std::string format_settings(const tSettings& s) {
  std::ostringstream out;
  // Without the classic locale a width could be written as "1,024", which parse_int would read
  // back as 1.
  out.imbue(std::locale::classic());
  for (const tSettingRow& row : settings_table()) {
    out << row.file_key << ":";
    if (row.flag) out << bool_text(s.*row.flag);
    if (row.whole) out << s.*row.whole;
    if (row.real) out << format_real(s.*row.real);
    out << "\n";
  }
  return out.str();
}

namespace {
// The option converted, or the fallback and a refusal.
template <class T>
T converted_option(T (*convert)(const qapf::CommandlineParser&, const std::string&, T),
                   const qapf::CommandlineParser& p, const std::string& name, T fallback,
                   std::vector<std::string>& refused) {
  try {
    // The callers for the settings pass the field's present value as the fallback, so a refused
    // option changes nothing.
    return convert(p, name, fallback);
  } catch (const qapf::OptionConversionError& e) {
    refused.push_back(e.what());
    return fallback;
  }
}
}  // namespace

std::vector<std::string> read_command_line_settings(const qapf::CommandlineParser& p,
                                                    tSettings& s) {
  std::vector<std::string> refused;
  for (const tSettingRow& row : settings_table()) {
    // The three volumes have no option and are passed over.
    if (!row.command_line) continue;
    if (row.flag)
      s.*row.flag =
          converted_option(&qapf::get_option_bool, p, row.command_line, s.*row.flag, refused);
    if (row.whole)
      s.*row.whole =
          converted_option(&qapf::get_option_int, p, row.command_line, s.*row.whole, refused);
    if (row.real)
      s.*row.real =
          converted_option(&qapf::get_option_float, p, row.command_line, s.*row.real, refused);
  }
  return refused;
}

int read_int_option(const qapf::CommandlineParser& parser, const std::string& name, int fallback,
                    std::vector<std::string>& refused) {
  return converted_option(&qapf::get_option_int, parser, name, fallback, refused);
}

bool read_bool_option(const qapf::CommandlineParser& parser, const std::string& name, bool fallback,
                      std::vector<std::string>& refused) {
  return converted_option(&qapf::get_option_bool, parser, name, fallback, refused);
}

std::vector<std::string> clamp_settings(tSettings& s, const tDisplayLimits& limits) {
  const tSettings defaults;
  std::vector<std::string> refused;
  const auto refuse = [&refused](const std::string& what) { refused.push_back(what); };

  // One bad side replaces both, so 1920 x 0 becomes 1024 x 768 and not a mixture. This adds no
  // line to the refusals.
  if (s.resolution_width <= 0 || s.resolution_height <= 0) {
    s.resolution_width = defaults.resolution_width;
    s.resolution_height = defaults.resolution_height;
  }
  // Reals move to the nearest limit without a refusal, so a volume of 1.5 becomes 1. Whole numbers
  // out of range take a default in the steps below.
  for (const tSettingRow& row : settings_table())
    if (row.real) s.*row.real = clamp_real(s.*row.real, row.low, row.high, row.fallback);

  // The result is dereferenced directly, so this key must stay the same as the one in the table;
  // the same holds for the two size rows below.
  const tSettingRow& texture = *find_setting("TextureQuality");
  if (s.texture_quality < texture.low || s.texture_quality > texture.high) {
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
    // An empty list means the modes are unknown, and the requested size is then kept.
    if (!limits.modes.empty() && !offered(asked)) {
      refuse("full-screen mode " + asked_text);
      s.resolution_width = fallback.width;
      s.resolution_height = fallback.height;
      if (!offered(fallback)) s.fullscreen = false;
    }
  }
  // Tests the flag again instead of using an else, because the block above may just have cleared
  // it; the fallback size then gets the window checks too.
  if (!s.fullscreen) {
    const tSettingRow& width = *find_setting("ResolutionWidth");
    const tSettingRow& height = *find_setting("ResolutionHeight");
    const bool too_small = s.resolution_width < width.low || s.resolution_height < height.low;
    // The desktop counts when both its sides are known; otherwise the table's upper limits alone
    // apply.
    const bool too_large = s.resolution_width > width.high || s.resolution_height > height.high ||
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
        // On an 800 x 600 desktop the default 1024 x 768 shrinks to 800 x 600.
        s.resolution_width = std::min(s.resolution_width, limits.desktop.width);
        s.resolution_height = std::min(s.resolution_height, limits.desktop.height);
      }
    }
  }
  return refused;
}

// Copies the size and FSAA level unchecked, so the record should have been through clamp_settings.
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

// The text is built from the record alone, so comments and unknown keys of an earlier file are not
// carried over.
bool write_settings_file(const std::string& path, const tSettings& settings) {
  return write_file_atomically(path, format_settings(settings));
}

}  // namespace ov
