/*
 * Checks how one command-line string is split into named options, how their text is read as
 * numbers and flags, and how separate arguments are joined back into such a string. The joined
 * line goes through the same parser, so quoting has to survive the trip.
 */
#include <gtest/gtest.h>

#include <map>

#include "qapf/CommandlineParser.h"

namespace {

using Options = std::map<std::string, std::string>;

TEST(CommandlineParser, SyntaxTable) {
  struct Case {
    const char* line;
    Options expected;
  };
  // An option without "=" gets the value "1", and the last of two equal names wins. A single dash
  // starts one flag per letter, even inside a word. After the two quotes of "--n" the value runs
  // on to the next quote, which gives " rest ".
  const Case cases[] = {
      {"--verbose", {{"verbose", "1"}}},
      {"--screen.width=1024", {{"screen.width", "1024"}}},
      {"--language=\"en\"", {{"language", "en"}}},
      {"--title=\"a b\" --x", {{"title", "a b"}, {"x", "1"}}},
      {"--name= --v", {{"name", ""}, {"v", "1"}}},
      {"-ab --c", {{"a", "1"}, {"b", "1"}, {"c", "1"}}},
      {"game-xy", {{"x", "1"}, {"y", "1"}}},
      {"---x", {}},
      {"--n=\"\" rest \"ab\" z", {{"n", " rest "}}},
      {"--k=1 --k=2", {{"k", "2"}}},
      {"--open=\"unterminated", {{"open", "unterminated"}}},
      {"plain words only", {}},
      {"", {}},
      {"--", {}},
      {"\t--tab=1\r\n-q", {{"tab", "1"}, {"q", "1"}}},
  };
  for (const Case& c : cases) {
    qapf::CommandlineParser p(c.line, "velmora", "/opt/velmora/");
    EXPECT_EQ(p.get_options(), c.expected) << c.line;
  }
}

// The fallback is used only when the option is absent. Text that is present but cannot be
// converted raises, with the option's name in the message, instead of quietly giving the fallback.
TEST(CommandlineParser, TypedReads) {
  qapf::CommandlineParser none("", "velmora", "/x/");
  EXPECT_EQ(qapf::get_option_int(none, "screen.width", 800), 800);
  EXPECT_FLOAT_EQ(qapf::get_option_float(none, "speed", 1.5f), 1.5f);
  EXPECT_TRUE(qapf::get_option_bool(none, "fullscreen", true));
  EXPECT_EQ(none.get_option("replay", "none"), "none");
  EXPECT_FALSE(none.has_option("replay"));

  qapf::CommandlineParser p("--screen.width=abc --h=600 --fullscreen --speed=0.5", "velmora",
                            "/x/");
  EXPECT_EQ(qapf::get_option_int(p, "h", 0), 600);
  EXPECT_TRUE(qapf::get_option_bool(p, "fullscreen", false));
  EXPECT_FLOAT_EQ(qapf::get_option_float(p, "speed", 1.0f), 0.5f);
  try {
    qapf::get_option_int(p, "screen.width", 800);
    FAIL();
  } catch (const boost::bad_lexical_cast& e) {
    EXPECT_STREQ(e.what(), "Command-line option screen.width: \"abc\" is not a valid int");
  }
}

TEST(CommandlineParser, ArgumentsAreJoinedSoValuesKeepTheirBlanks) {
  const char* argv[] = {"velmora",  "--replay=my match.rsrs", "-v", "--language=en",
                        "--empty=", "--name=\"quoted\""};
  // The program name is left out. Only the value with a blank gains quotes, since without them it
  // would end at "my"; the value already in quotes is not quoted again.
  const std::string line = qapf::CommandlineParser::join_arguments(6, argv);
  EXPECT_EQ(line, "--replay=\"my match.rsrs\" -v --language=en --empty= --name=\"quoted\"");
  qapf::CommandlineParser p(line, "velmora", "/x/");
  EXPECT_EQ(p.get_option("replay", ""), "my match.rsrs");
  EXPECT_EQ(p.get_option("v", ""), "1");
  // An option that is present with an empty value is not absent, so the fallback "x" is not
  // returned.
  EXPECT_EQ(p.get_option("empty", "x"), "");
  EXPECT_EQ(p.get_option("name", ""), "quoted");
}

TEST(CommandlineParser, ExecutableFolderComesFromProc) {
  const char* argv[] = {"ignored-name"};
  const auto p = qapf::CommandlineParser::from_arguments(1, argv);
  // The name is that of the running test binary, not argv[0], so renaming the binary breaks this
  // check.
  EXPECT_EQ(p.get_exe_name(), "framework_tests");
  ASSERT_FALSE(p.get_exe_dir().empty());
  EXPECT_EQ(p.get_exe_dir().front(), '/');
  EXPECT_EQ(p.get_exe_dir().back(), '/');
  EXPECT_TRUE(p.get_options().empty());
}

}  // namespace
