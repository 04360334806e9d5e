/*
 * Collects streamed text in a string buffer until info, warn or error ends the message; flush()
 * then stamps it and hands one record to the outputters in the order they were added. An outputter
 * may itself log or remove outputters while it writes. Walk cursors keep the iteration valid for
 * that, and removed outputters that the stream owns wait in a retired list until no walk is
 * running.
 */
#include "qapf/LogStream.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <iterator>

namespace ov {
qapf::logging::LogStream g_log;
}  // namespace ov

namespace qapf {
namespace logging {

namespace {

// On a stream that is not a LogStream this changes nothing, and the text stays as it was written.
std::ostream& end_message(std::ostream& os, eLogType type) {
  if (auto* log = dynamic_cast<LogStream*>(&os)) {
    log->set_type(type);
    log->flush();
  }
  return os;
}

}  // namespace

namespace {

// "2011-01-14 19:31:05:042" into `out`, which keeps its storage.
void write_time_stamp(std::chrono::system_clock::time_point t, std::string& out) {
  using namespace std::chrono;
  const auto since_epoch = t.time_since_epoch();
  auto secs = duration_cast<seconds>(since_epoch);
  auto ms = duration_cast<milliseconds>(since_epoch - secs).count();
  // duration_cast rounds toward zero, so 1 ms before the epoch arrives as 0 s and -1 ms. Borrowing
  // a second gives -1 s and 999 ms, printed as 1969-12-31 23:59:59:999.
  if (ms < 0) {  // instants before 1970
    ms += 1000;
    secs -= seconds(1);
  }
  const std::time_t tt = static_cast<std::time_t>(secs.count());
  std::tm utc{};
  gmtime_r(&tt, &utc);
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d:%03ld",
                              utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                              utc.tm_min, utc.tm_sec, static_cast<long>(ms));
  out.assign(text, n > 0 ? static_cast<std::size_t>(n) : 0u);
}

}  // namespace

std::string format_time_stamp(std::chrono::system_clock::time_point t) {
  std::string out;
  write_time_stamp(t, out);
  return out;
}

LogStream::LogStream() : std::stringstream(std::ios::in | std::ios::out) {}

LogStream::~LogStream() {
  for (const tEntry& e : outputters_)
    if (e.owned) delete e.outputter;
  outputters_.clear();
  for (LogOutputter* o : retired_) delete o;
}

void LogStream::flush() {
  // The stream's own record is reused, so that a message allocates nothing
  // once its strings are long enough; one logged while a message goes out
  // gets a record of its own.
  tLogRecord nested;
  tLogRecord& record = walks_.walking() ? nested : record_;
  write_time_stamp(clock_ ? clock_() : std::chrono::system_clock::now(), record.time_stamp);
  record.text.clear();
  for (std::istreambuf_iterator<char> c(rdbuf()), end; c != end; ++c) record.text.push_back(*c);
  // Emptied before the walk, so that a message logged by an outputter does not start with this
  // text.
  str("");
  clear();
  // Copied before the walk, because a nested message changes type_.
  record.type = type_;
  {
    // Outputters added meanwhile hear the next message, not this one.
    WalkCursors::Walk walk(walks_);
    walk.end = outputters_.size();
    while (walk.goes_on(outputters_.size())) outputters_[walk.next++].outputter->write(record);
  }
  // Just the outermost flush deletes: an outer walk may still be inside the write() of a retired
  // outputter.
  if (!walks_.walking()) {
    std::vector<LogOutputter*> retired;
    retired.swap(retired_);
    for (LogOutputter* o : retired) delete o;
  }
}

void LogStream::add_text_outputter(const std::string& file_name) {
  add_outputter(new TextOutputter(file_name), true);
}

void LogStream::add_debug_outputter(const std::string& name) {
  add_outputter(new DebugOutputter(name), true);
}

void LogStream::add_outputter(LogOutputter* outputter, bool owned) {
  if (outputter) outputters_.push_back({outputter, owned});
}

void LogStream::remove_outputter(LogOutputter* outputter) {
  for (auto it = outputters_.begin(); it != outputters_.end(); ++it) {
    if (it->outputter == outputter) {
      const tEntry entry = *it;
      const auto index = static_cast<std::size_t>(it - outputters_.begin());
      outputters_.erase(it);
      // The erase moved later entries down by one, so a running walk about to take entry 2 must
      // now find it at 1 if entry 1 was removed.
      walks_.erased(index);
      if (entry.owned) {
        if (walks_.walking())
          retired_.push_back(entry.outputter);  // it may be the one writing now
        else
          delete entry.outputter;
      }
      return;
    }
  }
}

// An empty clock brings back the system time, as flush() tests it on each message.
void LogStream::set_clock(Clock clock) {
  clock_ = std::move(clock);
}

std::ostream& info(std::ostream& os) {
  return end_message(os, LT_INFO);
}
std::ostream& warn(std::ostream& os) {
  return end_message(os, LT_WARN);
}
std::ostream& error(std::ostream& os) {
  return end_message(os, LT_ERROR);
}

}  // namespace logging
}  // namespace qapf
