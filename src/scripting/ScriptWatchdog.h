#pragma once
// Ends script code that runs too long. While a guard lives, a background
// thread watches the processor time of the guarded thread (a call held up
// by a loaded machine or a sleep does not count); once the guarded run has
// taken longer than the limit (timed from the watcher's first look at it,
// at most one 10 ms poll late, so that a guard costs the call no clock
// read), a TimeoutError is raised inside the script at its next bytecode
// (again at every check while the script swallows it), so a script stuck
// in a loop gives its caller the default instead of hanging the match.
// Long loops inside one built-in call (sum(range(10**12))) are not
// interrupted until that call returns.
//
// The clock only decides whether a broken script is stopped; no value of a
// working script depends on it.

#include <chrono>

namespace ov {
namespace bind {

class ScriptWatchdog {
 public:
  // 100 ms: a working script call takes microseconds, a tick 33 ms; a
  // stuck script costs a hitch of a few frames, and slow builds (sanitizers)
  // stay far below it.
  static constexpr std::chrono::milliseconds DEFAULT_LIMIT{100};

  static void set_limit(std::chrono::milliseconds limit);

  // Guards one run of script code (main thread; guards may nest, the
  // outermost one counts).
  class Guard {
   public:
    Guard();
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    bool outermost_;
  };
};

}  // namespace bind
}  // namespace ov
