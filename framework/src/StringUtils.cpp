/*
 * Formats printf-style text, decodes backslash escapes, fills the placeholders $1 to $4 and
 * converts slashes. The functions share no state and return new strings. Unknown escapes and
 * placeholders are copied as they stand.
 */
#include "qapf/StringUtils.h"

#include <cstdio>
#include <vector>

namespace qapf {

std::string vformat_string(const char* format, va_list args) {
  if (!format) return std::string();
  // Ask for the length first, then format once into an exact buffer; each
  // pass gets its own copy of the argument list.
  va_list probe;
  va_copy(probe, args);
  const int needed = std::vsnprintf(nullptr, 0, format, probe);
  va_end(probe);
  // Negative means a formatting error; it gives an empty string, just like an empty result.
  if (needed <= 0) return std::string();
  // The extra element takes the terminating zero, which the returned string leaves out.
  std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
  va_list pass;
  va_copy(pass, args);
  std::vsnprintf(buffer.data(), buffer.size(), format, pass);
  va_end(pass);
  return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

std::string format_string(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = vformat_string(format, args);
  va_end(args);
  return s;
}

std::string unescape_string(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\\' || k + 1 >= text.size()) {
      out += text[k];
      continue;
    }
    const char next = text[k + 1];
    switch (next) {
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      // Unknown escapes keep their backslash. A doubled backslash is one of them: both characters
      // are copied and skipped together, so an n after them is plain text.
      default:
        out += '\\';
        out += next;
        break;
    }
    ++k;
  }
  return out;
}

// Works in a single pass, so a "$2" inside an inserted argument is not replaced. "$1 of $2, $$5"
// with "3" and "7" gives "3 of 7, $5". One digit is read: "$12" is the first argument followed by
// "2".
std::wstring format_placeholders(const std::wstring& text, const std::wstring& a1,
                                 const std::wstring& a2, const std::wstring& a3,
                                 const std::wstring& a4) {
  std::wstring out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != L'$') {
      out += text[k];
      continue;
    }
    if (k + 1 >= text.size()) break;  // a final '$' is dropped
    const wchar_t next = text[++k];
    switch (next) {
      case L'$':
        out += L'$';
        break;
      case L'1':
        out += a1;
        break;
      case L'2':
        out += a2;
        break;
      case L'3':
        out += a3;
        break;
      case L'4':
        out += a4;
        break;
      default:
        out += L'$';
        out += next;
        break;
    }
  }
  return out;
}

std::string to_forward_slashes(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

std::string to_backslashes(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

}  // namespace qapf
