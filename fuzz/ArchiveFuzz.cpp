// Binary archive reader: the input is a sequence of (kind byte, value)
// records read until the stream ends. Every failed read raises
// ArchiveException and leaves its target unchanged; every value read
// writes back to the very bytes it came from (bools to 0 or 1); a random
// generator state read from the stream draws.

#include "FuzzSupport.h"

#include <qapf/Archive.h>
#include <qapf/RandomNumberGenerator.h>

#include <sstream>
#include <string>

namespace {

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes), in_(bytes), archive_(in_) {}

  bool at_end() { return in_.peek() == std::char_traits<char>::eof(); }
  qapf::tArchive& archive() { return archive_; }

  // The offset of the next byte to read.
  std::size_t offset() {
    in_.clear();
    return static_cast<std::size_t>(in_.tellg());
  }

  std::string consumed_since(std::size_t from) { return bytes_.substr(from, offset() - from); }

 private:
  const std::string& bytes_;
  std::istringstream in_;
  qapf::tArchive archive_;
};

template <class T>
std::string bytes_of(T value) {
  std::ostringstream out;
  qapf::tArchive archive(out);
  archive.io(value);
  return out.str();
}

// Reads one T through io(); on failure the sentinel must stay.
template <class T>
bool read_value(Reader& r, T sentinel) {
  const std::size_t from = r.offset();
  T value = sentinel;
  try {
    r.archive().io(value);
  } catch (const qapf::ArchiveException&) {
    VFUZZ_CHECK(bytes_of(value) == bytes_of(sentinel));
    return false;
  }
  const std::string source = r.consumed_since(from);
  if constexpr (std::is_same<T, bool>::value)
    VFUZZ_CHECK(source.size() == 1 && value == (source[0] != 0));
  else
    VFUZZ_CHECK(bytes_of(value) == source);
  return true;
}

bool read_generator(Reader& r) {
  qapf::RandomNumberGenerator generator;
  generator.seed(7);
  const std::size_t from = r.offset();
  try {
    generator.serialize(r.archive());
  } catch (const qapf::ArchiveException&) {
    qapf::RandomNumberGenerator fresh;
    fresh.seed(7);
    VFUZZ_CHECK(generator.draw() == fresh.draw());
    return false;
  }
  const std::string source = r.consumed_since(from);
  std::ostringstream out;
  qapf::tArchive writer(out);
  generator.serialize(writer);
  VFUZZ_CHECK(out.str() == source);
  for (int i = 0; i < 16; ++i) {
    const float x = generator.random_real();
    VFUZZ_CHECK(x >= 0.0f && x <= 1.0f);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Reader r(bytes);
  bool going = true;
  while (going && !r.at_end()) {
    std::uint8_t kind = 0;
    r.archive().io(kind);
    switch (kind % 13) {
      case 0:
        going = read_value<std::string>(r, "unchanged");
        break;
      case 1:
        going = read_value<bool>(r, true);
        break;
      case 2:
        going = read_value<std::int8_t>(r, -3);
        break;
      case 3:
        going = read_value<std::uint8_t>(r, 0xa5);
        break;
      case 4:
        going = read_value<std::int16_t>(r, -12345);
        break;
      case 5:
        going = read_value<std::uint16_t>(r, 0xbeef);
        break;
      case 6:
        going = read_value<std::int32_t>(r, -7);
        break;
      case 7:
        going = read_value<std::uint32_t>(r, 0xdeadbeefu);
        break;
      case 8:
        going = read_value<std::int64_t>(r, -1234567890123LL);
        break;
      case 9:
        going = read_value<std::uint64_t>(r, 0x0123456789abcdefULL);
        break;
      case 10:
        going = read_value<float>(r, 1.5f);
        break;
      case 11:
        going = read_value<double>(r, -2.25);
        break;
      default:
        going = read_generator(r);
        break;
    }
  }
  return 0;
}
