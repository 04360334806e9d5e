#pragma once
#include <chrono>
#include <string>

namespace qapf {
namespace logging {

enum eLogType { LT_INFO = 0, LT_WARN = 1, LT_ERROR = 2 };

// One flushed message.
struct tLogRecord {
  std::string text;
  std::string time_stamp;  // UTC "Y-MM-DD HH:MM:SS:mmm"
  eLogType type = LT_INFO;
};

// "2011-01-14 19:31:05:042" for the given instant, in UTC.
std::string format_time_stamp(std::chrono::system_clock::time_point t);

}  // namespace logging
}  // namespace qapf
