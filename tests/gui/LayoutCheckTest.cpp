// The layout checker finds what the code would miss at a screen's start.
#include "gui/LayoutCheck.h"

#include <gtest/gtest.h>

namespace {

using ov::gui::check_layout;
using ov::gui::read_layout;
using ov::gui::tGuiNames;
using ov::gui::tLayoutContract;

// One layout shared by the first two tests, with deliberate faults: a widget of type StaticText, a
// skin NoSkin, startgame used for two widgets, floating at the top level without a layer, and
// MM_GO, which names() leaves out. Changing anything here shifts the widget count of 5 and the
// problem count of 8 expected below.
const char* const LAYOUT = R"(<?xml version="1.0" encoding="UTF-8"?>
<MyGUI type="Layout" version="3.2.0">
  <Widget type="Widget" skin="Default" position="0 0 1024 768" layer="RTT_Test" name="root">
    <Widget type="Button" skin="VovuvozaButton" position="10 10 100 40" name="startgame">
      <Property key="Caption" value="[MM_START] #FF0000[MM_GO]"/>
      <UserString key="function" value="slider"/>
      <UserString key="info_data" value="info_mm_freegame"/>
    </Widget>
    <Widget type="StaticText" skin="NoSkin" position="10 60 100 40" name="old"/>
    <Widget type="TextBox" skin="StaticText" position="10 60 100 40" name="startgame"/>
  </Widget>
  <Widget type="ImageBox" skin="StaticImage" position="0 0 10 10" name="floating"/>
</MyGUI>)";

// Holds what the checker may treat as known. MM_GO is left out on purpose, while MM_START and
// info_mm_freegame are present, so only one key of the layout may be reported.
tGuiNames names() {
  tGuiNames n;
  n.skins = {"VovuvozaButton", "StaticText", "StaticImage"};
  n.layers = {"RTT_Test", "Back"};
  n.text_keys = {"MM_START", "info_mm_freegame"};
  return n;
}

// Matches by substring, so a test can name the telling part of a message without fixing the rest
// of its wording.
bool has(const std::vector<std::string>& problems, const std::string& part) {
  for (const std::string& p : problems)
    if (p.find(part) != std::string::npos) return true;
  return false;
}

TEST(LayoutCheck, ReadsWidgetsCaptionsAndUserStrings) {
  const ov::gui::tLayoutFacts facts = read_layout(LAYOUT);
  ASSERT_EQ(facts.widgets.size(), 5u);
  EXPECT_TRUE(facts.widgets[0].root);
  EXPECT_EQ(facts.widgets[0].layer, "RTT_Test");
  EXPECT_EQ(facts.widgets[1].user_strings.at("function"), "slider");
  // Keys come from the bracketed parts of a caption and from the info_data string. The colour code
  // between the brackets and the function value "slider" must not turn up as keys.
  EXPECT_EQ(ov::gui::layout_text_keys(facts),
            (std::set<std::string>{"MM_START", "MM_GO", "info_mm_freegame"}));
  EXPECT_THROW(read_layout("<MyGUI type=\"Resource\"/>"), std::runtime_error);
  EXPECT_THROW(read_layout("<MyGUI type=\"Layout\"><Widget"), std::runtime_error);
}

TEST(LayoutCheck, ReportsEveryBrokenPromise) {
  // An empty expected value asks only that the user string exists: info_data passes with its
  // value, but root still fails for having no tab at all. The closing true makes versioninfo
  // optional, so its absence is not a problem, unlike that of exit.
  const tLayoutContract contract{
      "test.layout",
      {{"startgame", "Button", {{"function", "slider"}, {"info_data", ""}}, false},
       {"exit", "Button", {}, false},
       {"versioninfo", "TextBox", {}, true},
       {"floating", "TextBox", {}, false},
       {"root", "Widget", {{"tab", ""}}, false}}};
  const std::vector<std::string> p =
      check_layout("test.layout", read_layout(LAYOUT), &contract, names());
  EXPECT_TRUE(has(p, "\"exit\": missing")) << ::testing::PrintToString(p);
  EXPECT_FALSE(has(p, "versioninfo"));
  EXPECT_TRUE(has(p, "\"floating\": is a ImageBox, the code wants a TextBox"));
  EXPECT_TRUE(has(p, "\"floating\": a root widget on no layer"));
  EXPECT_TRUE(has(p, "\"root\": has no user string \"tab\""));
  EXPECT_TRUE(has(p, "unknown widget type \"StaticText\""));
  EXPECT_TRUE(has(p, "unknown skin \"NoSkin\""));
  EXPECT_TRUE(has(p, "\"startgame\": the name is used twice"));
  EXPECT_TRUE(has(p, "the language key MM_GO is missing"));
  EXPECT_FALSE(has(p, "MM_START"));
  // The exact count catches surplus reports that the substring checks would let through. One
  // faulty widget may add several: floating gives two, for its type and its layer.
  EXPECT_EQ(p.size(), 8u) << ::testing::PrintToString(p);

  // The string exists here but holds another value, which has its own message, apart from the one
  // for a missing string.
  const tLayoutContract wrong_value{"test.layout",
                                    {{"startgame", "Button", {{"function", "list"}}}}};
  EXPECT_TRUE(has(check_layout("test.layout", read_layout(LAYOUT), &wrong_value, names()),
                  "user string \"function\" is \"slider\", the code wants \"list\""));
}

TEST(LayoutCheck, ReadsSkinsLayersAndKeys) {
  // The font resource shares the file with the skin but must not count as one.
  EXPECT_EQ(ov::gui::read_skin_names(
                "<MyGUI type=\"Resource\"><Resource type=\"ResourceSkin\" name=\"A\"/>"
                "<Resource type=\"ResourceTrueTypeFont\" name=\"F\"/></MyGUI>"),
            std::set<std::string>{"A"});
  // A layer counts by its name even without a type attribute, as Popup shows.
  EXPECT_EQ(ov::gui::read_layer_names("<MyGUI type=\"Layer\"><Layer type=\"OverlappedLayer\" "
                                      "name=\"Back\"/><Layer name=\"Popup\"/></MyGUI>"),
            (std::set<std::string>{"Back", "Popup"}));
  // N has no text element, so it is no usable key and a layout asking for it would be reported.
  EXPECT_EQ(ov::gui::read_language_keys("<language><translation id=\"K\"><text>t</text>"
                                        "</translation><translation id=\"N\"/></language>"),
            std::set<std::string>{"K"});
}

}  // namespace
