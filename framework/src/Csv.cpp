/*
 * Turns pairs of floats into rows and writes them as lines of two quoted columns, y with a decimal
 * comma.
 */
#include "qapf/Csv.h"

#include <stdexcept>

#include "qapf/StringUtils.h"

namespace qapf {

CsvTable::CsvTable(const std::vector<std::pair<float, float>>& pairs) {
  rows_.reserve(pairs.size());
  for (const auto& p : pairs) rows_.push_back({p.first, p.second});
}

void CsvWriter::write(std::ostream& stream) const {
  if (!table_) return;
  for (const tCsvRow& row : table_->get_rows()) {
    // Six decimals, so 1.5 is written as 1,500000.
    std::string y = format_string("%f", row.y);
    for (char& c : y)
      if (c == '.') c = ',';
    stream << quote_ << row.x << quote_ << separator_ << quote_ << y << quote_ << '\n';
  }
  // Flushed before the test so that an error held back by buffering shows up here.
  stream.flush();
  if (!stream) throw std::runtime_error("CsvWriter: writing the table failed");
}

}  // namespace qapf
