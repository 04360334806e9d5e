// Typed values of binding calls: their texts, and the six comparisons with
// their type and operator errors.
#include "bind/BindingValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using ov::bind::BindingCompareException;
using ov::bind::tBindingValue;

namespace {

using tCompare = std::function<bool(const tBindingValue&, const tBindingValue&)>;

// Runs one comparison for its exception only; the bool result is dropped. Any other exception type
// passes through and fails the calling test, and a comparison that does not throw gives a text
// that no expected message matches.
std::string compare_error(const tCompare& compare, const tBindingValue& a, const tBindingValue& b) {
  try {
    compare(a, b);
  } catch (const BindingCompareException& e) {
    return e.what();
  }
  return "no exception";
}

// The constructor argument's C++ type picks the value's type: an int gives VT_INT, a float
// VT_REAL. The floats used here are exact in binary, so their texts need no rounding.
TEST(BindingValueTest, TextsOfMadeValues) {
  EXPECT_EQ(tBindingValue(0.5f).text, "0.5");
  EXPECT_EQ(tBindingValue(42).text, "42");
  EXPECT_EQ(tBindingValue(true).text, "true");
  EXPECT_EQ(tBindingValue(false).text, "false");
  EXPECT_EQ(tBindingValue(-3).type, ov::bind::VT_INT);
  EXPECT_EQ(tBindingValue(1.25f).type, ov::bind::VT_REAL);
}

TEST(BindingValueTest, ValuesFromTextParseByType) {
  EXPECT_TRUE(tBindingValue("true", ov::bind::VT_BOOL).as_bool());
  EXPECT_FALSE(tBindingValue("false", ov::bind::VT_BOOL).as_bool());
  EXPECT_EQ(tBindingValue("60", ov::bind::VT_INT).as_int(), 60);
  EXPECT_FLOAT_EQ(tBindingValue("10", ov::bind::VT_REAL).as_real(), 10.0f);
  const tBindingValue s("Kreis : KM", ov::bind::VT_STRING);
  EXPECT_EQ(s.text, "Kreis : KM");
  // The unqualified equal is found through its arguments' namespace, ov::bind, although only the
  // types are imported above. Strings are compared by content: two separately built values with
  // the same text are equal.
  EXPECT_TRUE(equal(s, tBindingValue("Kreis : KM", ov::bind::VT_STRING)));
  EXPECT_FALSE(equal(s, tBindingValue("Kreis : RM", ov::bind::VT_STRING)));
}

TEST(BindingValueTest, ComparisonsByType) {
  // One row holds a pair and the expected result of each operator, in the order ==, !=, <, <=, >,
  // >=. For 3 and 5 that is false, true, true, true, false, false. The pair -1 and -2 makes sure
  // that the sign counts in the order.
  struct tCase {
    tBindingValue a, b;
    bool eq, ne, lt, le, gt, ge;
  };
  const tCase cases[] = {
      {tBindingValue(3), tBindingValue(5), false, true, true, true, false, false},
      {tBindingValue(5), tBindingValue(5), true, false, false, true, false, true},
      {tBindingValue(7), tBindingValue(5), false, true, false, false, true, true},
      {tBindingValue(0.25f), tBindingValue(0.5f), false, true, true, true, false, false},
      {tBindingValue(0.5f), tBindingValue(0.5f), true, false, false, true, false, true},
      {tBindingValue(-1.0f), tBindingValue(-2.0f), false, true, false, false, true, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.a.text + " vs " + c.b.text);
    EXPECT_EQ(equal(c.a, c.b), c.eq);
    EXPECT_EQ(not_equal(c.a, c.b), c.ne);
    EXPECT_EQ(less(c.a, c.b), c.lt);
    EXPECT_EQ(less_equal(c.a, c.b), c.le);
    EXPECT_EQ(greater(c.a, c.b), c.gt);
    EXPECT_EQ(greater_equal(c.a, c.b), c.ge);
  }
  // Bools are kept out of the table because they support equality and inequality only; the four
  // ordering operators throw for them.
  EXPECT_TRUE(equal(tBindingValue(true), tBindingValue(true)));
  EXPECT_TRUE(not_equal(tBindingValue(true), tBindingValue(false)));
  // Types that carry no value compare as false, whatever the operator.
  const tBindingValue empty("x", ov::bind::VT_EMPTY);
  EXPECT_FALSE(equal(empty, empty));
  // For these types not_equal is not the negation of equal: both are false for the same pair, so
  // one must not be derived from the other.
  EXPECT_FALSE(not_equal(empty, empty));
  EXPECT_FALSE(less_equal(empty, empty));
}

TEST(BindingValueTest, MismatchedTypesAndUnsupportedOperatorsRaise) {
  // An int and a real do not convert to each other, even with the same number. Both texts read 3,
  // so only the type names in the message tell the operands apart.
  EXPECT_EQ(compare_error(ov::bind::equal, tBindingValue(3), tBindingValue(3.0f)),
            "3 from typ int not compareable to 3 from typ real");
  const tBindingValue t(true), f(false);
  EXPECT_EQ(compare_error(ov::bind::less, t, f), "bool dont support < operator.");
  EXPECT_EQ(compare_error(ov::bind::less_equal, t, f), "bool dont support <= operator.");
  EXPECT_EQ(compare_error(ov::bind::greater, t, f), "bool dont support > operator.");
  EXPECT_EQ(compare_error(ov::bind::greater_equal, t, f), "bool dont support >= operator.");
  const tBindingValue s("a", ov::bind::VT_STRING);
  // The same object on both sides still throws: the operator is refused for the type, whatever the
  // values are.
  EXPECT_EQ(compare_error(ov::bind::less, s, s), "string dont support < operator.");
}

TEST(BindingValueTest, TypeNames) {
  EXPECT_EQ(ov::return_type_to_string(2), "bool");
  EXPECT_EQ(ov::return_type_to_string(3), "int");
  EXPECT_EQ(ov::return_type_to_string(4), "real");
  EXPECT_EQ(ov::return_type_to_string(5), "string");
  // A number without a name gives this fixed text instead of an exception.
  EXPECT_EQ(ov::return_type_to_string(7), "CONVERSION NOT IMPLEMENTED");
}

}  // namespace
