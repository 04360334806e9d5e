/*
 * Generates random numbers with the MT19937 Mersenne Twister, on a state of two halves of 624
 * words. raw() reads one half to its end, then computes the other from it, so the halves take
 * turns. draw() filters the tempered words and random_real() scales the result. Archiving stores
 * both halves and the read position, so a restored generator continues the same sequence.
 */
#include "qapf/RandomNumberGenerator.h"

#include <cstring>
#include <string>

#include "qapf/Archive.h"

namespace qapf {

namespace {
constexpr int N = 624;
constexpr int M = 397;
constexpr std::uint32_t matrix_a = 0x9908b0dfu;
constexpr std::uint32_t upper_mask = 0x80000000u;
constexpr std::uint32_t lower_mask = 0x7fffffffu;

// Joins the top bit of one word to the low 31 bits of its successor; the matrix constant enters
// when the joined value is odd.
inline std::uint32_t mix(std::uint32_t hi, std::uint32_t lo, std::uint32_t far) {
  const std::uint32_t y = (hi & upper_mask) | (lo & lower_mask);
  return far ^ (y >> 1) ^ ((y & 1u) ? matrix_a : 0u);
}
}  // namespace

void RandomNumberGenerator::seed(unsigned value) {
  words_[0] = static_cast<std::uint32_t>(value);
  for (int k = 1; k < N; ++k)
    words_[k] =
        1812433253u * (words_[k - 1] ^ (words_[k - 1] >> 30)) + static_cast<std::uint32_t>(k);
  // raw() computes these words before it reads them. Zeroing them makes the archived state depend
  // on the seed alone.
  for (int k = N; k < state_words; ++k) words_[k] = 0;
  i_ = N;
}

// Words 624..1247 from the first half.
void RandomNumberGenerator::twist_second_half() {
  // Must run upwards: from j = 851 on, the third operand is a word made earlier in this same pass.
  for (int j = N; j < 2 * N; ++j)
    words_[j] = mix(words_[j - N], words_[j - (N - 1)], words_[j - (N - M)]);
}

// Words 0..623 from the second half.
void RandomNumberGenerator::twist_first_half() {
  for (int j = 0; j < N - M; ++j)
    words_[j] = mix(words_[j + N], words_[j + N + 1], words_[j + N + M]);
  // From word 227 on, the distant word is one already renewed in this half, at j - 227.
  for (int j = N - M; j < N - 1; ++j)
    words_[j] = mix(words_[j + N], words_[j + N + 1], words_[j - (N - M)]);
  // The successor of the last word would be index 1248, past the end, so the new word 0 takes its
  // place.
  words_[N - 1] = mix(words_[2 * N - 1], words_[0], words_[M - 1]);
}

std::uint32_t RandomNumberGenerator::raw() {
  if (i_ == N) {
    twist_second_half();
  } else if (i_ >= 2 * N) {
    twist_first_half();
    i_ = 0;
  }
  std::uint32_t z = words_[i_++];
  z ^= z >> 11;
  z ^= (z << 7) & 0x9d2c5680u;
  z ^= (z << 15) & 0xefc60000u;
  z ^= z >> 18;
  return z;
}

// Words above max_draw are thrown away, not folded into range, which keeps the result uniform. One
// draw may therefore use up several words.
std::int32_t RandomNumberGenerator::draw() {
  for (;;) {
    const std::uint32_t w = raw();
    if (w <= static_cast<std::uint32_t>(max_draw)) return static_cast<std::int32_t>(w);
  }
}

float RandomNumberGenerator::random_real() {
  // Rounding to float makes 1.0f reachable: a draw of 2147483646 already gives it.
  return static_cast<float>(draw() / 2147483647.0);
}

float RandomNumberGenerator::random_real(float a, float b) {
  return static_cast<float>(a + draw() / 2147483647.0 * (b - a));
}

void RandomNumberGenerator::serialize(tArchive& archive) {
  // The whole state in one piece: snapshots write it once a second.
  unsigned char bytes[state_bytes];
  auto word_at = [&](int k) {
    const unsigned char* b = bytes + 4 * k;
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  };
  if (archive.in) {
    archive.get(bytes, sizeof(bytes));
    const std::int32_t i = static_cast<std::int32_t>(word_at(state_words));
    // Checked before anything is stored, so a refused archive leaves the generator as it was. The
    // upper bound itself is valid and means that both halves are used up.
    if (i < 0 || i > state_words)
      throw ArchiveException("RandomNumberGenerator: state position out of range: " +
                             std::to_string(i));
    for (int k = 0; k < state_words; ++k) words_[k] = word_at(k);
    i_ = i;
  } else if (archive.out) {
    auto put_word = [&](int k, std::uint32_t w) {
      unsigned char* b = bytes + 4 * k;
      for (int n = 0; n < 4; ++n) b[n] = static_cast<unsigned char>(w >> (8 * n));
    };
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The words in memory are the bytes written already.
    std::memcpy(bytes, words_, sizeof(words_));
#else
    for (int k = 0; k < state_words; ++k) put_word(k, words_[k]);
#endif
    put_word(state_words, static_cast<std::uint32_t>(i_));
    archive.put(bytes, sizeof(bytes));
  }
}

}  // namespace qapf
