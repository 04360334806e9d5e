#include <boost/python.hpp>

#include "scripting/PythonBinding.h"
#include "scripting/PythonInterpreter.h"
#include "scripting/ScriptObjects.h"
#include "scripting/ScriptWatchdog.h"

#include <qapf/Paths.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bp = boost::python;

namespace ov {
namespace bind {

namespace {

int g_live_bindings = 0;

const char* const CPP_EXCEPTION_PREFIX = "Python: A C++ Exception occured: ";

std::string with_trailing_slash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

using qapf::logging::LogStream;

// The script log of the live bindings: opened by the first, closed with the
// last. Main thread only.
std::shared_ptr<LogStream> open_script_log() {
  static std::weak_ptr<LogStream> shared_log;
  std::shared_ptr<LogStream> log = shared_log.lock();
  if (log) return log;
  log = std::make_shared<LogStream>();
  // The installation folder may be read-only: the file goes to the
  // per-user folder.
  std::string failure;
  try {
    log->add_text_outputter(qapf::user_file_path("python.log"));
  } catch (const std::exception& exception) {
    failure = exception.what();
  }
  log->add_debug_outputter("python");
  if (!failure.empty()) *log << "Python: no python.log: " << failure << qapf::logging::error;
  shared_log = log;
  return log;
}

// Whether the path lies in the folder (or is it), symbolic links resolved.
bool is_inside(const std::string& path, const std::string& folder) {
  std::error_code ignored;
  const std::filesystem::path inner = std::filesystem::weakly_canonical(path, ignored);
  const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, ignored);
  if (outer.empty()) return false;
  auto it = inner.begin();
  for (const auto& part : outer) {
    if (part.empty()) continue;
    if (it == inner.end() || *it != part) return false;
    ++it;
  }
  return true;
}

// sys.stdout or sys.stderr; None when unset.
bp::object get_sys_stream(const char* name) {
  PyObject* stream = PySys_GetObject(name);
  return stream ? bp::object(bp::handle<>(bp::borrowed(stream))) : bp::object();
}

// A file system path as a Python str: bytes that are no UTF-8 survive as
// escapes (os.fsdecode), so a folder name in another encoding still works.
bp::object path_to_python(const std::string& path) {
  return bp::object(bp::handle<>(
      PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size()))));
}

}  // namespace

// ---------------------------------------------------------------------------
// PythonStreamDiffuser

PythonBinding::PythonStreamDiffuser::PythonStreamDiffuser(std::shared_ptr<LogStream> stream,
                                                          qapf::logging::eLogType log_type)
    : log_type_(log_type), stream_(std::move(stream)) {}

void PythonBinding::PythonStreamDiffuser::write(const std::string& text) {
  const std::string working = buffer_ + text;
  std::string::size_type line_start = 0;
  for (std::string::size_type i = 0; i < working.size(); ++i) {
    if (working[i] != '\n') continue;
    if (i > line_start) {
      if (stream_) {
        *stream_ << "Python: " << working.substr(line_start, i - line_start)
                 << (log_type_ == qapf::logging::LT_ERROR ? qapf::logging::error
                                                          : qapf::logging::info);
      }
      buffer_.clear();
    }
    line_start = i + 1;
  }
  buffer_ = working.substr(line_start);
}

// ---------------------------------------------------------------------------
// StreamScope: while the binding's scripts run, sys.stdout and sys.stderr are
// the streams they installed for themselves; afterwards the previous ones
// come back, so two bindings never write into each other's log.

class PythonBinding::StreamScope {
 public:
  explicit StreamScope(const PythonBinding& binding) : slots_(slots()) {
    saved_stdout_ = swap(slots_.out, binding.script_stdout_);
    saved_stderr_ = swap(slots_.err, binding.script_stderr_);
  }
  ~StreamScope() {
    restore(slots_.out, saved_stdout_);
    restore(slots_.err, saved_stderr_);
  }
  StreamScope(const StreamScope&) = delete;
  StreamScope& operator=(const StreamScope&) = delete;

 private:
  // sys's own dictionary and the two names as interned strings, made once
  // (the interpreter is never finalised): a scope then costs two look-ups
  // and no new objects.
  struct tSlots {
    PyObject* dict = nullptr;
    PyObject* out = nullptr;
    PyObject* err = nullptr;
  };
  static const tSlots& slots() {
    static const tSlots made = [] {
      tSlots s;
      if (PyObject* sys = PyImport_ImportModule("sys")) {
        s.dict = PyModule_GetDict(sys);
        Py_XINCREF(s.dict);
        Py_DECREF(sys);
      }
      s.out = PyUnicode_InternFromString("stdout");
      s.err = PyUnicode_InternFromString("stderr");
      PyErr_Clear();
      return s;
    }();
    return made;
  }

  PyObject* current(PyObject* key) const {
    if (!slots_.dict || !key) return nullptr;
    PyObject* value = PyDict_GetItemWithError(slots_.dict, key);
    if (!value) PyErr_Clear();
    return value;
  }

  // value in place of now (what the name holds).
  void put(PyObject* key, PyObject* now, PyObject* value) const {
    if (now != value && PyDict_SetItem(slots_.dict, key, value) != 0) PyErr_Clear();
  }

  // The stream now in place (None when unset); the binding's goes in.
  bp::object swap(PyObject* key, const std::optional<bp::object>& replacement) const {
    if (!slots_.dict || !key) return bp::object();
    PyObject* now = current(key);
    bp::object saved = now ? bp::object(bp::handle<>(bp::borrowed(now))) : bp::object();
    if (replacement) put(key, now, replacement->ptr());
    return saved;
  }

  // Whatever the name holds now (the binding's stream, or one its script
  // put there) gives way to the saved one: set without looking first.
  void restore(PyObject* key, const bp::object& saved) const {
    if (!slots_.dict || !key) return;
    if (PyDict_SetItem(slots_.dict, key, saved.ptr()) != 0) PyErr_Clear();
  }

  const tSlots& slots_;
  bp::object saved_stdout_;
  bp::object saved_stderr_;
};

// ---------------------------------------------------------------------------
// PythonBinding

PythonBinding::PythonBinding()
    : error_stream_(std::make_shared<PythonStreamDiffuser>(nullptr, qapf::logging::LT_ERROR)),
      output_stream_(std::make_shared<PythonStreamDiffuser>(nullptr, qapf::logging::LT_INFO)) {
  ++g_live_bindings;
}

PythonBinding::~PythonBinding() {
  if (PythonInterpreter::is_running()) release_namespace();
  error_stream_->detach();
  output_stream_->detach();
  --g_live_bindings;
}

int PythonBinding::get_live_count() {
  return g_live_bindings;
}

void PythonBinding::setup(const std::string& working_folder, const std::string& scripts_folder) {
  log_ = open_script_log();
  error_stream_->detach();
  output_stream_->detach();
  error_stream_ = std::make_shared<PythonStreamDiffuser>(log_, qapf::logging::LT_ERROR);
  output_stream_ = std::make_shared<PythonStreamDiffuser>(log_, qapf::logging::LT_INFO);
  working_folder_ = working_folder;
  scripts_folder_ = scripts_folder;
  script_path_ = with_trailing_slash(with_trailing_slash(working_folder) + scripts_folder);
  // Scripts run with the game's rights: only the installation's own are
  // trusted, never files a user (or a download) put into the per-user folder.
  if (is_inside(script_path_, qapf::get_app_data_path())) {
    log_cpp_exception("scripts are never run from the per-user folder: " + script_path_);
    return;
  }
  start_interpreter();
}

void PythonBinding::release_namespace() {
  end_error_runs();
  // Script objects kept from this run refer to a match that is over now.
  release_script_objects(this);
  if (namespace_) {
    // Script functions refer back to their namespace; clearing it breaks
    // those cycles, so what the scripts held goes now.
    try {
      StreamScope streams(*this);
      namespace_->clear();
    } catch (const bp::error_already_set&) {
      print_script_error();
    }
    namespace_.reset();
  }
  script_stdout_.reset();
  script_stderr_.reset();
}

void PythonBinding::start_interpreter() {
  std::string failure;
  if (!PythonInterpreter::start(&failure)) {
    log_cpp_exception(failure);
    return;
  }
  release_namespace();

  StreamScope streams(*this);
  try {
    bp::dict name_space;
    name_space["__builtins__"] = bp::import("builtins");
    name_space["__name__"] = "__main__";
    namespace_ = name_space;

    for (const std::string& module_name : PythonInterpreter::get_module_names())
      bp::import(module_name.c_str());

    run_script("init.py");

    ScriptWatchdog::Guard watchdog;
    const bp::object scope = *namespace_;
    scope["change_stdcout_stream"](bp::object(output_stream_));
    scope["change_stdcerr_stream"](bp::object(error_stream_));
    scope["init_working_dir"](path_to_python(script_path_));
  } catch (const bp::error_already_set&) {
    print_script_error();
    return;
  } catch (const std::exception& exception) {
    PyErr_Clear();
    log_cpp_exception(exception.what());
    return;
  }

  // From here on this binding's scripts run with the streams they chose.
  script_stdout_ = get_sys_stream("stdout");
  script_stderr_ = get_sys_stream("stderr");

  for (const char* file_name :
       {"ai_rate_methods.py", "agent_ai.py", "player_methods.py", "camera_methods.py"})
    run_script(file_name);
}

bool PythonBinding::run_script(const std::string& file_name) {
  if (!namespace_) {
    log_cpp_exception("the scripts have no namespace yet: " + script_path_ + file_name);
    return false;
  }
  return run_script(file_name, *namespace_);
}

bool PythonBinding::run_script(const std::string& file_name, const bp::object& name_space) {
  const std::string path = script_path_ + file_name;
  try {
    // A folder opens as a stream too, and reads as an empty script.
    std::error_code ignored;
    std::ifstream file;
    if (!std::filesystem::is_directory(path, ignored))
      file.open(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
      log_cpp_exception(path + " : no such file");
      return false;
    }
    std::ostringstream source;
    source << file.rdbuf();
    const std::string text = source.str();

    StreamScope streams(*this);
    if (text.find('\0') != std::string::npos) {
      PyErr_SetString(PyExc_ValueError, (path + ": source code cannot contain null bytes").c_str());
      print_script_error();
      return false;
    }
    if (!PyDict_Check(name_space.ptr())) {
      PyErr_SetString(PyExc_TypeError, "script namespace must be a dict");
      print_script_error();
      return false;
    }
    PyObject* code =
        Py_CompileStringExFlags(text.c_str(), path.c_str(), Py_file_input, nullptr, -1);
    if (!code) {
      print_script_error();
      return false;
    }
    ScriptCallScope call(this, false);
    ScriptWatchdog::Guard watchdog;
    PyObject* result = PyEval_EvalCode(code, name_space.ptr(), name_space.ptr());
    Py_DECREF(code);
    if (!result) {
      print_script_error();
      return false;
    }
    Py_DECREF(result);
    return true;
  } catch (const bp::error_already_set&) {
    print_script_error();
    return false;
  } catch (const std::exception& exception) {
    PyErr_Clear();
    log_cpp_exception(exception.what());
    return false;
  }
}

bool PythonBinding::reload() {
  if (!namespace_ || !PythonInterpreter::is_running()) return false;
  start_interpreter();
  return true;
}

std::optional<bp::object> PythonBinding::call_function(const std::string& name,
                                                       const bp::tuple& arguments) const {
  if (!namespace_) return std::nullopt;
  StreamScope streams(*this);
  ScriptCallScope call(this, false);
  ScriptWatchdog::Guard watchdog;
  try {
    const bp::object function = (*namespace_)[name];
    PyObject* result = PyObject_CallObject(function.ptr(), arguments.ptr());
    if (!result) {
      print_script_error();
      return std::nullopt;
    }
    return bp::object(bp::handle<>(result));
  } catch (const bp::error_already_set&) {
    print_script_error();
    return std::nullopt;
  }
}

const char* PythonBinding::get_function_name(eScriptFunction function) {
  static const char* const names[SF_COUNT] = {"rate_pass_partner",
                                              "calc_state_change_reaction_time",
                                              "calc_defense_value_generic",
                                              "update_game_cam",
                                              "init_game_cam",
                                              "init_7m_cam",
                                              "update_7m_cam"};
  return function >= 0 && function < SF_COUNT ? names[function] : "?";
}

std::optional<bp::object> PythonBinding::call_game_function(eScriptFunction function,
                                                            const bp::tuple& arguments) const {
  if (!namespace_) return std::nullopt;
  // The names as interned strings, made once: the look-up itself is done
  // at every call, so a script that replaces a function is heard at once.
  static PyObject* keys[SF_COUNT] = {};
  PyObject*& key = keys[function];
  if (!key) key = PyUnicode_InternFromString(get_function_name(function));

  StreamScope streams(*this);
  const bool camera = function >= SF_UPDATE_GAME_CAM;
  ScriptCallScope call(this, camera);
  ScriptWatchdog::Guard watchdog;
  PyObject* callable = key ? PyDict_GetItemWithError(namespace_->ptr(), key) : nullptr;
  if (!callable) {
    if (!PyErr_Occurred()) PyErr_SetObject(PyExc_KeyError, key);
    report_call_error(function);
    return std::nullopt;
  }
  PyObject* result = PyObject_Call(callable, arguments.ptr(), nullptr);
  if (!result) {
    report_call_error(function);
    return std::nullopt;
  }
  return bp::object(bp::handle<>(result));
}

void PythonBinding::report_call_error(eScriptFunction function) const {
  std::string text = PythonInterpreter::take_error_text();
  if (text.empty()) return;
  tErrorRun& run = repeated_errors_[function];
  if (!run.text.empty() && text == run.text) {
    ++run.repeats;
    long mark = 10;
    while (mark < run.repeats && mark < 1000000000L) mark *= 10;
    if (run.repeats == mark)
      error_stream_->write(std::string("the same error in ") + get_function_name(function) +
                           " again, " + std::to_string(run.repeats) + " times so far\n");
    return;
  }
  if (run.repeats > 0) end_error_run(function);
  run.text = std::move(text);
  run.repeats = 0;
  error_stream_->write(run.text);
}

void PythonBinding::end_error_run(eScriptFunction function) const {
  tErrorRun& run = repeated_errors_[function];
  if (run.repeats > 0)
    error_stream_->write(std::string("the same error in ") + get_function_name(function) +
                         " came " + std::to_string(run.repeats) + " more times\n");
  run.text.clear();
  run.repeats = 0;
}

void PythonBinding::end_error_runs() const {
  for (int i = 0; i < SF_COUNT; ++i) end_error_run(static_cast<eScriptFunction>(i));
}

void PythonBinding::print_script_error() const {
  const std::string text = PythonInterpreter::take_error_text();
  if (!text.empty()) error_stream_->write(text);
}

bp::object PythonBinding::get_namespace() const {
  return namespace_ ? bp::object(*namespace_) : bp::object();
}

void PythonBinding::log_cpp_exception(const std::string& text) const {
  if (log_) *log_ << CPP_EXCEPTION_PREFIX << text << qapf::logging::error;
}

}  // namespace bind
}  // namespace ov
