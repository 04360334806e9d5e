/*
 * Builds a modal message window from MyGUI widgets and hands the user's answer to one callback.
 * show stores the text, owner and handler, then build lays out the widgets from top to bottom and
 * makes the window modal. A click, press or close_request ends in finish, which tears the box down
 * before it calls the handler. Replacing the box or a change of the top state goes straight to
 * destroy, so no handler runs. A non-null root_ is what marks the box as open.
 */
#include "gui/MessageBox.h"

#include "gui/LayerScale.h"
#include "gui/Localisation.h"
#include "gui/TextKeys.h"

#include <MyGUI.h>
#include <qapf/LogStream.h>
#include <qapf/Utf.h>

#include <algorithm>

namespace ov {
namespace gui {

namespace {

// Design units (the popup layer is scaled like the screens).
constexpr int BOX_WIDTH = 640;
constexpr int PADDING = 28;
constexpr int CAPTION_HEIGHT = 44;
constexpr int BUTTON_WIDTH = 170;
constexpr int BUTTON_HEIGHT = 48;
constexpr int BUTTON_GAP = 24;
constexpr int MIN_TEXT_HEIGHT = 24;
constexpr int MAX_TEXT_HEIGHT = 460;

// A text that cannot be converted becomes "?", so a bad string never stops the log line or the
// box.
std::string utf8(const std::wstring& text) {
  try {
    return qapf::utf16_to_utf8(text);
  } catch (const std::exception&) {
    return "?";
  }
}

}  // namespace

MessageBox::~MessageBox() {
  destroy();
}

std::wstring MessageBox::text_for(const char* key, const wchar_t* fallback) const {
  if (localisation_ && localisation_->has_text(key)) return localisation_->get_text(key);
  return fallback;
}

bool MessageBox::show(const std::wstring& text, int style, const std::wstring& caption,
                      bool ignore_next_close, const void* owner, tResultHandler on_result) {
  const std::wstring shown_caption = caption.empty() ? text_for(TK_MSG_BOX_INFO, L"Note") : caption;
  ov::g_log << "Message: " << utf8(shown_caption) << ": " << utf8(text) << qapf::logging::info;
  if (!MyGUI::Gui::getInstancePtr()) {
    ov::g_log << "The message could not be shown: the GUI is not running" << qapf::logging::error;
    return false;
  }
  // The old box must go before the new fields are stored, because destroy clears on_result_ and
  // owner_.
  if (root_) {
    ov::g_log << "A new message replaces the open one, whose answer is dropped"
              << qapf::logging::warn;
    destroy();
  }
  text_ = text;
  caption_ = shown_caption;
  owner_ = owner;
  ignore_next_close_ = ignore_next_close;
  on_result_ = std::move(on_result);
  // build reads text_ and caption_, so it runs after they are set.
  build(style);
  return true;
}

void MessageBox::build(int style) {
  MyGUI::Gui& gui = MyGUI::Gui::getInstance();
  root_ = gui.createWidget<MyGUI::Widget>("VovuvozaMessage", MyGUI::IntCoord(0, 0, 100, 100),
                                          MyGUI::Align::Default, "Popup", "errormsg");

  const int inner_width = BOX_WIDTH - 2 * PADDING;
  auto* caption = root_->createWidget<MyGUI::TextBox>(
      "VovuvozaCaptionText", MyGUI::IntCoord(PADDING, 14, inner_width, CAPTION_HEIGHT - 8),
      MyGUI::Align::Default, "errormsg_caption");
  caption->setCaption(MyGUI::UString(utf8(caption_)));
  caption->setNeedMouseFocus(false);

  auto* body = root_->createWidget<MyGUI::TextBox>(
      "VovuvozaWrapText", MyGUI::IntCoord(PADDING, CAPTION_HEIGHT + 16, inner_width, 100),
      MyGUI::Align::Default, "errormsg_text");
  if (MyGUI::ISubWidgetText* sub = body->getSubWidgetText()) sub->setWordWrap(true);
  body->setCaption(MyGUI::UString(utf8(text_)));
  body->setNeedMouseFocus(false);
  // The height is measured after word wrap, width and caption are set, since each of them changes
  // the line count. It is then held between 24 and 460: a measured 10 gives 24, 900 gives 460.
  const int text_height =
      std::min(MAX_TEXT_HEIGHT, std::max(MIN_TEXT_HEIGHT, body->getTextSize().height));
  body->setSize(inner_width, text_height);

  std::vector<std::pair<int, std::wstring>> labels;
  if (style & MB_OK) labels.emplace_back(MB_OK, text_for(TK_MSG_OK, L"OK"));
  if (style & MB_YES) labels.emplace_back(MB_YES, text_for(TK_MSG_YES, L"Yes"));
  if (style & MB_NO) labels.emplace_back(MB_NO, text_for(TK_MSG_NO, L"No"));
  if (style & MB_CANCEL) labels.emplace_back(MB_CANCEL, text_for(TK_MSG_CANCEL, L"Cancel"));
  // A style without a known bit still gets an OK button, so the modal window can be answered.
  if (labels.empty()) labels.emplace_back(MB_OK, text_for(TK_MSG_OK, L"OK"));

  const int row_y = CAPTION_HEIGHT + 16 + text_height + PADDING;
  const int count = static_cast<int>(labels.size());
  // Two buttons take 2 * 170 + 24 = 364 units, so the first starts at (640 - 364) / 2 = 138 and
  // the second at 332.
  const int row_width = count * BUTTON_WIDTH + (count - 1) * BUTTON_GAP;
  int x = (BOX_WIDTH - row_width) / 2;
  for (int i = 0; i < count; ++i) {
    auto* button = root_->createWidget<MyGUI::Button>(
        "VovuvozaButton", MyGUI::IntCoord(x, row_y, BUTTON_WIDTH, BUTTON_HEIGHT),
        MyGUI::Align::Default, "errormsg_button" + std::to_string(i));
    button->setCaption(MyGUI::UString(utf8(labels[i].second)));
    button->setUserString("result", std::to_string(labels[i].first));
    button->eventMouseButtonClick += MyGUI::newDelegate(this, &MessageBox::on_button_click);
    buttons_.push_back({button, labels[i].first});
    x += BUTTON_WIDTH + BUTTON_GAP;
  }

  // With the smallest text height, 24, the row starts at 44 + 16 + 24 + 28 = 112 and the box is
  // 188 high.
  const int height = row_y + BUTTON_HEIGHT + PADDING;
  root_->setCoord((DESIGN_WIDTH - BOX_WIDTH) / 2, (DESIGN_HEIGHT - height) / 2, BOX_WIDTH, height);
  root_->setVisible(true);
  MyGUI::InputManager::getInstance().addWidgetModal(root_);
}

std::vector<int> MessageBox::get_buttons() const {
  std::vector<int> values;
  for (const tButton& b : buttons_) values.push_back(b.value);
  return values;
}

// The flag is cleared even when no box is open, so it can swallow one request at most.
void MessageBox::close_request() {
  const bool ignore = ignore_next_close_;
  ignore_next_close_ = false;
  if (root_ && !ignore) finish(MB_OK);
}

void MessageBox::press(int button) {
  for (const tButton& b : buttons_)
    if (b.value == button) {
      // finish empties buttons_, the vector this loop walks, so the loop must be left right after
      // it.
      finish(button);
      return;
    }
}

void MessageBox::on_top_state_changed(const void* top) {
  if (!root_ || top == owner_) return;
  ov::g_log << "The message \"" << utf8(text_)
            << "\" was closed unanswered: its screen is no longer on top" << qapf::logging::warn;
  destroy();
}

void MessageBox::on_button_click(MyGUI::Widget* sender) {
  for (const tButton& b : buttons_)
    if (b.widget == sender) {
      finish(b.value);
      return;
    }
}

// The handler is moved out first because destroy clears on_result_. It runs last, when the box is
// already closed, so it may call show again without its new box being destroyed here.
void MessageBox::finish(int button) {
  tResultHandler handler = std::move(on_result_);
  destroy();
  if (handler) handler(button);
}

// May be called at any time, also with no box open. Once the GUI is gone the widget pointer is
// only dropped, not used.
void MessageBox::destroy() {
  on_result_ = nullptr;
  buttons_.clear();
  owner_ = nullptr;
  if (!root_) return;
  MyGUI::Widget* root = root_;
  root_ = nullptr;
  if (MyGUI::Gui::getInstancePtr()) {
    MyGUI::InputManager::getInstance().removeWidgetModal(root);
    MyGUI::Gui::getInstance().destroyWidget(root);
  }
}

}  // namespace gui
}  // namespace ov
