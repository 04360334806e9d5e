#pragma once
// The shoot-out's display as the shoot-out sees it (ISevenMeterHud): reads
// the game's score and result cells into the board record that the GUI's
// SevenMeterLayout shows, and the two nations' flags.

#include "gui/ShootoutScreens.h"
#include "match/MatchPresentation.h"

#include <functional>
#include <string>

namespace ov {

class SevenMeterGame;

// The board of the game now.
gui::tShootoutBoard make_shootout_board(const SevenMeterGame& game);

class SevenMeterHud : public ISevenMeterHud {
 public:
  // A nation's tile in the match screens' flag picture (-1: none).
  using FlagIndex = std::function<int(const std::string& country_code)>;

  SevenMeterHud(const SevenMeterGame& game, const LocalisationManager* texts, FlagIndex flags);

  void load() override;
  void update() override;
  void show_final_result(bool show) override;
  void destroy_widgets() override;

  const SevenMeterLayout& get_layout() const { return layout_; }
  bool is_final_result_shown() const { return final_result_; }
  const gui::tShootoutBoard& get_board() const { return board_; }

 private:
  const SevenMeterGame& game_;
  FlagIndex flags_;
  SevenMeterLayout layout_;
  gui::tShootoutBoard board_;
  bool final_result_ = false;
};

}  // namespace ov
