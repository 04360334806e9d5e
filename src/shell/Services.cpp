/*
 * Stands in for a GUI by keeping messages, logging them as errors and turning text keys into wide
 * strings.
 */
#include "shell/Services.h"

#include <qapf/LogStream.h>
#include <qapf/Utf.h>

#include <cstdio>

namespace ov {

void NullGuiService::show_message(const std::wstring& text) {
  // Stored before the conversion, so a text that fails it is kept too.
  messages_.push_back(text);
  std::string utf8;
  try {
    utf8 = qapf::utf16_to_utf8(text);
  } catch (const std::exception&) {
    utf8 = "(a message that is no valid text)";
  }
  ov::g_log << "Message: " << utf8 << qapf::logging::error;
  std::fprintf(stderr, "velmora: %s\n", utf8.c_str());
}

std::wstring NullGuiService::get_text(const std::string& key) {
  try {
    return qapf::utf8_to_utf16(key);
  } catch (const std::exception&) {
    return std::wstring();
  }
}

}  // namespace ov
