#pragma once
// The 64-bit FNV-1a hash that digests of game states use: a golden digest
// pins what a tick computes, two processes compare theirs.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ov {

constexpr std::uint64_t DIGEST_START = 1469598103934665603ull;

// Adds the bytes to the running hash.
inline void add_to_digest(std::uint64_t& hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
}

inline void add_to_digest(std::uint64_t& hash, const std::string& bytes) {
  add_to_digest(hash, bytes.data(), bytes.size());
}

inline std::uint64_t digest_of(const std::string& bytes) {
  std::uint64_t hash = DIGEST_START;
  add_to_digest(hash, bytes);
  return hash;
}

}  // namespace ov
