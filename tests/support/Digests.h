#pragma once
// Digest checks shared by the determinism tests: the same run in a second
// process (a fresh process lays out its heap differently), and a checked-in
// golden digest. After a meant change of play:
// VELMORA_UPDATE_GOLDEN=1 ctest -R sim_tests, then commit the fixture with
// the reason.

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace vtest {

// This process was started by a two-process check to print its digest.
inline bool is_digest_process() {
  return std::getenv("VELMORA_DIGEST_PROCESS") != nullptr;
}

inline void print_digest(std::uint64_t digest) {
  std::printf("DIGEST %" PRIu64 "\n", digest);
}

// Runs the test of this binary in a new process and reads the digest it
// prints; false when it printed none.
inline bool digest_of_another_process(const std::string& test, std::uint64_t& digest) {
  const std::string command = "VELMORA_DIGEST_PROCESS=1 /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_filter=" + test + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  bool found = false;
  char line[256];
  while (std::fgets(line, sizeof(line), pipe))
    if (std::sscanf(line, "DIGEST %" SCNu64, &digest) == 1) found = true;
  pclose(pipe);
  return found;
}

// Compares the digest with the fixture (a path under the source tree), or
// writes the fixture with VELMORA_UPDATE_GOLDEN set.
inline void expect_golden_digest(const std::string& fixture, std::uint64_t digest) {
  const auto path = source_dir() / fixture;
  char now[32];
  std::snprintf(now, sizeof(now), "%016" PRIx64, digest);
  if (std::getenv("VELMORA_UPDATE_GOLDEN")) std::ofstream(path) << now << "\n";
  std::string expected;
  std::ifstream(path) >> expected;
  EXPECT_EQ(now, expected) << "what a tick computes changed; see tests/support/Digests.h";
}

}  // namespace vtest

// Defines Suite.DigestForAnotherProcess, which prints the digest when a
// two-process check starts it, and Suite.TwoProcessesGiveTheSameDigest,
// which starts it in a new process and compares that digest with its own.
#define VTEST_DIGEST_IN_TWO_PROCESSES(Suite, digest)                                         \
  TEST(Suite, DigestForAnotherProcess) {                                                     \
    if (!vtest::is_digest_process()) GTEST_SKIP() << "run by the two-process check";         \
    vtest::print_digest(digest);                                                             \
  }                                                                                          \
  TEST(Suite, TwoProcessesGiveTheSameDigest) {                                               \
    if (vtest::is_digest_process()) GTEST_SKIP();                                            \
    std::uint64_t other = 0;                                                                 \
    ASSERT_TRUE(vtest::digest_of_another_process(#Suite ".DigestForAnotherProcess", other)); \
    EXPECT_EQ(other, digest);                                                                \
  }
