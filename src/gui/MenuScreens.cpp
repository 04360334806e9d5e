/*
 * Runs four screens built on MyGUI layouts: the splash sequence, the main menu, the scrolling
 * credits and the controls picture. Each looks up its widgets on activation and works on without
 * those the layout lacks. The splash changes to the main menu, which pushes further screens on top
 * of itself, while the credits and the controls picture pop themselves when closed. Effects on the
 * application, such as music or quitting, go through menu_host_, which may be null.
 */
#include "gui/MenuScreens.h"

#include "gui/Localisation.h"

#include <MyGUI.h>
#include <qapf/BasicApplication.h>
#include <qapf/LogStream.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace ov {

namespace {

// Does nothing while MyGUI's pointer manager does not exist, so states may call it whether or not
// the GUI is up.
void show_pointer(bool on) {
  if (MyGUI::PointerManager::getInstancePtr()) MyGUI::PointerManager::getInstance().setVisible(on);
}

MyGUI::UString utf8(const std::string& text) {
  return MyGUI::UString(text);
}

}  // namespace

// ---------------------------------------------------------------- splash

void tPulse::update(float dt) {
  phase += speed * dt;
  const float pi = 3.14159265358979f;
  // The sine starts at its lowest point: phase 0 gives base, phase 1 gives base + amplitude and
  // phase 2 is back at base, so one full swing takes 2 / speed seconds.
  value = (std::sin(phase * pi - pi / 2.0f) * 0.5f + 0.5f) * amplitude + base;
}

AppSplashScreens::AppSplashScreens() : AppGuiBaseState("SplashScreens", "splash.layout", false) {
  pulse_.update(0.0f);
}

// Null for an index out of range, which covers every index while the screen is inactive, because
// logos_ is filled on activation and emptied on deactivation.
MyGUI::Widget* AppSplashScreens::get_logo(int i) const {
  return i >= 0 && i < int(logos_.size()) ? logos_[i].first : nullptr;
}

void AppSplashScreens::on_activate() {
  AppGuiBaseState::on_activate();
  if (menu_host_) menu_host_->stop_all_sounds();
  show_pointer(false);
  press_a_key_ = find_widget("press_a_key");
  logos_.clear();
  // Only logos found in the layout join the sequence. With none at all, on_frame_end goes straight
  // to the pulsing prompt and its switch to the menu music is never reached.
  for (const char* name : {"logo_brevant", "logo_quarnel", "logo_velmora"})
    if (MyGUI::Widget* w = find_widget(name))
      logos_.emplace_back(w, LOGO_SECONDS);
    else
      g_log << "splash.layout lacks " << name << qapf::logging::error;
  current_logo_ = 0;
  logo_timer_ = 2.0f * FADE_TIME + LOGO_SECONDS;
  // A fresh pulse makes a second visit to the splash start at the low point again; the zero step
  // computes value without advancing the phase.
  pulse_ = tPulse();
  pulse_.update(0.0f);
  if (!logos_.empty()) {
    logos_.front().first->setVisible(true);
    logos_.front().first->setAlpha(0.0f);
  }
  if (menu_host_) menu_host_->clear_match_result();
}

void AppSplashScreens::on_deactivate() {
  AppGuiBaseState::on_deactivate();
  logos_.clear();
  press_a_key_ = nullptr;
  show_pointer(false);
}

// Plays one logo at a time from a timer that counts down through fade-in, hold and fade-out, then
// pulses the prompt for good. With f = 1 and d = 2 the timer starts at 4: at 3.5, e is 0.5 and
// alpha 0.5; from 3 down to 1 alpha is 1; at 0.25 alpha is 0.25. The last logo has no fade-out, so
// it stays on screen at full alpha behind the rest of the sequence.
void AppSplashScreens::on_frame_end(float dt) {
  const float f = FADE_TIME;
  const int n = int(logos_.size());
  logo_timer_ -= dt;
  const float t = logo_timer_;
  if (current_logo_ >= n) {
    pulse_.update(dt);
    if (press_a_key_) press_a_key_->setAlpha(pulse_.value);
    return;
  }
  const float d = logos_[current_logo_].second;
  const bool last = current_logo_ == n - 1;
  const float e = t - (f + d);
  float alpha = 1.0f;
  if (e > 0.0f)
    alpha = 1.0f - e / f;
  else if (t < f && !last)
    alpha = t / f;
  // The clamp matters on the frame in which the timer passes zero, where t / f is negative.
  logos_[current_logo_].first->setAlpha(std::max(0.0f, std::min(1.0f, alpha)));
  if (t < 0.0f) {
    if (!last) logos_[current_logo_].first->setVisible(false);
    ++current_logo_;
    if (current_logo_ < n) {
      // The next logo gets its full time; whatever the finished one overran is dropped, so a long
      // frame ends at most one logo.
      logo_timer_ = logos_[current_logo_].second + 2.0f * f;
      logos_[current_logo_].first->setVisible(true);
      logos_[current_logo_].first->setAlpha(0.0f);
    }
    // Reached only on the frame in which a logo ends, so the menu music is requested once, when
    // the first logo is over.
    if (current_logo_ == 1 && menu_host_) menu_host_->set_music_mode(0);
  }
}

// While logos run, a press only shortens the current one's hold; once all are done, it leads to
// the main menu. Every press also offers its device for the menu.
void AppSplashScreens::on_continue(const qInput::InputDevice* device) {
  if (menu_host_) menu_host_->offer_menu_device(device);
  if (current_logo_ < int(logos_.size())) {
    const float d = logos_[current_logo_].second;
    // Jumps to the start of the fade-out. Presses during either fade change nothing, so the alpha
    // never leaps.
    if (logo_timer_ > FADE_TIME && logo_timer_ < FADE_TIME + d) logo_timer_ = FADE_TIME;
    return;
  }
  if (qapf::BasicApplication* app = get_application()) app->change_state("MainMenu");
}

// ---------------------------------------------------------------- main menu

namespace {

// One row of the menu: the widget's name in the layout and the state to push. The table's order is
// the row order.
struct tMainEntry {
  const char* button;
  const char* state;
};

const tMainEntry MAIN_ENTRIES[] = {
    {"startgame", "FastGameOptions"}, {"starttournament", "AppTournamentLoad"},
    {"sevenmeter", "SevenmeterMenu"}, {"options", "AppOptions"},
    {"credits", "AppCredits"},        {"exit", ""}};

}  // namespace

AppMainMenu::AppMainMenu() : SimpleMenuControl("startmenu.layout", "MainMenu", true) {}

// Null means the button is no menu entry, which differs from an entry whose target has no
// characters: click_selected ignores the first and quits on the second.
const char* AppMainMenu::target_of(const std::string& button) {
  for (const tMainEntry& e : MAIN_ENTRIES)
    if (button == e.button) return e.state;
  return nullptr;
}

void AppMainMenu::on_activate() {
  SimpleMenuControl::on_activate();
  if (menu_host_) menu_host_->set_music_mode(0);
  set_row_count(int(std::size(MAIN_ENTRIES)));
  int row = 0;
  for (const tMainEntry& e : MAIN_ENTRIES) {
    MyGUI::Widget* w = find_widget(e.button);
    // The row advances even when the layout lacks the button, so the other entries keep their row
    // numbers.
    add_button(row++, 0, w ? w->castType<MyGUI::Button>(false) : nullptr);
  }
  show_pointer(true);
  update_selection();
  if (menu_host_) menu_host_->clear_match_result();
}

void AppMainMenu::on_deactivate() {
  SimpleMenuControl::on_deactivate();
  show_pointer(false);
}

void AppMainMenu::on_pause() {
  SimpleMenuControl::on_pause();
  update_selection();
  show_pointer(false);
}

// Undoes on_pause, which hid the pointer when another screen was pushed over the menu.
void AppMainMenu::on_resume() {
  SimpleMenuControl::on_resume();
  show_pointer(true);
  update_selection();
}

void AppMainMenu::on_cancel(const qInput::InputDevice* /*device*/) {
  if (menu_host_) menu_host_->quit_application();
}

void AppMainMenu::click_selected(MyGUI::Widget* widget) {
  SimpleMenuControl::click_selected(widget);
  if (!widget) return;
  const char* target = target_of(widget->getName());
  if (!target) return;
  if (!*target) {
    if (menu_host_) menu_host_->quit_application();
    return;
  }
  qapf::BasicApplication* app = get_application();
  // Checking first turns an unregistered screen into a log warning instead of a push of an unknown
  // state.
  if (app && app->has_state(target))
    app->push_state(target);
  else
    g_log << "The main menu's entry " << widget->getName() << " has no screen " << target
          << qapf::logging::warn;
}

// Shows the localised help text of the selected button. The button carries the text's key in its
// user string "info_data"; no button, no key or no localisation clears the line, so no stale help
// remains.
void AppMainMenu::on_selected(MyGUI::Button* button) {
  MyGUI::TextBox* info = get_info_text();
  const LocalisationManager* texts = get_gui_host() ? get_gui_host()->get_localisation() : nullptr;
  if (!info) return;
  const std::string key = button ? button->getUserString("info_data") : std::string();
  if (key.empty() || !texts)
    info->setCaption("");
  else
    info->setCaption(MyGUI::UString(texts->get_text(key)));
}

// ---------------------------------------------------------------- credits

AppCredits::AppCredits(const std::string& credits_path)
    : AppGuiBaseState("AppCredits", "credits.layout", true), path_(credits_path) {}

// Builds the whole credits text as one tall container, one child per line, and leaves only the
// moving of that container to update. The running y is both the next child's top and, at the end,
// the content's height.
void AppCredits::on_activate() {
  AppGuiBaseState::on_activate();
  // Needed for a second visit: with closing_ still true from the last one, close would return at
  // once.
  closing_ = false;
  elapsed_ = 0.0f;
  container_ = nullptr;
  if (get_layout_widgets().empty()) return;
  MyGUI::Widget* root = get_layout_widgets().back();
  MyGUI::TextBox* templates[3] = {nullptr, nullptr, nullptr};
  const char* names[3] = {"credits_small", "credits_big", "credits_biggest"};
  for (int i = 0; i < 3; ++i) {
    if (MyGUI::Widget* w = find_widget(names[i])) {
      templates[i] = w->castType<MyGUI::TextBox>(false);
      // The three samples only lend their font, colour, alignment and height to the generated
      // lines, so they are hidden themselves.
      w->setVisible(false);
    }
  }
  if (MyGUI::Widget* back = find_widget("backtomenu")) {
    // The back button's own look, over the layout's button; it lies on top,
    // so it takes the clicks and goes back as well.
    MyGUI::Button* look = get_layout_widgets().front()->createWidget<MyGUI::Button>(
        "ButtonVovuvozaBack", back->getCoord(), back->getAlign(), "backtomenu1");
    if (auto* text = back->castType<MyGUI::TextBox>(false)) look->setCaption(text->getCaption());
    look->eventMouseButtonClick += MyGUI::newDelegate(this, &AppCredits::on_back_click);
    back->setVisible(true);
    back->eventMouseButtonClick += MyGUI::newDelegate(this, &AppCredits::on_back_click);
  }
  container_ = root->createWidget<MyGUI::TextBox>("StaticText", MyGUI::IntCoord(88, 0, 848, 10),
                                                  MyGUI::Align::Default, "credits_back");
  // Mouse input passes through the scrolling text to the widgets beneath; the lines and pictures
  // below do the same.
  container_->setNeedMouseFocus(false);

  // Binary mode hands parse_credits the file's bytes without line-end translation. A file that
  // cannot be opened leaves the list empty, and the screen still scrolls and closes.
  std::ifstream file(path_, std::ios::binary);
  std::vector<gui::tCreditsLine> lines;
  if (file) {
    std::ostringstream text;
    text << file.rdbuf();
    lines = gui::parse_credits(text.str());
  } else {
    g_log << "No credits file " << path_ << qapf::logging::warn;
  }
  // Without its sample a line counts as 30 units high, so the layout still advances.
  auto height_of = [&](int t) { return templates[t] ? templates[t]->getHeight() : 30; };
  int y = 0;
  int index = 0;
  const int width = container_->getWidth();
  for (const gui::tCreditsLine& line : lines) {
    ++index;
    int t = -1;
    switch (line.kind) {
      case gui::CREDITS_BLANK:
        y += height_of(0);
        continue;
      case gui::CREDITS_PICTURE: {
        // Centres the picture: in a width of 848, one 400 wide starts at x 224. The image
        // coordinates set below select the part of the texture to show.
        auto* image = container_->createWidget<MyGUI::ImageBox>(
            "StaticImage", MyGUI::IntCoord((width - line.width) / 2, y, line.width, line.height),
            MyGUI::Align::Default, "image" + std::to_string(y));
        image->setImageTexture(line.text);
        image->setImageCoord(
            MyGUI::IntCoord(line.tex_left, line.tex_top, line.tex_width, line.tex_height));
        image->setNeedMouseFocus(false);
        y += line.height;
        continue;
      }
      case gui::CREDITS_BIGGEST:
        t = 2;
        break;
      case gui::CREDITS_BIG:
        t = 1;
        break;
      default:
        t = 0;
        break;
    }
    const int h = height_of(t);
    // Names are the text, made unique by the line's number.
    auto* label = container_->createWidget<MyGUI::TextBox>(
        "StaticText", MyGUI::IntCoord(0, y, width, h), MyGUI::Align::Default,
        "credits_line" + std::to_string(index));
    if (const MyGUI::TextBox* tmpl = templates[t]) {
      label->setTextColour(tmpl->getTextColour());
      label->setFontName(tmpl->getFontName());
      label->setFontHeight(tmpl->getFontHeight());
      label->setTextAlign(tmpl->getTextAlign());
    }
    label->setCaption(utf8(line.text));
    label->setNeedMouseFocus(false);
    y += h;
  }
  // The container was created only 10 high; it must have its final height before duration_ is
  // computed from it.
  container_->setSize(width, 10 + y);
  if (MyGUI::Widget* w = find_widget("versioninfo")) {
    const std::string version = menu_host_ ? menu_host_->version_text() : std::string();
    if (MyGUI::TextBox* tb = w->castType<MyGUI::TextBox>(false)) tb->setCaption("Build " + version);
  }
  show_pointer(true);
  container_->setPosition(container_->getLeft(), int(START_Y));
  // The time until the container's lower edge reaches the top: with a height of 1000, a START_Y of
  // 700 and a SPEED of 50 it would be 34 seconds.
  duration_ = (float(container_->getHeight()) + START_Y) / SPEED;
}

void AppCredits::on_deactivate() {
  container_ = nullptr;  // goes with the layout's root
  AppGuiBaseState::on_deactivate();
}

void AppCredits::update(float dt) {
  AppGuiBaseState::update(dt);
  if (duration_ > elapsed_) {
    elapsed_ += dt;
    // The position is computed from the total elapsed time rather than moved step by step, so
    // rounding to whole units does not add up.
    if (container_)
      container_->setPosition(container_->getLeft(), int(std::lround(START_Y - SPEED * elapsed_)));
  } else {
    close();
  }
}

// Shared by the buttons, the devices and the end of the scroll. It pops only while this state is
// the current one, so it cannot remove another screen, and closing_ stays false when the pop
// fails, so update tries again on the next frame.
void AppCredits::close() {
  if (closing_) return;
  qapf::BasicApplication* app = get_application();
  if (app && app->get_current_state() == this) closing_ = app->pop_state();
}

void AppCredits::on_continue(const qInput::InputDevice*) {
  close();
}
void AppCredits::on_cancel(const qInput::InputDevice*) {
  close();
}
void AppCredits::on_back_click(MyGUI::Widget*) {
  close();
}

// ---------------------------------------------------------------- controls picture

AppControllerScreen::AppControllerScreen()
    : AppGuiBaseState("AppControllerScreen", "afterloading.layout", false) {}

void AppControllerScreen::on_activate() {
  AppGuiBaseState::on_activate();
  if (MyGUI::Widget* info = find_widget("loading_info")) info->setVisible(false);
  // The shared outer layout is filled with the picture for the seven-metre game or the normal
  // match, so seven_meter_ has to be set before activation.
  if (MyGUI::Widget* parent = find_widget("parent_widget"))
    load_layout_into(seven_meter_ ? "7m_control_image.layout" : "match_control_image.layout",
                     parent);
  if (MyGUI::Widget* back = find_widget("backtomenu"))
    back->eventMouseButtonClick += MyGUI::newDelegate(this, &AppControllerScreen::on_back_click);
  show_pointer(true);
}

void AppControllerScreen::on_deactivate() {
  show_pointer(false);
  AppGuiBaseState::on_deactivate();
}

// The check for the current state keeps a late click or key from popping whatever screen is then
// on top.
void AppControllerScreen::close() {
  qapf::BasicApplication* app = get_application();
  if (app && app->get_current_state() == this) app->pop_state();
}

void AppControllerScreen::on_continue(const qInput::InputDevice*) {
  close();
}
void AppControllerScreen::on_cancel(const qInput::InputDevice*) {
  close();
}
void AppControllerScreen::on_back_click(MyGUI::Widget*) {
  close();
}

}  // namespace ov
