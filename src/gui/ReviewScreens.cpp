/*
 * Drives two screens over a finished or halted stretch of play: the replay player and the
 * statistics sheet. The replay screen turns clicks, keys, slider and stick into calls on its
 * ReplayControl, then each frame advances that clock and hands the resulting back time to the
 * host, which shows the picture. Activation has to open the clock before the bar and slider take
 * their ranges from it. The statistics screen copies a sheet into named widgets once and then
 * waits for a key or button to go on. Both work without a host or with widgets absent from the
 * layout.
 */
#include "gui/ReviewScreens.h"

#include "gui/Localisation.h"

#include <MyGUI.h>
#include <qInput/Gamepad.h>
#include <qInput/Keyboard.h>
#include <qapf/BasicApplication.h>

#include <algorithm>

namespace ov {

namespace {

// Does nothing when MyGUI has no pointer manager, for example without a running GUI.
void set_pointer(bool on) {
  if (MyGUI::PointerManager::getInstancePtr()) MyGUI::PointerManager::getInstance().setVisible(on);
}

// The replay's buttons, one row, in column order.
const char* const REPLAY_BUTTONS[] = {"rewind", "play", "backtobeginning", "fastforward",
                                      "backtomenu"};

}  // namespace

// ---------------------------------------------------------------- replay

AppMatchReplay::AppMatchReplay()
    : SimpleMenuControl("replaymenu.layout", "AppMatchReplay", false) {}

void AppMatchReplay::on_activate() {
  SimpleMenuControl::on_activate();
  // The grid is sized only while it has no rows, so activating the screen again does not add to
  // it.
  if (get_row_count() == 0) {
    set_row_count(1);
    set_column_count(0, int(std::size(REPLAY_BUTTONS)));
  }
  slider_ = nullptr;
  if (MyGUI::Widget* w = find_widget("playslider")) {
    slider_ = w->castType<MyGUI::ScrollBar>(false);
    if (slider_)
      slider_->eventScrollChangePosition +=
          MyGUI::newDelegate(this, &AppMatchReplay::on_slider_moved);
  }
  set_pointer(true);
  int column = 0;
  for (const char* name : REPLAY_BUTTONS) {
    MyGUI::Widget* w = find_widget(name);
    // A button absent from the layout is still added as null, so the later ones keep their
    // columns.
    add_button(0, column++, w ? w->castType<MyGUI::Button>(false) : nullptr);
  }
  // Column 1 is the place of "play" in REPLAY_BUTTONS; reordering that array means changing this
  // index too.
  play_ = button_at(0, 1);
  MyGUI::Widget* bar = find_widget("loadbar");
  loadbar_ = bar ? bar->castType<MyGUI::ProgressBar>(false) : nullptr;
  if (host_) host_->listen_to_messages(this, true);

  const float span = host_ ? host_->get_recorded_time() : 0.0f;
  // Sets the span and a back time of 0, from which the bar and slider values below are read.
  control_.open(span);
  if (host_) {
    // The match itself is halted while the host shows recorded moments; back time 0 is the latest
    // one.
    host_->set_time_scale(1.0f);
    host_->set_game_running(false);
    host_->set_replay_mode(true);
    host_->set_replay_time(0.0f);
  }
  if (loadbar_) {
    loadbar_->setProgressRange(size_t(control_.progress_range()));
    loadbar_->setProgressPosition(size_t(control_.progress_position()));
  }
  if (slider_) {
    // One step per hundredth of a second of the span.
    slider_->setScrollRange(size_t(control_.progress_range()) + 1);
    // The slider counts hundredths back from the latest moment, so it starts at 0. A span of 4.2 s
    // gives 420 steps and a range of 421, because MyGUI positions run from 0 to range - 1 and the
    // oldest moment must be reachable.
    slider_->setScrollPosition(size_t(control_.slider_position()));
  }
  if (host_) host_->resume_sounds();
  // Set to the opposite of the wanted look, so that show_play_look cannot return early and the
  // skin is applied at least once per activation.
  shown_pause_ = !control_.shows_pause();
  show_play_look();
  update_selection();
}

void AppMatchReplay::on_deactivate() {
  SimpleMenuControl::on_deactivate();
  if (host_) host_->listen_to_messages(this, false);
  set_pointer(false);
  if (host_) {
    host_->set_time_scale(1.0f);
    host_->set_replay_mode(false);
    // Leaving the replay does not set the match running again; it stays halted.
    host_->set_game_running(false);
  }
  // These belong to the layout of this activation; the null checks elsewhere rely on them being
  // cleared.
  loadbar_ = nullptr;
  slider_ = nullptr;
  play_ = nullptr;
}

void AppMatchReplay::on_pause() {
  SimpleMenuControl::on_pause();
  if (host_) host_->listen_to_messages(this, false);
  set_pointer(false);
}

void AppMatchReplay::on_resume() {
  SimpleMenuControl::on_resume();
  update_selection();
  if (host_) host_->listen_to_messages(this, true);
}

void AppMatchReplay::on_frame_end(float seconds) {
  SimpleMenuControl::on_frame_end(seconds);
  if (host_) {
    bool play_pause = false;
    // The stick speed is refreshed before the clock moves, so this frame already uses it.
    // read_stick also reports through play_pause whether to toggle playing.
    control_.set_stick(host_->read_stick(play_pause));
    if (play_pause) control_.toggle_play();
  }
  if (loadbar_) loadbar_->setProgressPosition(size_t(control_.progress_position()));
  control_.frame(seconds);
  // While the picture moves the slider follows the shown moment.
  if (slider_ && control_.get_speed() != 0.0f) {
    // At speed 0 the slider is left alone, so it stays where a hand put it. The position is held
    // to the last valid step, and an empty range gives 0 rather than wrapping below zero.
    const size_t last = slider_->getScrollRange() > 0 ? slider_->getScrollRange() - 1 : 0;
    slider_->setScrollPosition(std::min(last, size_t(control_.slider_position())));
  }
  if (host_) {
    // Sent after the clock has moved, so the host shows this frame's moment and not the previous
    // one.
    host_->set_replay_time(control_.get_back_time());
    host_->follow_replay(seconds);
  }
  show_play_look();
  // Counts frames down to a delayed refresh of the selection: from 3 it goes to 2, then 1, and the
  // third frame refreshes and clears it. At 0 nothing is pending.
  if (press_counter_ == 1) {
    update_selection();
    press_counter_ = 0;
  } else if (press_counter_ > 1) {
    --press_counter_;
  }
}

void AppMatchReplay::show_play_look() {
  // Runs every frame, so the skin is changed only when the look differs from the one last applied.
  if (!play_ || shown_pause_ == control_.shows_pause()) return;
  shown_pause_ = control_.shows_pause();
  play_->changeWidgetSkin(shown_pause_ ? "ButtonVovuvozaReplayPause" : "ButtonVovuvozaReplayPlay");
}

void AppMatchReplay::click_selected(MyGUI::Widget* widget) {
  SimpleMenuControl::click_selected(widget);
  if (!widget) return;
  // The widget's layout name chooses the action; a name not listed here changes nothing.
  const std::string name = widget->getName();
  if (name == "rewind") {
    control_.rewind();
  } else if (name == "play") {
    control_.play_from_start();
  } else if (name == "backtobeginning") {
    control_.go_to_beginning();
    if (host_) host_->set_time_scale(1.0f);
  } else if (name == "fastforward") {
    control_.fast_forward();
  } else if (name == "backtomenu") {
    close();
    // The state has just been asked to leave, so the play button is not touched any more.
    return;
  }
  show_play_look();
}

void AppMatchReplay::close() {
  // Puts the button speed at 1 for the time outside the screen; the next open sets it to 0 again.
  control_.close();
  if (host_) host_->set_time_scale(1.0f);
  if (qapf::BasicApplication* app = get_application()) app->pop_state();
}

void AppMatchReplay::key_released(const qInput::tKeyEvent& event) {
  SimpleMenuControl::key_released(event);
  // The base class has already seen the key; the replay's own keys count only while this state is
  // on top. Without an application the check is passed over.
  if (get_application() && get_application()->get_current_state() != this) return;
  const tFixedKeys keys = filter(device_event(event, false)).fixed;
  // One release triggers at most one action, the first match in this order.
  if (keys[FK_PREVIOUS_TAB]) {
    previous_page();
  } else if (keys[FK_NEXT_TAB]) {
    next_page();
  } else if (keys[FK_REPLAY_SPEED]) {
    control_.toggle_speed();
  } else if (keys[FK_HIDE_SCREEN]) {
    if (widgets_hidden_)
      show_widgets();
    else
      hide_widgets();
  }
}

void AppMatchReplay::on_app_message(const AppMessage& message) {
  if (message.type != AM_BACK) return;
  qapf::BasicApplication* app = get_application();
  // Unlike the key handler, this needs an application, since closing means popping this state from
  // it.
  if (app && app->get_current_state() == this) close();
}

void AppMatchReplay::on_slider_moved(MyGUI::ScrollBar* /*slider*/, size_t position) {
  // Moving the slider also stops the button speed, so playback does not pull the picture away from
  // the chosen moment. The host gets the new time at once instead of at the next frame.
  control_.slider_moved(int(position));
  if (host_) host_->set_replay_time(control_.get_back_time());
}

// ---------------------------------------------------------------- statistics

AppStatistic::AppStatistic() : AppGuiBaseState("AppStatistic", "statistic.layout", false) {}

void AppStatistic::on_activate() {
  AppGuiBaseState::on_activate();
  // Without a host an empty default sheet is shown.
  show(host_ ? host_->get_sheet() : gui::tStatisticSheet());
}

void AppStatistic::show(const gui::tStatisticSheet& sheet) {
  sheet_ = sheet;
  const LocalisationManager* texts = get_gui_host() ? get_gui_host()->get_localisation() : nullptr;
  // A name that is not in the layout, or is not a text box, is skipped, so a layout may leave out
  // rows.
  auto set = [this](const std::string& name, const MyGUI::UString& caption) {
    MyGUI::Widget* w = find_widget(name);
    MyGUI::TextBox* box = w ? w->castType<MyGUI::TextBox>(false) : nullptr;
    if (box) box->setCaption(caption);
  };
  // Without localisation the key itself becomes the caption.
  auto text_of = [texts](const std::string& key) {
    return texts ? MyGUI::UString(texts->get_text(key)) : MyGUI::UString(key);
  };
  // Pairs the two widgets of a row with the one sheet field that fills both, read through a member
  // pointer from the home and the visitor side. A new row needs only a new table entry.
  struct tRow {
    const char* home;
    const char* visitor;
    std::string gui::tStatisticSide::*field;
  };
  const tRow rows[] = {
      {"home_score", "outwards_score", &gui::tStatisticSide::goals},
      {"tore_home", "tore_outwards", &gui::tStatisticSide::goals},
      {"wuerfe_home", "wuerfe_outwards", &gui::tStatisticSide::throws},
      {"torausbeute_home", "torausbeute_outwards", &gui::tStatisticSide::scoring_rate},
      {"7m_wuerfe_home", "7m_wuerfe_outwards", &gui::tStatisticSide::seven_meter_throws},
      {"gelbe_karten_home", "gelbe_karten_outwards", &gui::tStatisticSide::warned_players},
      {"2_minuten_straffen_home", "2_minuten_straffen_outwards", &gui::tStatisticSide::suspensions},
      {"rote_karten_home", "rote_karten_outwards", &gui::tStatisticSide::disqualified_players},
      {"ballbesitz_home", "ballbesitz_outwards", &gui::tStatisticSide::possession},
      {"zeit_in_offensive_home", "zeit_in_offensive_outwards", &gui::tStatisticSide::offence_time},
      {"zeit_in_defensive_home", "zeit_in_defensive_outwards", &gui::tStatisticSide::defence_time},
  };
  set("home_name", text_of(sheet.home.code));
  set("outwards_name", text_of(sheet.visitor.code));
  for (const tRow& row : rows) {
    set(row.home, sheet.home.*row.field);
    set(row.visitor, sheet.visitor.*row.field);
  }

  MyGUI::UString caption;
  // The end of the match has a text of its own. Otherwise a running text is filled in, and without
  // localisation that caption stays empty.
  if (sheet.caption == gui::SSC_END) {
    caption = text_of("mstat_caption_end");
  } else if (texts) {
    std::wstring running = texts->get_text("mstat_caption_running");
    std::wstring period;
    if (sheet.caption == gui::SSC_HALFTIME) period = texts->get_text("mstat_halftime");
    if (sheet.caption == gui::SSC_OVERTIME) period = texts->get_text("mstat_overtime");
    // Replaces the first occurrence only; a text without the mark is left as it is.
    auto replace = [&running](const std::wstring& mark, const std::wstring& with) {
      const std::size_t at = running.find(mark);
      if (at != std::wstring::npos) running.replace(at, mark.size(), with);
    };
    replace(L"$1", L"1");
    // For a caption other than halftime or overtime the period is empty, so the mark simply
    // disappears.
    replace(L"$2", period);
    caption = MyGUI::UString(running);
  }
  set("statistic_name", caption);

  const std::pair<const char*, int> flags[] = {{"flag_left", sheet.home.flag_index},
                                               {"flag_right", sheet.visitor.flag_index}};
  for (const auto& [name, index] : flags) {
    MyGUI::Widget* w = find_widget(name);
    MyGUI::ImageBox* image = w ? w->castType<MyGUI::ImageBox>(false) : nullptr;
    if (!image) continue;
    // A negative index means no flag: the image is hidden and the index is not set, since -1 cast
    // to size_t would become a huge number.
    image->setVisible(index >= 0);
    if (index >= 0) image->setImageIndex(size_t(index));
  }
}

// Shared by keyboard and pad. The host maps the device event to actions; without one the event
// goes through unmapped. Either the fixed return key or the pause action leaves the sheet.
void AppStatistic::go_on_by(const tDeviceEvent& released) {
  const tActionEvent event = host_ ? host_->get_actions(released) : unmapped(released);
  if (event.fixed[FK_RETURN] || event.actions[IA_PAUSE]) apply_request();
}

void AppStatistic::key_released(const qInput::tKeyEvent& event) {
  go_on_by(device_event(event, false));
}

void AppStatistic::gamepad_button_released(const qInput::tGamepadButtonEvent& event) {
  go_on_by(device_event(event, false));
}

}  // namespace ov
