#include "qapf/LogStream.h"

#include <ctime>
#include <iostream>

namespace ov {
qapf::logging::LogStream g_log;
}  // namespace ov

namespace qapf {
namespace logging {

namespace {

// Leading zeros up to `width` digits.
void append_padded(std::string& out, long value, int width) {
  std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out += '0';
  out += digits;
}

std::ostream& end_message(std::ostream& os, eLogType type) {
  if (auto* log = dynamic_cast<LogStream*>(&os)) {
    log->set_type(type);
    log->flush();
  }
  return os;
}

}  // namespace

std::string format_time_stamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto since_epoch = t.time_since_epoch();
  auto secs = duration_cast<seconds>(since_epoch);
  auto ms = duration_cast<milliseconds>(since_epoch - secs).count();
  if (ms < 0) {  // instants before 1970
    ms += 1000;
    secs -= seconds(1);
  }
  const std::time_t tt = static_cast<std::time_t>(secs.count());
  std::tm utc{};
  gmtime_r(&tt, &utc);
  std::string out = std::to_string(utc.tm_year + 1900);
  out += '-';
  append_padded(out, utc.tm_mon + 1, 2);
  out += '-';
  append_padded(out, utc.tm_mday, 2);
  out += ' ';
  append_padded(out, utc.tm_hour, 2);
  out += ':';
  append_padded(out, utc.tm_min, 2);
  out += ':';
  append_padded(out, utc.tm_sec, 2);
  out += ':';
  append_padded(out, static_cast<long>(ms), 3);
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
  tLogRecord record;
  record.time_stamp = format_time_stamp(clock_ ? clock_() : std::chrono::system_clock::now());
  record.text = str();
  str("");
  clear();
  record.type = type_;
  {
    // Outputters added meanwhile hear the next message, not this one.
    WalkCursors::Walk walk(walks_);
    walk.end = outputters_.size();
    while (walk.goes_on(outputters_.size())) outputters_[walk.next++].outputter->write(record);
  }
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
