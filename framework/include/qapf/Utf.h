#pragma once
// Our own UTF-8 <-> UTF-16 conversion. The wide string carries UTF-16 code
// units, one per wchar_t (characters above U+FFFF as surrogate pairs).
// The empty text converts to the empty text.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace qapf {

class UtfConversionException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raises "Exception occured by converting utf8 to utf16: ..." on malformed
// UTF-8 (with the byte offset of the fault).
std::wstring utf8_to_utf16(const std::string& text);

// Raises "Exception occured while converting utf16 to utf8" on an unpaired
// surrogate or a unit above U+10FFFF. A wchar_t holding a code point above
// U+FFFF directly is accepted as that code point.
std::string utf16_to_utf8(const std::wstring& text);

}  // namespace qapf
