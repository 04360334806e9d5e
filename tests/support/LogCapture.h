#pragma once
// Collects the records written to the game's log while it lives.
#include <qapf/LogOutputter.h>

#include <string>
#include <vector>

namespace vtest {

class LogCapture : public qapf::logging::LogOutputter {
 public:
  LogCapture();
  ~LogCapture() override;
  void write(const qapf::logging::tLogRecord& record) override { records.push_back(record); }
  // Whether a record of any type contains text.
  bool contains(const std::string& text) const;
  // Whether a warning contains text.
  bool has_warning(const std::string& text) const;
  std::vector<qapf::logging::tLogRecord> records;
};

}  // namespace vtest
