#pragma once
// Strict readings of the parameter texts of the AI data: what a binding
// call could not read safely is found here, when the data is loaded.

#include "bind/Binding.h"

#include <string>

namespace ov {
namespace bind {

// The whole text is one finite number (no blanks around it).
bool parse_number(const std::string& text, float& value);
// The whole text is one whole number that fits 32 bits.
bool parse_whole(const std::string& text, long& value);
// Two finite numbers separated by blanks, nothing else.
bool parse_point(const std::string& text, float& x, float& y);

// Empty when the text reads as the parameter needs, else what is wrong.
std::string check_param_text(eParamText kind, const std::string& text);

}  // namespace bind
}  // namespace ov
