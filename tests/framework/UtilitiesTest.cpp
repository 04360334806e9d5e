/*
 * Checks small helpers on fixed inputs: date formatting, string and UTF conversion, per-user
 * folders, CSV output, a ring buffer and the bounds on XML text. Many tests walk a table, so a new
 * case is a new row. The date and path tests change environment variables, which belong to the
 * whole process, so they save them before each test and restore them afterwards. The depth scan is
 * held against fixed answers and against the trees TinyXML builds from random fragments, because a
 * scan that counts too little would let deep input reach the parser.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "qapf/Csv.h"
#include "qapf/DateTime.h"
#include "qapf/Paths.h"
#include "qapf/RandomNumberGenerator.h"
#include "qapf/RingBuffer.h"
#include "qapf/StringUtils.h"
#include "qapf/Utf.h"
#include "qapf/XmlBounds.h"

namespace fs = std::filesystem;

namespace {

// Fixes the time zone to UTC for each test, since the expected texts hold hours that would
// otherwise depend on the machine.
class DateTimeTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    old_tz_ = tz ? tz : "";
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new TZ; the same call is needed after the old value is
    // restored.
    tzset();
  }
  void TearDown() override {
    if (had_tz_)
      setenv("TZ", old_tz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::string old_tz_;
  // An unset TZ and an empty one mean different things, so the old state is kept apart from the
  // old text.
  bool had_tz_ = false;
};

TEST_F(DateTimeTest, FormatCodes) {
  const qapf::DateTime oct(1317625509);  // 2011-10-03 07:05:09 UTC
  const qapf::DateTime jan(1295033465);  // 2011-01-14 19:31:05 UTC
  struct Case {
    const qapf::DateTime* t;
    const char* pattern;
    const char* text;
  };
  // January must give 01 and October 10, which catches a month counted from 0 as well as wrong
  // padding. A lone percent sign at the end is dropped, and an unsupported code puts a message
  // into the result instead of raising an error.
  const Case cases[] = {
      {&oct, "ex-%Y-%m-%d_%H_%i_%s", "ex-2011-10-03_07_05_09"},
      {&jan, "%m", "01"},
      {&oct, "%m", "10"},
      {&oct, "%A %a", "AM am"},
      {&jan, "%A %a", "PM pm"},
      {&oct, "50%", "50"},
      {&oct, "%%", "? %% not supported yet. Go and extend DateTime on your own! ?"},
      {&oct, "%q", "? %q not supported yet. Go and extend DateTime on your own! ?"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.t->format(c.pattern), c.text) << c.pattern;
}

TEST(StringUtils, FormatStringHasNoLengthLimit) {
  // Long enough to overrun a small fixed buffer, so a cut-off result would differ.
  const std::string long_text(1000, 'x');
  EXPECT_EQ(qapf::format_string("%s", long_text.c_str()), long_text);
  EXPECT_EQ(qapf::format_string("%d-%.2f-%s", 7, 1.5, "z"), "7-1.50-z");
  // A null pattern is allowed and gives an empty string.
  EXPECT_EQ(qapf::format_string(nullptr), "");
}

TEST(StringUtils, Unescape) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The C++ literals double each backslash: the first input is the four characters a, \, n, b and
  // becomes three. An unknown escape and a backslash at the end stay as they are.
  const Case cases[] = {
      {"a\\nb", "a\nb"}, {"\\\"q\\\"", "\"q\""}, {"\\r\\t", "\r\t"},
      {"\\x", "\\x"},    {"end\\", "end\\"},     {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(qapf::unescape_string(c.in), c.out) << c.in;
}

TEST(StringUtils, Placeholders) {
  // A number picks the argument by position, and a doubled dollar sign gives a single one.
  EXPECT_EQ(qapf::format_placeholders(L"$1 of $2 ($$)", L"3", L"7"), L"3 of 7 ($)");
  EXPECT_EQ(qapf::format_placeholders(L"$4$3$2$1", L"a", L"b", L"c", L"d"), L"dcba");
  // An unknown placeholder stays in the text, while a dollar sign at the very end disappears.
  EXPECT_EQ(qapf::format_placeholders(L"$x and $", L"a"), L"$x and ");
  // A number beyond the arguments given is replaced by nothing.
  EXPECT_EQ(qapf::format_placeholders(L"$2", L"a"), L"");
}

TEST(StringUtils, Slashes) {
  EXPECT_EQ(qapf::to_forward_slashes("a\\b\\c/d"), "a/b/c/d");
  EXPECT_EQ(qapf::to_backslashes("a/b\\c"), "a\\b\\c");
}

TEST(Utf, RoundTripsAndWideCharacters) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  };
  // Each wchar_t holds one UTF-16 unit. U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D,
  // give 0xD83D and its lower ten, 0x200, give 0xDE00. One literal is split before the e, which
  // would otherwise be read as another digit of the hex escape.
  const Case cases[] = {
      {"", L""},
      {"Velmora", L"Velmora"},
      {"Gr\xc3\xbc\xc3\x9f"
       "e",
       std::wstring{L'G', L'r', 0xFC, 0xDF, L'e'}},
      {"\xe2\x82\xac", std::wstring{wchar_t(0x20AC)}},  // euro sign
      {"\xe4\xb8\xad\xe6\x96\x87", std::wstring{wchar_t(0x4E2D), wchar_t(0x6587)}},
      {"\xf0\x9f\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},  // U+1F600
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qapf::utf8_to_utf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(qapf::utf16_to_utf8(c.utf16), c.utf8) << c.utf8;
  }
  // A code point held directly in a 32-bit wchar_t is accepted too.
  EXPECT_EQ(qapf::utf16_to_utf8(std::wstring{wchar_t(0x1F600)}), "\xf0\x9f\x98\x80");
}

TEST(Utf, MalformedInputRaisesClearErrors) {
  // In order: a byte that UTF-8 does not use, a character cut off by the end, an overlong form of
  // the slash, an encoded surrogate, a second byte that is no continuation, and a code point above
  // U+10FFFF.
  const std::string bad8[] = {"\xff",         "abc\xc3",      "\xc0\xaf",
                              "\xed\xa0\x80", "\xe2\x28\xa1", "\xf4\x90\x80\x80"};
  for (const std::string& s : bad8) {
    try {
      qapf::utf8_to_utf16(s);
      // Records the failure without leaving the test, so the remaining inputs are still tried.
      ADD_FAILURE() << "accepted malformed UTF-8";
    } catch (const std::exception& e) {
      // Compares just the beginning, leaving the text after the colon free; the UTF-16 message
      // below is compared whole.
      EXPECT_EQ(std::string(e.what()).rfind("Exception occured by converting utf8 to utf16: ", 0),
                0u);
    }
  }
  // A high surrogate at the end, a low one with no high one before it, a high one followed by a
  // letter, and a value beyond the last code point 0x10FFFF.
  const std::wstring bad16[] = {std::wstring{wchar_t(0xD800)}, std::wstring{wchar_t(0xDC00), L'a'},
                                std::wstring{wchar_t(0xD800), L'a'},
                                std::wstring{wchar_t(0x110000)}};
  for (const std::wstring& s : bad16) {
    try {
      qapf::utf16_to_utf8(s);
      ADD_FAILURE() << "accepted malformed UTF-16";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Exception occured while converting utf16 to utf8");
    }
  }
}

// Points the home and data folders into a temporary tree. The data folder is deliberately not
// created, so the functions under test have to create it.
class PathsTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / "paths_test";
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    // The three saves must come before the variables are changed, or TearDown would restore the
    // test's own values.
    save("HOME");
    save("XDG_DATA_HOME");
    save("XDG_CONFIG_HOME");
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    // Unset, so that the configuration folder falls back to .config under HOME.
    unsetenv("XDG_CONFIG_HOME");
    // Given with a backslash; the tests expect it back with a forward slash.
    qapf::set_app_folder_name("Quarnel\\Velmora");
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value.first)
        setenv(name.c_str(), value.second.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    fs::remove_all(root_);
  }
  void save(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    // The flag records whether the variable was set. The text is copied because a later setenv may
    // invalidate the pointer.
    saved_.push_back({name, {v != nullptr, v ? v : ""}});
  }
  fs::path root_;
  std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

TEST_F(PathsTest, AppDataPathIsCreatedUnderXdgDataHome) {
  EXPECT_EQ(qapf::get_app_folder_name(), "Quarnel/Velmora");
  const std::string base = (root_ / "data").string();
  EXPECT_EQ(qapf::get_app_data_path(), base + "/Quarnel/Velmora/");
  // The subfolder's backslash is converted as well, and the result ends in a slash so that a file
  // name can be appended directly.
  const std::string p = qapf::get_app_data_path("logs\\old");
  EXPECT_EQ(p, base + "/Quarnel/Velmora/logs/old/");
  EXPECT_TRUE(fs::is_directory(p));
}

// The machine-wide folder of the key maps is the per-user configuration folder.
TEST_F(PathsTest, CommonAppDataIsTheXdgConfigFolder) {
  const std::string home = (root_ / "home").string();
  EXPECT_EQ(qapf::get_common_app_data_path("input"), home + "/.config/Quarnel/Velmora/input/");
  EXPECT_TRUE(fs::is_directory(home + "/.config/Quarnel/Velmora/input"));
  // Changed between two calls to show that the variable is read on each call, not remembered from
  // the first.
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  EXPECT_EQ(qapf::get_common_app_data_path("input"),
            (root_ / "config").string() + "/Quarnel/Velmora/input/");
  // The data folder does not follow XDG_CONFIG_HOME.
  EXPECT_EQ(qapf::get_app_data_path(), (root_ / "data").string() + "/Quarnel/Velmora/");
}

TEST_F(PathsTest, RelativeXdgValueFallsBackToHome) {
  // A relative path is treated as if the variable were unset, so the result does not depend on the
  // working directory.
  setenv("XDG_DATA_HOME", "relative/path", 1);
  EXPECT_EQ(qapf::get_app_data_path(),
            (root_ / "home").string() + "/.local/share/Quarnel/Velmora/");
}

TEST_F(PathsTest, UserDirsFileAndFallbacks) {
  // There is no user-dirs.dirs yet, so the plain Pictures folder under HOME is used.
  EXPECT_EQ(qapf::get_pictures_path("shots"),
            (root_ / "home").string() + "/Pictures/Quarnel/Velmora/shots/");
  fs::create_directories(root_ / "home/.config");
  // The folder name comes from the file, with $HOME replaced by its value and the comment line
  // skipped.
  std::ofstream(root_ / "home/.config/user-dirs.dirs")
      << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  // An empty subfolder adds no second slash at the end.
  EXPECT_EQ(qapf::get_documents_path(""),
            (root_ / "home").string() + "/Dokumente/Quarnel/Velmora/");
}

TEST_F(PathsTest, FileInTheWayRaises) {
  fs::create_directories(root_ / "data/Quarnel/Velmora");
  // A regular file takes the place of the folder, so the folder cannot be created.
  std::ofstream(root_ / "data/Quarnel/Velmora/blocked") << "x";
  try {
    qapf::get_app_data_path("blocked");
    FAIL() << "a file where the folder should be must raise";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Cannot acces public appdata directory");
  }
}

TEST_F(PathsTest, UserCopyIsPreferredOverInstallCopy) {
  const std::string rel = "data/tweaking.cfg";
  // With no per-user copy the relative name comes back unchanged, to be resolved against the
  // working directory.
  EXPECT_EQ(qapf::find_user_file(rel), rel);
  const std::string user = qapf::user_file_path(rel);
  EXPECT_EQ(user, (root_ / "data").string() + "/Quarnel/Velmora/data/tweaking.cfg");
  // The stream cannot create folders, so this works because the data folder already exists once
  // user_file_path has returned.
  std::ofstream(user) << "a=1\n";
  EXPECT_EQ(qapf::find_user_file(rel), user);
}

TEST(Csv, RowsUseCommaDecimalInSecondColumn) {
  // The first column is printed short with a point (4.5), the second with six decimals and a comma
  // (12,000000). As the separator is a comma too, the quotes are what keep the fields apart.
  qapf::CsvTable table({{3.0f, 0.033333f}, {4.5f, 12.0f}});
  qapf::CsvWriter writer(&table, ',', '"');
  std::ostringstream os;
  writer.write(os);
  EXPECT_EQ(os.str(), "\"3\",\"0,033333\"\n\"4.5\",\"12,000000\"\n");
}

TEST(Csv, FailedStreamRaises) {
  qapf::CsvTable table({{1.0f, 2.0f}});
  qapf::CsvWriter writer(&table, ';', '\'');
  std::ofstream closed;  // never opened
  // A stream that was not opened still counts as good until something is written, so the writer
  // has to check its state after writing.
  EXPECT_THROW(writer.write(closed), std::runtime_error);
}

TEST(RingBuffer, WrapsAround) {
  qapf::RingBuffer ring(3);
  // With room for three, the fourth push overwrites slot 0. The values come back in slot order,
  // not by age, and next is 1, the slot of the oldest value, 2.
  for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) ring.push(x);
  EXPECT_EQ(ring.get_values(), (std::vector<float>{4.0f, 2.0f, 3.0f}));
  EXPECT_EQ(ring.get_next(), 1u);
  // A capacity of zero is refused, as there would be no slot to write to.
  EXPECT_THROW(qapf::RingBuffer(0), std::invalid_argument);
}

// The depth scan must never count less than the parser descends.
TEST(XmlBounds, DepthScanFollowsWhatTheParserTakesForElements) {
  struct tCase {
    const char* what;
    std::string text;
    std::size_t depth;
  };
  // Depth counts the elements open at once, including one that closes itself: <a><b/></a> is 2.
  // Surplus closing tags must not push the count below zero, or the <b> after them would be
  // counted too low.
  const tCase cases[] = {
      {"empty", "", 0},
      {"one element", "<a></a>", 1},
      {"empty elements are a level", "<a><b/><c x='1'/></a>", 2},
      {"siblings", "<a><b></b><b></b></a>", 2},
      {"unclosed", "<a><b><c>", 3},
      {"declaration and doctype", "<?xml version=\"1.0\"?><!DOCTYPE a><a><b/></a>", 2},
      {"comment hides tags", "<a><!-- <b><c> --></a>", 1},
      {"unterminated comment hides the rest", "<a><!-- <b><c>", 1},
      {"CDATA hides tags", "<a><![CDATA[<b><c>]]></a>", 1},
      {"quoted '>' and '/>' stay inside the tag", "<a x=\"/>\" y='>'><b></b></a>", 2},
      {"quote in text is text", "<a>don't<b></b></a>", 2},
      {"underscore and high bytes start elements", "<_a><\xc3\xa9><b>", 3},
      {"stray '<' is no element", "<a>< b>< 1></a>", 1},
      {"close without open", "</a></a><b>", 1},
  };
  // The bound of 1000 lies far above these depths, so it does not cut a count short.
  for (const tCase& c : cases) EXPECT_EQ(qapf::scan_xml_depth(c.text, 1000), c.depth) << c.what;
  // The scan stops just past the bound.
  std::string deep;
  for (int k = 0; k < 1000; ++k) deep += "<a>";
  // 11 is the first depth over the bound of 10; the other 989 tags add nothing to the result.
  EXPECT_EQ(qapf::scan_xml_depth(deep, 10), 11u);
}

// Random texts of XML fragments: the parser's tree, which holds every element
// it entered even when it gave up, is never deeper than the scan says.
TEST(XmlBounds, DepthScanNeverCountsLessThanTheParserEnters) {
  // Many pieces leave a quote, comment, CDATA section or tag open, so that joining them at random
  // yields the broken markup where scan and parser could disagree.
  const char* const fragments[] = {
      "<a>",        "</a>", "<b/>",          "<c x='1'>", "<d y=\"/>\">",
      "<e z='>'",   "<!--", "-->",           "<![CDATA[", "]]>",
      "'",          "\"",   "<?xml ?>",      "<!DOCTYPE", ">",
      "/>",         "<",    "text",          " ",         "<_u>",
      "<\xc3\xa9>", "</",   "<f\n\tg='h'\n>"};
  const int count = static_cast<int>(sizeof fragments / sizeof fragments[0]);
  qapf::RandomNumberGenerator random;
  // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
  random.seed(20240611u);
  // Guards against an empty success: if the texts were nearly all flat, the comparison below would
  // pass without testing much.
  int parsed_deep = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = 1 + random.draw() % 40;
    for (int k = 0; k < length; ++k) text += fragments[random.draw() % count];
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // A std::function, because the lambda calls itself. The document node is no element and adds
    // nothing, so <a><b/></a> gives 1 for b, 2 for a and 2 for the document.
    std::function<std::size_t(const TiXmlNode*)> depth = [&](const TiXmlNode* node) {
      std::size_t deepest = 0;
      for (const TiXmlNode* c = node->FirstChild(); c; c = c->NextSibling())
        deepest = std::max(deepest, depth(c));
      return deepest + (node->ToElement() ? 1 : 0);
    };
    const std::size_t entered = depth(&doc);
    if (entered >= 3) ++parsed_deep;
    // The scan may count more than the parser enters, which at worst refuses a harmless file;
    // counting less is the error.
    ASSERT_GE(qapf::scan_xml_depth(text, 1000), entered) << text;
  }
  EXPECT_GT(parsed_deep, 100) << "the texts reach some depth";
}

TEST(XmlBounds, ChecksAndBoundedReading) {
  // At most 16 bytes and 2 levels, small enough for each limit to be crossed by a short literal.
  const qapf::tXmlBounds bounds{16, 2};
  EXPECT_EQ(qapf::check_xml_bounds("<a><b/></a>", bounds), "");
  EXPECT_EQ(qapf::check_xml_bounds("<a><b></b></a>", bounds), "");
  // This text is 18 bytes long and 3 levels deep, so it breaks both limits; the size is the one
  // reported.
  EXPECT_EQ(qapf::check_xml_bounds("<a><b><c/></b></a>", bounds), "larger than 16 bytes");
  EXPECT_EQ(qapf::check_xml_bounds("<a><b><c>", bounds), "elements nested deeper than 2 levels");
  // A lead byte whose character the end of the text (or a NUL) cuts off;
  // whole characters and lone bytes of other kinds pass.
  struct tCut {
    std::string text;
    std::size_t at;
  };
  // at is the offset of the lead byte, 4 right after <a/>. In \xd1\xd1\xd1 the first two bytes are
  // taken as one character, which leaves the third, at 6, cut off. The row with a NUL passes its
  // length, or the string would end there.
  const tCut cuts[] = {{"<a/>\xd1", 4},
                       {"<a/>\xe2\x82", 4},
                       {"<a/>\xf0\x9f\x98", 4},
                       {"<a/>\xd1\xd1\xd1", 6},
                       {std::string("<a/>\xe2\0\x82\xac", 8), 4},
                       {"<a/>\xe2\x82\xac", std::string::npos},
                       {"<a/>\xff\x80", std::string::npos},
                       {"", std::string::npos}};
  for (const tCut& c : cuts) EXPECT_EQ(qapf::find_cut_character(c.text), c.at) << c.text.size();
  // Within both limits at 5 bytes and 1 level, so the cut character is the reason given.
  EXPECT_EQ(qapf::check_xml_bounds("<a/>\xd1", bounds),
            "the text ends inside a character (byte 4)");

  const fs::path dir = fs::path(testing::TempDir()) / "xml_bounds_test";
  fs::create_directories(dir);
  // Both strings are reused by the calls below, so each call has to replace what the one before
  // left in them.
  std::string text, reason;
  // A file that cannot be opened has its own result, apart from one that is refused for its
  // content.
  EXPECT_EQ(qapf::read_bounded_xml_file((dir / "missing.xml").string(), bounds, text, reason),
            qapf::XFR_NOT_OPENED);
  std::ofstream(dir / "ok.xml") << "<a><b/></a>";
  EXPECT_EQ(qapf::read_bounded_xml_file((dir / "ok.xml").string(), bounds, text, reason),
            qapf::XFR_READ);
  EXPECT_EQ(text, "<a><b/></a>");
  std::ofstream(dir / "big.xml") << std::string(100000, ' ');
  EXPECT_EQ(qapf::read_bounded_xml_file((dir / "big.xml").string(), bounds, text, reason),
            qapf::XFR_REFUSED);
  EXPECT_EQ(reason, "larger than 16 bytes");
  // text still held the content of ok.xml before this call, so a refusal must clear it.
  EXPECT_TRUE(text.empty());
  fs::remove_all(dir);
}

}  // namespace
