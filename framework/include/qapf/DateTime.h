#pragma once
// Local date and time with a small pattern formatter (%Y %m %d %H %i %s %A %a).
#include <cstdint>
#include <ctime>
#include <string>

namespace qapf {

class DateTime {
 public:
  // The current local time.
  DateTime();
  // The local time of `seconds` since 1970.
  explicit DateTime(std::int64_t seconds);
  virtual ~DateTime() = default;

  // Refreshes the shared instance to the current local time and returns it.
  static DateTime& now();

  virtual std::string format(const std::string& pattern) const;

  std::int64_t get_time() const { return time_; }
  const std::tm& get_local() const { return local_; }

 private:
  void set(std::int64_t seconds);
  std::int64_t time_ = 0;
  std::tm local_{};
};

}  // namespace qapf
