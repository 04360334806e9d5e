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

#include "scripting/ScriptMethods.h"

#include <qapf/LogStream.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace ov {
namespace bind {

class PythonBinding {
 public:
  // What the scripts see as class "stderr" of module "myerr": collects the
  // text written to it and logs each finished line as "Python: <line>",
  // as an error record for LT_ERROR and as info otherwise. Empty lines are
  // dropped; an unfinished line waits in the buffer for its newline.
  // Held by shared pointer so that a stream a script keeps stays valid after
  // its binding is gone (it then writes nowhere).
  class PythonStreamDiffuser {
   public:
    PythonStreamDiffuser(std::shared_ptr<qapf::logging::LogStream> stream,
                         qapf::logging::eLogType log_type);

    void write(const std::string& text);
    // Python 3 streams are flushed by some callers; lines are written as
    // soon as they end, so there is nothing to do.
    void flush() {}
    // Stops writing into the log (the binding is going away).
    void detach() { stream_.reset(); }

    const std::string& get_buffer() const { return buffer_; }
    qapf::logging::eLogType get_log_type() const { return log_type_; }

   private:
    std::string buffer_;
    qapf::logging::eLogType log_type_;
    std::shared_ptr<qapf::logging::LogStream> stream_;
  };

  // The script functions the game calls (through tScriptMethods).
  enum eScriptFunction : int {
    SF_RATE_PASS_PARTNER,
    SF_CALC_STATE_CHANGE_REACTION_TIME,
    SF_CALC_DEFENSE_VALUE_GENERIC,
    SF_UPDATE_GAME_CAM,
    SF_INIT_GAME_CAM,
    SF_INIT_7M_CAM,
    SF_UPDATE_7M_CAM,
    SF_COUNT
  };
  static const char* get_function_name(eScriptFunction function);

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

  // A call of one of the game's script functions: nothing when the scripts
  // have not started (no error printed then), or when the call fails (its
  // error reported as by report_call_error). Runs under the watchdog; a
  // camera call may not draw from the game's generator.
  std::optional<boost::python::object> call_game_function(
      eScriptFunction function, const boost::python::tuple& arguments) const;
  // Prints the pending script error of a game call, once in full; the same
  // error again from the same function is counted instead, with a line at
  // 10, 100, 1000, ... repeats and one when a different result ends the run.
  void report_call_error(eScriptFunction function) const;
  // A game call succeeded: ends a run of repeated errors.
  void report_call_success(eScriptFunction function) const {
    if (repeated_errors_[function].repeats > 0) end_error_run(function);
  }

  // Prints the pending script error (if any) into the error stream.
  void print_script_error() const;

  // True once the scripts have a namespace (start_interpreter got that far).
  bool is_started() const { return namespace_.has_value(); }
  // The scripts' namespace; None before the start.
  boost::python::object get_namespace() const;

  const std::string& get_script_path() const { return script_path_; }
  const std::string& get_working_folder() const { return working_folder_; }
  const std::string& get_scripts_folder() const { return scripts_folder_; }
  const std::shared_ptr<qapf::logging::LogStream>& get_log() const { return log_; }

  // The gateway through which the game calls this binding's scripts.
  tScriptMethods& get_script_methods() { return script_methods_; }
  const tScriptMethods& get_script_methods() const { return script_methods_; }

  // Number of bindings alive in the process.
  static int get_live_count();

 private:
  class StreamScope;

  struct tErrorRun {
    std::string text;
    long repeats = 0;
  };

  void log_cpp_exception(const std::string& text) const;
  void end_error_run(eScriptFunction function) const;
  void end_error_runs() const;
  void release_namespace();

  std::optional<boost::python::dict> namespace_;
  // Shared by every live binding: they all write "python.log", and a
  // second opening of the file would truncate the first.
  std::shared_ptr<qapf::logging::LogStream> log_;
  std::shared_ptr<PythonStreamDiffuser> error_stream_;
  std::shared_ptr<PythonStreamDiffuser> output_stream_;
  // The streams the scripts chose (sys.stdout, sys.stderr after start-up);
  // put in place for every run and call of this binding's scripts.
  std::optional<boost::python::object> script_stdout_;
  std::optional<boost::python::object> script_stderr_;
  std::string script_path_;
  std::string working_folder_;
  std::string scripts_folder_;
  mutable std::array<tErrorRun, SF_COUNT> repeated_errors_;
  tScriptMethods script_methods_{this};
};

}  // namespace bind
}  // namespace ov
