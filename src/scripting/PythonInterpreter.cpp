/*
 * Brings up the embedded Python interpreter and turns Python strings and errors into C++ text.
 * Starting has a fixed order: the script modules enter Python's built-in table, the interpreter is
 * configured and initialised, then SIGINT is handed back to the game. The module list feeds both
 * that table and the names bindings import. Pending errors are formatted by Python's own traceback
 * module, or by a plain one-line fallback, and both routes encode through the same UTF-8 helper.
 */
#include <boost/python.hpp>

#include "scripting/PythonInterpreter.h"
#include "scripting/ScriptModules.h"

#include <csignal>

// AddressSanitizer as GCC and Clang tell it.
#if defined(__SANITIZE_ADDRESS__)
#define OV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_ADDRESS_SANITIZER 1
#endif
#endif

namespace ov {
namespace bind {

namespace {

// Outlives a failed start: when initialisation fails after registration, the next attempt must not
// append the same names to the table again.
bool g_modules_registered = false;

bool register_modules(std::string* failure_text) {
  if (g_modules_registered) return true;
  for (const tScriptModule& module : get_script_modules()) {
    // The table has to be filled before the interpreter initialises, so start calls this ahead of
    // any configuration.
    if (PyImport_AppendInittab(module.name, module.init) != 0) {
      if (failure_text)
        *failure_text = std::string("cannot register the script module ") + module.name;
      return false;
    }
  }
  g_modules_registered = true;
  return true;
}

bool to_utf8(PyObject* text, std::string& out) {
  if (!text || !PyUnicode_Check(text)) return false;
  PyObject* bytes = PyUnicode_AsEncodedString(text, "utf-8", "surrogateescape");
  if (!bytes) {
    PyErr_Clear();
    bytes = PyUnicode_AsEncodedString(text, "utf-8", "backslashreplace");
  }
  if (!bytes) {
    PyErr_Clear();
    return false;
  }
  out.assign(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
  Py_DECREF(bytes);
  return true;
}

// Fallback when the traceback module itself fails: "<type>: <text>".
std::string describe_plainly(PyObject* type, PyObject* value) {
  std::string text = "Unprintable script error";
  if (type && PyType_Check(type)) text = reinterpret_cast<PyTypeObject*>(type)->tp_name;
  if (value) {
    if (PyObject* str = PyObject_Str(value)) {
      std::string utf8;
      if (to_utf8(str, utf8)) text += ": " + utf8;
      Py_DECREF(str);
    }
    // A failing __str__ leaves an error of its own. It is dropped, and the text stays at the bare
    // type name.
    PyErr_Clear();
  }
  return text + "\n";
}

// Importing Python's signal module takes SIGINT over when the process left it
// at its default, even in an interpreter told to install no handlers. Import
// it once now and give SIGINT back, on both the Python and the C side.
void keep_sigint() {
  struct sigaction game_action {};
  sigaction(SIGINT, nullptr, &game_action);
  if (PyObject* module = PyImport_ImportModule("signal")) {
    const bool plain = game_action.sa_handler == SIG_DFL || game_action.sa_handler == SIG_IGN;
    // With SA_SIGINFO set the handler is the three-argument kind, so comparing sa_handler says
    // nothing. A handler of the game's own skips the Python side and is covered by the final
    // sigaction.
    if (plain && !(game_action.sa_flags & SA_SIGINFO)) {
      const char* disposition = game_action.sa_handler == SIG_IGN ? "SIG_IGN" : "SIG_DFL";
      if (PyObject* value = PyObject_GetAttrString(module, disposition)) {
        Py_XDECREF(PyObject_CallMethod(module, "signal", "iO", SIGINT, value));
        Py_DECREF(value);
      }
    }
    Py_DECREF(module);
  }
  PyErr_Clear();
  // Has to come last: signal.signal installs its own disposition, and this puts back the saved
  // handler together with its flags and mask.
  sigaction(SIGINT, &game_action, nullptr);
}

}  // namespace

bool PythonInterpreter::start(std::string* failure_text) {
  if (Py_IsInitialized()) return true;
  if (!register_modules(failure_text)) return false;

#if defined(OV_ADDRESS_SANITIZER)
  // Under AddressSanitizer the interpreter allocates with plain malloc, so
  // the leak check sees what its objects refer to (inside its own pools
  // they look lost).
  PyPreConfig preconfig;
  PyPreConfig_InitIsolatedConfig(&preconfig);
  preconfig.allocator = PYMEM_ALLOCATOR_MALLOC;
  // Must precede the PyConfig calls, since PyConfig_SetString preinitialises Python itself if
  // nobody has, and the allocator choice would then come too late.
  const PyStatus preinit = Py_PreInitialize(&preconfig);
  if (PyStatus_Exception(preinit)) {
    if (failure_text)
      *failure_text = std::string("the interpreter did not start: ") +
                      (preinit.err_msg ? preinit.err_msg : "unknown error");
    return false;
  }
#endif
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  config.write_bytecode = 0;
  config.user_site_directory = 0;
  config.use_environment = 0;
  config.parse_argv = 0;
  PyStatus status = PyConfig_SetString(&config, &config.program_name, L"velmora");
  if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
  // Runs on success and failure alike, as the config owns its strings.
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    // Never Py_ExitStatusException: a failed start must not end the game.
    if (failure_text)
      *failure_text = std::string("the interpreter did not start: ") +
                      (status.func ? status.func : "") + (status.func ? ": " : "") +
                      (status.err_msg ? status.err_msg : "unknown error");
    return false;
  }
  if (!Py_IsInitialized()) return false;
  keep_sigint();
  return true;
}

bool PythonInterpreter::text_to_utf8(PyObject* text, std::string& out) {
  return to_utf8(text, out);
}

bool PythonInterpreter::is_running() {
  return Py_IsInitialized() != 0;
}

const std::vector<std::string>& PythonInterpreter::get_module_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const tScriptModule& module : get_script_modules()) list.emplace_back(module.name);
    return list;
  }();
  return names;
}

std::string PythonInterpreter::take_error_text() {
  if (!PyErr_Occurred()) return std::string();
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  // Takes ownership of the three references and clears the error indicator, so the import and
  // formatting below run with nothing pending. Any of the three may be null.
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  // A fetched traceback is not yet attached to the exception object, so it is linked here.
  if (value && traceback) PyException_SetTraceback(value, traceback);

  // traceback.format_exception instead of PyErr_Print: the latter ends the
  // process on SystemExit.
  std::string text;
  bool formatted = false;
  if (PyObject* module = PyImport_ImportModule("traceback")) {
    PyObject* lines = PyObject_CallMethod(module, "format_exception", "OOO", type ? type : Py_None,
                                          value ? value : Py_None, traceback ? traceback : Py_None);
    if (lines) {
      PyObject* separator = PyUnicode_FromString("");
      PyObject* joined = separator ? PyUnicode_Join(separator, lines) : nullptr;
      Py_XDECREF(separator);
      if (joined) {
        formatted = to_utf8(joined, text);
        Py_DECREF(joined);
      }
      Py_DECREF(lines);
    }
    Py_DECREF(module);
  }
  if (!formatted) {
    PyErr_Clear();
    text = describe_plainly(type, value);
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  PyErr_Clear();
  // The stream that logs this text emits a line only at its newline; without one the last line
  // would wait in the buffer.
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

}  // namespace bind
}  // namespace ov
