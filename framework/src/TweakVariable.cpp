/*
 * Keeps named text values in one linked list and moves them to and from a text file with one
 * variable per line. Constructors append to the list and destructors unlink, so loading reaches
 * just the variables that exist at that moment and must run after they are constructed. Saving
 * follows the list's order.
 */
#include "qapf/TweakVariable.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "qapf/LogStream.h"
#include "qapf/Paths.h"

namespace qapf {
namespace tweaking {

namespace {
// Constant-initialised, so static variables of any module may link in.
TweakVariable* g_first = nullptr;
TweakVariable* g_last = nullptr;

std::string trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  const auto b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return std::string();
  // For " a b " the first and last kept positions are 1 and 3, so the length is 3 - 1 + 1 = 3.
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

bool is_absolute_file(const std::string& path) {
  return !path.empty() && path[0] == '/';
}
}  // namespace

// The list stores this object's address, so it must stay in place until its destructor unlinks it.
TweakVariable::TweakVariable(std::string name, std::string default_text)
    : value_(std::move(default_text)), name_(std::move(name)) {
  if (g_last)
    g_last->next_ = this;
  else
    g_first = this;
  g_last = this;
}

// Links run forward only, so the walk from the start is what finds the predecessor to relink.
TweakVariable::~TweakVariable() {
  TweakVariable* prev = nullptr;
  for (TweakVariable* v = g_first; v; prev = v, v = v->next_) {
    if (v != this) continue;
    if (prev)
      prev->next_ = next_;
    else
      g_first = next_;
    if (g_last == this) g_last = prev;
    return;
  }
}

// Of several variables with the same name, the one constructed last is returned; loading, in
// contrast, sets them all.
TweakVariable* TweakVariable::find(const std::string& name) {
  TweakVariable* found = nullptr;
  for (TweakVariable* v = g_first; v; v = v->next_)
    if (v->name_ == name) found = v;
  return found;
}

TweakVariable* TweakVariable::get_first() {
  return g_first;
}

// Returns how many variables were set, counting one again for each line that sets it. A file that
// cannot be opened gives 0, not an error.
int load_tweak_variables(const std::string& file) {
  const std::string path = is_absolute_file(file) ? file : find_user_file(file);
  std::ifstream in(path);
  if (!in) return 0;
  int applied = 0;
  int line_number = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++line_number;
    const std::string t = trim(line);
    if (t.empty() || t[0] == '#' || t[0] == '[') continue;
    // The first tab, colon or equals sign ends the key, and later ones belong to the value:
    // "a:b=c" sets "a" to "b=c".
    const auto sep = t.find_first_of("\t:=");
    if (sep == std::string::npos) {
      ov::g_log << path << " line " << line_number << ": no separator, line skipped"
                << logging::warn;
      continue;
    }
    // A run of separators ("key\t=\tvalue") is one separator.
    const auto value_start = t.find_first_not_of("\t:=", sep);
    const std::string key = trim(t.substr(0, sep));
    const std::string value =
        value_start == std::string::npos ? std::string() : trim(t.substr(value_start));
    for (TweakVariable* v = TweakVariable::get_first(); v; v = v->get_next()) {
      if (v->get_name() != key) continue;
      // Lines are applied in file order, so the last line for a key decides the value.
      v->set_value(value);
      ++applied;
    }
  }
  return applied;
}

void save_tweak_variables(const std::string& file) {
  const std::string path = is_absolute_file(file) ? file : user_file_path(file);
  // Written beside the file and renamed over it: a crash mid-write leaves
  // the old file whole.
  const std::string temporary = path + ".tmp";
  std::ofstream out(temporary, std::ios::out | std::ios::trunc);
  for (TweakVariable* v = TweakVariable::get_first(); v; v = v->get_next()) {
    // Works on a copy: line breaks become spaces in the file, while the variable keeps its text.
    std::string value = v->get_value();
    for (char& c : value)  // one line per variable
      if (c == '\n' || c == '\r') c = ' ';
    out << v->get_name() << "=" << value << "\n";
  }
  // Closed before the check, so that an error in writing out the last buffered data is noticed
  // before the old file is replaced.
  out.close();
  if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw std::runtime_error("Could not write " + path);
  }
}

}  // namespace tweaking
}  // namespace qapf
