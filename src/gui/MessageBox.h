#pragma once
// The application's message box: one modal window on the layer "Popup"
// (skin "VovuvozaMessage", named "errormsg") with a caption, a wrapped text
// and a row of buttons. MyGUI 3.4 has no message box; this is ours.
//
// - Only one box exists: opening one closes the one before (its answer is
//   dropped) and destroys its widgets.
// - The box is shown whatever state is on top, also one without a layout,
//   and its text is always logged.
// - A box belongs to the state that was on top when it opened. When another
//   state comes on top (on_top_state_changed), the box is closed without an
//   answer, so no stale modal box blocks the screens after it.
// - Keys do not reach the box: the states ask it to close (close_request)
//   when the confirm key or the pad's "continue" is released.
#include <functional>
#include <string>
#include <vector>

namespace MyGUI {
class Widget;
}

namespace ov {
class LocalisationManager;
namespace gui {

// Button styles and answers (bit values; style 6 is yes and no).
enum eMessageButton { MB_OK = 1, MB_YES = 2, MB_NO = 4, MB_CANCEL = 8 };

class MessageBox {
 public:
  // The answer: the value of the pressed button (MB_OK, MB_YES, ...).
  using tResultHandler = std::function<void(int button)>;

  MessageBox() = default;
  ~MessageBox();
  MessageBox(const MessageBox&) = delete;
  MessageBox& operator=(const MessageBox&) = delete;

  void set_localisation(const LocalisationManager* localisation) { localisation_ = localisation; }

  // Opens the box. An empty caption becomes the text of "MSG_BOX_INFO";
  // style is a set of eMessageButton bits (none: OK). owner is the state on
  // top (any token; null for none). With ignore_next_close the first
  // close_request is swallowed (a box opened while the confirm key is still
  // held survives its release). False, and only logged, when the GUI is not
  // running.
  bool show(const std::wstring& text, int style, const std::wstring& caption,
            bool ignore_next_close, const void* owner, tResultHandler on_result);
  bool is_open() const { return root_ != nullptr; }

  // The confirm key's close: answers MB_OK unless the ignore flag was set;
  // clears the flag in every case.
  void close_request();
  // As a click on the button with this value (ignored if the box has none).
  void press(int button);
  // Closes a box whose owner is no longer on top, without an answer.
  void on_top_state_changed(const void* top);
  // Closes without an answer and destroys the widgets.
  void destroy();

  // What the box shows, for the GUI dump and tests.
  const std::wstring& get_text() const { return text_; }
  const std::wstring& get_caption() const { return caption_; }
  std::vector<int> get_buttons() const;
  const void* get_owner() const { return owner_; }
  MyGUI::Widget* get_root() const { return root_; }

 private:
  struct tButton {
    MyGUI::Widget* widget;
    int value;
  };
  std::wstring text_for(const char* key, const wchar_t* fallback) const;
  void build(int style);
  void finish(int button);
  void on_button_click(MyGUI::Widget* sender);

  const LocalisationManager* localisation_ = nullptr;
  MyGUI::Widget* root_ = nullptr;
  std::vector<tButton> buttons_;
  std::wstring text_;
  std::wstring caption_;
  const void* owner_ = nullptr;
  bool ignore_next_close_ = false;
  tResultHandler on_result_;
};

}  // namespace gui
}  // namespace ov
