/*
 * Registers itself with the global log for exactly its own lifetime, so the log keeps no pointer
 * to a destroyed capture; the searches are case-sensitive substring scans over the collected
 * records.
 */
#include "LogCapture.h"

#include <qapf/LogStream.h>

namespace vtest {

LogCapture::LogCapture() : LogOutputter("capture") {
  ov::g_log.add_outputter(this, false);
}

LogCapture::~LogCapture() {
  ov::g_log.remove_outputter(this);
}

bool LogCapture::contains(const std::string& text) const {
  for (const auto& r : records)
    if (r.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::has_warning(const std::string& text) const {
  for (const auto& r : records)
    if (r.type == qapf::logging::LT_WARN && r.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace vtest
