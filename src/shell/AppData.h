#pragma once
// The application's small data services: the team-code picture maps, a
// match game's start parameters, the list of saved tournaments, the tweak
// values file, the timing records and the memory log line.

#include "tournament/TournamentFiles.h"

#include <cstdint>
#include <cstdio>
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

// The developer option "seed": a whole decimal number from 0 to 4294967295.
// False (and `seed` untouched) for any other text.
bool parse_seed(const std::string& text, std::uint32_t& seed);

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

// What the process holds at a moment: memory, the scene, the GUI, files
// (-1: not counted). The long-run check compares these between matches.
struct tResourceCounts {
  std::uint64_t resident = 0;
  long scene_nodes = -1;
  long scene_objects = -1;
  long meshes = -1;
  long materials = -1;
  long textures = -1;
  long widgets = -1;
  long open_files = -1;
  // Bytes the allocator hands out (what the game holds, not what the
  // allocator keeps for later).
  std::uint64_t heap = 0;
};
// Entries of /proc/self/fd (-1 when it cannot be read).
long count_open_files();
// "[RESOURCES] <state> rss <bytes> nodes <n> objects <n> meshes <n>
// materials <n> textures <n> widgets <n> files <n> heap <bytes>".
std::string resource_log_line(const std::string& state, const tResourceCounts& counts);

// A timing sample: a counter and the seconds it took.
struct tTimingSample {
  float counter = 0.0f;
  float seconds = 0.0f;
};
// Our own CPU time of each rendered frame while one state is on top: the
// views' update (poses, bodies, crowd, boards, camera), the GUI's frame
// (MyGUI and the screens), and ours: everything from one render call to
// the next but the game's ticks (so also the state's update with the HUD's
// record and the camera's tick, input, events and sound). Holds up to
// 65,536 frames (later frames are counted in the means only); nothing is
// allocated after construction.
class FrameCpuRecord {
 public:
  FrameCpuRecord();
  void add(double views_seconds, double gui_seconds, double ours_seconds);
  std::size_t size() const { return frames_; }
  // "[FRAME] <state> frames <n> views <mean> <p95> gui <mean> <p95> ours
  // <mean> <p95>", in milliseconds; then empties the record.
  std::string take_summary(const std::string& state);

 private:
  std::vector<float> views_;
  std::vector<float> gui_;
  std::vector<float> ours_;
  std::size_t frames_ = 0;
  double views_sum_ = 0.0;
  double gui_sum_ = 0.0;
  double ours_sum_ = 0.0;
};
// The calling thread's CPU seconds.
double thread_cpu_seconds();

// Every sample of the run, in order. The samples of a long session do not
// stay in memory: full blocks of 4,096 go to an unnamed scratch file (made
// with the record, so that the process's open files stay as they are, and
// gone with the process) and come back when the record is written out.
// Without a scratch file they stay in memory.
class TimingRecord {
 public:
  TimingRecord();
  ~TimingRecord();
  TimingRecord(const TimingRecord&) = delete;
  TimingRecord& operator=(const TimingRecord&) = delete;
  void add(float counter, float seconds);
  std::size_t size() const { return spooled_ + block_.size(); }
  // One line per sample: "counter","seconds with a decimal comma".
  std::string to_csv() const;

  static constexpr std::size_t BLOCK = 4096;

 private:
  std::vector<tTimingSample> block_;
  std::FILE* spool_ = nullptr;
  std::size_t spooled_ = 0;
  bool spool_failed_ = false;
};

}  // namespace ov
