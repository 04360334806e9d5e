#pragma once
// Bounded little-endian reading from a byte buffer: every read checks what is
// left and raises std::runtime_error with `context` and the reason instead.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace qomgal {

class ByteReader {
 public:
  ByteReader(const std::vector<unsigned char>& bytes, std::string context)
      : bytes_(bytes), context_(std::move(context)) {}

  std::size_t remaining() const { return bytes_.size() - pos_; }

  [[noreturn]] void fail(const std::string& reason) const {
    throw std::runtime_error(context_ + reason);
  }

  void need(std::uint64_t count, const char* what) const {
    if (count > remaining()) fail(std::string("The file ends inside ") + what + ".");
  }

  std::uint32_t u32(const char* what) {
    need(4, what);
    const unsigned char* p = bytes_.data() + pos_;
    pos_ += 4;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
  }

  // The u32 `offset` bytes ahead of the current position, which stays;
  // the caller makes sure the four bytes are there.
  std::uint32_t peek_u32(std::uint64_t offset) const {
    const unsigned char* p = bytes_.data() + pos_ + offset;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
  }

  std::int32_t i32(const char* what) { return static_cast<std::int32_t>(u32(what)); }

  float f32(const char* what) {
    const std::uint32_t bits = u32(what);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  std::string bytes(std::uint32_t count, const char* what) {
    need(count, what);
    std::string out(reinterpret_cast<const char*>(bytes_.data() + pos_), count);
    pos_ += count;
    return out;
  }

 private:
  const std::vector<unsigned char>& bytes_;
  std::string context_;
  std::size_t pos_ = 0;
};

}  // namespace qomgal
