#pragma once
// Sinks of a LogStream: a text file and the debugger output (stderr here).
#include <fstream>
#include <ostream>
#include <string>

#include "qapf/LogRecord.h"

namespace qapf {
namespace logging {

class LogOutputter {
 public:
  explicit LogOutputter(std::string name) : name_(std::move(name)) {}
  virtual ~LogOutputter() = default;
  virtual void write(const tLogRecord& record) = 0;
  const std::string& get_name() const { return name_; }

 private:
  std::string name_;
};

// Writes "<stamp> [INFO]\t<text>" lines to a file, truncated at opening and
// flushed after every line. A file that cannot be opened is reported once on
// stderr; the outputter then writes nothing.
class TextOutputter : public LogOutputter {
 public:
  explicit TextOutputter(const std::string& file_name);
  ~TextOutputter() override;
  void write(const tLogRecord& record) override;
  bool is_open() const { return file_.is_open(); }

 private:
  std::ofstream file_;
};

// Writes "[I] <stamp> <text>\n" to the debug sink (stderr unless replaced).
class DebugOutputter : public LogOutputter {
 public:
  explicit DebugOutputter(const std::string& name, std::ostream* sink = nullptr);
  void write(const tLogRecord& record) override;

 private:
  std::ostream* sink_;
};

}  // namespace logging
}  // namespace qapf
