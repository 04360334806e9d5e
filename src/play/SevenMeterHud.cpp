/*
 * Shows a shoot-out's score by copying the game's state into a board record and passing that to
 * the GUI layout. The game is held by reference and must outlive this object.
 */
#include "play/SevenMeterHud.h"

#include "match/SevenMeterGame.h"
#include "player/TeamModel.h"

namespace ov {

gui::tShootoutBoard make_shootout_board(const SevenMeterGame& game) {
  gui::tShootoutBoard board;
  board.home_goals = game.get_home_goals();
  board.visitor_goals = game.get_visitor_goals();
  for (int i = 0; i < 6; ++i) {
    board.home[i] = game.get_home_result(i);
    board.visitor[i] = game.get_visitor_result(i);
  }
  return board;
}

SevenMeterHud::SevenMeterHud(const SevenMeterGame& game, const LocalisationManager* texts,
                             FlagIndex flags)
    : game_(game), flags_(std::move(flags)), layout_(texts) {}

void SevenMeterHud::load() {
  const auto flag = [this](const TeamModel* team) {
    // A missing team or an empty flag lookup gives -1, the value for no flag; calling an empty
    // std::function would throw.
    return team && flags_ ? flags_(team->get_country_code()) : -1;
  };
  const int home = flag(game_.get_home_team());
  const int visitor = flag(game_.get_visitor_team());
  layout_.load(home, visitor);
  final_result_ = false;
  // Fills the board at once, so the loaded layout does not wait for the next tick to show the
  // score.
  update();
}

void SevenMeterHud::update() {
  // The record is rebuilt whole each time, so cells the game has cleared are cleared here too.
  board_ = make_shootout_board(game_);
  layout_.update(board_);
}

void SevenMeterHud::show_final_result(bool show) {
  final_result_ = show;
  layout_.show_final_result(show);
}

void SevenMeterHud::destroy_widgets() {
  layout_.destroy_widgets();
}

}  // namespace ov
