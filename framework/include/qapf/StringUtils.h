#pragma once
// Text helpers: printf formatting, unescaping, "$1".."$4" placeholders and
// slash conversion.
#include <cstdarg>
#include <string>

namespace qapf {

// printf formatting into a string of any length; a null format gives "".
std::string format_string(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformat_string(const char* format, va_list args);

// \" \n \r \t are decoded; any other backslash sequence is kept as it is.
std::string unescape_string(const std::string& text);

// "$$" -> "$", "$1".."$4" -> the arguments, "$x" kept, a final "$" dropped.
std::wstring format_placeholders(const std::wstring& text, const std::wstring& a1,
                                 const std::wstring& a2 = std::wstring(),
                                 const std::wstring& a3 = std::wstring(),
                                 const std::wstring& a4 = std::wstring());

std::string to_forward_slashes(const std::string& text);
std::string to_backslashes(const std::string& text);

}  // namespace qapf
