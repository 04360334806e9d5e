/*
 * Converts between UTF-8 and wide strings of UTF-16 units, strictly in both directions: the first
 * malformed sequence throws, and no partial result is returned. Characters above U+FFFF become
 * surrogate pairs whatever the width of wchar_t.
 */
#include "qapf/Utf.h"

namespace qapf {

namespace {
[[noreturn]] void bad_utf8(std::size_t offset) {
  throw UtfConversionException(
      "Exception occured by converting utf8 to utf16: Unhandled Error (invalid UTF-8 at byte " +
      std::to_string(offset) + ")");
}
[[noreturn]] void bad_utf16() {
  throw UtfConversionException("Exception occured while converting utf16 to utf8");
}
}  // namespace

std::wstring utf8_to_utf16(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t k = 0;
  while (k < n) {
    const unsigned char b0 = static_cast<unsigned char>(text[k]);
    std::uint32_t cp;
    std::size_t len;
    // The lead byte gives the length and the top bits. 0xC0 and 0xC1 could only begin overlong
    // forms and 0xF5 upward would pass U+10FFFF, so they are refused along with stray continuation
    // bytes.
    if (b0 < 0x80) {
      cp = b0;
      len = 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      cp = b0 & 0x1Fu;
      len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      cp = b0 & 0x0Fu;
      len = 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      cp = b0 & 0x07u;
      len = 4;
    } else
      bad_utf8(k);
    // Tested before the loop so that text[k + j] stays inside the text.
    if (k + len > n) bad_utf8(k);
    for (std::size_t j = 1; j < len; ++j) {
      const unsigned char b = static_cast<unsigned char>(text[k + j]);
      if ((b & 0xC0u) != 0x80u) bad_utf8(k + j);
      // Each continuation byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (b & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      bad_utf8(k);
    if (cp >= 0x10000) {
      // The 20 bits left are split in two: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
      cp -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (cp >> 10));
      out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FFu));
    } else {
      out += static_cast<wchar_t>(cp);
    }
    k += len;
  }
  return out;
}

std::string utf16_to_utf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t k = 0; k < text.size(); ++k) {
    std::uint32_t cp = static_cast<std::uint32_t>(text[k]);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (k + 1 >= text.size()) bad_utf16();
      const std::uint32_t lo = static_cast<std::uint32_t>(text[k + 1]);
      if (lo < 0xDC00 || lo > 0xDFFF) bad_utf16();
      cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
      // The low half is used up here; the next pass would reject it as unpaired.
      ++k;
    } else if ((cp >= 0xDC00 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      // A low half with no high half before it, or a value that only a wchar_t wider than 16 bits
      // can hold.
      bad_utf16();
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace qapf
