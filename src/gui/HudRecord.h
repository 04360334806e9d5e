#pragma once
// What the match's head-up display shows, as plain texts filled by the
// match state once per update, and the formatting of its numbers. The GUI
// copies the record into the widgets of "ingame.layout".

#include <array>
#include <string>
#include <vector>

namespace ov {
namespace gui {

// Penalty lines shown per team.
constexpr int HUD_PENALTY_LINES = 3;

struct tHudRecord {
  // Scoreboard.
  std::string home_goals, visitor_goals;
  std::string clock;   // "MM : SS"
  std::string period;  // "1.", "2.", "OT", "7M" or ""
  std::string home_code, visitor_code;
  int home_flag = -1, visitor_flag = -1;  // tiles of the flag picture
  // Remaining time of the running time penalties, at most three a team.
  std::vector<std::string> home_penalties, visitor_penalties;
  // The last scorer's panel.
  bool scorer_shown = false;
  int scorer_flag = -1;
  std::string scorer_name, scorer_goals, scorer_ratio, scorer_rate;
  // The referee panel: caption, text and its colour, and a picture ("":
  // none shown).
  bool referee_shown = false;
  std::string referee_caption, referee_text;
  bool referee_text_red = false;
  std::string referee_picture;
};

// "m:ss" of the whole seconds left: 65.7 reads "1:05".
std::string penalty_time_text(float seconds);
// The period label of a match phase (0 before kick-off ... 8 over).
std::string period_label(int phase);
// "goals/throws".
std::string goal_ratio_text(int goals, int throws);
// The success rate in whole percent with "%": 100 when goals are not fewer
// than throws, else goals / throws, truncated.
std::string success_rate_text(int goals, int throws);

// The HUD's widgets as the presenter sets them.
enum eHudText {
  HT_RESULT_HOME,
  HT_RESULT_VISITOR,
  HT_TIME_LEFT,
  HT_PERIOD,
  HT_NAME_HOME,
  HT_NAME_VISITOR,
  HT_REFEREE_CAPTION,
  HT_REFEREE_TEXT,
  HT_SCORER_NAME,
  HT_SCORER_GOALS,
  HT_SCORER_RATIO,
  HT_SCORER_RATE,
  HT_PENALTY_HOME_1,  // then 2, 3
  HT_PENALTY_VISITOR_1 = HT_PENALTY_HOME_1 + HUD_PENALTY_LINES,
  HT_COUNT = HT_PENALTY_VISITOR_1 + HUD_PENALTY_LINES
};
enum eHudPanel {
  HP_STATE_LAYER,
  HP_REFEREE_IMAGE,
  HP_SCORER,
  HP_PENALTY_HOME_1,
  HP_PENALTY_VISITOR_1 = HP_PENALTY_HOME_1 + HUD_PENALTY_LINES,
  HP_COUNT = HP_PENALTY_VISITOR_1 + HUD_PENALTY_LINES
};
enum eHudFlag { HF_HOME, HF_VISITOR, HF_SCORER, HF_COUNT };

// The layout's widget names: text boxes, shown-or-hidden panels (the
// penalty lines' backgrounds) and flag pictures.
const char* hud_text_name(eHudText text);
const char* hud_panel_name(eHudPanel panel);
const char* hud_flag_name(eHudFlag flag);

// The referee's signs the HUD can show (textures of the staged GUI).
inline constexpr std::array<const char*, 7> REFEREE_SIGNS = {
    "referee_passiv.png",    "referee_throwin_left.png", "referee_throwin_right.png",
    "referee_goalthrow.png", "referee_yellowcard.png",   "referee_twofingers.png",
    "referee_redcard.png"};

// What the presenter sets; the GUI implements it over MyGUI's widgets.
class IHudWidgets {
 public:
  virtual ~IHudWidgets() = default;
  virtual void set_text(eHudText text, const std::string& utf8) = 0;
  virtual void set_text_red(bool red) = 0;  // the referee text's colour
  virtual void set_visible(eHudPanel panel, bool visible) = 0;
  virtual void set_flag(eHudFlag flag, int tile) = 0;  // -1: hidden
  virtual void set_referee_picture(const std::string& texture) = 0;
};

// Copies records into the widgets, touching a widget only when what it
// shows changes (setting a caption lays its text out again).
class HudPresenter {
 public:
  void show(const tHudRecord& record, IHudWidgets& widgets);
  // The next show sets every widget.
  void forget() { shown_ = false; }

 private:
  bool shown_ = false;
  std::array<std::string, HT_COUNT> texts_;
  std::array<bool, HP_COUNT> visible_{};
  std::array<int, HF_COUNT> flags_{};
  bool red_ = false;
  std::string picture_;
};

}  // namespace gui
}  // namespace ov
