// Language files, texts and caption translation (headless).
#include "gui/Localisation.h"

#include <OgreException.h>
#include <gtest/gtest.h>
#include <qapf/CommandlineParser.h>

#include <cstdlib>
#include <fstream>

namespace {

// Wraps the entries in a complete document, so each test writes only its translations. The default
// attributes supply the name and code that the first test reads back.
ov::LocalisationManager load(const std::string& body,
                             const char* attributes = "name=\"Test\" code=\"xx\"") {
  ov::LocalisationManager m;
  m.load_language_text(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language ") +
                           attributes + ">" + body + "</language>",
                       "test.xml");
  return m;
}

TEST(Localisation, ReadsTextsWithEscapesUtf8AndFirstOfTwins) {
  // After the C++ escapes, the file itself holds a backslash before each quote, before the n and
  // before the q. The loader turns the first two kinds into a quote and a line break, and keeps
  // the unknown \q with its backslash.
  const ov::LocalisationManager m = load(
      "<translation id=\"A\"><text>Größe \\\"x\\\"\\nzwei\\q</text></translation>"
      "<translation id=\"A\"><text>second</text></translation>"
      "<translation id=\"EMPTY\"><text></text></translation>"
      "<translation id=\"NOTEXT\"/>"
      "<translation><text>no id</text></translation>"
      "<translation id=\"P\"><text>$1 gegen $2, $$5 und $x</text></translation>");
  EXPECT_EQ(m.get_language_code(), "xx");
  EXPECT_EQ(m.get_language_name(), L"Test");
  EXPECT_EQ(m.get_text("A"), L"Gr\u00f6\u00dfe \"x\"\nzwei\\q");
  EXPECT_TRUE(m.has_text("EMPTY"));
  EXPECT_EQ(m.get_text("EMPTY"), L"");  // an empty text converts to an empty text
  EXPECT_FALSE(m.has_text("NOTEXT"));
  // A, EMPTY and P remain: the second A loses to the first, and entries without a text element or
  // without an id are dropped.
  EXPECT_EQ(m.get_table().size(), 3u);
  // An unknown key comes back as its own text, so the gap shows on screen instead of an empty
  // caption.
  EXPECT_EQ(m.get_text("MISSING_KEY"), L"MISSING_KEY");
  EXPECT_EQ(m.get_text(""), L"");
  // $1 and $2 take the arguments in order, $$ gives a single dollar sign, so $$5 becomes $5, and
  // $x stays since no digit follows.
  EXPECT_EQ(m.get_formatted_text("P", std::wstring(L"Island"), std::wstring(L"\u00d6sterreich")),
            L"Island gegen \u00d6sterreich, $5 und $x");
  // A narrow argument is read as UTF-8, and a placeholder with no argument left becomes empty.
  EXPECT_EQ(m.get_formatted_text("P", std::string("Dänemark")), L"D\u00e4nemark gegen , $5 und $x");
}

TEST(Localisation, TranslatesBracketedIdentifiersInCaptions) {
  const ov::LocalisationManager m = load(
      "<translation id=\"MSG_YES\"><text>Ja</text></translation>"
      "<translation id=\"E\"><text></text></translation>");
  struct tCase {
    const wchar_t* caption;
    const wchar_t* expected;
    std::vector<std::string> missing;
  };
  // A key runs from an opening bracket to the next closing one, so [a[b] asks for "a[b". Without a
  // closing bracket the rest of the caption is dropped and nothing is reported. [E] is known but
  // empty, so it counts as found, while [] reports the empty key.
  const tCase cases[] = {
      {L"Say [MSG_YES] now", L"Say Ja now", {}},
      {L"[MSG_YES][MSG_YES]", L"JaJa", {}},
      {L"[UNKNOWN] here", L"UNKNOWN here", {"UNKNOWN"}},
      {L"cut [MSG_YES", L"cut ", {}},
      {L"a ] stays", L"a ] stays", {}},
      {L"[a[b]", L"a[b", {"a[b"}},
      {L"[]", L"", {""}},
      {L"[E]", L"", {}},
      {L"", L"", {}},
      {L"#FF0000[MSG_YES]", L"#FF0000Ja", {}},
  };
  for (const tCase& c : cases) {
    // A new list for each caption keeps the missing keys of one case out of the next.
    std::vector<std::string> missing;
    EXPECT_EQ(m.translate_caption(c.caption, "w", &missing), c.expected);
    EXPECT_EQ(missing, c.missing);
  }
}

TEST(Localisation, BadFilesRaiseAndLeaveNoTexts) {
  // Starts with a text loaded, so the empty table after the failure proves that a failed load also
  // discards the old language.
  ov::LocalisationManager m = load("<translation id=\"A\"><text>a</text></translation>");
  EXPECT_THROW(m.load_language_text("<language><unclosed></language>", "bad.xml"),
               Ogre::InvalidParametersException);
  EXPECT_TRUE(m.get_table().empty());
  // Well-formed XML with the wrong root element raises a different exception type than XML that
  // cannot be parsed.
  EXPECT_THROW(m.load_language_text("<?xml version=\"1.0\"?><other/>", "other.xml"),
               Ogre::InvalidStateException);
  EXPECT_THROW(m.load_language_file("/nonexistent/en.xml"), Ogre::InvalidParametersException);
  // A file that ends inside a character or nests without end never reaches
  // the parser (it would read past the text or run out of stack).
  std::string deep;
  for (int i = 0; i < 1000; ++i) deep += "<a>";
  // The three 0xD1 bytes stand at offsets 27 to 29, after 27 bytes of markup. Each announces a
  // two-byte character: the first takes the second as its partner, and the last, at 29, has none
  // left.
  const std::pair<std::string, const char*> refused[] = {
      {"<language><translation id=\"\xd1\xd1\xd1", "ends inside a character (byte 29)"},
      {"<language>" + deep, "nested deeper than 128 levels"}};
  for (const auto& [text, reason] : refused) {
    try {
      m.load_language_text(text, "cut.xml");
      ADD_FAILURE() << "no exception for " << reason;
    } catch (const Ogre::InvalidParametersException& e) {
      EXPECT_NE(e.getDescription().find(reason), std::string::npos) << e.getDescription();
    }
    EXPECT_TRUE(m.get_table().empty());
  }
  // A bad byte sequence in one text skips that text only.
  m.load_language_text(
      "<language name=\"n\" code=\"c\"><translation id=\"BAD\"><text>\xff\xfe</text></translation>"
      "<translation id=\"OK\"><text>ok</text></translation>"
      "<translation id=\"\xf7\"><text>bad id</text></translation></language>",
      "bytes.xml");
  EXPECT_EQ(m.get_text("OK"), L"ok");
  // Only OK is stored; neither the undecodable text nor the undecodable id leaves an entry.
  EXPECT_EQ(m.get_table().size(), 1u);
}

TEST(Localisation, ChoosesTheLanguageFromOptionFileOrDefault) {
  const std::string dir = std::getenv("TEST_TMPDIR");
  const std::string ini = dir + "/language.ini";
  // The temporary stream closes at the end of the statement, so the file is fully written before
  // it is read below.
  std::ofstream(ini) << "# chosen\nlanguage=de\n";
  const qapf::CommandlineParser none("", "velmora", "/");
  const qapf::CommandlineParser with("--language=fr", "velmora", "/");
  // The option wins over the file, which says de.
  EXPECT_EQ(ov::choose_language_code(&with, ini), "fr");
  EXPECT_EQ(ov::choose_language_code(&none, ini), "de");
  // The default en applies when the file cannot be found; a file that exists without a language
  // entry gives an empty code instead, as checked below.
  EXPECT_EQ(ov::choose_language_code(nullptr, dir + "/missing.ini"), "en");
  std::ofstream(ini, std::ios::trunc) << "other=1\n";
  EXPECT_EQ(ov::choose_language_code(&none, ini), "");

  EXPECT_EQ(ov::language_file_path("de"), "data/lang/de.xml");
  // Dots and slashes are removed from the code, so the path stays inside data/lang.
  EXPECT_EQ(ov::language_file_path("../../etc/passwd"), "data/lang/etcpasswd.xml");
  EXPECT_EQ(ov::language_file_path(""), "data/lang/.xml");
}

}  // namespace
