#pragma once
// The typed value that every binding call answers with, and the six
// comparisons that conditions apply to two of them.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ov {

// The name of a value type code: 2 "bool", 3 "int", 4 "real", 5 "string",
// any other "CONVERSION NOT IMPLEMENTED".
std::string return_type_to_string(int type);

namespace bind {

// Value types (proto::eReturnType codes).
enum eValueType : int {
  VT_BOOL = 2,
  VT_INT = 3,
  VT_REAL = 4,
  VT_STRING = 5,
  VT_EMPTY = 6,
  VT_AGENT = 7,
  VT_POS = 8,
  VT_MOVEKIND = 9,
  VT_THROWKIND = 11,
};

struct tBindingValue {
  tBindingValue() = default;
  explicit tBindingValue(bool b);
  explicit tBindingValue(int i);
  explicit tBindingValue(float r);
  // Keeps the text; bool, int and real also parse it (OGRE's lenient
  // parsers: a text that is no number gives 0).
  tBindingValue(const std::string& text, int type);

  bool as_bool() const { return b_; }
  int32_t as_int() const { return i_; }
  float as_real() const { return r_; }

  int32_t type = 0;
  std::string text;

 private:
  bool b_ = false;
  int32_t i_ = 0;
  float r_ = 0.0f;
};

// Raised by a comparison of two values of different types, or with an
// operator that the type does not support.
class BindingCompareException : public std::runtime_error {
 public:
  explicit BindingCompareException(const std::string& message) : std::runtime_error(message) {}
};

bool equal(const tBindingValue& left, const tBindingValue& right);
bool not_equal(const tBindingValue& left, const tBindingValue& right);
bool less(const tBindingValue& left, const tBindingValue& right);
bool less_equal(const tBindingValue& left, const tBindingValue& right);
bool greater(const tBindingValue& left, const tBindingValue& right);
bool greater_equal(const tBindingValue& left, const tBindingValue& right);

}  // namespace bind
}  // namespace ov
