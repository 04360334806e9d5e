#pragma once
// Byte buffers behind the archives of snapshots and replays: a stream buffer
// that appends to a string (and can note where each write began), an
// archive that writes onto the end of a string, one buffer that reads bytes
// held elsewhere, and a checked reader of little-endian fields for outside
// input.

#include <qapf/Archive.h>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// Appends everything written to `target`. With `starts`, the offset at
// which each write began is noted: an archive writes one value per write,
// so the offsets name the values of a serialised record.
class tStringSink : public std::streambuf {
 public:
  explicit tStringSink(std::string& target, std::vector<std::size_t>* starts = nullptr)
      : target_(target), starts_(starts) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int_type overflow(int_type c) override;

 private:
  std::string& target_;
  std::vector<std::size_t>* starts_;
};

// An archive that writes onto the end of `target` through a window into the
// string's own memory: the string is longer than what is written while the
// writer lives and cut to it at the end. Its `out` is a stream into the
// same window, so the bytes stay in the order they were written either way.
class tStringWriter final : public qapf::tArchiveWindow {
 public:
  explicit tStringWriter(std::string& target) : tStringWriter(target, target.size()) {}
  // Writes over the target's bytes from `from` (at most its size) on, and
  // on past its end; the target ends where the writing did.
  tStringWriter(std::string& target, std::size_t from);
  ~tStringWriter();
  tStringWriter(const tStringWriter&) = delete;
  tStringWriter& operator=(const tStringWriter&) = delete;

  qapf::tArchive& archive() { return archive_; }
  // The length of the target so far, counting what was written.
  std::size_t size() const;
  // Overwrites the four bytes at `at` (below size()) with `value`,
  // little-endian.
  void patch_u32(std::size_t at, std::uint32_t value);

 private:
  class tWindowSink : public std::streambuf {
   public:
    explicit tWindowSink(qapf::tArchive& archive) : archive_(archive) {}

   protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;

   private:
    qapf::tArchive& archive_;
  };

  void make_room(qapf::tArchive& archive, std::size_t size) override;
  std::size_t position(const qapf::tArchive&) const override { return size(); }
  const char* written_at(std::size_t position) const override { return target_.data() + position; }

  std::string& target_;
  qapf::tArchive archive_;
  tWindowSink sink_;
  std::ostream stream_;
};

// Reads the bytes of a range that outlives it.
class tByteSource : public std::streambuf {
 public:
  explicit tByteSource(std::string_view bytes);
  std::size_t position() const { return static_cast<std::size_t>(gptr() - eback()); }
  std::size_t remaining() const { return static_cast<std::size_t>(egptr() - gptr()); }
};

// Reads little-endian fields from bytes of outside origin. Every read is
// checked against what is left; a short or damaged field raises
// InvalidStateException with `context` (such as "Cannot load replay: ")
// before the reason, place "Replay-System".
//
// It reads either bytes held elsewhere (a view taken stays valid as long as
// they do) or `total` bytes of a stream, a window at a time, so that a large
// file is never held whole (a view taken stays valid until the next read).
class tByteReader {
 public:
  tByteReader(std::string_view bytes, const char* context)
      : bytes_(bytes), total_(bytes.size()), context_(context) {}
  tByteReader(std::istream& source, std::size_t total, const char* context)
      : total_(total), context_(context), source_(&source) {}

  std::uint8_t u8(const char* what);
  std::uint32_t u32(const char* what);
  std::int32_t i32(const char* what);
  // `n` bytes, which must be there.
  std::string_view take(std::size_t n, const char* what);
  // A string record (int32 length, bytes): the length must not be negative,
  // above `max_length` or beyond what is left.
  std::string_view string_record(std::size_t max_length, const char* what);
  // Raises unless the next bytes are `tag`.
  void expect(std::string_view tag, const char* what);
  // A count of items each at least `min_item_size` bytes long: a count
  // that cannot fit in what is left raises.
  std::uint32_t count(std::size_t min_item_size, const char* what);

  std::size_t position() const { return offset_ + at_; }
  std::size_t remaining() const { return total_ - position(); }
  bool at_end() const { return position() == total_; }
  [[noreturn]] void fail(const std::string& reason) const;

 private:
  // Makes the window hold the next `n` bytes (no more than are left).
  void fill(std::size_t n, const char* what);

  std::string_view bytes_;  // the window: the stream's bytes from offset_ on
  std::size_t offset_ = 0;
  std::size_t at_ = 0;  // the next byte, within the window
  std::size_t total_ = 0;
  const char* context_;
  std::istream* source_ = nullptr;
  std::string buffer_;  // the window's bytes when read from a stream
};

}  // namespace ov
