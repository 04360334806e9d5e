#pragma once
// Shared helpers of the scripting tests: a throwaway scripts folder, the
// script log's lines, and running Python snippets.

#include <boost/python.hpp>

#include <qapf/LogOutputter.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ov {
namespace bind {
class PythonBinding;
}
}  // namespace ov

namespace vtest {

// A temporary working folder with a "scripts/" folder inside; removed at the
// end. The default files make a complete, working script set: init.py with
// the three set-up functions and a list "loaded" of the files that ran; each
// of the four game files appends its name and prints "ran <name>".
class ScriptFolder {
 public:
  ScriptFolder();
  ~ScriptFolder();
  ScriptFolder(const ScriptFolder&) = delete;
  ScriptFolder& operator=(const ScriptFolder&) = delete;

  void write(const std::string& file_name, const std::string& text) const;
  void remove(const std::string& file_name) const;

  // With a trailing '/'.
  std::string working_folder() const { return root_.string() + "/"; }
  static std::string scripts_folder() { return "scripts/"; }
  std::string script_path() const { return working_folder() + scripts_folder(); }

  static const std::vector<std::string>& game_files();

 private:
  std::filesystem::path root_;
};

// The lines of the per-user "python.log".
std::vector<std::string> read_script_log();
// Whether some line contains the text; the first such line's index or -1.
int find_line(const std::vector<std::string>& lines, const std::string& text, int from = 0);
int count_lines(const std::vector<std::string>& lines, const std::string& text);
std::string join_lines(const std::vector<std::string>& lines);

// Runs the code in a copy of the namespace and returns bool(result); a
// script error fails the calling test with its traceback.
bool python_check(const boost::python::object& name_space, const std::string& code,
                  std::string* error = nullptr);

// An outputter that keeps the records it is given.
class RecordingOutputter : public qapf::logging::LogOutputter {
 public:
  RecordingOutputter() : LogOutputter("recording") {}
  void write(const qapf::logging::tLogRecord& record) override { records.push_back(record); }
  std::vector<qapf::logging::tLogRecord> records;
};

}  // namespace vtest
