/*
 * Builds and destroys three MyGUI widgets on demand: a full-window background image and two
 * centred text boxes. Showing always goes through hiding first, so at most one set exists at a
 * time, and the three pointers are null while nothing is shown. The widgets take no mouse focus,
 * so they do not catch clicks.
 */
#include "gui/PlaceholderScreen.h"

#include "gui/GuiSystem.h"
#include "gui/MenuInput.h"

#include <qapf/Utf.h>

#include <MyGUI.h>

namespace ov {
namespace gui {

namespace {

// A conversion that throws a standard exception gives an empty caption instead of letting the
// error out into the caller.
MyGUI::UString to_ustring(const std::wstring& text) {
  try {
    return MyGUI::UString(qapf::utf16_to_utf8(text));
  } catch (const std::exception&) {
    return MyGUI::UString();
  }
}

MyGUI::TextBox* make_text(const char* skin, int y, int height, const std::wstring& text,
                          const char* name) {
  auto* box = MyGUI::Gui::getInstance().createWidget<MyGUI::TextBox>(
      skin, MyGUI::IntCoord(112, y, 800, height), MyGUI::Align::Default, GuiSystem::SCREEN_LAYER,
      name);
  box->setTextAlign(MyGUI::Align::Center);
  box->setTextColour(MyGUI::Colour::White);
  box->setCaption(to_ustring(text));
  box->setNeedMouseFocus(false);
  box->setNeedKeyFocus(false);
  return box;
}

}  // namespace

PlaceholderScreen::~PlaceholderScreen() {
  hide();
}

void PlaceholderScreen::show(GuiSystem& gui, const std::wstring& title, const std::wstring& line) {
  // Comes before the started check, so a call while the GUI is not running still drops the old
  // widgets.
  hide();
  if (!gui.is_started()) return;
  background_ = MyGUI::Gui::getInstance().createWidgetReal<MyGUI::ImageBox>(
      "StaticImage", MyGUI::FloatCoord(0, 0, 1, 1), MyGUI::Align::Stretch, "Back",
      "placeholder_background");
  background_->setImageTexture(background_for_window(gui.get_view_width(), gui.get_view_height()));
  background_->setNeedMouseFocus(false);
  title_ = make_text("VovuvozaCaptionText", 330, 48, title, "placeholder_title");
  line_ = make_text("StaticText", 384, 40, line, "placeholder_line");
  line_->setFontName("VovuvozaText");
}

void PlaceholderScreen::hide() {
  // Without a Gui instance nothing can be destroyed and the pointers are only cleared, so the
  // destructor may also run after MyGUI is gone.
  if (MyGUI::Gui* gui = MyGUI::Gui::getInstancePtr()) {
    for (MyGUI::Widget* widget :
         {static_cast<MyGUI::Widget*>(line_), static_cast<MyGUI::Widget*>(title_),
          static_cast<MyGUI::Widget*>(background_)})
      if (widget) gui->destroyWidget(widget);
  }
  background_ = nullptr;
  title_ = nullptr;
  line_ = nullptr;
}

}  // namespace gui
}  // namespace ov
