#pragma once
// The application's small data services: the team-code picture maps, a
// match game's start parameters, the list of saved tournaments, the tweak
// values file, the timing records and the memory log line.

#include "tournament/TournamentFiles.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ov {

using tTeamCodeMap = std::map<std::string, int>;

// Flag pictures of the match screens and tables (ISL 0 ... SLO 15).
const tTeamCodeMap& flag_index_map();
// Flag pictures of the set-up screens; a team's shirts start at four
// times the same number.
const tTeamCodeMap& menu_flag_index_map();
const tTeamCodeMap& shirt_index_map();

// Milliseconds of a monotonic clock, truncated to 32 bits (seeds).
std::uint32_t tick_count_ms();

// "working_dir" (the executable's folder), "scripts_folder"
// ("media/scripts/") and "seed" (the tick count in decimal).
std::map<std::string, std::string> make_game_parameters(const std::string& exe_dir,
                                                        std::uint32_t seed);

// The list file's names: parse_tournament_list of tournament/TournamentFiles.h.
// "tournaments/tournaments.cfg" of the per-user folder; empty without it.
std::vector<std::string> load_tournament_list(const std::string& user_folder);

// The byte count divided by 1024 while above 1024, at most four times,
// with its unit: "512B", "3KB", "1GB".
std::string format_byte_size(std::uint64_t bytes);
// The process's resident and peak resident bytes (0 when unknown).
struct tMemoryUsage {
  std::uint64_t resident = 0;
  std::uint64_t peak = 0;
};
tMemoryUsage read_memory_usage();
// "[MEMORY] WS <size> <bytes> PWS <size> <bytes>".
std::string memory_log_line(const tMemoryUsage& usage);

// A timing sample: a counter and the seconds it took.
struct tTimingSample {
  float counter = 0.0f;
  float seconds = 0.0f;
};
// Appends, doubling the reserved room when it is full (1000 to start).
class TimingRecord {
 public:
  TimingRecord() { samples_.reserve(1000); }
  void add(float counter, float seconds);
  const std::vector<tTimingSample>& samples() const { return samples_; }
  std::size_t size() const { return samples_.size(); }
  // One line per sample: "counter","seconds with a decimal comma".
  std::string to_csv() const;

 private:
  std::vector<tTimingSample> samples_;
};

}  // namespace ov
