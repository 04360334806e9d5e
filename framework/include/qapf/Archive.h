#pragma once
// Binary archive: exactly one of `out` and `in` is set. Every value is
// written fixed-width little-endian; strings as an int32 length followed by
// the bytes. A read past the end of the stream, a negative or oversized
// string length raises ArchiveException and leaves the target unchanged.
// Writes to an archive without output stream do nothing; reads from one
// without input stream raise.
//
// A writing archive may have a window: memory that its values are copied
// into directly, with no stream call per value, while they fit; when one
// does not, the window's owner makes room (see tArchiveWindow).
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace qapf {

class ArchiveException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct tArchive;

// Owns the window of a writing archive.
class tArchiveWindow {
 public:
  // Moves the archive's window so that at least `size` bytes fit at its
  // cursor (tArchive::set_window).
  virtual void make_room(tArchive& archive, std::size_t size) = 0;
  // How many bytes were written before the archive's cursor.
  virtual std::size_t position(const tArchive& archive) const = 0;
  // Where the byte written at `position` (below position()) lies now.
  virtual const char* written_at(std::size_t position) const = 0;

 protected:
  ~tArchiveWindow() = default;
};

struct tArchive {
  std::ostream* out = nullptr;
  std::istream* in = nullptr;

  // Longest string a reader accepts, in bytes.
  static constexpr std::int32_t max_string_length = 16 * 1024 * 1024;

  tArchive() = default;
  explicit tArchive(std::ostream& o) : out(&o) {}
  explicit tArchive(std::istream& i) : in(&i) {}

  bool is_reading() const { return in != nullptr; }
  bool is_writing() const { return in == nullptr && out != nullptr; }

  // Writes or reads one value depending on the direction.
  template <class T>
  void io(T& value) {
    if (in)
      value = read<T>();
    else if (out)
      write<T>(value);
  }
  void io(std::string& value) {
    if (in)
      value = read_string();
    else if (out)
      write_string(value);
  }

  template <class T>
  void write(T value) {
    static_assert(is_fixed<T>(), "archive values are fixed-width");
    unsigned char bytes[sizeof(T)];
    to_bytes(value, bytes);
    put(bytes, sizeof(T));
  }
  template <class T>
  T read() {
    static_assert(is_fixed<T>(), "archive values are fixed-width");
    unsigned char bytes[sizeof(T)];
    get(bytes, sizeof(T));
    return from_bytes<T>(bytes);
  }
  void write_string(const std::string& s);
  std::string read_string();

  // Raw byte access; `get` raises when the stream ends early.
  void put(const void* data, std::size_t size) {
    if (window_ && size <= static_cast<std::size_t>(window_end_ - cursor_)) {
      std::memcpy(cursor_, data, size);
      cursor_ += size;
    } else {
      put_beyond_window(data, size);
    }
  }
  void get(void* data, std::size_t size);

  // Writes go to [cursor, end) from now on, and `owner` makes room when they
  // do not fit; a null owner ends the window.
  void set_window(tArchiveWindow* owner, char* cursor, char* end) {
    window_ = owner;
    cursor_ = cursor;
    window_end_ = end;
  }
  // Where the next byte written to the window goes.
  char* cursor() const { return cursor_; }
  bool has_window() const { return window_ != nullptr; }

  // Only with a window: the place of the next byte written, and writing
  // again the `size` bytes written from place `from` on.
  std::size_t position() const { return window_->position(*this); }
  void repeat(std::size_t from, std::size_t size);

 private:
  void put_beyond_window(const void* data, std::size_t size);

  tArchiveWindow* window_ = nullptr;
  char* cursor_ = nullptr;
  char* window_end_ = nullptr;

  template <class T>
  static constexpr bool is_fixed() {
    return std::is_same<T, bool>::value || std::is_same<T, float>::value ||
           std::is_same<T, double>::value || std::is_same<T, std::int8_t>::value ||
           std::is_same<T, std::uint8_t>::value || std::is_same<T, std::int16_t>::value ||
           std::is_same<T, std::uint16_t>::value || std::is_same<T, std::int32_t>::value ||
           std::is_same<T, std::uint32_t>::value || std::is_same<T, std::int64_t>::value ||
           std::is_same<T, std::uint64_t>::value;
  }
  template <class T>
  static void to_bytes(T value, unsigned char* bytes);
  template <class T>
  static T from_bytes(const unsigned char* bytes);
};

namespace details {
template <std::size_t N>
struct UIntOf;
template <>
struct UIntOf<1> {
  using type = std::uint8_t;
};
template <>
struct UIntOf<2> {
  using type = std::uint16_t;
};
template <>
struct UIntOf<4> {
  using type = std::uint32_t;
};
template <>
struct UIntOf<8> {
  using type = std::uint64_t;
};
}  // namespace details

template <class T>
void tArchive::to_bytes(T value, unsigned char* bytes) {
  using U = typename details::UIntOf<sizeof(T)>::type;
  U u;
  if constexpr (std::is_same<T, bool>::value)
    u = value ? 1 : 0;
  else
    std::memcpy(&u, &value, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
}

template <class T>
T tArchive::from_bytes(const unsigned char* bytes) {
  using U = typename details::UIntOf<sizeof(T)>::type;
  U u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(U(bytes[i]) << (8 * i));
  if constexpr (std::is_same<T, bool>::value) {
    return u != 0;
  } else {
    T value;
    std::memcpy(&value, &u, sizeof(T));
    return value;
  }
}

}  // namespace qapf
