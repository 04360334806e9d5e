/*
 * Wraps the caller's stream in a temporary archive for each call.
 */
#include "engine/StringRecord.h"

#include <qapf/Archive.h>

namespace ov {

void write_string(const std::string& text, std::ostream& out) {
  qapf::tArchive archive(out);
  archive.write_string(text);
}

void read_string(std::istream& in, std::string& text) {
  qapf::tArchive archive(in);
  // A read that throws skips the assignment, so `text` stays intact.
  text = archive.read_string();
}

}  // namespace ov
