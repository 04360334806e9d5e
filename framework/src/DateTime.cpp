/*
 * Holds a moment as seconds since the Unix epoch together with its local calendar fields, and
 * formats it from a pattern of percent codes. Both constructors go through set(), which keeps the
 * two in step.
 */
#include "qapf/DateTime.h"

#include <chrono>

namespace qapf {

namespace {
// Pads to two digits: 7 becomes "07".
void append2(std::string& out, int v) {
  if (v < 10) out += '0';
  out += std::to_string(v);
}
}  // namespace

DateTime::DateTime() {
  set(std::chrono::duration_cast<std::chrono::seconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count());
}

DateTime::DateTime(std::int64_t seconds) {
  set(seconds);
}

void DateTime::set(std::int64_t seconds) {
  time_ = seconds;
  const std::time_t t = static_cast<std::time_t>(seconds);
  // Converts to the time zone of the process; the _r form fills our own struct instead of a buffer
  // shared by all callers.
  localtime_r(&t, &local_);
}

// Every call overwrites the one shared object and returns it, so copy the result to compare two
// moments.
DateTime& DateTime::now() {
  static DateTime shared;
  shared = DateTime();
  return shared;
}

std::string DateTime::format(const std::string& pattern) const {
  std::string out;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const char c = pattern[k];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++k >= pattern.size()) break;  // a trailing '%' writes nothing
    switch (pattern[k]) {
      case 'Y':
        // The C library counts years from 1900 and months from 0.
        out += std::to_string(local_.tm_year + 1900);
        break;
      case 'm':
        append2(out, local_.tm_mon + 1);
        break;
      case 'd':
        append2(out, local_.tm_mday);
        break;
      case 'H':
        append2(out, local_.tm_hour);
        break;
      case 'i':
        append2(out, local_.tm_min);
        break;
      case 's':
        append2(out, local_.tm_sec);
        break;
      case 'A':
        out += local_.tm_hour >= 12 ? "PM" : "AM";
        break;
      case 'a':
        out += local_.tm_hour >= 12 ? "pm" : "am";
        break;
      // An unknown code puts a notice into the text instead of failing; this includes "%%", as
      // there is no escape for a percent sign.
      default:
        out += "? %";
        out += pattern[k];
        out += " not supported yet. Go and extend DateTime on your own! ?";
    }
  }
  return out;
}

}  // namespace qapf
