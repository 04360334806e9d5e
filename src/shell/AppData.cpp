/*
 * Turns files under the user folder, /proc entries and timings into the plain values and log lines
 * the shell needs. The free functions hold no state beyond the constant maps and report trouble
 * through their result: an empty list, false, zero or -1. Two records collect measurements across
 * calls: FrameCpuRecord fills arrays of fixed size until take_summary() prints and empties them,
 * and TimingRecord moves full blocks to a scratch file that to_csv() reads back ahead of what is
 * still in memory.
 */
#include "shell/AppData.h"

#include "shell/Settings.h"
#include "shell/UserFiles.h"

#include <qapf/Csv.h>

#include <dirent.h>
#include <time.h>

#include <algorithm>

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

// These numbers follow another order than flag_index_map(): GER is 11 there and 3 here, so an
// index from one map picks a wrong picture with the other. GER's shirts start at 4 * 3 = 12.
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

bool parse_seed(const std::string& text, std::uint32_t& seed) {
  // Ten digits reach at most 9,999,999,999, which fits 64 bits, so the loop below cannot overflow
  // and the range test after it is exact. Leading zeros count towards the ten.
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return false;
  seed = static_cast<std::uint32_t>(value);
  return true;
}

std::map<std::string, std::string> make_game_parameters(const std::string& exe_dir,
                                                        std::uint32_t seed) {
  // The seed goes through a signed 32-bit number, so values above 2147483647 are written as
  // negatives: 4294967295 becomes "-1".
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
  // The division drops the remainder, and exactly 1024 is not divided: 1024 gives "1024B", 1536
  // gives "1KB".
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
    // sscanf returns 1 just for the line that starts with the wanted label, so other lines leave
    // the fields as they are; a file that does not open leaves both at 0.
    if (std::sscanf(line.c_str(), "VmRSS: %llu kB", &kb) == 1) usage.resident = kb * 1024;
    if (std::sscanf(line.c_str(), "VmHWM: %llu kB", &kb) == 1) usage.peak = kb * 1024;
  }
  return usage;
}

std::string memory_log_line(const tMemoryUsage& usage) {
  return "[MEMORY] WS " + format_byte_size(usage.resident) + " " + std::to_string(usage.resident) +
         " PWS " + format_byte_size(usage.peak) + " " + std::to_string(usage.peak);
}

long count_open_files() {
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return -1;
  long count = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(folder);
  return count - 1;  // the folder's own handle
}

std::string resource_log_line(const std::string& state, const tResourceCounts& counts) {
  std::ostringstream line;
  line << "[RESOURCES] " << state << " rss " << counts.resident << " nodes " << counts.scene_nodes
       << " objects " << counts.scene_objects << " meshes " << counts.meshes << " materials "
       << counts.materials << " textures " << counts.textures << " widgets " << counts.widgets
       << " files " << counts.open_files << " heap " << counts.heap;
  return line.str();
}

namespace {
constexpr std::size_t FRAME_SAMPLES = 65536;

// Partly sorts the first count samples in place, so their order is lost afterwards. With 100
// samples it returns the one at index 95 of the sorted order, with a single sample that sample.
double percentile_95(std::vector<float>& samples, std::size_t count) {
  if (count == 0) return 0.0;
  const std::size_t at = std::min(count - 1, count * 95 / 100);
  std::nth_element(samples.begin(), samples.begin() + static_cast<long>(at),
                   samples.begin() + static_cast<long>(count));
  return samples[at];
}
}  // namespace

FrameCpuRecord::FrameCpuRecord()
    : views_(FRAME_SAMPLES), gui_(FRAME_SAMPLES), ours_(FRAME_SAMPLES) {}

void FrameCpuRecord::add(double views_seconds, double gui_seconds, double ours_seconds) {
  // frames_ is also the next free index; past the arrays' end it keeps counting, so that the means
  // divide by the true number of frames.
  if (frames_ < FRAME_SAMPLES) {
    views_[frames_] = static_cast<float>(views_seconds);
    gui_[frames_] = static_cast<float>(gui_seconds);
    ours_[frames_] = static_cast<float>(ours_seconds);
  }
  ++frames_;
  views_sum_ += views_seconds;
  gui_sum_ += gui_seconds;
  ours_sum_ += ours_seconds;
}

std::string FrameCpuRecord::take_summary(const std::string& state) {
  const std::size_t kept = std::min(frames_, FRAME_SAMPLES);
  // An empty record divides by 1 and prints zeros.
  const double n = frames_ > 0 ? static_cast<double>(frames_) : 1.0;
  char text[256];
  std::snprintf(text, sizeof text, " frames %zu views %.3f %.3f gui %.3f %.3f ours %.3f %.3f",
                frames_, 1000.0 * views_sum_ / n, 1000.0 * percentile_95(views_, kept),
                1000.0 * gui_sum_ / n, 1000.0 * percentile_95(gui_, kept), 1000.0 * ours_sum_ / n,
                1000.0 * percentile_95(ours_, kept));
  frames_ = 0;
  views_sum_ = 0.0;
  gui_sum_ = 0.0;
  ours_sum_ = 0.0;
  return "[FRAME] " + state + text;
}

double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

TimingRecord::TimingRecord() : spool_(std::tmpfile()) {
  block_.reserve(BLOCK);
  // Without a scratch file the flag is set from the start, which keeps add() from touching the
  // null handle.
  spool_failed_ = spool_ == nullptr;
}

TimingRecord::~TimingRecord() {
  if (spool_) std::fclose(spool_);
}

void TimingRecord::add(float counter, float seconds) {
  block_.push_back({counter, seconds});
  if (block_.size() < BLOCK || spool_failed_) return;
  if (std::fwrite(block_.data(), sizeof(tTimingSample), block_.size(), spool_) == block_.size()) {
    spooled_ += block_.size();
    block_.clear();
    return;
  }
  // No scratch room: what was written of this block is dropped from the
  // file and every later sample stays in memory.
  spool_failed_ = true;
  std::clearerr(spool_);
  std::fseek(spool_, static_cast<long>(spooled_ * sizeof(tTimingSample)), SEEK_SET);
}

std::string TimingRecord::to_csv() const {
  std::vector<std::pair<float, float>> pairs;
  pairs.reserve(size());
  if (spool_ && spooled_ > 0) {
    // A stream that was just written must be flushed or repositioned before it is read. Spooled
    // samples come first because they are older than those in block_.
    std::fflush(spool_);
    std::fseek(spool_, 0, SEEK_SET);
    std::vector<tTimingSample> read(BLOCK);
    for (std::size_t left = spooled_; left > 0;) {
      const std::size_t got =
          std::fread(read.data(), sizeof(tTimingSample), std::min(left, read.size()), spool_);
      // left would stop shrinking on a read that returns nothing, and the loop would not end.
      if (got == 0) break;
      for (std::size_t i = 0; i < got; ++i) pairs.emplace_back(read[i].counter, read[i].seconds);
      left -= got;
    }
    // Puts the position back behind the last whole block, where the next add() must go on writing.
    std::fseek(spool_, static_cast<long>(spooled_ * sizeof(tTimingSample)), SEEK_SET);
  }
  for (const tTimingSample& s : block_) pairs.emplace_back(s.counter, s.seconds);
  const qapf::CsvTable table(pairs);
  std::ostringstream out;
  qapf::CsvWriter(&table, ',', '"').write(out);
  return out.str();
}

}  // namespace ov
