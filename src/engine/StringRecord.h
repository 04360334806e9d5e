#pragma once
// The string record shared by model states, snapshots and replays: a signed
// 32-bit little-endian length followed by the bytes, no terminator. The
// archive's string format; these are the stream forms models use.

#include <istream>
#include <ostream>
#include <string>

namespace ov {

void write_string(const std::string& text, std::ostream& out);

// Reads one record into `text` (embedded zero bytes stay). A negative or
// oversized length, or a stream that ends early, raises
// qapf::ArchiveException and leaves `text` unchanged.
void read_string(std::istream& in, std::string& text);

}  // namespace ov
