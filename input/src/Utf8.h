#pragma once
#include <string>

namespace qInput
{
// UTF-16 code units of a UTF-8 text; characters beyond U+FFFF become
// surrogate pairs, malformed bytes U+FFFD.
std::u16string utf8_to_utf16(const char* text);

} // namespace qInput
