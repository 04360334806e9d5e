#include "qapf/XmlBounds.h"

#include <algorithm>
#include <fstream>

namespace qapf {

namespace {

// Index just past the first `end` at or after `from`, or the text's end.
std::size_t skip_past(const std::string& text, std::size_t from, const char* end) {
  const std::size_t at = text.find(end, from);
  return at == std::string::npos ? text.size() : at + std::char_traits<char>::length(end);
}

// What the parser takes for the start of an element after '<': a letter
// (any byte above ASCII counts as one) or an underscore.
bool starts_element(unsigned char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 127;
}

}  // namespace

std::size_t scan_xml_depth(const std::string& text, std::size_t stop_above) {
  std::size_t depth = 0, deepest = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    if (text.compare(i, 4, "<!--") == 0) {
      i = skip_past(text, i + 4, "-->");
    } else if (text.compare(i, 9, "<![CDATA[") == 0) {
      i = skip_past(text, i + 9, "]]>");
    } else if (i + 1 < n && text[i + 1] == '/') {
      if (depth > 0) --depth;
      i = skip_past(text, i + 2, ">");
    } else if (i + 1 < n && starts_element(static_cast<unsigned char>(text[i + 1]))) {
      // The tag runs to the first '>' outside quotes; "/>" closes it at once.
      std::size_t k = i + 2;
      bool empty = false;
      while (k < n && text[k] != '>') {
        if (text[k] == '"' || text[k] == '\'') {
          const std::size_t close = text.find(text[k], k + 1);
          k = close == std::string::npos ? n : close + 1;
        } else {
          ++k;
        }
      }
      if (k < n) empty = text[k - 1] == '/';
      i = k < n ? k + 1 : n;
      // An empty element is a level too, one the parser leaves at once.
      const std::size_t level = depth + 1;
      if (!empty) depth = level;
      if (level > deepest) {
        deepest = level;
        if (deepest > stop_above) return deepest;
      }
    } else {
      // Declarations, processing instructions, DOCTYPE and stray '<': up to
      // the next '>'.
      i = skip_past(text, i + 1, ">");
    }
  }
  return deepest;
}

std::size_t find_cut_character(const std::string& text) {
  const std::size_t end = std::min(text.find('\0'), text.size());
  // Only the last three bytes can start a character that runs past the end.
  for (std::size_t i = end > 3 ? end - 3 : 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c >= 0xf8 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    if (i + length > end) return i;
  }
  return std::string::npos;
}

std::string check_xml_bounds(const std::string& text, const tXmlBounds& bounds) {
  if (text.size() > bounds.max_bytes)
    return "larger than " + std::to_string(bounds.max_bytes) + " bytes";
  if (scan_xml_depth(text, bounds.max_depth) > bounds.max_depth)
    return "elements nested deeper than " + std::to_string(bounds.max_depth) + " levels";
  const std::size_t cut = find_cut_character(text);
  if (cut != std::string::npos)
    return "the text ends inside a character (byte " + std::to_string(cut) + ")";
  return std::string();
}

eXmlFileRead read_bounded_xml_file(const std::string& path, const tXmlBounds& bounds,
                                   std::string& text, std::string& reason) {
  text.clear();
  reason.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return XFR_NOT_OPENED;
  char chunk[16384];
  while (in && text.size() <= bounds.max_bytes) {
    const std::size_t want = std::min(sizeof chunk, bounds.max_bytes + 1 - text.size());
    in.read(chunk, static_cast<std::streamsize>(want));
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return XFR_NOT_OPENED;  // a folder, or a read error
  reason = check_xml_bounds(text, bounds);
  if (!reason.empty()) {
    text.clear();
    return XFR_REFUSED;
  }
  return XFR_READ;
}

}  // namespace qapf
