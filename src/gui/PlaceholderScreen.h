#pragma once
// What the GUI shows over a state whose screen is not built yet: the menu
// background for the window's shape, the state's name and one line below
// it, on the scaled screen layer. Shown and hidden by the application when
// such a state comes on top or leaves it.
#include <string>

namespace MyGUI {
class ImageBox;
class TextBox;
}  // namespace MyGUI

namespace ov {
namespace gui {

class GuiSystem;

class PlaceholderScreen {
 public:
  PlaceholderScreen() = default;
  ~PlaceholderScreen();  // hides
  PlaceholderScreen(const PlaceholderScreen&) = delete;
  PlaceholderScreen& operator=(const PlaceholderScreen&) = delete;

  // Replaces what it showed; nothing when the GUI is not running.
  void show(GuiSystem& gui, const std::wstring& title, const std::wstring& line);
  // Destroys its widgets (while MyGUI still runs).
  void hide();
  bool is_shown() const { return title_ != nullptr; }

 private:
  MyGUI::ImageBox* background_ = nullptr;
  MyGUI::TextBox* title_ = nullptr;
  MyGUI::TextBox* line_ = nullptr;
};

}  // namespace gui
}  // namespace ov
