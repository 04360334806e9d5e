/*
 * Formats match numbers as short texts, names the layout's widgets by enum value, and copies a HUD
 * record into the widgets through IHudWidgets. HudPresenter::show first works out the whole wanted
 * state in local arrays indexed by the enums, then compares it with what it set last and passes on
 * the differences. The remembered state is the presenter's own and is not read back from the
 * widgets, so forget must be called when the widgets are replaced or changed by other code.
 */
#include "gui/HudRecord.h"

namespace ov {
namespace gui {

std::string penalty_time_text(float seconds) {
  // Negative times, and a NaN, fail the comparison and read "0:00". Minutes are not folded into
  // hours: 3600 reads "60:00".
  const int whole = seconds > 0.0f ? static_cast<int>(seconds) : 0;
  const int s = whole % 60;
  const int m = whole / 60;
  return std::to_string(m) + ":" + (s <= 9 ? "0" : "") + std::to_string(s);
}

std::string period_label(int phase) {
  // 0 before kick-off, 1 and 2 the halves, 3 to 6 extra time, 7 the
  // seven-metre decision, 8 over.
  if (phase == 1) return "1.";
  if (phase == 2) return "2.";
  if (phase >= 3 && phase <= 6) return "OT";
  if (phase == 7) return "7M";
  // Phases 0 and 8 end here, as does any number outside the known range.
  return "";
}

std::string goal_ratio_text(int goals, int throws) {
  return std::to_string(goals) + "/" + std::to_string(throws);
}

std::string success_rate_text(int goals, int throws) {
  // The first test comes before the division, so 0 of 0 reads "100%" and more goals than throws
  // cannot exceed it. With 2 of 3 the result is 200 / 3 = 66 in whole numbers.
  const int rate = goals >= throws ? 100 : (throws > 0 ? goals * 100 / throws : 0);
  return std::to_string(rate) + "%";
}

const char* hud_text_name(eHudText text) {
  // Entries stand in the order of eHudText, so a new enumerator needs its name at the same place.
  // The strings are lookup keys: a spelling such as "numbers_thorws" must stay equal to the one in
  // the layout.
  static const char* const names[HT_COUNT] = {"result_home",
                                              "result_visitor",
                                              "time_left",
                                              "actual_halftime",
                                              "name_home",
                                              "name_visitor",
                                              "referee_caption",
                                              "referee_text",
                                              "name_player",
                                              "numbers_goals",
                                              "numbers_thorws",
                                              "numbers_rate",
                                              "time_pen_text_home_1",
                                              "time_pen_text_home_2",
                                              "time_pen_text_home_3",
                                              "time_pen_text_visitor_1",
                                              "time_pen_text_visitor_2",
                                              "time_pen_text_visitor_3"};
  // HT_COUNT and values outside the enum give an empty name instead of reading past the table.
  return text >= 0 && text < HT_COUNT ? names[text] : "";
}

const char* hud_panel_name(eHudPanel panel) {
  static const char* const names[HP_COUNT] = {"state_layer",
                                              "referee_image",
                                              "goal_succes",
                                              "time_penalities_home_back_1",
                                              "time_penalities_home_back_2",
                                              "time_penalities_home_back_3",
                                              "time_penalities_visitor_back_1",
                                              "time_penalities_visitor_back_2",
                                              "time_penalities_visitor_back_3",
                                              "scoreboard"};
  return panel >= 0 && panel < HP_COUNT ? names[panel] : "";
}

const char* hud_flag_name(eHudFlag flag) {
  static const char* const names[HF_COUNT] = {"flag_home_team", "flag_visitor_team", "flag_goal"};
  return flag >= 0 && flag < HF_COUNT ? names[flag] : "";
}

void HudPresenter::show(const tHudRecord& r, IHudWidgets& w) {
  std::array<std::string, HT_COUNT> texts;
  texts[HT_RESULT_HOME] = r.home_goals;
  texts[HT_RESULT_VISITOR] = r.visitor_goals;
  texts[HT_TIME_LEFT] = r.clock;
  texts[HT_PERIOD] = r.period;
  texts[HT_NAME_HOME] = r.home_code;
  texts[HT_NAME_VISITOR] = r.visitor_code;
  texts[HT_REFEREE_CAPTION] = r.referee_caption;
  texts[HT_REFEREE_TEXT] = r.referee_text;
  texts[HT_SCORER_NAME] = r.scorer_name;
  texts[HT_SCORER_GOALS] = r.scorer_goals;
  texts[HT_SCORER_RATIO] = r.scorer_ratio;
  texts[HT_SCORER_RATE] = r.scorer_rate;
  std::array<bool, HP_COUNT> visible{};
  visible[HP_STATE_LAYER] = r.referee_shown;
  // Needs a picture as well as the panel: a referee text without one would otherwise appear beside
  // the texture set for an earlier call.
  visible[HP_REFEREE_IMAGE] = r.referee_shown && !r.referee_picture.empty();
  visible[HP_SCORER] = r.scorer_shown;
  for (int i = 0; i < HUD_PENALTY_LINES; ++i) {
    const bool home = i < static_cast<int>(r.home_penalties.size());
    const bool visitor = i < static_cast<int>(r.visitor_penalties.size());
    texts[HT_PENALTY_HOME_1 + i] = home ? r.home_penalties[i] : "";
    texts[HT_PENALTY_VISITOR_1 + i] = visitor ? r.visitor_penalties[i] : "";
    visible[HP_PENALTY_HOME_1 + i] = home && !r.shootout_shown;
    visible[HP_PENALTY_VISITOR_1 + i] = visitor && !r.shootout_shown;
  }
  visible[HP_SCOREBOARD] = !r.shootout_shown;
  // While the scorer's panel is hidden its flag is forced to -1, whatever tile the record still
  // holds.
  const std::array<int, HF_COUNT> flags = {r.home_flag, r.visitor_flag,
                                           r.scorer_shown ? r.scorer_flag : -1};
  // On the first show the stored arrays hold defaults, not what the widgets display, so a match
  // with them proves nothing and each text is set.
  for (int i = 0; i < HT_COUNT; ++i)
    if (!shown_ || texts[i] != texts_[i]) w.set_text(static_cast<eHudText>(i), texts[i]);
  for (int i = 0; i < HP_COUNT; ++i)
    if (!shown_ || visible[i] != visible_[i]) w.set_visible(static_cast<eHudPanel>(i), visible[i]);
  for (int i = 0; i < HF_COUNT; ++i)
    if (!shown_ || flags[i] != flags_[i]) w.set_flag(static_cast<eHudFlag>(i), flags[i]);
  if (!shown_ || r.referee_text_red != red_) w.set_text_red(r.referee_text_red);
  // An empty picture changes neither the widget nor picture_, as its panel is hidden anyway. If
  // the same sign comes back, the texture need not be set again.
  if (!r.referee_picture.empty() && (!shown_ || r.referee_picture != picture_)) {
    w.set_referee_picture(r.referee_picture);
    picture_ = r.referee_picture;
  }
  // Stored after the widget calls, so if one of them throws, the next show compares with the old
  // state and tries again.
  texts_ = std::move(texts);
  visible_ = visible;
  flags_ = flags;
  red_ = r.referee_text_red;
  shown_ = true;
}

}  // namespace gui
}  // namespace ov
