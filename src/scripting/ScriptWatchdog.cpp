#include <Python.h>

#include "scripting/ScriptWatchdog.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace ov {
namespace bind {

namespace {

// Odd while a guarded run is in progress; each start and end adds one.
std::atomic<std::uint64_t> g_run{0};
// The guarded thread's processor time: a call held up by a loaded machine
// (its thread not running) is not taken for a stuck script.
std::atomic<clockid_t> g_clock{CLOCK_MONOTONIC};
// When the watcher first saw the run, in nanoseconds of g_clock: the
// guarded thread never reads its processor clock itself (a system call,
// dearer than a short script call), so a run is timed from the watcher's
// first look, at most one poll after it began.
std::atomic<std::int64_t> g_run_start{0};
std::atomic<std::int64_t> g_limit_ms{ScriptWatchdog::DEFAULT_LIMIT.count()};
std::uint64_t g_warned_run = 0;  // the run that had its TimeoutError (main thread only)
int g_depth = 0;                 // main thread only

std::int64_t now_ns() {
  timespec now{};
  clock_gettime(g_clock.load(), &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::chrono::nanoseconds elapsed() {
  return std::chrono::nanoseconds(now_ns() - g_run_start.load());
}

// Runs on the main thread inside the interpreter.
// First a TimeoutError, however late the watcher got its turn; a script
// that swallows it and runs on past twice the limit gets a SystemExit, which
// "except Exception" does not catch (the binding prints it like any error;
// it never ends the game).
int raise_timeout(void* run) {
  const std::uint64_t id = reinterpret_cast<std::uintptr_t>(run);
  if (g_run.load() != id) return 0;
  const long long limit = static_cast<long long>(g_limit_ms.load());
  if (g_warned_run != id) {
    g_warned_run = id;
    PyErr_Format(PyExc_TimeoutError, "script call ran longer than %lld ms", limit);
  } else if (elapsed() >= std::chrono::milliseconds(2 * limit)) {
    PyErr_Format(PyExc_SystemExit, "script call stopped after running longer than %lld ms",
                 2 * limit);
  } else {
    return 0;
  }
  return -1;
}

class Watcher {
 public:
  Watcher() : thread_([this] { watch(); }) {}

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto poll = std::chrono::milliseconds(10);
    std::uint64_t timed = 0;  // the run whose start is in g_run_start
    for (;;) {
      wake_.wait_for(lock, poll);
      const std::uint64_t run = g_run.load();
      if ((run & 1u) == 0) continue;
      if (run != timed) {
        timed = run;
        g_run_start.store(now_ns());
        continue;
      }
      if (elapsed() < std::chrono::milliseconds(g_limit_ms.load())) continue;
      lock.unlock();
      interrupt(run);
      lock.lock();
    }
  }

  // A pending call queued from this thread alone is not noticed by the
  // script's loop: the interpreter only looks at the queue once its main
  // thread is asked to hand over the interpreter lock. Taking the lock here
  // asks for that; the call runs when the script takes the lock back.
  static void interrupt(std::uint64_t run) {
    const PyGILState_STATE state = PyGILState_Ensure();
    if (g_run.load() == run)
      Py_AddPendingCall(&raise_timeout, reinterpret_cast<void*>(static_cast<std::uintptr_t>(run)));
    PyGILState_Release(state);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

// Never destroyed: the thread may wait for the interpreter lock while the
// process ends, so nothing may wait for the thread.
void ensure_watcher() {
  static Watcher* watcher = new Watcher();
  (void)watcher;
}

}  // namespace

void ScriptWatchdog::set_limit(std::chrono::milliseconds limit) {
  g_limit_ms.store(limit.count());
}

ScriptWatchdog::Guard::Guard() : outermost_(g_depth++ == 0) {
  if (!outermost_) return;
  ensure_watcher();
  // The thread's clock is found once; guards run on one thread.
  thread_local const clockid_t clock = [] {
    clockid_t id = CLOCK_MONOTONIC;
    if (pthread_getcpuclockid(pthread_self(), &id) != 0) id = CLOCK_MONOTONIC;
    return id;
  }();
  g_clock.store(clock);
  g_run.fetch_add(1);
}

ScriptWatchdog::Guard::~Guard() {
  --g_depth;
  if (outermost_) g_run.fetch_add(1);
}

}  // namespace bind
}  // namespace ov
