/*
 * Gathers the text keys that code asks for by name into one list: a fixed table, extended by the
 * names of the keyboard keys. Both parts are local statics built on the first call, so later calls
 * return the same vector and callers may keep the reference.
 */
#include "gui/TextKeys.h"

#include <qInput/KeyNames.h>

namespace ov {
namespace gui {

const char* const TK_MSG_BOX_INFO = "MSG_BOX_INFO";
const char* const TK_MSG_YES = "MSG_YES";
const char* const TK_MSG_NO = "MSG_NO";
const char* const TK_MSG_OK = "MSG_OK";
const char* const TK_MSG_CANCEL = "MSG_CANCEL";

const std::vector<std::string>& code_text_keys() {
  static const std::vector<std::string> keys = {
      // message box
      TK_MSG_BOX_INFO, TK_MSG_YES, TK_MSG_NO, TK_MSG_OK, TK_MSG_CANCEL,
      // match set-up: difficulty, overtime, half-time length
      "dif_easy", "dif_normal", "dif_havy", "dif_profi", "dif_fullprofi", "T_HQ_OVERTIMES_7M",
      "T_HQ_OVERTIMES_2MIN", "T_HQ_OVERTIMES_NO", "time_5", "time_8", "time_10", "time_15",
      "time_30",
      // devices
      "err_no_gamepad_profile", "GAMEPAD_BUTTON_DESC",
      // option values
      "VERY_LOW", "LOW", "MIDDEL", "HIGH", "VERY_HIGH", "ON", "OFF",
      // match display
      "ms_passiv_play_caption", "ms_passiv_play_text", "ms_caption_actual", "No-State",
      "Playing-State", "ms_kickoff", "ms_throwin", "ms_goalthrow", "ms_leavefield", "ms_gotofield",
      "ms_7mthrow", "ms_freethrow", "NOT-IMPLEMENTED-State", "pen_yellow_card", "pen_time_penality",
      "pen_red_card", "pen_name_offender", "tactic_change_caption", "tactic_change_text",
      // controller screen, statistics, main menu, team selection
      "info_crtl_select", "mstat_caption_end", "mstat_caption_running", "mstat_halftime",
      "mstat_overtime", "info_mm_freegame", "info_mm_tournament", "info_mm_7mmode",
      "info_mm_options", "info_mm_credits", "info_mm_exit", "trikot_home", "trikot_guest",
      // nations
      "ISL", "AUT", "SRB", "RUS", "DEN", "UKR", "HUN", "CRO", "POL", "NOR", "SWE", "GER", "FRA",
      "CZE", "ESP", "SLO"};
  // The lambda runs once, when the list is first asked for. It copies keys, which must therefore
  // be declared above it.
  static const std::vector<std::string> with_key_names = [] {
    std::vector<std::string> all = keys;
    // Codes without a name are skipped. Nothing removes duplicates, so two codes with the same
    // name would put their key in twice.
    for (int code = 0; code < 256; ++code)
      if (const std::string key = key_name_text_key(code); !key.empty()) all.push_back(key);
    return all;
  }();
  return with_key_names;
}

std::string key_name_text_key(int scan_code) {
  const std::string name = qInput::get_key_name(scan_code);
  // The name is appended as it stands, blanks and case included, so a language file has to spell
  // the key exactly as qInput does.
  return name == "???" ? std::string() : "INPUT_BUTTON_" + name;
}

}  // namespace gui
}  // namespace ov
