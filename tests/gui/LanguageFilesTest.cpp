// The shipped language files: complete for every key the code and the
// layouts use, the same keys in each, valid UTF-8 texts.
#include "GuiTestSupport.h"
#include "devices/DeviceMap.h"
#include "devices/InputAction.h"
#include "gui/LayoutCheck.h"
#include "gui/Localisation.h"
#include "gui/TextKeys.h"

#include <qInput/KeyNames.h>

#include <gtest/gtest.h>
#include <qapf/Utf.h>

#include <algorithm>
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

// The options' controls tab names every key a key map can hold in the
// language of the game, from its own text: the lookup finds each one.
TEST(LanguageFiles, NameEveryKeyAKeyMapCanHold) {
  int keys = 0;
  for (const char* code : LANGUAGES) {
    ov::LocalisationManager m;
    m.load_language_file(lang_path(code));
    for (int scan_code = 0; scan_code < 256; ++scan_code) {
      const std::string key = ov::gui::key_name_text_key(scan_code);
      if (key.empty()) continue;
      ++keys;
      EXPECT_TRUE(m.has_text(key)) << code << " lacks " << key;
    }
  }
  EXPECT_EQ(keys, 2 * 144);
  EXPECT_EQ(ov::gui::key_name_text_key(57), "INPUT_BUTTON_Space");
  EXPECT_EQ(ov::gui::key_name_text_key(0), "");
}

// The match's controls picture (on the loading card and in the pause menu)
// names every action a match reads from the default key maps, with its key
// and its pad button, and the defence systems' fixed keys.
TEST(LanguageFiles, TheMatchControlsPictureShowsEveryBoundAction) {
  const fs::path layout =
      fs::path(vtest::stage_dir()) / "media" / "guilayouts" / "match_control_image.layout";
  const std::set<std::string> keys =
      ov::gui::layout_text_keys(ov::gui::read_layout(vtest::read_file(layout)));
  const auto shown = [&keys](const std::string& part) {
    return std::any_of(keys.begin(), keys.end(), [&part](const std::string& key) {
      return key.find(part) != std::string::npos;
    });
  };
  const ov::DeviceMap keyboard(nullptr, false);
  for (const int action : ov::options_actions()) {
    if (action == ov::IA_CONTINUE || action == ov::IA_CANCEL ||
        ov::get_action_group(action) == ov::AG_DIRECTION)
      continue;
    const std::string name = ov::get_action_name(action);
    EXPECT_TRUE(shown("ctl_" + name) || shown("_" + name)) << name << " is not on the picture";
    EXPECT_TRUE(shown("INPUT_BUTTON_" + qInput::get_key_name(keyboard.get_code(action))))
        << name << "'s key is not on the picture";
  }
  for (const char* fixed :
       {"ctl_move", "ctl_keys_arrows", "ctl_pad_stick", "ctl_defence", "INPUT_BUTTON_1",
        "INPUT_BUTTON_2", "ctl_pad_dpad", "ctl_pad_button1", "ctl_pad_button7"})
    EXPECT_TRUE(keys.count(fixed)) << fixed;
}

// One message answers both an empty and a taken tournament name, so its
// text speaks of both.
TEST(LanguageFiles, TheTournamentNameMessageCoversAnEmptyAndATakenName) {
  const struct {
    const char* code;
    std::vector<std::wstring> words;
  } cases[] = {{"en", {L"empty", L"another"}}, {"de", {L"leer", L"anderen"}}};
  for (const auto& c : cases) {
    ov::LocalisationManager m;
    m.load_language_file(lang_path(c.code));
    const std::wstring text = m.get_text("ERROR_MSG_CREATE_TURNAMENT");
    for (const std::wstring& word : c.words)
      EXPECT_NE(text.find(word), std::wstring::npos)
          << c.code << " lacks " << qapf::utf16_to_utf8(word) << ": " << qapf::utf16_to_utf8(text);
  }
}

}  // namespace
