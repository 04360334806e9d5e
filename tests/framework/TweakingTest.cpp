/*
 * Checks the tweaking code at three levels: a text value with typed adapters that tie it to
 * program variables, groups of such values kept in XML files, and a linked list of named variables
 * kept in data/tweaking.cfg. An adapter applies the text to its variable when it is built and
 * again on set, while refresh reads the variable back. A group saves itself when destroyed, so
 * several tests close a scope and then reopen the same file name. The file tests share a fixture
 * that redirects the working directory and XDG_DATA_HOME to temporary folders.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "qapf/LogStream.h"
#include "qapf/Paths.h"
#include "qapf/TweakGroup.h"
#include "qapf/TweakVariable.h"

namespace fs = std::filesystem;
using namespace qapf::tweaking;

namespace {

// A file that cannot be opened gives an empty string, so the caller notices it when the text it
// searches for is not found.
std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A throwaway installation folder (the working directory) and per-user folder.
struct TweakFixture : testing::Test {
  fs::path root, old_cwd;
  std::string old_data;
  // Tells an unset variable from one set to the empty string; old_data is empty in both cases.
  bool had_data = false;
  void SetUp() override {
    root = fs::path(testing::TempDir()) / "tweak_test";
    // Clears what an aborted earlier run may have left, since a stale per-user copy would win over
    // the files a test writes.
    fs::remove_all(root);
    // The data subfolder is needed because std::ofstream creates files but not folders, and
    // ConfigFileRoundTrip writes data/tweaking.cfg here.
    fs::create_directories(root / "install/data");
    old_cwd = fs::current_path();
    // The groups are opened by bare file name, so the working directory decides where the
    // installation copy is looked for.
    fs::current_path(root / "install");
    const char* d = std::getenv("XDG_DATA_HOME");
    had_data = d != nullptr;
    // Copied into a string before the setenv below, which may invalidate the pointer getenv
    // returned.
    old_data = d ? d : "";
    setenv("XDG_DATA_HOME", (root / "user").c_str(), 1);
    qapf::set_app_folder_name("Quarnel/Velmora");
  }
  void TearDown() override {
    // Leave the folder before it is deleted below, or the process would be left in a working
    // directory that no longer exists.
    fs::current_path(old_cwd);
    if (had_data)
      setenv("XDG_DATA_HOME", old_data.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    fs::remove_all(root);
  }
  // Repeats the XDG_DATA_HOME value and the folder name chosen in SetUp; change them together.
  fs::path user_dir() const { return root / "user/Quarnel/Velmora"; }
};

// Two adapters of different types share one value. The text is offered to both, and set reports
// false if one of them cannot convert it.
TEST(TweakValue, AdaptersDecideTogether) {
  TweakValue value("1");
  std::string s;
  int i = 0;
  EncapsulatedTweakable<std::string> text(
      &value, [&](std::string v) { s = v; }, [&] { return s; });
  EncapsulatedTweakable<int> number(
      &value, [&](int v) { i = v; }, [&] { return i; });
  EXPECT_EQ(s, "1");  // applied at construction
  EXPECT_EQ(i, 1);
  // "abc" is no int, so the call returns false, yet the string adapter takes it and the value
  // keeps the new text; i stays at 1.
  EXPECT_FALSE(value.set("abc"));
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(i, 1);
  EXPECT_EQ(value.get_value(), "abc");
  EXPECT_FALSE(value.is_changed());
  EXPECT_TRUE(value.set("42"));
  EXPECT_EQ(i, 42);
  s = "from variable";
  // At this point s holds "from variable" and i holds 42, so the text shows which adapter was
  // asked.
  value.refresh();  // the first adapter answers
  EXPECT_EQ(value.get_value(), "from variable");
  // assign with the text the variable already has leaves the value unchanged; assigning "x", which
  // differs from s, marks it as changed.
  value.assign("from variable");
  EXPECT_FALSE(value.is_changed());
  value.assign("x");
  EXPECT_TRUE(value.is_changed());
}

// Either side may go first: an adapter that dies leaves the value's list, and a value that dies
// clears the pointer in the adapters still attached.
TEST(TweakValue, AdaptersUnregisterAndOutliveValues) {
  // Starts at a number other than the value's 0.25, so the check below proves that construction
  // wrote to the variable.
  float f = 0.5f;
  auto value = std::make_unique<TweakValue>("0.25");
  {
    EncapsulatedTweakable<float> t(
        value.get(), [&](float v) { f = v; }, [&] { return f; });
    EXPECT_FLOAT_EQ(f, 0.25f);
    EXPECT_EQ(value->get_tweakables().size(), 1u);
  }
  EXPECT_TRUE(value->get_tweakables().empty());
  EncapsulatedTweakable<float> late(
      value.get(), [&](float v) { f = v; }, [&] { return f; });
  value.reset();  // the adapter forgets its value instead of touching freed memory
  EXPECT_EQ(late.get_tweak_value(), nullptr);
}

// The second argument is returned when the text does not convert. In most rows it differs from the
// expected result, so a fallback cannot pass for a parsed value.
TEST(TweakParse, TextConversions) {
  EXPECT_TRUE(parse_bool("1", false));
  EXPECT_FALSE(parse_bool("0", true));
  EXPECT_TRUE(parse_bool("yes", true));  // default
  EXPECT_EQ(parse_int("17", 0), 17);
  // The whole text must be a number: 17x gives the fallback 3, not the leading 17.
  EXPECT_EQ(parse_int("17x", 3), 3);
  EXPECT_FLOAT_EQ(parse_float("2.5", 0), 2.5f);
  EXPECT_FLOAT_EQ(parse_float("", 1.5f), 1.5f);
}

TEST_F(TweakFixture, GroupSavesToUserFolderAndReadsItBack) {
  int speed = 3;
  {
    TweakGroup group("Sandbox_tweaks.xml", false);
    TweakValue* v = group.get_value("speed", "3");
    // Declared after the group, so it is destroyed before it. The group's save then finds no
    // adapter to ask and writes the stored "3", not the 9 in speed.
    EncapsulatedTweakable<int> t(
        v, [&](int x) { speed = x; }, [&] { return speed; });
    group.get_value("label", "plain text & <more>");  // no adapter: saved unchanged
    speed = 9;
  }  // saved by the destructor after the adapter left, so "speed" keeps its text
  const fs::path saved = user_dir() / "Sandbox_tweaks.xml";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_FALSE(fs::exists(root / "install/Sandbox_tweaks.xml"));
  TweakGroup again("Sandbox_tweaks.xml", false);
  // The empty default would come back if the file had not supplied the name, so a non-empty text
  // proves it was read.
  EXPECT_EQ(again.get_value("label", "")->get_value(), "plain text & <more>");
  EXPECT_EQ(again.get_value("speed", "")->get_value(), "3");  // adapter gone before the save
  again.get_value("speed", "")->set("9");
  // An explicit save, because this group is still alive when the file is read below and its
  // destructor has not run yet.
  again.save();
  const std::string xml = read_file(saved);
  EXPECT_NE(xml.find("<tweaking>"), std::string::npos);
  // speed was created first but label is written first, so creation order does not matter.
  EXPECT_LT(xml.find("name=\"label\""), xml.find("name=\"speed\""));  // name order
  EXPECT_NE(xml.find("<tweakable name=\"speed\" value=\"9\" />"), std::string::npos);
}

TEST_F(TweakFixture, UserCopyWinsOverInstallCopy) {
  // The temporary stream closes at the end of the statement, which puts the text on disk before a
  // group opens the file.
  std::ofstream(root / "install/Menu_tweaks.xml")
      << "<tweaking><tweakable name=\"a\" value=\"install\"/></tweaking>";
  {
    TweakGroup g("Menu_tweaks.xml", false);
    EXPECT_EQ(g.get_value("a", "")->get_value(), "install");
    // The closing brace saves this text to the per-user folder; the installation copy was only
    // read and must still say "install" at the end.
    g.get_value("a", "")->set("user");
  }
  TweakGroup g("Menu_tweaks.xml", false);
  EXPECT_EQ(g.get_value("a", "")->get_value(), "user");
  EXPECT_NE(read_file(root / "install/Menu_tweaks.xml").find("install"), std::string::npos);
}

TEST_F(TweakFixture, UnknownValuesAreCreatedAndMismatchesRaise) {
  fs::create_directories(user_dir());
  // The order of the elements matters: "first" has to be applied before "count" fails, because the
  // test checks what remains of a load that stops halfway.
  std::ofstream(user_dir() / "T_tweaks.xml") << "<tweaking>"
                                             << "<tweakable name=\"first\" value=\"1\"/>"
                                             << "<tweakable name=\"count\" value=\"many\"/>"
                                             << "<tweakable name=\"last\" value=\"2\"/>"
                                             << "</tweaking>";
  // With true the constructor does not read the file, so count starts from the default "5" below
  // instead of "many"; the file is read by the explicit load().
  TweakGroup g("T_tweaks.xml", true);
  int count = 0;
  EncapsulatedTweakable<int> t(
      g.get_value("count", "5"), [&](int v) { count = v; }, [&] { return count; });
  // Caught by hand rather than with EXPECT_THROW because the message has to name the tweakable
  // that failed.
  try {
    g.load();
    FAIL();
  } catch (const TweakTypeMismatchException& e) {
    EXPECT_STREQ(
        e.what(),
        "Could not set a tweakable because the datatype does not match. Tweakable name=count");
  }
  EXPECT_EQ(g.get_value("first", "")->get_value(), "1");  // applied before the failure
  // "many" does not convert to int, so the variable keeps the 5 it got when the adapter was built.
  EXPECT_EQ(count, 5);
}

TEST_F(TweakFixture, SavedTextsReadBackByteForByte) {
  // Texts that TinyXML's own printer or a UTF-8 declaration would change:
  // character references, bytes that are no UTF-8, markup and line breaks.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"reference", "&#x41; and &#65;"}, {"latin1", "caf\xe9"},
      {"lone lead byte", "\xcc"},        {"\x99\x95name", "0.75"},
      {"markup", "a\"b'<c>&amp;d"},      {"breaks", "tab\tnew\nline\rend"},
      {"blanks", "  spaced  "},          {"", ""},
  };
  {
    // Each text enters as a default and reaches the file through the destructor. The first string
    // of a pair is the name, so odd bytes and the empty string are tried as names too.
    TweakGroup group("Bytes_tweaks.xml", true);
    for (const auto& c : cases) group.get_value(c.first, c.second);
  }
  TweakGroup again("Bytes_tweaks.xml", false);
  // The sizes must match before the lookups: two names merged into one, or a dropped element,
  // would show here.
  ASSERT_EQ(again.get_values().size(), cases.size());
  for (const auto& c : cases) {
    // Stops with the name in the message; at() on an absent name would throw instead.
    ASSERT_EQ(again.get_values().count(c.first), 1u) << c.first;
    EXPECT_EQ(again.get_values().at(c.first)->get_value(), c.second) << c.first;
  }
}

TEST_F(TweakFixture, HandWrittenLatin1FileSurvivesASave) {
  // No declaration: TinyXML reads it byte by byte.
  std::ofstream(root / "install/Hand_tweaks.xml")
      << "<tweaking><tweakable name=\"coach\" value=\"Jos\xe9\"/>"
      << "<tweakable name=\"speed\" value=\"2\"/></tweaking>";
  { TweakGroup group("Hand_tweaks.xml", false); }  // saved into the per-user folder
  // Each round ends with another save, so the second reads a file that has been loaded and written
  // once more. A change that builds up with each save would show there.
  for (int round = 0; round < 2; ++round) {
    TweakGroup group("Hand_tweaks.xml", false);
    ASSERT_EQ(group.get_values().size(), 2u);
    EXPECT_EQ(group.get_values().at("coach")->get_value(), "Jos\xe9");
    EXPECT_EQ(group.get_values().at("speed")->get_value(), "2");
  }
}

TEST_F(TweakFixture, DeclaredUtf8ThatIsNotIsReadByteByByte) {
  // TinyXML's UTF-8 mode would take the byte before the closing quote as the
  // lead of a longer character; it once read past its buffer that way.
  std::ofstream(root / "install/Mixed_tweaks.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<tweaking>"
      << "<tweakable name=\"coach\" value=\"Jos\xe9\"/>"
      << "<tweakable name=\"speed\" value=\"2\"/>"
      << "<tweakable name=\"end\" value=\"\xfc\xfc\xfc\"/></tweaking>\xfc\xfc";
  TweakGroup group("Mixed_tweaks.xml", false);
  // In UTF-8 \xe9 leads a three-byte character, so it would swallow the closing quote and the
  // slash after it. The elements that follow could then be lost, which the count would reveal.
  ASSERT_EQ(group.get_values().size(), 3u);
  EXPECT_EQ(group.get_values().at("coach")->get_value(), "Jos\xe9");
  EXPECT_EQ(group.get_values().at("speed")->get_value(), "2");
  EXPECT_EQ(group.get_values().at("end")->get_value(), "\xfc\xfc\xfc");
}

// Keeps a copy of each log record while it lives. Declare it before the group under test, so that
// messages from the group's constructor are caught.
struct LogRecorder : qapf::logging::LogOutputter {
  // The log is global and holds a pointer to this object, so the destructor must take it out
  // again. The records member is already built when this body runs.
  LogRecorder() : LogOutputter("rec") { ov::g_log.add_outputter(this, false); }
  ~LogRecorder() override { ov::g_log.remove_outputter(this); }
  void write(const qapf::logging::tLogRecord& r) override { records.push_back(r); }
  std::vector<qapf::logging::tLogRecord> records;
};

TEST_F(TweakFixture, MalformedOrMissingFilesChangeNothing) {
  LogRecorder log;
  {
    TweakGroup missing("Missing_tweaks.xml", false);
    EXPECT_TRUE(missing.get_values().empty());
  }
  // Checked after the scope has closed, so neither opening the absent file nor destroying the
  // group may log anything.
  EXPECT_TRUE(log.records.empty());
  // The text breaks off before an attribute value. Its one element must not show up as a half-read
  // entry.
  std::ofstream(root / "install/Bad_tweaks.xml") << "<tweaking><tweakable name=\"a\" value=";
  TweakGroup bad("Bad_tweaks.xml", false);
  EXPECT_TRUE(bad.get_values().empty());
  // An assertion that stops the test, since records[0] below needs an entry.
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].type, qapf::logging::LT_WARN);
  EXPECT_NE(log.records[0].text.find("Bad_tweaks.xml is malformed"), std::string::npos);
}

// The parser descends once per nested element: a file nested deeply enough
// would overflow the stack, so deep or huge files are skipped before parsing.
TEST_F(TweakFixture, FilesOverTheBoundsAreSkippedWithALogLine) {
  // One good element comes first, so a file that loads has one value and a skipped file has none.
  const std::string head = "<tweaking><tweakable name=\"x\" value=\"1\"/>";
  // The head leaves <tweaking> open as level 1, so the deepest <a> is at levels + 1: 127 reaches
  // the allowed 128, and 128 reaches 129 and is refused.
  auto nested = [&](std::size_t levels, bool closed) {
    std::string text = head;
    for (std::size_t k = 0; k < levels; ++k) text += "<a>";
    if (closed)
      for (std::size_t k = 0; k < levels; ++k) text += "</a>";
    return text + "</tweaking>";
  };
  struct tCase {
    const char* file;
    std::string text;
    const char* reason;  // null: loads
  };
  // The 1024 * 1024 filler characters alone equal the limit of 1048576 bytes; the markup around
  // them takes the file over it.
  const tCase cases[] = {
      {"Deep_tweaks.xml", nested(100000, false), "nested deeper than 128 levels"},
      {"Deeper_tweaks.xml", nested(128, true), "nested deeper than 128 levels"},
      {"AtTheBound_tweaks.xml", nested(127, true), nullptr},
      {"Huge_tweaks.xml", head + "<!--" + std::string(1024 * 1024, 'x') + "--></tweaking>",
       "larger than 1048576 bytes"},
  };
  for (const tCase& c : cases) {
    std::ofstream(root / "install" / c.file) << c.text;
    // A new recorder for each case, so the count of records starts at zero.
    LogRecorder log;
    TweakGroup group(c.file, false);
    if (!c.reason) {
      EXPECT_EQ(group.get_values().size(), 1u) << c.file;
      EXPECT_TRUE(log.records.empty()) << c.file;
      continue;
    }
    EXPECT_TRUE(group.get_values().empty()) << c.file;
    ASSERT_EQ(log.records.size(), 1u) << c.file;
    EXPECT_EQ(log.records[0].type, qapf::logging::LT_WARN);
    const std::string& line = log.records[0].text;
    EXPECT_NE(line.find(std::string(c.file) + " was skipped"), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
  }
}

TEST(TweakValue, AdapterRemovedDuringASetIsNotCalled) {
  // While it is being called, the adapter with index actor removes those listed in removed; called
  // is the expected sequence of calls.
  struct tCase {
    int actor;
    std::vector<int> removed;
    std::vector<int> called;
  };
  // In the first row adapter 0 removes 2, so 1 and 3 still follow. In the second, 1 removes itself
  // and 2 must not be skipped. In the third, 0 has already run when 2 removes it, and 3 is
  // dropped.
  const tCase cases[] = {
      {0, {2}, {0, 1, 3}}, {1, {1}, {0, 1, 2, 3}}, {2, {0, 3}, {0, 1, 2}}, {0, {1, 2, 3}, {0}}};
  for (const tCase& c : cases) {
    TweakValue value("1");
    std::vector<int> called;
    bool armed = false;  // construction applies the value at once
    std::vector<std::unique_ptr<EncapsulatedTweakable<int>>> adapters;
    // k is captured by value because the loop variable is gone when set runs. The armed flag keeps
    // the callbacks from indexing adapters while the vector is still being filled.
    for (int k = 0; k < 4; ++k)
      adapters.push_back(std::make_unique<EncapsulatedTweakable<int>>(
          &value,
          [&, k](int) {
            called.push_back(k);
            if (armed && k == c.actor)
              for (int r : c.removed) value.remove_tweakable(adapters[r].get());
          },
          [] { return 0; }));
    // Drops the calls made during construction, leaving those of the set below.
    called.clear();
    armed = true;
    value.set("2");
    EXPECT_EQ(called, c.called) << "actor " << c.actor;
  }
  // An adapter deleted by another during the walk is not touched.
  TweakValue value("1");
  // Declared before first, whose callback resets it. That callback already runs while first is
  // being built, when the pointer is still empty and the reset does nothing.
  std::unique_ptr<EncapsulatedTweakable<int>> later;
  int later_calls = 0;
  EncapsulatedTweakable<int> first(
      &value, [&](int) { later.reset(); }, [] { return 0; });
  later = std::make_unique<EncapsulatedTweakable<int>>(
      &value, [&](int) { ++later_calls; }, [] { return 0; });
  // Building the second adapter already called it once, so the counter starts again before the
  // set.
  later_calls = 0;
  EXPECT_TRUE(value.set("3"));
  EXPECT_EQ(later_calls, 0);
  EXPECT_EQ(value.get_tweakables().size(), 1u);
}

// Variables enter a process-wide list when built and leave it when destroyed. The names repeat on
// purpose, to show which of two equal ones find returns.
TEST(TweakVariable, ListIsInRegistrationOrderAndFindTakesTheNewest) {
  TweakVariable a("test.a", "1");
  TweakVariable b("test.b", "2");
  TweakVariable a2("test.a", "3");
  std::vector<TweakVariable*> mine;
  // The list may also hold variables from elsewhere in the program, so those without the "test."
  // prefix are passed over.
  for (TweakVariable* v = TweakVariable::get_first(); v; v = v->get_next())
    if (v->get_name().rfind("test.", 0) == 0) mine.push_back(v);
  EXPECT_EQ(mine, (std::vector<TweakVariable*>{&a, &b, &a2}));
  EXPECT_EQ(TweakVariable::find("test.a"), &a2);
  EXPECT_EQ(TweakVariable::find("test.none"), nullptr);
  { TweakVariable temp("test.temp", ""); }
  EXPECT_EQ(TweakVariable::find("test.temp"), nullptr);
}

TEST_F(TweakFixture, ConfigFileRoundTrip) {
  TweakVariable speed("player.stats.speed", "1");
  TweakVariable fail("player.stats.always_fail_goals", "0");
  TweakVariable aligned("player.stats.aligned", "0");
  TweakVariable cleared("player.stats.cleared", "5");
  EXPECT_EQ(load_tweak_variables(), 0);  // no file: no error
  std::ofstream(root / "install/data/tweaking.cfg")
      << "# defaults\n[section]\nplayer.stats.speed\t 2.5 \n"
      << "player.stats.always_fail_goals: 1\nunknown=7\nno separator here\n"
      << "player.stats.aligned\t=\t3:2:1\nplayer.stats.cleared=\n";
  LogRecorder log;
  // Counts the variables that were set: speed, always_fail_goals, aligned and cleared. unknown=7
  // matches no variable and is left out.
  EXPECT_EQ(load_tweak_variables(), 4);
  EXPECT_EQ(speed.get_value(), "2.5");
  EXPECT_EQ(fail.get_value(), "1");
  EXPECT_EQ(aligned.get_value(), "3:2:1");  // separators inside the value stay
  // Nothing after the equals sign is a value too: it replaces the initial "5".
  EXPECT_EQ(cleared.get_value(), "");
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_NE(log.records[0].text.find("line 6"), std::string::npos);

  speed.set_value("4");
  // Writes to the per-user folder, whose data subfolder the fixture did not create, so saving has
  // to create it.
  save_tweak_variables();
  const std::string written = read_file(user_dir() / "data/tweaking.cfg");
  const auto p1 = written.find("player.stats.speed=4\n");
  const auto p2 = written.find("player.stats.always_fail_goals=1\n");
  ASSERT_NE(p1, std::string::npos);
  ASSERT_NE(p2, std::string::npos);
  EXPECT_LT(p1, p2);  // registration order
  EXPECT_FALSE(std::filesystem::exists(user_dir() / "data/tweaking.cfg.tmp"));  // renamed
  // A third number, so the result tells the sources apart: 0 is memory, 2.5 the installation copy
  // and 4 the per-user copy.
  speed.set_value("0");
  load_tweak_variables();  // the per-user copy now wins
  EXPECT_EQ(speed.get_value(), "4");
}

}  // namespace
