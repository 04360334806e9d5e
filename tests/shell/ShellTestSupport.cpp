/*
 * Starts the staged game as a child process for the shell tests and gathers what it leaves behind:
 * exit status, log text, crash folders and GUI dumps. A listener gives each test its own user
 * folders through environment variables, which the child inherits. A test calls each_dump before
 * run_velmora and passes the result as the poll. Since the last poll comes before the exit is
 * noticed, the caller polls once more afterwards to take the final lines. The remaining helpers
 * search the collected text and lists.
 */
#include "ShellTestSupport.h"

#include "gui/GuiWidgets.h"

#include <fcntl.h>
#include <qapf/Paths.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace vtest {

// Whatever an earlier call with the same name left is deleted, so a test asks once and keeps the
// path. Without TEST_TMPDIR, the name "road" gives /tmp/shell-road.
std::filesystem::path scratch_dir(const std::string& name) {
  const char* tmp = std::getenv("TEST_TMPDIR");
  std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / ("shell-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A file that cannot be opened gives an empty text, just as an empty file does.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::filesystem::path user_dir() {
  qapf::set_app_folder_name("Quarnel/Velmora");
  return qapf::get_app_data_path();
}

std::set<std::filesystem::path> crash_folders() {
  namespace fs = std::filesystem;
  std::set<fs::path> found;
  const fs::path root = qapf::get_documents_path("screenshots");
  // directory_iterator throws on a missing folder, and without a crash there may be none.
  if (fs::exists(root))
    for (const auto& entry : fs::directory_iterator(root))
      if (entry.path().filename().string().rfind("ex-", 0) == 0) found.insert(entry.path());
  return found;
}

namespace {

// The processor time a running child has used (user and system, all its
// threads), from /proc; 0 when it cannot be read.
double processor_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces: count from its end.
  const std::size_t close = stat.rfind(')');
  // An empty read, as when the process is gone, has no parenthesis and counts as no time used.
  if (close == std::string::npos) return 0.0;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  double ticks = 0.0;
  // After the name: state, then fields 4 to 13, then utime and stime.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::strtod(field.c_str(), nullptr);
  // The kernel counts in clock ticks: at 100 a second, 250 user and 50 system ticks make 3.0
  // seconds.
  static const long per_second = sysconf(_SC_CLK_TCK);
  return per_second > 0 ? ticks / static_cast<double>(per_second) : 0.0;
}

}  // namespace

int run_velmora(const std::vector<std::string>& arguments, double timeout_seconds,
                const std::function<void()>& poll, const std::filesystem::path& errors) {
  const char* stage = std::getenv("VELMORA_STAGE_DIR");
  std::string program = std::string(stage ? stage : ".") + "/velmora";
  // argv needs writable character pointers, so the arguments are copied. The pointers go into
  // these strings, which must stay unchanged until the spawn.
  std::vector<std::string> args = arguments;
  std::vector<char*> argv{program.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 2 is opened on the file in the child only. With no path the child shares the test's
  // own error output.
  if (!errors.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, and pid is not usable then.
  if (spawned != 0) return -2;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(10.0 * timeout_seconds);
  int status = 0;
  // WNOHANG makes waitpid return 0 at once while the child runs, which leaves room for the limits
  // and the poll.
  while (waitpid(pid, &status, WNOHANG) != pid) {
    // With the default 60 seconds the limits are 180 seconds of processor time and 600 of wall
    // time.
    if (processor_seconds(pid) > 3.0 * timeout_seconds ||
        std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The killed child still has to be waited for, or it would stay as a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    if (poll) poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A death by signal maps above 128 as in a shell: SIGSEGV, 11, gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::function<void()> each_dump(const std::filesystem::path& dump,
                                std::function<void(const std::string& json)> each) {
  struct tReader {
    std::filesystem::path history;
    std::streamoff read = 0;  // bytes taken so far
    std::string partial;      // a line the game has not ended yet
    std::function<void(const std::string&)> each;
  };
  // std::function may be copied, so the state is shared: every copy of the poll continues from the
  // same position.
  auto reader = std::make_shared<tReader>();
  reader->history = ov::gui::gui_dump_history_path(dump.string());
  reader->each = std::move(each);
  std::filesystem::remove(reader->history);
  return [reader] {
    std::ifstream in(reader->history, std::ios::binary);
    // The game may not have written its first dump yet; a later call tries again.
    if (!in) return;
    in.seekg(reader->read);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Counted before the kept partial line is put in front, as those bytes were counted when they
    // were read.
    reader->read += static_cast<std::streamoff>(text.size());
    text.insert(0, reader->partial);
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
      reader->each(text.substr(begin, end - begin));
    // If one read ends in "ab" and the next brings "c" and a line end, `each` gets "abc" once.
    reader->partial = text.substr(begin);
  };
}

std::string dump_field(const std::string& json, const std::string& key) {
  const std::string mark = "\"" + key + "\": \"";
  const std::size_t at = json.find(mark);
  if (at == std::string::npos) return "";
  const std::size_t begin = at + mark.size();
  // Without a closing quote the length is huge and substr stops at the end of the text.
  return json.substr(begin, json.find('"', begin) - begin);
}

bool appear_in_order(const std::vector<std::string>& seen,
                     const std::vector<std::string>& expected) {
  // Each seen entry meets at most one expected one, so A, A needs two sightings. An empty
  // expectation holds at once.
  std::size_t next = 0;
  for (const std::string& entry : seen)
    if (next < expected.size() && entry == expected[next]) ++next;
  return next == expected.size();
}

std::string joined(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) text += entry + " ";
  return text;
}

std::vector<ov::tPlayedMatch> kept_tournament_results(const std::string& log) {
  std::vector<ov::tPlayedMatch> results;
  // "Tournament match ABC 30:20 XYZ kept" becomes home ABC, visitor XYZ, 30 and 20: the names are
  // groups 1 and 4, the goals 2 and 3.
  const std::regex kept("Tournament match ([A-Z]{3}) ([0-9]+):([0-9]+) ([A-Z]{3}) kept");
  for (std::sregex_iterator it(log.begin(), log.end(), kept), end; it != end; ++it)
    results.emplace_back((*it)[1].str(), (*it)[4].str(), std::stoi((*it)[2].str()),
                         std::stoi((*it)[3].str()));
  return results;
}

}  // namespace vtest

namespace {

// Every test starts with user folders of its own (under the run's TEST_TMPDIR
// that tools/run-test.sh makes): what one test's game saved, its settings,
// key maps, tournaments and crash folders, never reaches the next test's
// game, so each test passes alone and in any order.
class FreshUserFolders : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& test) override {
    const char* tmp = std::getenv("TEST_TMPDIR");
    if (!tmp) return;  // outside the test runner the caller's folders stand
    const std::filesystem::path root = std::filesystem::path(tmp) / "users" /
                                       (std::string(test.test_suite_name()) + "." + test.name());
    // A repeated test would otherwise find the folders of its previous run.
    std::filesystem::remove_all(root);
    const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_CACHE_HOME", "cache"}};
    for (const auto& [variable, name] : folders) {
      const std::filesystem::path folder = root / name;
      std::filesystem::create_directories(folder);
      ::setenv(variable, folder.c_str(), 1);
    }
  }
};

// Initialised before main runs the tests, so linking this code in is enough to register the
// listener. Google Test takes ownership of it.
const bool fresh_user_folders = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshUserFolders);
  return true;
}();

}  // namespace
