#include "engine/ZeroRuns.h"

#include "common/Exceptions.h"

#include <cstdint>
#include <cstring>

namespace ov {

namespace {

constexpr std::size_t MAX_RUN = 128;

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool WORDS = true;
#else
constexpr bool WORDS = false;  // the scans below read bytes in little-endian order
#endif

std::uint64_t load(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof(word));
  return word;
}

// 0x80 in every byte of `word` that is zero, 0 in the others.
std::uint64_t zero_bytes(std::uint64_t word) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((word & low7) + low7) | word | low7);
}

// Zero bytes from `at` on, at most `limit`.
std::size_t zero_run(const char* at, std::size_t limit) {
  std::size_t k = 0;
  if (WORDS)
    while (k + 8 <= limit && load(at + k) == 0) k += 8;
  while (k < limit && at[k] == 0) ++k;
  return k;
}

// The length of the literal run at `i`: up to the first pair of zero
// bytes, at most MAX_RUN.
std::size_t literal_run(std::string_view in, std::size_t i) {
  const std::size_t n = in.size();
  const std::size_t end = i + MAX_RUN < n ? i + MAX_RUN : n;
  std::size_t j = i;
  if (WORDS) {
    // Byte k of both words is zero where bytes j + k and j + k + 1 are.
    while (j + 8 <= end && j + 9 <= n) {
      const std::uint64_t pairs =
          zero_bytes(load(in.data() + j)) & zero_bytes(load(in.data() + j + 1));
      if (pairs != 0) return j + static_cast<std::size_t>(__builtin_ctzll(pairs)) / 8 - i;
      j += 8;
    }
  }
  while (j < end && !(in[j] == 0 && j + 1 < n && in[j + 1] == 0)) ++j;
  return j - i;
}

}  // namespace

std::size_t pack_zero_runs(std::string_view in, char* out) {
  std::size_t at = 0;
  return pack_zero_runs(in, at, in.size(), out);
}

std::size_t pack_zero_runs(std::string_view in, std::size_t& at, std::size_t stop, char* out) {
  const std::size_t n = in.size();
  if (stop > n) stop = n;
  char* o = out;
  std::size_t i = at;
  while (i < stop) {
    const std::size_t zeros = zero_run(in.data() + i, n - i < MAX_RUN ? n - i : MAX_RUN);
    if (zeros >= 2) {
      *o++ = static_cast<char>(0x80 + (zeros - 1));
      i += zeros;
      continue;
    }
    const std::size_t length = literal_run(in, i);
    *o++ = static_cast<char>(length - 1);
    std::memcpy(o, in.data() + i, length);
    o += length;
    i += length;
  }
  at = i;
  return static_cast<std::size_t>(o - out);
}

void unpack_zero_runs(std::string_view in, std::size_t size, std::string& out) {
  out.resize(size);
  char* o = &out[0];
  std::size_t at = 0;
  std::size_t i = 0;
  bool fits = true;
  while (i < in.size() && fits) {
    const auto control = static_cast<unsigned char>(in[i++]);
    const std::size_t length = std::size_t(control & 0x7Fu) + 1;
    if (length > size - at) {
      fits = false;
    } else if (control & 0x80u) {
      std::memset(o + at, 0, length);
      at += length;
    } else if (length > in.size() - i) {
      fits = false;
    } else {
      std::memcpy(o + at, in.data() + i, length);
      at += length;
      i += length;
    }
  }
  if (!fits || at != size)
    raise_internal_error(__LINE__, __FILE__, "A packed snapshot does not unpack to its size",
                         "Replay-System");
}

void xor_bytes(char* target, const char* a, const char* b, std::size_t size) {
  std::size_t k = 0;
  for (; k + 8 <= size; k += 8) {
    const std::uint64_t word = load(a + k) ^ load(b + k);
    std::memcpy(target + k, &word, sizeof(word));
  }
  for (; k < size; ++k) target[k] = static_cast<char>(a[k] ^ b[k]);
}

}  // namespace ov
