/*
 * Builds typed values that carry both a text and a parsed form, and compares two of them. Each
 * comparison first insists on equal types, then works on the parsed form, or on the text for
 * strings. A type mismatch or an unsupported operator raises BindingCompareException, while types
 * without any comparison simply answer false.
 */
#include "bind/BindingValue.h"

#include <OgreStringConverter.h>

namespace ov {

std::string return_type_to_string(int type) {
  switch (type) {
    case 2:
      return "bool";
    case 3:
      return "int";
    case 4:
      return "real";
    case 5:
      return "string";
    default:
      return "CONVERSION NOT IMPLEMENTED";
  }
}

namespace bind {

tBindingValue::tBindingValue(bool value)
    : type(VT_BOOL), text(value ? "true" : "false"), b_(value) {}

tBindingValue::tBindingValue(int value)
    : type(VT_INT), text(Ogre::StringConverter::toString(value)), i_(value) {}

tBindingValue::tBindingValue(float value)
    : type(VT_REAL), text(Ogre::StringConverter::toString(value, 6)), r_(value) {}

tBindingValue::tBindingValue(const std::string& value_text, int value_type)
    : type(value_type), text(value_text) {
  // Types other than these three keep only their text, and their as_ accessors stay at false or 0.
  if (type == VT_BOOL)
    b_ = Ogre::StringConverter::parseBool(text);
  else if (type == VT_INT)
    i_ = Ogre::StringConverter::parseInt(text);
  else if (type == VT_REAL)
    r_ = static_cast<float>(Ogre::StringConverter::parseReal(text));
}

namespace {

// Nothing is converted between types, so int 3 against real 3 raises "3 from typ int not
// compareable to 3 from typ real".
void check_types(const tBindingValue& left, const tBindingValue& right) {
  if (left.type != right.type)
    throw BindingCompareException(left.text + " from typ " + return_type_to_string(left.type) +
                                  " not compareable to " + right.text + " from typ " +
                                  return_type_to_string(right.type));
}

[[noreturn]] void unsupported(const tBindingValue& value, const char* op) {
  throw BindingCompareException(return_type_to_string(value.type) + " dont support " + op +
                                " operator.");
}

// Ordering operators: int and real compare, bool and string raise, other
// types give false.
template <typename tCompare>
bool order(const tBindingValue& left, const tBindingValue& right, const char* op,
           tCompare compare) {
  check_types(left, right);
  switch (left.type) {
    case VT_INT:
      return compare(left.as_int(), right.as_int());
    case VT_REAL:
      return compare(left.as_real(), right.as_real());
    case VT_BOOL:
    case VT_STRING:
      // Never returns, so control cannot run on into the default case.
      unsupported(left, op);
    default:
      return false;
  }
}

}  // namespace

bool equal(const tBindingValue& left, const tBindingValue& right) {
  check_types(left, right);
  switch (left.type) {
    case VT_BOOL:
      return left.as_bool() == right.as_bool();
    case VT_INT:
      return left.as_int() == right.as_int();
    case VT_REAL:
      // Exact comparison without a tolerance, so reals that differ only by rounding are unequal.
      return left.as_real() == right.as_real();
    case VT_STRING:
      return left.text == right.text;
    default:
      return false;
  }
}

// Not a plain negation of equal(): for two VT_EMPTY values both functions answer false.
bool not_equal(const tBindingValue& left, const tBindingValue& right) {
  check_types(left, right);
  switch (left.type) {
    case VT_BOOL:
    case VT_INT:
    case VT_REAL:
    case VT_STRING:
      return !equal(left, right);
    default:
      return false;
  }
}

bool less(const tBindingValue& left, const tBindingValue& right) {
  // The generic lambda serves the int and the real case alike.
  return order(left, right, "<", [](auto a, auto b) { return a < b; });
}

bool less_equal(const tBindingValue& left, const tBindingValue& right) {
  return order(left, right, "<=", [](auto a, auto b) { return a <= b; });
}

bool greater(const tBindingValue& left, const tBindingValue& right) {
  return order(left, right, ">", [](auto a, auto b) { return a > b; });
}

bool greater_equal(const tBindingValue& left, const tBindingValue& right) {
  // Not written as a negated less(), which would turn the false given for types without an
  // ordering into true.
  return order(left, right, ">=", [](auto a, auto b) { return a >= b; });
}

}  // namespace bind
}  // namespace ov
