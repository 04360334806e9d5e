#include "shell/AppData.h"

#include "shell/Settings.h"
#include "shell/UserFiles.h"

#include <qapf/Csv.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace ov {

const tTeamCodeMap& flag_index_map() {
  static const tTeamCodeMap map = {{"ISL", 0},  {"AUT", 1},  {"SRB", 2},  {"RUS", 3},
                                   {"DEN", 4},  {"UKR", 5},  {"HUN", 6},  {"CRO", 7},
                                   {"POL", 8},  {"NOR", 9},  {"SWE", 10}, {"GER", 11},
                                   {"FRA", 12}, {"CZE", 13}, {"ESP", 14}, {"SLO", 15}};
  return map;
}

const tTeamCodeMap& menu_flag_index_map() {
  static const tTeamCodeMap map = {{"ISL", 13}, {"AUT", 9},  {"SRB", 4},  {"RUS", 8},
                                   {"DEN", 0},  {"UKR", 6},  {"HUN", 5},  {"CRO", 7},
                                   {"POL", 11}, {"NOR", 10}, {"SWE", 15}, {"GER", 3},
                                   {"FRA", 2},  {"CZE", 14}, {"ESP", 1},  {"SLO", 12}};
  return map;
}

const tTeamCodeMap& shirt_index_map() {
  return menu_flag_index_map();
}

std::uint32_t tick_count_ms() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::map<std::string, std::string> make_game_parameters(const std::string& exe_dir,
                                                        std::uint32_t seed) {
  return {{"working_dir", exe_dir},
          {"scripts_folder", "media/scripts/"},
          {"seed", std::to_string(static_cast<std::int32_t>(seed))}};
}

std::vector<std::string> load_tournament_list(const std::string& user_folder) {
  std::string text;
  if (!read_whole_file(user_folder + "tournaments/tournaments.cfg", text)) return {};
  return parse_tournament_list(text);
}

std::string format_byte_size(std::uint64_t bytes) {
  static const char* const UNITS[] = {"B", "KB", "MB", "GB", "TB"};
  int unit = 0;
  while (bytes > 1024 && unit < 4) {
    bytes /= 1024;
    ++unit;
  }
  return std::to_string(bytes) + UNITS[unit];
}

tMemoryUsage read_memory_usage() {
  tMemoryUsage usage;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    unsigned long long kb = 0;
    if (std::sscanf(line.c_str(), "VmRSS: %llu kB", &kb) == 1) usage.resident = kb * 1024;
    if (std::sscanf(line.c_str(), "VmHWM: %llu kB", &kb) == 1) usage.peak = kb * 1024;
  }
  return usage;
}

std::string memory_log_line(const tMemoryUsage& usage) {
  return "[MEMORY] WS " + format_byte_size(usage.resident) + " " + std::to_string(usage.resident) +
         " PWS " + format_byte_size(usage.peak) + " " + std::to_string(usage.peak);
}

void TimingRecord::add(float counter, float seconds) {
  if (samples_.size() == samples_.capacity()) samples_.reserve(samples_.capacity() * 2);
  samples_.push_back({counter, seconds});
}

std::string TimingRecord::to_csv() const {
  std::vector<std::pair<float, float>> pairs;
  pairs.reserve(samples_.size());
  for (const tTimingSample& s : samples_) pairs.emplace_back(s.counter, s.seconds);
  const qapf::CsvTable table(pairs);
  std::ostringstream out;
  qapf::CsvWriter(&table, ',', '"').write(out);
  return out.str();
}

}  // namespace ov
