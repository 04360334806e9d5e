#pragma once
// Seeded pseudo-random source: MT19937 in a double buffer of 2 x 624 words,
// draws in [0, 2147483647] by rejecting raw words with the top bit set.
// The whole state (1248 words + position) serialises as 4996 bytes.
#include <cstdint>

namespace qapf {

struct tArchive;

class RandomNumberGenerator {
 public:
  static constexpr std::uint32_t default_seed = 5489u;
  static constexpr std::int32_t max_draw = 2147483647;
  static constexpr int state_words = 1248;
  static constexpr int state_bytes = state_words * 4 + 4;  // 4996

  RandomNumberGenerator() { seed(default_seed); }

  void seed(unsigned value);
  // Uniform integer in [0, 2147483647].
  std::int32_t draw();
  // draw() / 2147483647: both 0 and 1 occur.
  float random_real();
  // a + draw() / 2147483647 * (b - a).
  float random_real(float a, float b);
  // One raw tempered MT19937 word (the standard sequence for the seed).
  std::uint32_t raw();

  // Writes or reads the engine state. A reader that meets a short stream or a
  // position outside 0..1248 raises qapf::ArchiveException and keeps the
  // generator's previous state.
  void serialize(tArchive& archive);

 private:
  void twist_second_half();
  void twist_first_half();

  std::uint32_t words_[state_words];
  std::int32_t i_ = 624;
};

}  // namespace qapf
