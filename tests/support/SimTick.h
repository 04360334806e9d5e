#pragma once
// The simulation's fixed step, for the tests that advance a game by hand.
// One definition for every test of a binary: sim_tests compiles its sources
// in batches, where a private copy per file would clash.

#include <limits>

inline constexpr float DT = 1.0f / 30.0f;
inline constexpr float TICK = DT;
inline const float NaN = std::numeric_limits<float>::quiet_NaN();
