/*
 * Checks parameter texts by trying to parse them. check_param_text picks the reading for the kind
 * and returns a message with the rejected text, or an empty string; the parsed values are thrown
 * away. The parsers report failure by returning false and do not throw themselves.
 */
#include "bind/ParamText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace ov {
namespace bind {

bool parse_number(const std::string& text, float& value) {
  if (text.empty() || text.size() > 64) return false;
  std::istringstream in(text);
  // The classic locale keeps the point as decimal separator, whatever the global locale is.
  in.imbue(std::locale::classic());
  double d = 0.0;
  in >> std::noskipws >> d;
  // Reading must have consumed the whole text: "1.5m" yields 1.5 but stops before the end, so it
  // is refused.
  if (in.fail() || !in.eof()) return false;
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  value = static_cast<float>(d);
  return true;
}

bool parse_whole(const std::string& text, long& value) {
  if (text.empty() || text.size() > 12) return false;
  std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (start == text.size()) return false;
  for (std::size_t k = start; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  // At most 12 characters get here, so strtoll cannot overflow; the int range is checked next,
  // which refuses 2147483648.
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = static_cast<long>(v);
  return true;
}

bool parse_point(const std::string& text, float& x, float& y) {
  std::istringstream in(text);
  std::string a, b, rest;
  // A third word is refused, so "3 4" passes and "3 4 5" does not.
  if (!(in >> a >> b) || (in >> rest)) return false;
  // x may already be written when the second number fails, so use the outputs only on true.
  return parse_number(a, x) && parse_number(b, y);
}

std::string check_param_text(eParamText kind, const std::string& text) {
  float x = 0.0f, y = 0.0f;
  long whole = 0;
  switch (kind) {
    case PT_BOOL_WORD:
      if (text == "WAHR" || text == "FALSCH") return {};
      return "\"" + text + "\" is neither WAHR nor FALSCH";
    case PT_NUMBER:
      if (parse_number(text, x)) return {};
      return "\"" + text + "\" is no number";
    case PT_NUMBER_OPT:
      if (text.empty() || parse_number(text, x)) return {};
      return "\"" + text + "\" is neither empty nor a number";
    case PT_POINT:
      if (parse_point(text, x, y)) return {};
      return "\"" + text + "\" is not two numbers \"x z\"";
    case PT_MOVEKIND:
      // Compared as text, so "1.0" or "+1" is refused.
      if (text.empty() || text == "1" || text == "2" || text == "4") return {};
      return "\"" + text + "\" is no movement kind (1, 2 or 4)";
    case PT_INT:
      if (parse_whole(text, whole)) return {};
      return "\"" + text + "\" is no whole number";
    case PT_THROWKIND:
      if (text == "0" || text == "1" || text == "2") return {};
      return "\"" + text + "\" is no throw kind (0, 1 or 2)";
    case PT_ROLE_KEY:
    case PT_ANY:
      return {};
  }
  return {};
}

}  // namespace bind
}  // namespace ov
