// The shipped language files: complete for every key the code and the
// layouts use, the same keys in each, valid UTF-8 texts.
#include "GuiTestSupport.h"
#include "gui/LayoutCheck.h"
#include "gui/Localisation.h"
#include "gui/TextKeys.h"

#include <gtest/gtest.h>
#include <qapf/Utf.h>

#include <filesystem>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

const char* const LANGUAGES[] = {"en", "de"};

std::string lang_path(const std::string& code) {
  return vtest::stage_dir() + "/" + ov::language_file_path(code);
}

// Keys the sources ask for by a literal: get_text("KEY"), get_formatted_text("KEY", ...).
std::set<std::string> source_literal_keys() {
  std::set<std::string> keys;
  const std::regex call(R"((?:get_text|get_formatted_text)\(\s*"([^"]+)\")");
  for (const char* folder : {"src", "tools"}) {
    const fs::path root = fs::path(vtest::source_dir()) / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = vtest::read_file(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
        keys.insert((*it)[1]);
    }
  }
  return keys;
}

std::set<std::string> layout_keys() {
  std::set<std::string> keys;
  const fs::path folder = fs::path(vtest::stage_dir()) / "media" / "guilayouts";
  if (!fs::exists(folder)) return keys;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".layout") {
      const std::set<std::string> k =
          ov::gui::layout_text_keys(ov::gui::read_layout(vtest::read_file(entry.path())));
      keys.insert(k.begin(), k.end());
    }
  return keys;
}

TEST(LanguageFiles, HoldEveryKeyTheCodeAndTheLayoutsUse) {
  std::set<std::string> used(ov::gui::code_text_keys().begin(), ov::gui::code_text_keys().end());
  const std::set<std::string> literal = source_literal_keys();
  const std::set<std::string> layouts = layout_keys();
  used.insert(literal.begin(), literal.end());
  used.insert(layouts.begin(), layouts.end());
  ASSERT_GT(used.size(), 70u);

  std::map<std::string, std::set<std::string>> keys;
  for (const char* code : LANGUAGES) {
    ov::LocalisationManager m;
    ASSERT_NO_THROW(m.load_language_file(lang_path(code))) << code;
    EXPECT_EQ(m.get_language_code(), code);
    EXPECT_FALSE(m.get_language_name().empty());
    for (const auto& [key, text] : m.get_table()) {
      keys[code].insert(key);
      EXPECT_FALSE(text.empty()) << code << " " << key;
    }
    for (const std::string& key : used) EXPECT_TRUE(m.has_text(key)) << code << " lacks " << key;
  }
  EXPECT_EQ(keys["en"], keys["de"]) << "the language files hold different keys";
}

TEST(LanguageFiles, TextsKeepTheirPlaceholders) {
  ov::LocalisationManager en, de;
  en.load_language_file(lang_path("en"));
  de.load_language_file(lang_path("de"));
  for (const auto& [key, text] : en.get_table()) {
    for (const wchar_t* mark : {L"$1", L"$2"}) {
      const bool in_en = text.find(mark) != std::wstring::npos;
      const bool in_de = de.get_text(key).find(mark) != std::wstring::npos;
      EXPECT_EQ(in_en, in_de) << key;
    }
  }
  // German umlauts arrive as themselves.
  EXPECT_EQ(de.get_text("AUT"), L"\u00d6sterreich");
  EXPECT_EQ(de.get_text("ESP"), L"Spanien");
  EXPECT_EQ(ov::choose_language_code(nullptr, vtest::stage_dir() + "/data/lang/language.ini"),
            "en");
}

}  // namespace
