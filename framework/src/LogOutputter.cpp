/*
 * Writes log records to a file or to a stream, one line break after each. The file variant puts
 * the time stamp before the type tag, the stream variant puts the tag first. Both flush after each
 * record.
 */
#include "qapf/LogOutputter.h"

#include <iostream>

namespace qapf {
namespace logging {

namespace {
const char* file_tag(eLogType type) {
  switch (type) {
    case LT_INFO:
      return " [INFO]\t";
    case LT_WARN:
      return " [WARN]\t";
    case LT_ERROR:
      return " [ERROR]\t";
  }
  return "";
}
const char* debug_tag(eLogType type) {
  switch (type) {
    case LT_INFO:
      return "[I] ";
    case LT_WARN:
      return "[W] ";
    case LT_ERROR:
      return "[E] ";
  }
  return "";
}
}  // namespace

TextOutputter::TextOutputter(const std::string& file_name) : LogOutputter(file_name) {
  file_.open(file_name, std::ios::out | std::ios::trunc);
  if (!file_.is_open())
    std::cerr << "Log file could not be opened for writing: " << file_name << '\n';
}

TextOutputter::~TextOutputter() {
  file_.close();
}

void TextOutputter::write(const tLogRecord& record) {
  // A file that failed to open does not throw in the constructor; writes to it are dropped here.
  if (!file_.is_open()) return;
  file_ << record.time_stamp << file_tag(record.type) << record.text << '\n';
  file_.flush();
}

// A null sink selects std::cerr. Another sink is kept by address, so it must outlive the writes.
DebugOutputter::DebugOutputter(const std::string& name, std::ostream* sink)
    : LogOutputter(name), sink_(sink ? sink : &std::cerr) {}

void DebugOutputter::write(const tLogRecord& record) {
  std::ostream& os = *sink_;
  os << debug_tag(record.type);
  os << record.time_stamp;
  os << " ";
  os << record.text;
  os << "\n";
  os.flush();
}

}  // namespace logging
}  // namespace qapf
