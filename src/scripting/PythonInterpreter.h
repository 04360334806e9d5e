#pragma once
// The process's one embedded Python interpreter. It starts on first use and is
// never finalised while the game runs: the script modules' classes live in a
// registry that does not survive a restart, so every binding shares it and a
// "restart" only gives the scripts a fresh namespace.
//
// Main thread only; the main thread holds the interpreter lock throughout.

#include <string>
#include <vector>

struct _object;
typedef struct _object PyObject;

namespace ov {
namespace bind {

class PythonInterpreter {
 public:
  // Starts the interpreter if it does not run yet: the script modules are
  // registered as built-in modules first; the interpreter is isolated from
  // the user's environment (no PYTHON* variables, no user site folder, no
  // signal handlers, no bytecode files written). Returns whether it runs;
  // on failure, failure_text (when given) says why.
  static bool start(std::string* failure_text = nullptr);

  static bool is_running();

  // Names of the script modules, in the order they are imported.
  static const std::vector<std::string>& get_module_names();

  // Takes the pending Python error (if any), clears it and returns its
  // traceback as text, one line per '\n', ending in '\n'. Empty when no
  // error is pending. Never exits the process, not even for SystemExit.
  static std::string take_error_text();

  // A script str as UTF-8 text: escaped file-name bytes (os.fsdecode) turn
  // back into their bytes, other unencodable characters into backslash
  // escapes. False (no error left pending) for anything but a str.
  static bool text_to_utf8(PyObject* text, std::string& out);
};

}  // namespace bind
}  // namespace ov
