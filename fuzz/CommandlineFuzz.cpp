// Command line parser: any line parses, and typed reads either convert or
// raise OptionConversionError. The input is also taken as argv (split at
// zero bytes): joined and parsed, every "--name=value" argument yields its
// value, quotes and blanks included, as long as the value holds no quote.

#include "FuzzSupport.h"

#include <qapf/CommandlineParser.h>

#include <map>
#include <string>
#include <vector>

namespace {

void read_typed(const qapf::CommandlineParser& parser) {
  for (const auto& entry : parser.get_options()) {
    try {
      qapf::get_option_int(parser, entry.first, 0);
    } catch (const qapf::OptionConversionError&) {
    }
    try {
      qapf::get_option_float(parser, entry.first, 0.0f);
    } catch (const qapf::OptionConversionError&) {
    }
    try {
      qapf::get_option_bool(parser, entry.first, false);
    } catch (const qapf::OptionConversionError&) {
    }
  }
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// name and value of a plain "--name=value": a name of no blanks, quotes or
// '=' that does not start with '-', a value without quotes.
bool plain_option(const std::string& arg, std::string& name, std::string& value) {
  if (arg.compare(0, 2, "--") != 0) return false;
  const auto eq = arg.find('=');
  if (eq == std::string::npos || eq == 2) return false;
  name = arg.substr(2, eq - 2);
  value = arg.substr(eq + 1);
  if (name[0] == '-') return false;
  for (char c : name)
    if (is_blank(c) || c == '"') return false;
  return value.find('"') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qapf::CommandlineParser parser(text, "velmora", "/opt/velmora/");
  read_typed(parser);

  std::vector<std::string> args{"velmora"};
  for (std::size_t start = 0; start <= text.size();) {
    const auto zero = text.find('\0', start);
    const std::size_t end = zero == std::string::npos ? text.size() : zero;
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());
  const qapf::CommandlineParser joined(qapf::CommandlineParser::join_arguments(argc, argv.data()),
                                       "velmora", "/opt/velmora/");
  read_typed(joined);

  // Only when every argument is a plain option: other arguments may set
  // one-letter flags of the same names.
  std::map<std::string, std::string> expected;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string name, value;
    if (!plain_option(args[i], name, value)) return 0;
    expected[name] = value;
  }
  VFUZZ_CHECK(joined.get_options() == expected);
  return 0;
}
