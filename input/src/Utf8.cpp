/*
 * Decodes null-terminated UTF-8 one character at a time, checks each result and emits one or two
 * UTF-16 units; a null pointer gives an empty string.
 */
#include "Utf8.h"

namespace qInput
{
namespace
{
constexpr char32_t REPLACEMENT = 0xFFFD;
}

std::u16string utf8_to_utf16(const char* text)
{
    std::u16string out;
    if (!text)
        return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p)
    {
        char32_t cp;
        int extra;
        char32_t min;
        // The lead byte sets the payload bits, the number of continuation bytes and the smallest
        // value that length may encode.
        if (*p < 0x80) { cp = *p; extra = 0; min = 0; }
        else if ((*p & 0xE0) == 0xC0) { cp = *p & 0x1F; extra = 1; min = 0x80; }
        else if ((*p & 0xF0) == 0xE0) { cp = *p & 0x0F; extra = 2; min = 0x800; }
        else if ((*p & 0xF8) == 0xF0) { cp = *p & 0x07; extra = 3; min = 0x10000; }
        else { out.push_back(static_cast<char16_t>(REPLACEMENT)); ++p; continue; }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i)
        {
            // The offending byte is not consumed, so it is decoded afresh; a terminator inside a
            // sequence fails here too and ends the outer loop.
            if ((*p & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        // Rejects overlong forms as well: C0 80 decodes to 0, below its minimum of 0x80.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = REPLACEMENT;
        if (cp >= 0x10000)
        {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

} // namespace qInput
