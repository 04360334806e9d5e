#pragma once
// The packing of snapshots in memory: runs of two or more zero bytes become
// one byte 0x80 + length - 1 (up to 128 a run); other bytes go in literal
// runs of up to 128 behind one byte 0x00 + length - 1. A literal run ends
// before the first pair of zero bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace ov {

// The most that `size` bytes pack to.
constexpr std::size_t packed_bound(std::size_t size) {
  return size + size / 128 + 1;
}
// Packs `in` into `out`, which has room for packed_bound(in.size()) bytes;
// returns the packed length.
std::size_t pack_zero_runs(std::string_view in, char* out);
// Packs `in` from `at` on, a run at a time, until `at` reaches `stop` (the
// last run may reach past it), writing to `out`; moves `at` to the end of
// the last run and returns the length written. Packing a whole in pieces
// so, each piece's output behind the last one's, gives the bytes
// pack_zero_runs gives.
std::size_t pack_zero_runs(std::string_view in, std::size_t& at, std::size_t stop, char* out);
// Replaces `out` by what `in` unpacks to; raises InternalErrorException
// ("A packed snapshot does not unpack to its size", place "Replay-System")
// unless that is `size` bytes.
void unpack_zero_runs(std::string_view in, std::size_t size, std::string& out);

// Writes `size` bytes of `a` XOR `b` to `target`, which may be `a`.
void xor_bytes(char* target, const char* a, const char* b, std::size_t size);

}  // namespace ov
