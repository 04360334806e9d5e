/*
 * Finds the first stored model record that the current records do not match, and turns that
 * finding into log text. compare_snapshots leaves indices and byte positions in a tComparison;
 * describe_failure uses them to look the records up again, so it needs the same two lists,
 * unchanged, and a comparison that failed. For differing bytes it serialises the live model once
 * more to name the first differing value, then dumps both records side by side.
 */
#include "engine/SnapshotComparison.h"

#include "engine/Model.h"

#include <qapf/ClassRegistry.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace ov {
namespace snapshot {

namespace {

std::string hex_bytes(std::string_view bytes) {
  std::string text = "0x";
  char digits[4];
  // Little-endian values read most significant byte first.
  for (auto b = bytes.rbegin(); b != bytes.rend(); ++b) {
    // Through uint8_t first: where char is signed, a byte of 0xff would otherwise widen to
    // ffffffff.
    std::snprintf(digits, sizeof(digits), "%02x",
                  static_cast<unsigned>(static_cast<std::uint8_t>(*b)));
    text += digits;
  }
  return text;
}

// The value as the bytes may mean it: a 4-byte value also as float and int.
std::string show_value(std::string_view bytes) {
  std::ostringstream text;
  text << hex_bytes(bytes);
  if (bytes.size() == 4) {
    // Put together by shifts, so the result does not depend on the machine's byte order. The bytes
    // 00 00 80 3f give 0x3f800000, shown as float 1 and int 1065353216.
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
      word = (word << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    float real;
    std::memcpy(&real, &word, sizeof(real));
    text << " (float " << real << ", int " << static_cast<std::int32_t>(word) << ")";
  }
  return text.str();
}

// "First difference: value #k of <section> (n bytes at offset o): recorded
// ..., now ...": the value is found by writing the current model again and
// noting where each value begins.
std::string first_value(const tModelRecord& stored, const tModelRecord& current, Model& model,
                        std::size_t offset) {
  std::string data;
  std::vector<std::size_t> starts;
  write_model_data(model, data, &starts);
  // If the model no longer writes the bytes of its current record, the noted starts do not fit
  // that record, and no value is named.
  if (data != current.data || starts.empty()) return std::string();
  // The first start beyond the offset ends the value that holds it. With starts 0, 4, 8 and offset
  // 6, `next` points at 8, so the value is #1, bytes 4 to 7. The begin marker starts at 0, so
  // there is a start at or before the offset.
  auto next = std::upper_bound(starts.begin(), starts.end(), offset);
  const std::size_t index = static_cast<std::size_t>(next - starts.begin()) - 1;
  const std::size_t begin = starts[index];
  const std::size_t end = next == starts.end() ? data.size() : *next;
  std::ostringstream text;
  text << "First difference: value #" << index << " of the data, in "
       << describe_section(model, begin) << " (" << (end - begin) << " bytes at offset " << begin
       << "): recorded " << show_value(stored.data.substr(begin, end - begin)) << ", now "
       << show_value(current.data.substr(begin, end - begin)) << "\n";
  return text.str();
}

// A byte as a character of the dump; control bytes would break the line.
char printable(unsigned byte) {
  return byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '.';
}

}  // namespace

bool compare_snapshots(const std::vector<tModelRecord>& stored,
                       const std::vector<tModelRecord>& current, tComparison& result) {
  // Clears what an earlier comparison left, above all its differences, which are only appended to
  // below.
  result = tComparison();
  // With equal counts and unique ids, a current model that the stored list lacks shows up as a
  // stored one that is missing.
  if (stored.size() != current.size()) {
    result.reason = CR_COUNT;
    return false;
  }
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const tModelRecord& a = stored[i];
    result.stored_index = static_cast<int>(i);
    auto match = std::find_if(current.begin(), current.end(), [&](const tModelRecord& b) {
      return b.instance_id == a.instance_id;
    });
    if (match == current.end()) {
      result.reason = CR_MISSING;
      result.current_index = -1;
      return false;
    }
    const tModelRecord& b = *match;
    result.current_index = static_cast<int>(match - current.begin());
    if (a.class_id != b.class_id) {
      result.reason = CR_CLASS;
      return false;
    }
    // Equal lengths are what lets the loop below index both records with one k.
    if (a.data.size() != b.data.size()) {
      result.reason = CR_LENGTH;
      return false;
    }
    // Positions are gathered in ascending order, which the dump in describe_failure relies on.
    for (std::size_t k = 0; k < a.data.size(); ++k)
      if (a.data[k] != b.data[k]) result.differences.push_back(k);
    if (!result.differences.empty()) {
      result.reason = CR_BYTES;
      return false;
    }
  }
  // The loop left the indices at the last model; -1 says that no entry failed.
  result.stored_index = -1;
  result.current_index = -1;
  return true;
}

std::string describe_failure(const tComparison& result, const std::vector<tModelRecord>& stored,
                             const std::vector<tModelRecord>& current, Model* model) {
  std::ostringstream text;
  text << "Model comparison failed. Result Reason: " << result.reason << " on model #"
       << result.stored_index << "\n";
  // Has to return before the lookup below, since stored_index is still -1 here.
  if (result.reason == CR_COUNT) {
    text << "The recorded snapshot holds " << stored.size() << " models, the game "
         << current.size() << "\n";
    return text.str();
  }
  const tModelRecord& a = stored[static_cast<std::size_t>(result.stored_index)];
  text << "Model Type ID: " << a.class_id << " Instance ID: " << a.instance_id
       << " Type name: " << qapf::ClassRegistry::get_instance().get_model_class_name(a.class_id)
       << "\n";
  // Only CR_BYTES goes on: a missing model has no current record to look up, and records of
  // different length cannot be dumped by one index.
  if (result.reason != CR_BYTES) return text.str();

  const tModelRecord& b = current[static_cast<std::size_t>(result.current_index)];
  if (model) text << first_value(a, b, *model, result.differences.front());
  text << "Byte dump: \n";
  char line[96];
  std::size_t next_difference = 0;
  for (std::size_t i = 0; i < a.data.size(); ++i) {
    const unsigned s = static_cast<std::uint8_t>(a.data[i]);
    const unsigned c = static_cast<std::uint8_t>(b.data[i]);
    // Recorded byte first, current one second: 3f against 40 at position 4 gives "@00004   3f '?'
    // 40 '@'".
    std::snprintf(line, sizeof(line), "@%05d %4x '%c' %4x '%c'", static_cast<int>(i), s,
                  printable(s), c, printable(c));
    text << line;
    // One pass is enough, as the positions ascend: with differences 5 and 9, the mark waits for i
    // = 5, then for i = 9.
    if (next_difference < result.differences.size() && result.differences[next_difference] == i) {
      text << "   !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";
      ++next_difference;
    }
    text << "\n";
  }
  text << "Done dumping data.";
  return text.str();
}

}  // namespace snapshot
}  // namespace ov
