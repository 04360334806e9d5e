#pragma once
// Two-column tables written as CSV (the timing files).
#include <ostream>
#include <utility>
#include <vector>

namespace qapf {

struct tCsvRow {
  double x;
  double y;
};

class CsvTable {
 public:
  explicit CsvTable(const std::vector<std::pair<float, float>>& pairs);
  const std::vector<tCsvRow>& get_rows() const { return rows_; }

 private:
  std::vector<tCsvRow> rows_;
};

// One line per row: quote, x, quote, separator, quote, y as "%f" with its
// '.' turned into ',', quote. Raises std::runtime_error when the stream fails.
class CsvWriter {
 public:
  CsvWriter(const CsvTable* table, char separator, char quote)
      : table_(table), separator_(separator), quote_(quote) {}
  void write(std::ostream& stream) const;

 private:
  const CsvTable* table_;
  char separator_;
  char quote_;
};

}  // namespace qapf
