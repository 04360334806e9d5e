// The message box: answers, the ignore-next-close flag, one box at a time,
// no stale modal box after its screen left, the dump of what it shows.
#include "GuiTestSupport.h"
#include "gui/GuiWidgets.h"
#include "gui/Localisation.h"
#include "gui/MessageBox.h"

#include <MyGUI.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using ov::gui::MB_NO;
using ov::gui::MB_OK;
using ov::gui::MB_YES;
using ov::gui::MessageBox;

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    localisation_.load_language_file(vtest::stage_dir() + "/data/lang/de.xml");
    vtest::gui_system().set_localisation(&localisation_);
  }
  void TearDown() override {
    box().destroy();
    vtest::gui_system().set_localisation(nullptr);
    vtest::render_gui_frame();
  }
  MessageBox& box() { return vtest::gui_system().get_message_box(); }
  // Opens a box whose answers go to answers_.
  void open(int style, bool ignore_next_close, const void* owner) {
    ASSERT_TRUE(box().show(L"Die Verbindung zum Controller ist getrennt.", style, L"",
                           ignore_next_close, owner, [this](int b) { answers_.push_back(b); }));
  }
  // The caption of a widget of the box.
  std::string caption(const std::string& name) {
    MyGUI::Widget* w = MyGUI::Gui::getInstance().findWidgetT(name, false);
    return w ? w->castType<MyGUI::TextBox>()->getCaption().asUTF8() : "<none>";
  }

  ov::LocalisationManager localisation_;
  std::vector<int> answers_;
  const int screen_a_ = 0, screen_b_ = 0;
};

TEST_F(MessageBoxTest, YesNoBoxAnswersTheClickedButton) {
  open(MB_YES | MB_NO, false, &screen_a_);
  ASSERT_TRUE(box().is_open());
  EXPECT_TRUE(MyGUI::InputManager::getInstance().isModalAny());
  // Localised caption (empty caption -> MSG_BOX_INFO) and buttons.
  EXPECT_EQ(caption("errormsg_caption"), "Hinweis");
  EXPECT_EQ(caption("errormsg_button0"), "Ja");
  EXPECT_EQ(caption("errormsg_button1"), "Nein");
  EXPECT_EQ(box().get_buttons(), (std::vector<int>{MB_YES, MB_NO}));

  // A click through MyGUI on "Nein", at its place in the window.
  vtest::render_gui_frame();
  MyGUI::Widget* no = MyGUI::Gui::getInstance().findWidgetT("errormsg_button1");
  const MyGUI::IntCoord c = no->getAbsoluteCoord();
  const ov::gui::tLayerScale s = vtest::gui_system().get_layer_scale();
  const int x = int(s.to_window_x(float(c.left + c.width / 2)));
  const int y = int(s.to_window_y(float(c.top + c.height / 2)));
  vtest::gui_system().inject_mouse_move(x, y);
  vtest::gui_system().inject_mouse_button(x, y, 0, true);
  vtest::gui_system().inject_mouse_button(x, y, 0, false);
  EXPECT_EQ(answers_, std::vector<int>{MB_NO});
  EXPECT_FALSE(box().is_open());
  EXPECT_FALSE(MyGUI::InputManager::getInstance().isModalAny());
}

TEST_F(MessageBoxTest, CloseRequestsAnswerOkUnlessTheFirstIsSwallowed) {
  open(MB_YES | MB_NO, true, &screen_a_);
  box().close_request();  // the release of the key that opened it
  EXPECT_TRUE(box().is_open());
  EXPECT_TRUE(answers_.empty());
  box().close_request();
  EXPECT_FALSE(box().is_open());
  EXPECT_EQ(answers_, std::vector<int>{MB_OK});

  open(MB_OK, false, &screen_a_);
  box().close_request();
  EXPECT_EQ(answers_, (std::vector<int>{MB_OK, MB_OK}));
  box().close_request();  // nothing open: nothing happens
  EXPECT_EQ(answers_.size(), 2u);
}

TEST_F(MessageBoxTest, ANewBoxReplacesTheOpenOneWithoutItsAnswer) {
  open(MB_OK, false, &screen_a_);
  MyGUI::Widget* first = box().get_root();
  open(MB_YES | MB_NO, false, &screen_a_);
  EXPECT_NE(box().get_root(), first);
  vtest::render_gui_frame();
  int boxes = 0;
  MyGUI::EnumeratorWidgetPtr roots = MyGUI::Gui::getInstance().getEnumerator();
  while (roots.next()) boxes += roots.current()->getName() == "errormsg" ? 1 : 0;
  EXPECT_EQ(boxes, 1);
  box().press(MB_YES);
  EXPECT_EQ(answers_, std::vector<int>{MB_YES});
}

TEST_F(MessageBoxTest, ABoxGoesWithItsScreenAndBlocksNothingAfter) {
  open(MB_YES | MB_NO, false, &screen_a_);
  box().on_top_state_changed(&screen_a_);  // its own screen still on top
  EXPECT_TRUE(box().is_open());
  box().on_top_state_changed(&screen_b_);  // another screen came on top
  EXPECT_FALSE(box().is_open());
  EXPECT_TRUE(answers_.empty());
  EXPECT_FALSE(MyGUI::InputManager::getInstance().isModalAny());

  // The next screen's button takes clicks.
  MyGUI::Button* button = MyGUI::Gui::getInstance().createWidget<MyGUI::Button>(
      "VovuvozaButton", MyGUI::IntCoord(400, 300, 200, 60), MyGUI::Align::Default, "RTT_Test",
      "next_screen_button");
  int clicks = 0;
  struct tCounter {
    int* count;
    void on_click(MyGUI::Widget*) { ++*count; }
  } counter{&clicks};
  button->eventMouseButtonClick += MyGUI::newDelegate(&counter, &tCounter::on_click);
  vtest::render_gui_frame();
  vtest::gui_system().inject_mouse_move(500, 330);
  vtest::gui_system().inject_mouse_button(500, 330, 0, true);
  vtest::gui_system().inject_mouse_button(500, 330, 0, false);
  EXPECT_EQ(clicks, 1);
  MyGUI::Gui::getInstance().destroyWidget(button);
}

TEST_F(MessageBoxTest, IsShownOverAStateWithoutGuiAndDumped) {
  open(MB_OK, false, nullptr);  // e.g. a sandbox without layout on top
  ASSERT_TRUE(box().is_open());
  EXPECT_TRUE(box().get_root()->getInheritedVisible());
  ov::gui::tGuiDumpState state;
  state.top_state = "SoundTestState";
  state.stack = {"SoundTestState"};
  state.option_values["MasterVolume"] = "0.8";
  const std::string json = ov::gui::gui_dump_json(state, &box());
  EXPECT_NE(json.find("\"top_state\": \"SoundTestState\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"open\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"buttons\": [1]"), std::string::npos) << json;
  EXPECT_NE(json.find("\"MasterVolume\": \"0.8\""), std::string::npos) << json;
  EXPECT_NE(json.find("{\"name\": \"errormsg_caption\", \"type\": \"TextBox\", \"layer\": "
                      "\"Popup\", \"caption\": \"Hinweis\"}"),
            std::string::npos)
      << json;
  // Written through a temporary file.
  const std::string path = std::string(std::getenv("TEST_TMPDIR")) + "/gui.json";
  ASSERT_TRUE(ov::gui::write_gui_dump(path, state, &box()));
  EXPECT_EQ(vtest::read_file(path), ov::gui::gui_dump_json(state, &box()));
  EXPECT_FALSE(ov::gui::write_gui_dump("/nonexistent-folder/gui.json", state, &box()));
}

// The history's line of a dump: its layout gone, the texts as they were
// (their own line breaks are escaped, their spaces kept).
TEST(GuiDumpHistory, KeepsEachDumpOnOneLine) {
  const std::string dump =
      "{\n  \"top_state\": \"MainMenu\",\n  \"captions\": [\n    {\"name\": "
      "\"a  b\", \"caption\": \"one\\n  two\"}\n  ]\n}\n";
  EXPECT_EQ(ov::gui::gui_dump_line(dump),
            "{\"top_state\": \"MainMenu\",\"captions\": [{\"name\": \"a  b\", \"caption\": "
            "\"one\\n  two\"}]}");
  EXPECT_EQ(ov::gui::gui_dump_history_path("/tmp/gui.json"), "/tmp/gui.json.history.jsonl");
}

TEST_F(MessageBoxTest, LongTextsWrapInsideTheBox) {
  std::wstring text;
  for (int i = 0; i < 12; ++i) text += L"Ein langer Satz über Größe, Übung und Maß. ";
  ASSERT_TRUE(box().show(text, MB_YES | MB_NO, L"Überschrift", false, nullptr, nullptr));
  vtest::render_gui_frame();
  MyGUI::Widget* body = MyGUI::Gui::getInstance().findWidgetT("errormsg_text");
  const MyGUI::IntCoord root = box().get_root()->getAbsoluteCoord();
  const MyGUI::IntCoord b = body->getAbsoluteCoord();
  EXPECT_GT(b.height, 3 * 19);  // several lines
  EXPECT_LE(b.right(), root.right());
  EXPECT_LE(b.bottom(), root.bottom());
  // The box stays inside the 1024 x 768 design area, centred.
  EXPECT_GE(root.top, 0);
  EXPECT_LE(root.bottom(), 768);
  EXPECT_EQ(root.left, (1024 - root.width) / 2);

  // Pictures to look at, when asked for.
  if (const char* dir = std::getenv("VELMORA_GUI_SHOTS")) {
    for (const auto& [w, h] : {std::pair{1024u, 768u}, std::pair{1280u, 720u}}) {
      vtest::resize_gui_window(w, h);
      vtest::save_gui_screenshot(std::string(dir) + "/message_box_" + std::to_string(w) + "x" +
                                 std::to_string(h) + ".png");
    }
    vtest::resize_gui_window(1024, 768);
  }
}

}  // namespace
