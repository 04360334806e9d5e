#pragma once
// The log stream: text is streamed in with operator<< and a message is ended
// by qapf::logging::info / warn / error, which set its type and flush it to
// every outputter in the order they were added.
#include <chrono>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "qapf/LogOutputter.h"
#include "qapf/LogRecord.h"
#include "qapf/WalkCursors.h"

namespace qapf {
namespace logging {

class LogStream : public std::stringstream {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  LogStream();
  ~LogStream() override;
  LogStream(const LogStream&) = delete;
  LogStream& operator=(const LogStream&) = delete;

  void set_type(eLogType type) { type_ = type; }
  eLogType get_type() const { return type_; }

  // Stamps the buffered text with the current UTC time, hands it to every
  // outputter and empties the buffer. The pending type is kept.
  void flush();

  void add_text_outputter(const std::string& file_name);
  void add_debug_outputter(const std::string& name);
  // Adds an outputter; owned ones are deleted with the stream.
  void add_outputter(LogOutputter* outputter, bool owned);
  // Removes (and deletes, if owned) an outputter added before. An outputter
  // removed while a message goes out hears nothing more of it; an owned one
  // is deleted once the message is out.
  void remove_outputter(LogOutputter* outputter);

  // Time source for the stamps (tests); null restores the system clock.
  void set_clock(Clock clock);

 private:
  struct tEntry {
    LogOutputter* outputter;
    bool owned;
  };
  eLogType type_ = LT_INFO;
  std::vector<tEntry> outputters_;
  WalkCursors walks_;                   // messages going out to outputters_
  std::vector<LogOutputter*> retired_;  // owned, removed while a message goes out
  Clock clock_;
  tLogRecord record_;  // the message going out
};

std::ostream& info(std::ostream& os);
std::ostream& warn(std::ostream& os);
std::ostream& error(std::ostream& os);

}  // namespace logging
}  // namespace qapf

namespace ov {
// The process's global log.
extern qapf::logging::LogStream g_log;
}  // namespace ov
