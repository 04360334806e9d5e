#pragma once
// Global named text variables (usually static objects), kept in one
// process-wide list in registration order, read and written as a whole
// through "data/tweaking.cfg".
#include <string>

namespace qapf {
namespace tweaking {

class TweakVariable {
 public:
  TweakVariable(std::string name, std::string default_text);
  ~TweakVariable();
  TweakVariable(const TweakVariable&) = delete;
  TweakVariable& operator=(const TweakVariable&) = delete;

  // The variable of that name constructed last, or null.
  static TweakVariable* find(const std::string& name);
  // The oldest variable; get_next walks on in registration order.
  static TweakVariable* get_first();
  TweakVariable* get_next() const { return next_; }

  const std::string& get_name() const { return name_; }
  const std::string& get_value() const { return value_; }
  void set_value(const std::string& text) { value_ = text; }

 private:
  std::string value_;
  std::string name_;
  TweakVariable* next_ = nullptr;
};

// Reads "key<sep>value" lines (sep: a run of tab, ':' or '='; blanks
// trimmed; '#' comments and "[section]" lines skipped) from the per-user copy of `file`,
// else the installation copy, and sets every variable of that name. A
// missing file is no error; a line without separator is logged and skipped.
// Returns the number of settings applied.
int load_tweak_variables(const std::string& file = "data/tweaking.cfg");
// Writes one "name=value" line per variable, in list order, to the per-user
// copy of `file`. Raises std::runtime_error when it cannot be written.
void save_tweak_variables(const std::string& file = "data/tweaking.cfg");

}  // namespace tweaking
}  // namespace qapf
