#pragma once
// Bounds that every XML text read by the framework is checked against before
// it reaches the parser: the parser descends recursively, one call per level
// of element nesting, so a deep enough file would overflow the stack, a huge
// one would be read into memory whole, and one that ends inside a character
// would be read past its end.
#include <cstddef>
#include <string>

namespace qapf {

struct tXmlBounds {
  std::size_t max_bytes = 1024 * 1024;
  std::size_t max_depth = 128;  // elements inside elements, the root being 1
};

// How deeply the elements of the text nest (the root is level 1, an empty
// element counts as a level), by a quick scan that never counts less than
// the parser descends: comments, CDATA sections and quoted attribute values
// are skipped; a malformed text may count more. Stops counting once
// `stop_above` is exceeded.
std::size_t scan_xml_depth(const std::string& text, std::size_t stop_above);

// Where a multi-byte UTF-8 lead byte is cut off by the end of the text (or
// by a NUL byte, where the parser stops), npos when none is. The parser takes
// a lead byte's length on trust and would step over the terminator.
std::size_t find_cut_character(const std::string& text);

// Empty when the text keeps within the bounds and ends on a whole character,
// else the reason it does not.
std::string check_xml_bounds(const std::string& text, const tXmlBounds& bounds = tXmlBounds());

enum eXmlFileRead {
  XFR_READ,        // text holds the file, within the bounds
  XFR_NOT_OPENED,  // no such file, or it cannot be opened
  XFR_REFUSED,     // over a bound: reason says which
};

// Reads a whole XML file, never more than one byte past max_bytes, and
// checks it against the bounds; text is left empty unless the file is read.
eXmlFileRead read_bounded_xml_file(const std::string& path, const tXmlBounds& bounds,
                                   std::string& text, std::string& reason);

}  // namespace qapf
