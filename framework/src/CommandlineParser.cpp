/*
 * Turns a command line into a map from option names to text. from_arguments() joins the argument
 * array into one line, restoring quotes the shell removed, and parse() splits that line again one
 * character at a time. Values stay text until a typed getter converts them, so a malformed number
 * is reported when it is asked for and not while parsing.
 */
#include "qapf/CommandlineParser.h"

#include <unistd.h>

#include <limits.h>
#include <stdexcept>

namespace qapf {

namespace {
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The fallback is turned into text and takes the same way back as a given value, so a missing
// option yields the fallback. The whole text must convert: "12x" is no int, and a bool is written
// 1 or 0, so "true" throws.
template <class T>
T convert_option(const CommandlineParser& parser, const std::string& name, T fallback,
                 const char* type) {
  const std::string text = parser.get_option(name, boost::lexical_cast<std::string>(fallback));
  T value;
  if (!boost::conversion::try_lexical_convert(text, value))
    throw OptionConversionError(name, text, type);
  return value;
}
}  // namespace

OptionConversionError::OptionConversionError(const std::string& name, const std::string& value,
                                             const char* type)
    : message_("Command-line option " + name + ": \"" + value + "\" is not a valid " + type) {}

CommandlineParser::CommandlineParser(const std::string& command_line, std::string exe_name,
                                     std::string exe_dir)
    : exe_name_(std::move(exe_name)), exe_dir_(std::move(exe_dir)) {
  parse(command_line);
}

// The line `-ab --size=10 --log` gives a, b and log the value "1" and size the value "10". A
// token's first character and the blank that ends it are not consumed by the state that notices
// them, but read again by the next one.
void CommandlineParser::parse(const std::string& line) {
  int state = 0;
  int dashes = 0;
  std::string name;
  std::string value;
  bool in_quotes = false;
  std::size_t k = 0;
  while (k < line.size()) {
    const char c = line[k];
    switch (state) {
      case 0:  // between tokens
        if (c == '-') {
          ++dashes;
          ++k;
          // Leaves the switch before the dash count is reset below, so consecutive dashes add up.
          break;
        }
        if (is_blank(c)) {
          ++k;
        } else {
          name.clear();
          value.clear();
          // One dash starts flags and two start a long name; after none, or three and more, the
          // character is skipped.
          if (dashes == 1)
            state = 4;
          else if (dashes == 2)
            state = 3;
          else
            ++k;
        }
        dashes = 0;
        break;
      case 4:  // one-letter flags
        if (is_blank(c)) {
          state = 0;
        } else {
          options_[std::string(1, c)] = "1";
          ++k;
        }
        break;
      case 3:  // long name
        if (c == '=') {
          options_[name] = "1";
          state = 2;
          ++k;
        } else if (is_blank(c)) {
          options_[name] = "1";
          state = 0;
        } else {
          name += c;
          ++k;
        }
        break;
      case 2:  // value
        // A quote opens a quoted value only at its very start; later in an unquoted value, as in
        // `a"b`, it is an ordinary character.
        if (c == '"' && value.empty()) {
          in_quotes = true;
          ++k;
        } else if (c == '"' && in_quotes) {
          in_quotes = false;
          options_[name] = value;
          state = 0;
          ++k;
        } else if (is_blank(c) && !in_quotes) {
          options_[name] = value;
          state = 0;
        } else {
          value += c;
          ++k;
        }
        break;
      default:
        throw std::logic_error("Unknown parser state");
    }
  }
  // The end of the line closes a token as a blank would, so `--name=` stores an empty value and an
  // unclosed quoted value is kept as far as it goes. Flags need nothing here, having been stored
  // as they were read.
  if (state == 3)
    options_[name] = "1";
  else if (state == 2)
    options_[name] = value;
}

std::string CommandlineParser::get_option(const std::string& name,
                                          const std::string& default_text) const {
  auto it = options_.find(name);
  return it == options_.end() ? default_text : it->second;
}

// Starts at 1 to leave out the program name.
std::string CommandlineParser::join_arguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc && argv && argv[i]; ++i) {
    std::string arg = argv[i];
    const auto eq = arg.find('=');
    // The shell hands over `--title=My Game` as one argument without quotes; joined as it is, the
    // value would end at the blank. It becomes `--title="My Game"`. A value with a further quote
    // inside is left alone, because parse() has no escape and would end the value at that quote.
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      const std::string v = arg.substr(eq + 1);
      bool needs_quotes = !v.empty() && v[0] == '"';
      for (char c : v)
        if (is_blank(c)) needs_quotes = true;
      if (needs_quotes && v.find('"', v[0] == '"' ? 1 : 0) == std::string::npos)
        arg = arg.substr(0, eq + 1) + "\"" + v + "\"";
    }
    if (!line.empty()) line += ' ';
    line += arg;
  }
  return line;
}

std::string CommandlineParser::get_executable_path() {
  char buffer[PATH_MAX];
  // readlink() writes no terminating NUL, so the string is built from the returned length; a
  // failure gives an empty path.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<std::size_t>(n));
}

CommandlineParser CommandlineParser::from_arguments(int argc, const char* const* argv) {
  const std::string exe = get_executable_path();
  const auto slash = exe.rfind('/');
  std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
  // The directory keeps its final slash, so a file name can be appended directly: /opt/demo/tool
  // gives "tool" and "/opt/demo/".
  std::string dir = slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
  return CommandlineParser(join_arguments(argc, argv), name, dir);
}

bool get_option_bool(const CommandlineParser& parser, const std::string& name, bool fallback) {
  return convert_option<bool>(parser, name, fallback, "bool");
}
int get_option_int(const CommandlineParser& parser, const std::string& name, int fallback) {
  return convert_option<int>(parser, name, fallback, "int");
}
float get_option_float(const CommandlineParser& parser, const std::string& name, float fallback) {
  return convert_option<float>(parser, name, fallback, "float");
}

}  // namespace qapf
