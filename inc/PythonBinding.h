#pragma once
// The script interpreter of one match game: runs the game's script files in a
// namespace of its own, hands the scripts two stream objects that write into
// "python.log", and calls script functions for the game. Script errors never
// leave it: they are printed into "python.log" and the caller gets a failure
// value.
//
// The Python interpreter itself is one per process (PythonInterpreter) and is
// shared by all bindings; a binding's "restart" gives its scripts a fresh
// namespace and runs them again.

#include <boost/python/dict.hpp>
#include <boost/python/object.hpp>
#include <boost/python/tuple.hpp>

#include "ScriptMethods.h"

#include <qapf/LogStream.h>

#include <memory>
#include <optional>
#include <string>

namespace ov {
namespace bind {

class PythonBinding
{
public:
    // What the scripts see as class "stderr" of module "myerr": collects the
    // text written to it and logs each finished line as "Python: <line>",
    // as an error record for LT_ERROR and as info otherwise. Empty lines are
    // dropped; an unfinished line waits in the buffer for its newline.
    // Held by shared pointer so that a stream a script keeps stays valid after
    // its binding is gone (it then writes nowhere).
    class PythonStreamDiffuser
    {
    public:
        PythonStreamDiffuser(std::shared_ptr<qapf::logging::LogStream> stream, qapf::logging::eLogType log_type);

        void write(const std::string& text);
        // Python 3 streams are flushed by some callers; lines are written as
        // soon as they end, so there is nothing to do.
        void flush() {}
        // Stops writing into the log (the binding is going away).
        void detach() { m_stream.reset(); }

        const std::string& get_buffer() const { return m_buffer; }
        qapf::logging::eLogType get_log_type() const { return m_log_type; }

    private:
        std::string m_buffer;
        qapf::logging::eLogType m_log_type;
        std::shared_ptr<qapf::logging::LogStream> m_stream;
    };

    // Touches no Python state; counts the binding as live.
    PythonBinding();
    PythonBinding(const PythonBinding&) = delete;
    PythonBinding& operator=(const PythonBinding&) = delete;
    // Clears the namespace and detaches the streams; the interpreter keeps
    // running for the other bindings and the next game.
    virtual ~PythonBinding();

    // Opens "python.log" in the per-user folder (with a debugger outputter),
    // stores the folders, sets the
    // script path to working folder + scripts folder (a '/' is inserted where
    // either lacks one) and starts the interpreter.
    void setup(const std::string& working_folder, const std::string& scripts_folder);

    // Fresh namespace, the script modules, "init.py", its three set-up calls
    // (change_stdcout_stream, change_stdcerr_stream, init_working_dir) and
    // the four game script files. A failure in the set-up calls stops here.
    void start_interpreter();

    // Runs script path + file name with the namespace as globals and locals
    // (the binding's own namespace unless one is given). True when the file
    // ran to its end.
    bool run_script(const std::string& file_name);
    bool run_script(const std::string& file_name, const boost::python::object& name_space);

    // Runs the whole start-up again in a fresh namespace. False, doing
    // nothing, before the scripts were started.
    bool reload();

    // Looks the function up by name in the namespace and calls it with the
    // arguments. Any script error is printed and gives no result.
    std::optional<boost::python::object> call_function(const std::string& name,
                                                       const boost::python::tuple& arguments) const;

    // Prints the pending script error (if any) into the error stream.
    void print_script_error() const;

    // True once the scripts have a namespace (start_interpreter got that far).
    bool is_started() const { return m_namespace.has_value(); }
    // The scripts' namespace; None before the start.
    boost::python::object get_namespace() const;

    const std::string& get_script_path() const { return m_script_path; }
    const std::string& get_working_folder() const { return m_working_folder; }
    const std::string& get_scripts_folder() const { return m_scripts_folder; }
    const std::shared_ptr<qapf::logging::LogStream>& get_log() const { return m_log; }

    // The gateway through which the game calls this binding's scripts.
    tScriptMethods& get_script_methods() { return m_script_methods; }
    const tScriptMethods& get_script_methods() const { return m_script_methods; }

    // Number of bindings alive in the process.
    static int get_live_count();

private:
    class StreamScope;

    void log_cpp_exception(const std::string& text) const;
    void release_namespace();

    std::optional<boost::python::dict> m_namespace;
    // Shared by every live binding: they all write "python.log", and a
    // second opening of the file would truncate the first.
    std::shared_ptr<qapf::logging::LogStream> m_log;
    std::shared_ptr<PythonStreamDiffuser> m_error_stream;
    std::shared_ptr<PythonStreamDiffuser> m_output_stream;
    // The streams the scripts chose (sys.stdout, sys.stderr after start-up);
    // put in place for every run and call of this binding's scripts.
    std::optional<boost::python::object> m_script_stdout;
    std::optional<boost::python::object> m_script_stderr;
    std::string m_script_path;
    std::string m_working_folder;
    std::string m_scripts_folder;
    tScriptMethods m_script_methods{this};
};

} // namespace bind
} // namespace ov
