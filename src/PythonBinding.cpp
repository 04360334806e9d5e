/*
 * Runs a set of Python scripts in a namespace of their own and routes their output and errors to a
 * shared log. setup opens the log, creates the two line-buffering streams and starts the
 * interpreter, which fills a fresh namespace from "init.py" and then the other scripts. Later
 * calls look functions up in that namespace. Whenever scripts run, a StreamScope swaps in the
 * streams this binding's scripts chose and puts the earlier ones back. Python errors are fetched
 * as text and written to the error stream, while C++ failures go straight to the log.
 */
#include <boost/python.hpp>

#include "PythonBinding.h"
#include "PythonInterpreter.h"

#include <qapf/Paths.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bp = boost::python;

namespace ov {
namespace bind {

namespace {

// Raised by the constructor and lowered by the destructor, whether or not setup was ever called.
int g_live_bindings = 0;

const char* const CPP_EXCEPTION_PREFIX = "Python: A C++ Exception occured: ";

std::string with_trailing_slash(std::string folder)
{
    // An empty folder stays empty, so a missing working folder does not turn the script path into
    // one under the root "/".
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

using qapf::logging::LogStream;

// The script log of the live bindings: opened by the first, closed with the
// last. Main thread only.
std::shared_ptr<LogStream> open_script_log()
{
    // A weak pointer does not keep the log open by itself; the bindings and their streams own it,
    // and a later binding opens a new one.
    static std::weak_ptr<LogStream> shared_log;
    std::shared_ptr<LogStream> log = shared_log.lock();
    if (log)
        return log;
    log = std::make_shared<LogStream>();
    // The installation folder may be read-only: the file goes to the
    // per-user folder.
    std::string failure;
    try
    {
        log->add_text_outputter(qapf::user_file_path("python.log"));
    }
    catch (const std::exception& exception)
    {
        // Kept until the debug outputter is attached, so that the message has somewhere to go.
        failure = exception.what();
    }
    log->add_debug_outputter("python");
    if (!failure.empty())
        *log << "Python: no python.log: " << failure << qapf::logging::error;
    shared_log = log;
    return log;
}

// sys.stdout or sys.stderr; None when unset.
bp::object get_sys_stream(const char* name)
{
    PyObject* stream = PySys_GetObject(name);
    // PySys_GetObject returns a borrowed reference; borrowed() makes the handle take its own, so
    // the stream survives being replaced in sys.
    return stream ? bp::object(bp::handle<>(bp::borrowed(stream))) : bp::object();
}

// A file system path as a Python str: bytes that are no UTF-8 survive as
// escapes (os.fsdecode), so a folder name in another encoding still works.
bp::object path_to_python(const std::string& path)
{
    return bp::object(bp::handle<>(PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size()))));
}

} // namespace

// ---------------------------------------------------------------------------
// PythonStreamDiffuser

PythonBinding::PythonStreamDiffuser::PythonStreamDiffuser(std::shared_ptr<LogStream> stream,
                                                          qapf::logging::eLogType log_type)
    : m_log_type(log_type)
    , m_stream(std::move(stream))
{
}

// Logs whole lines only and keeps the unfinished rest for the next call. After "ab", writing
// "c\n\nd" logs "abc", drops the empty line and keeps "d".
void PythonBinding::PythonStreamDiffuser::write(const std::string& text)
{
    const std::string working = m_buffer + text;
    std::string::size_type line_start = 0;
    for (std::string::size_type i = 0; i < working.size(); ++i)
    {
        if (working[i] != '\n')
            continue;
        if (i > line_start)
        {
            if (m_stream)
            {
                *m_stream << "Python: " << working.substr(line_start, i - line_start)
                          << (m_log_type == qapf::logging::LT_ERROR ? qapf::logging::error : qapf::logging::info);
            }
            m_buffer.clear();
        }
        line_start = i + 1;
    }
    m_buffer = working.substr(line_start);
}

// ---------------------------------------------------------------------------
// StreamScope: while the binding's scripts run, sys.stdout and sys.stderr are
// the streams they installed for themselves; afterwards the previous ones
// come back, so two bindings never write into each other's log.

class PythonBinding::StreamScope
{
public:
    explicit StreamScope(const PythonBinding& binding)
        : m_saved_stdout(get_sys_stream("stdout"))
        , m_saved_stderr(get_sys_stream("stderr"))
    {
        // Unset until "init.py" has chosen its streams; until then the current ones stay in place.
        if (binding.m_script_stdout)
            PySys_SetObject("stdout", binding.m_script_stdout->ptr());
        if (binding.m_script_stderr)
            PySys_SetObject("stderr", binding.m_script_stderr->ptr());
    }
    ~StreamScope()
    {
        PySys_SetObject("stdout", m_saved_stdout.ptr());
        PySys_SetObject("stderr", m_saved_stderr.ptr());
    }
    // A copy would restore the saved streams a second time, at the wrong moment.
    StreamScope(const StreamScope&) = delete;
    StreamScope& operator=(const StreamScope&) = delete;

private:
    bp::object m_saved_stdout;
    bp::object m_saved_stderr;
};

// ---------------------------------------------------------------------------
// PythonBinding

PythonBinding::PythonBinding()
    : m_error_stream(std::make_shared<PythonStreamDiffuser>(nullptr, qapf::logging::LT_ERROR))
    , m_output_stream(std::make_shared<PythonStreamDiffuser>(nullptr, qapf::logging::LT_INFO))
{
    ++g_live_bindings;
}

PythonBinding::~PythonBinding()
{
    // Clearing the namespace runs Python code, which needs a live interpreter.
    if (PythonInterpreter::is_running())
        release_namespace();
    // Scripts can share ownership of these streams, so they may outlive the binding.
    m_error_stream->detach();
    m_output_stream->detach();
    --g_live_bindings;
}

int PythonBinding::get_live_count()
{
    return g_live_bindings;
}

// May be called again: the old streams are detached before new ones replace them. The script path
// must be set before the interpreter starts, because run_script builds every file path from it.
void PythonBinding::setup(const std::string& working_folder, const std::string& scripts_folder)
{
    m_log = open_script_log();
    m_error_stream->detach();
    m_output_stream->detach();
    m_error_stream = std::make_shared<PythonStreamDiffuser>(m_log, qapf::logging::LT_ERROR);
    m_output_stream = std::make_shared<PythonStreamDiffuser>(m_log, qapf::logging::LT_INFO);
    m_working_folder = working_folder;
    m_scripts_folder = scripts_folder;
    m_script_path = with_trailing_slash(with_trailing_slash(working_folder) + scripts_folder);
    start_interpreter();
}

void PythonBinding::release_namespace()
{
    if (m_namespace)
    {
        // Script functions refer back to their namespace; clearing it breaks
        // those cycles, so what the scripts held goes now.
        try
        {
            // Objects destroyed by the clearing may still print, so this runs with the scripts'
            // own streams; those are dropped only afterwards.
            StreamScope streams(*this);
            m_namespace->clear();
        }
        catch (const bp::error_already_set&)
        {
            print_script_error();
        }
        m_namespace.reset();
    }
    m_script_stdout.reset();
    m_script_stderr.reset();
}

void PythonBinding::start_interpreter()
{
    std::string failure;
    if (!PythonInterpreter::start(&failure))
    {
        log_cpp_exception(failure);
        return;
    }
    // On a reload the old namespace goes first, so nothing from the previous run is left for the
    // new scripts to see.
    release_namespace();

    StreamScope streams(*this);
    try
    {
        bp::dict name_space;
        name_space["__builtins__"] = bp::import("builtins");
        // Script blocks guarded by a test for "__main__" therefore run.
        name_space["__name__"] = "__main__";
        m_namespace = name_space;

        // Importing them here makes a failing module stop the start before any script runs.
        for (const std::string& module_name : PythonInterpreter::get_module_names())
            bp::import(module_name.c_str());

        // The result is not checked: if the script failed before defining the functions called
        // below, their lookup raises a KeyError, which ends the start in the handler.
        run_script("init.py");

        const bp::object scope = *m_namespace;
        scope["change_stdcout_stream"](bp::object(m_output_stream));
        scope["change_stdcerr_stream"](bp::object(m_error_stream));
        scope["init_working_dir"](path_to_python(m_script_path));
    }
    catch (const bp::error_already_set&)
    {
        print_script_error();
        return;
    }
    catch (const std::exception& exception)
    {
        // A Python error left pending would otherwise surface in some later, unrelated Python
        // call.
        PyErr_Clear();
        log_cpp_exception(exception.what());
        return;
    }

    // From here on this binding's scripts run with the streams they chose.
    m_script_stdout = get_sys_stream("stdout");
    m_script_stderr = get_sys_stream("stderr");

    // Run after the streams are recorded, so the scope inside run_script installs them. A script
    // that fails is logged and the next one still runs.
    for (const char* file_name : {"ai_rate_methods.py", "agent_ai.py", "player_methods.py", "camera_methods.py"})
        run_script(file_name);
}

bool PythonBinding::run_script(const std::string& file_name)
{
    if (!m_namespace)
    {
        log_cpp_exception("the scripts have no namespace yet: " + m_script_path + file_name);
        return false;
    }
    return run_script(file_name, *m_namespace);
}

// Reads the whole file, compiles it and evaluates it in the given dict. Returns false after
// logging or printing the reason; what the script defined before an error stays in the dict.
bool PythonBinding::run_script(const std::string& file_name, const bp::object& name_space)
{
    const std::string path = m_script_path + file_name;
    try
    {
        // A folder opens as a stream too, and reads as an empty script.
        std::error_code ignored;
        std::ifstream file;
        if (!std::filesystem::is_directory(path, ignored))
            file.open(path, std::ios::in | std::ios::binary);
        if (!file.is_open())
        {
            log_cpp_exception(path + " : no such file");
            return false;
        }
        std::ostringstream source;
        source << file.rdbuf();
        const std::string text = source.str();

        StreamScope streams(*this);
        // The compile call takes a C string and would stop at the first null byte, running only
        // part of the script.
        if (text.find('\0') != std::string::npos)
        {
            PyErr_SetString(PyExc_ValueError, (path + ": source code cannot contain null bytes").c_str());
            print_script_error();
            return false;
        }
        if (!PyDict_Check(name_space.ptr()))
        {
            PyErr_SetString(PyExc_TypeError, "script namespace must be a dict");
            print_script_error();
            return false;
        }
        // The path is passed so that tracebacks name the file; -1 keeps the interpreter's own
        // optimisation level.
        PyObject* code = Py_CompileStringExFlags(text.c_str(), path.c_str(), Py_file_input, nullptr, -1);
        if (!code)
        {
            print_script_error();
            return false;
        }
        // The same dict serves as globals and locals, so top-level definitions land in it and
        // functions can find each other.
        PyObject* result = PyEval_EvalCode(code, name_space.ptr(), name_space.ptr());
        // Released before the result is checked, so both outcomes free it.
        Py_DECREF(code);
        if (!result)
        {
            print_script_error();
            return false;
        }
        Py_DECREF(result);
        return true;
    }
    catch (const bp::error_already_set&)
    {
        print_script_error();
        return false;
    }
    catch (const std::exception& exception)
    {
        PyErr_Clear();
        log_cpp_exception(exception.what());
        return false;
    }
}

// True means that a restart was attempted, not that it succeeded; failures appear only in the log.
bool PythonBinding::reload()
{
    if (!m_namespace || !PythonInterpreter::is_running())
        return false;
    start_interpreter();
    return true;
}

// An empty optional means no namespace, an unknown name or a raised error. A function that returns
// None gives a filled optional holding None.
std::optional<bp::object> PythonBinding::call_function(const std::string& name, const bp::tuple& arguments) const
{
    if (!m_namespace)
        return std::nullopt;
    StreamScope streams(*this);
    try
    {
        const bp::object function = (*m_namespace)[name];
        PyObject* result = PyObject_CallObject(function.ptr(), arguments.ptr());
        if (!result)
        {
            print_script_error();
            return std::nullopt;
        }
        // The call returned a new reference, which the handle takes over without borrowed().
        return bp::object(bp::handle<>(result));
    }
    catch (const bp::error_already_set&)
    {
        print_script_error();
        return std::nullopt;
    }
}

// Writes to the binding's own stream rather than sys.stderr, so the text reaches the log even if a
// script replaced that stream.
void PythonBinding::print_script_error() const
{
    const std::string text = PythonInterpreter::take_error_text();
    if (!text.empty())
        m_error_stream->write(text);
}

bp::object PythonBinding::get_namespace() const
{
    // Shares the live dict, so changes by the caller are seen by the scripts; None without a
    // namespace.
    return m_namespace ? bp::object(*m_namespace) : bp::object();
}

void PythonBinding::log_cpp_exception(const std::string& text) const
{
    // Before setup there is no log and the message is dropped.
    if (m_log)
        *m_log << CPP_EXCEPTION_PREFIX << text << qapf::logging::error;
}

} // namespace bind
} // namespace ov
