// Strict readings of parameter texts: what a call could not read safely.
#include "bind/ParamText.h"

#include <gtest/gtest.h>

namespace {

using namespace ov::bind;

// The check returns a complaint, so an empty result means that the text is good.
TEST(ParamTextTest, TextsByKind) {
  struct tCase {
    eParamText kind;
    const char* text;
    bool good;
  };
  // A number must fill its whole text: a leading space or a trailing x is refused, while a point
  // allows extra spaces around its two numbers. 1e400 exceeds the range of a double, and
  // 99999999999 that of a 32-bit int. An empty text passes for the optional number and the move
  // kind, not for a plain number.
  const tCase cases[] = {
      {PT_BOOL_WORD, "WAHR", true}, {PT_BOOL_WORD, "FALSCH", true},
      {PT_BOOL_WORD, "ja", false},  {PT_BOOL_WORD, "true", false},
      {PT_NUMBER, "1.5", true},     {PT_NUMBER, "-3", true},
      {PT_NUMBER, "", false},       {PT_NUMBER, "1.5x", false},
      {PT_NUMBER, " 1", false},     {PT_NUMBER, "1e400", false},
      {PT_NUMBER, "nan", false},    {PT_NUMBER_OPT, "", true},
      {PT_NUMBER_OPT, "2", true},   {PT_NUMBER_OPT, "zwei", false},
      {PT_POINT, "10 5", true},     {PT_POINT, "  -3.5   11 ", true},
      {PT_POINT, "10", false},      {PT_POINT, "1 2 3", false},
      {PT_POINT, "1,2", false},     {PT_MOVEKIND, "2", true},
      {PT_MOVEKIND, "", true},      {PT_MOVEKIND, "3", false},
      {PT_INT, "2", true},          {PT_INT, "-7", true},
      {PT_INT, "2.5", false},       {PT_INT, "99999999999", false},
      {PT_INT, "+", false},         {PT_THROWKIND, "2", true},
      {PT_THROWKIND, "3", false},   {PT_ROLE_KEY, "anything", true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(check_param_text(c.kind, c.text).empty(), c.good) << c.kind;
  }
}

TEST(ParamTextTest, PointReadsBothNumbers) {
  float x = 0.0f, z = 0.0f;
  // Asserted, because the checks below mean nothing unless both numbers were written.
  ASSERT_TRUE(parse_point("-7.5 15.5", x, z));
  EXPECT_FLOAT_EQ(x, -7.5f);
  EXPECT_FLOAT_EQ(z, 15.5f);
}

}  // namespace
