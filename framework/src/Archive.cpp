/*
 * Carries raw bytes and length-prefixed strings between memory and a window, an output stream or
 * an input stream. Writing into a window copies at a cursor and asks the window for room when the
 * rest is too short, then measures again, because only the window knows whether it can grow.
 * Failures surface as ArchiveException.
 */
#include "qapf/Archive.h"

#include <vector>

namespace qapf {

// The range test subtracts instead of adding, so a huge size cannot wrap round and pass: at
// position 10 with `from` 4, at most 6 bytes may be repeated.
void tArchive::repeat(std::size_t from, std::size_t size) {
  if (!window_ || from > position() || size > position() - from)
    throw ArchiveException("Archive: only bytes already written can be written again");
  if (static_cast<std::size_t>(window_end_ - cursor_) < size) {
    window_->make_room(*this, size);
    if (static_cast<std::size_t>(window_end_ - cursor_) < size)
      throw ArchiveException("Archive: the window has no room for " + std::to_string(size) +
                             " bytes");
  }
  // After make_room: the window may have moved the earlier bytes as well.
  std::memcpy(cursor_, window_->written_at(from), size);
  cursor_ += size;
}

void tArchive::put_beyond_window(const void* data, std::size_t size) {
  if (window_) {
    window_->make_room(*this, size);
    if (static_cast<std::size_t>(window_end_ - cursor_) < size)
      throw ArchiveException("Archive: the window has no room for " + std::to_string(size) +
                             " bytes");
    std::memcpy(cursor_, data, size);
    cursor_ += size;
    return;
  }
  // Reached only without a window, which takes precedence over the stream.
  if (!out) return;  // a reading archive ignores writes
  out->write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!*out) throw ArchiveException("Archive: the output stream failed");
}

void tArchive::get(void* data, std::size_t size) {
  if (!in) throw ArchiveException("Archive: reading from an archive without input stream");
  in->read(static_cast<char*>(data), static_cast<std::streamsize>(size));
  if (static_cast<std::size_t>(in->gcount()) != size)
    throw ArchiveException("Archive: stream ended early (wanted " + std::to_string(size) +
                           " bytes, got " + std::to_string(in->gcount()) + ")");
}

void tArchive::write_string(const std::string& s) {
  // Tested before the length is narrowed to 32 bits and before anything is written, so a refused
  // string leaves no stray length behind.
  if (s.size() > static_cast<std::size_t>(max_string_length))
    throw ArchiveException("Archive: string too long to write (" + std::to_string(s.size()) +
                           " bytes)");
  write<std::int32_t>(static_cast<std::int32_t>(s.size()));
  put(s.data(), s.size());
}

std::string tArchive::read_string() {
  const std::int32_t length = read<std::int32_t>();
  if (length < 0 || length > max_string_length)
    throw ArchiveException("Archive: invalid string length " + std::to_string(length));
  // Read in bounded chunks so a damaged length cannot force a large
  // allocation before the bytes are really there.
  std::string s;
  // A length of 10000 is read as 4096, 4096 and 1808 bytes; a stream that ends early throws in
  // get() after at most one chunk too many was asked for.
  char chunk[4096];
  std::int32_t left = length;
  while (left > 0) {
    const std::int32_t n = left < 4096 ? left : 4096;
    get(chunk, static_cast<std::size_t>(n));
    s.append(chunk, static_cast<std::size_t>(n));
    left -= n;
  }
  return s;
}

}  // namespace qapf
