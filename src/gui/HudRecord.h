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
// The period label of a match phase.
std::string period_label(int phase);
// "goals/throws".
std::string goal_ratio_text(int goals, int throws);
// The success rate in whole percent with "%": 100 when goals are not fewer
// than throws, else goals / throws, truncated.
std::string success_rate_text(int goals, int throws);

}  // namespace gui
}  // namespace ov
