/*
 * Writes to and reads from byte strings through stream and archive interfaces. tStringWriter lends
 * its archive a window onto the string's tail; direct puts and stream output both advance the
 * archive's cursor, which alone tells how much has been written, and the destructor trims the
 * rest. tByteReader sends its typed reads through take, which checks the length, calls fill when
 * the bytes held do not suffice, and returns a view; errors go to fail, which adds the position.
 */
#include "engine/ByteStreams.h"

#include "common/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace ov {

std::streamsize tStringSink::xsputn(const char* s, std::streamsize n) {
  if (starts_) starts_->push_back(target_.size());
  target_.append(s, static_cast<std::size_t>(n));
  return n;
}

tStringSink::int_type tStringSink::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (starts_) starts_->push_back(target_.size());
  target_.push_back(traits_type::to_char_type(c));
  return c;
}

namespace {

// The room a string writer's window grows by at least and at most, unless a
// single write needs more: small enough to stay in the cache from being
// cleared to being written.
constexpr std::size_t MIN_WINDOW = 256;
constexpr std::size_t MAX_WINDOW = 16 * 1024;

// The length of a window at `used` for a write of `size` bytes.
std::size_t window_length(const std::string& target, std::size_t used, std::size_t size) {
  // With capacity 1000 and 900 bytes used, the spare 100 are raised to 256; 100000 spare bytes are
  // cut to 16384, and a write of 20000 still gets 20000.
  std::size_t room = target.capacity() - used;
  if (room > MAX_WINDOW) room = MAX_WINDOW;
  if (room < MIN_WINDOW) room = MIN_WINDOW;
  return room > size ? room : size;
}

}  // namespace

tStringWriter::tStringWriter(std::string& target, std::size_t from)
    : target_(target), sink_(archive_), stream_(&sink_) {
  archive_.out = &stream_;
  // Bytes the target holds already are written over without being cleared
  // first.
  if (from > target_.size()) from = target_.size();
  if (target_.size() - from < MIN_WINDOW) target_.resize(from + window_length(target_, from, 0));
  archive_.set_window(this, &target_[from], &target_[0] + target_.size());
}

tStringWriter::~tStringWriter() {
  // Until this cut the string carries window bytes past the cursor, so its own size is not the
  // written length.
  target_.resize(size());
}

std::size_t tStringWriter::size() const {
  return static_cast<std::size_t>(archive_.cursor() - target_.data());
}

// Overwrites four existing bytes, lowest first, without moving the cursor; `at` is an offset
// because growth may move the string's storage.
void tStringWriter::patch_u32(std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    target_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

void tStringWriter::make_room(qapf::tArchive& archive, std::size_t size) {
  // Measured before the resize, which may move the storage and leave the archive's cursor pointing
  // into the old one until set_window renews it.
  const std::size_t used = this->size();
  target_.resize(used + window_length(target_, used, size));
  archive.set_window(this, &target_[used], &target_[0] + target_.size());
}

std::streamsize tStringWriter::tWindowSink::xsputn(const char* s, std::streamsize n) {
  archive_.put(s, static_cast<std::size_t>(n));
  return n;
}

tStringWriter::tWindowSink::int_type tStringWriter::tWindowSink::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  archive_.put(&byte, 1);
  return c;
}

tByteSource::tByteSource(std::string_view bytes) {
  // The get area only reads; the cast is what std::streambuf asks for.
  char* begin = const_cast<char*>(bytes.data());
  setg(begin, begin, begin + bytes.size());
}

void tByteReader::fail(const std::string& reason) const {
  raise_invalid_state(__LINE__, __FILE__,
                      std::string(context_) + reason + " (at byte " + std::to_string(position()) +
                          " of " + std::to_string(total_) + ")",
                      "Replay-System");
}

void tByteReader::fill(std::size_t n, const char* what) {
  // A window of at least a mebibyte, so that small fields do not each read.
  constexpr std::size_t WINDOW = 1u << 20;
  // take calls this only when fewer than n bytes are held, so kept is below n and the resize never
  // cuts them off. Views handed out earlier point into the same buffer and do not survive a
  // refill.
  const std::size_t kept = bytes_.size() - at_;
  const std::size_t wanted = std::min(std::max(n, WINDOW), remaining());
  // The bytes not read yet move to the front (they lie in buffer_ already).
  if (kept > 0) std::memmove(&buffer_[0], bytes_.data() + at_, kept);
  buffer_.resize(wanted);
  source_->read(&buffer_[kept], static_cast<std::streamsize>(wanted - kept));
  const std::size_t got = kept + static_cast<std::size_t>(source_->gcount());
  offset_ += at_;
  at_ = 0;
  bytes_ = std::string_view(buffer_.data(), got);
  if (got < n)
    fail(std::string(what) + " is cut off: the stream ended " + std::to_string(n - got) +
         " bytes early");
}

std::string_view tByteReader::take(std::size_t n, const char* what) {
  // Checked first, so a length beyond the input is refused before fill allocates for it.
  if (n > remaining())
    fail(std::string(what) + " is cut off: " + std::to_string(n) + " bytes wanted, " +
         std::to_string(remaining()) + " left");
  if (at_ + n > bytes_.size()) fill(n, what);
  std::string_view part = bytes_.substr(at_, n);
  at_ += n;
  return part;
}

std::uint8_t tByteReader::u8(const char* what) {
  return static_cast<std::uint8_t>(take(1, what)[0]);
}

std::uint32_t tByteReader::u32(const char* what) {
  const std::string_view b = take(4, what);
  std::uint32_t value = 0;
  // The lowest byte comes first in the input: 01 02 00 00 gives 513.
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)]);
  return value;
}

std::int32_t tByteReader::i32(const char* what) {
  return static_cast<std::int32_t>(u32(what));
}

std::string_view tByteReader::string_record(std::size_t max_length, const char* what) {
  const std::int32_t length = i32(what);
  if (length < 0) fail(std::string(what) + " has a negative length " + std::to_string(length));
  if (static_cast<std::size_t>(length) > max_length)
    fail(std::string(what) + " is too long (" + std::to_string(length) + " bytes, at most " +
         std::to_string(max_length) + ")");
  return take(static_cast<std::size_t>(length), what);
}

void tByteReader::expect(std::string_view tag, const char* what) {
  if (take(tag.size(), what) != tag) {
    // Steps back over the mismatched bytes, so the error reports where the tag should have begun.
    at_ -= tag.size();
    fail(std::string(what) + " is missing");
  }
}

std::uint32_t tByteReader::count(std::size_t min_item_size, const char* what) {
  const std::uint32_t n = u32(what);
  // Dividing avoids the overflow that n * min_item_size could hit: with 100 bytes left and 8-byte
  // items, 12 pass and 13 fail.
  if (min_item_size > 0 && n > remaining() / min_item_size)
    fail(std::string(what) + " " + std::to_string(n) + " cannot fit in the " +
         std::to_string(remaining()) + " bytes left");
  return n;
}

}  // namespace ov
