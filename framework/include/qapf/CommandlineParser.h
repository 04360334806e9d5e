#pragma once
// The program's command line as a map from option name to value text:
// --name (value "1"), --name=value, --name="value with blanks", and -abc
// (one-letter flags a, b, c, each "1"). Everything else is skipped.
#include <map>
#include <string>

#include <boost/lexical_cast.hpp>

namespace qapf {

// A typed option read whose text does not convert; still a bad_lexical_cast.
class OptionConversionError : public boost::bad_lexical_cast {
 public:
  OptionConversionError(const std::string& name, const std::string& value, const char* type);
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

class CommandlineParser {
 public:
  // exe_dir ends with "/".
  CommandlineParser(const std::string& command_line, std::string exe_name, std::string exe_dir);
  virtual ~CommandlineParser() = default;

  // From main's arguments: argv[1..] joined into one line (see
  // join_arguments), executable name and folder from /proc/self/exe.
  static CommandlineParser from_arguments(int argc, const char* const* argv);
  // Joins arguments with blanks; an "--name=value" whose value is empty of
  // quotes but holds blanks (or starts with a quote) gets its value quoted.
  static std::string join_arguments(int argc, const char* const* argv);
  // The running executable's full path (from /proc/self/exe), or "".
  static std::string get_executable_path();

  std::string get_option(const std::string& name, const std::string& default_text) const;
  bool has_option(const std::string& name) const { return options_.count(name) != 0; }
  const std::string& get_exe_dir() const { return exe_dir_; }
  const std::string& get_exe_name() const { return exe_name_; }
  const std::map<std::string, std::string>& get_options() const { return options_; }

 private:
  void parse(const std::string& line);

  std::map<std::string, std::string> options_;
  std::string exe_name_;
  std::string exe_dir_;
};

// The option converted to the type, or the default when it was not given.
// A value that does not convert raises OptionConversionError.
bool get_option_bool(const CommandlineParser& parser, const std::string& name, bool fallback);
int get_option_int(const CommandlineParser& parser, const std::string& name, int fallback);
float get_option_float(const CommandlineParser& parser, const std::string& name, float fallback);

}  // namespace qapf
